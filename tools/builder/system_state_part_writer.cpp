/*
 * Turns the system-state part's fields into bytes in one fixed order, and gives a fields value
 * filled with set, mostly distinct values. WriteSystemStatePart writes a block every version has,
 * then adds each later block only once the version reaches that block's threshold, so one fields
 * value can be written out as any version's layout. Strings carry a length that counts their
 * closing zero byte. Fixed arrays are written without a count, while vectors and string lists
 * carry one. PopulatedSystemStatePartFields gives the values a written part is compared against.
 */
#include "builder/system_state_part_writer.h"

#include <algorithm>
#include <iterator>

#include "builder/byte_writer.h"

namespace {

// The 16-bit length counts the closing zero, so "s1" becomes the length 3, then 's', '1' and 0; an
// empty text is the length 1 and a lone zero byte.
void ShortString(ByteWriter& w, const std::string& text) {
  w.I16(static_cast<int16_t>(text.size() + 1));
  w.Text(text);
  w.U8(0);
}

// Laid out like ShortString but with a 32-bit length, so "font" writes 5, the four characters and
// a zero byte.
void LongString(ByteWriter& w, const std::string& text) {
  w.I32(static_cast<int32_t>(text.size() + 1));
  w.Text(text);
  w.U8(0);
}

// Writes a 32-bit count and then each string as a long string; an empty list writes only the count
// 0.
void StringList(ByteWriter& w, const std::vector<std::string>& list) {
  w.I32(static_cast<int32_t>(list.size()));
  for (const std::string& text : list) LongString(w, text);
}

// N comes from the array type, so the whole fixed array is written with no count before it; the
// reader must already know its size.
template <size_t N>
void Ints(ByteWriter& w, const int32_t (&values)[N]) {
  for (int32_t v : values) w.I32(v);
}

}  // namespace

// Everything up to scrollFlag except olderExtraInt is written for every version. Each later block
// is added once version reaches its threshold: version 100 ends after layerValues, and version 101
// adds the key codes.
std::vector<uint8_t> WriteSystemStatePart(const SystemStatePartFields& f, int version) {
  ByteWriter w;
  w.U8(f.spareBytes[0]);
  w.U8(f.spareBytes[1]);
  w.I32(f.playSeconds);
  w.I32(f.spareInt);
  w.I32(f.bgmEntry);
  w.I32(f.bgsEntry);
  w.F32(f.drawFactor);
  w.I32(f.frameSkipMode);
  Ints(w, f.windowSettings);
  for (int16_t v : f.tone) w.I16(v);
  for (int16_t v : f.flash) w.I16(v);
  w.I32(f.defaultFontSize);
  Ints(w, f.panoramaSettings);
  Ints(w, f.fogSettings);
  w.U8(f.eventByteFlag);
  w.I16(f.systemValue36);
  w.I32(f.systemValue15);
  w.I32(f.systemValue16);
  w.I16(f.systemValue5);
  w.I16(f.systemValue6);
  w.I16(f.systemValue40);
  w.I16(f.systemValue41);
  w.I32(f.systemValue9);
  w.I32(f.systemValue11);
  w.I32(f.systemValue10);
  w.U8(f.systemValue14);
  // Only versions up to 96 hold this int, so from version 97 on scrollFlag follows systemValue14
  // directly.
  if (version <= 96) w.I32(f.olderExtraInt);
  w.I32(f.scrollFlag);
  if (version >= 98) {
    w.I32(f.textShadowOffset);
    w.I32(f.systemValue73);
  }
  if (version >= 100) {
    w.I32(f.transitionRule);
    w.I32(f.transitionFrames);
    w.U8(f.transitionFlag);
    StringList(w, f.partyStrings);
    // Unlike the fixed arrays, partyValues is a vector, so its count comes first: five values
    // write 5 and then 1 to 5.
    w.I32(static_cast<int32_t>(f.partyValues.size()));
    for (int32_t v : f.partyValues) w.I32(v);
    Ints(w, f.layerValues);
  }
  if (version >= 101) {
    // Each of the three slots writes its key code and then its pad mask, interleaved, rather than
    // all three keys first.
    for (int i = 0; i < 3; ++i) {
      w.I32(f.keyCodes[i]);
      w.I32(f.padMasks[i]);
    }
  }
  if (version >= 102) w.I16(f.systemValue37);
  if (version >= 103) {
    ShortString(w, f.systemStrings[0]);
    ShortString(w, f.systemStrings[1]);
  }
  if (version >= 104) w.I32(f.systemValue28);
  if (version >= 106) Ints(w, f.soundVolumes);
  if (version >= 108) {
    ShortString(w, f.bgmFileName);
    Ints(w, f.bgmState);
    ShortString(w, f.bgsFileName);
    Ints(w, f.bgsState);
  }
  if (version >= 109) {
    ShortString(w, f.codeTexts[0]);
    ShortString(w, f.codeTexts[1]);
    w.U8(f.mouseCursorShown);
  }
  if (version >= 110) w.U8(f.followerFlag);
  // The file holds the code texts in index order 2, 4, 3, not 2, 3, 4.
  if (version >= 119) {
    ShortString(w, f.codeTexts[2]);
    ShortString(w, f.codeTexts[4]);
    ShortString(w, f.codeTexts[3]);
  }
  if (version >= 121) w.I32(f.systemValue49);
  if (version >= 122) w.I32(f.systemValue42);
  if (version >= 124) w.I32(f.systemValue50);
  if (version >= 126) w.I32(f.rubyFontSize);
  if (version >= 128) w.I32(f.systemValue121);
  if (version >= 129) {
    w.I32(f.systemValue123);
    w.I32(f.systemValue125);
  }
  if (version >= 130) w.I32(f.systemValue122);
  if (version >= 131) w.I32(f.systemValue127);
  if (version >= 132) Ints(w, f.systemValues129To132);
  if (version >= 134) w.U8(f.systemValue134);
  if (version >= 136) w.U8(f.systemValue135);
  if (version >= 137) {
    w.I32(f.tileDrawValue);
    w.I32(f.filterOn);
    Ints(w, f.hueTypes);
    Ints(w, f.filterValues);
  }
  if (version >= 138) {
    w.I32(f.layerDrawValue);
    w.I32(f.systemValue26);
    w.I32(f.systemValue27);
    w.I32(f.fontSettingValue);
    LongString(w, f.fontSettingText);
    StringList(w, f.fontSlotNames);
  }
  if (version >= 141) {
    w.Bytes(f.inputGroupEnabled);
    w.Bytes(f.keyCodeEnabled);
    w.U8(f.mouseEnabled);
    w.U8(f.padEnabled);
  }
  if (version >= 142) w.I32(f.systemValue146);
  return w.Take();
}

// Version-gated fields get values too, such as olderExtraInt, which is written only up to version
// 96, so one value serves any version.
SystemStatePartFields PopulatedSystemStatePartFields() {
  SystemStatePartFields f;
  f.spareBytes[0] = 3;
  f.spareBytes[1] = 4;
  f.playSeconds = 1234;
  f.spareInt = 77;
  f.bgmEntry = 15;
  f.bgsEntry = 3;
  f.drawFactor = 0.5f;
  f.frameSkipMode = 1;
  const int32_t window[] = {7, 11, 22, 33, 44, 170, 180, 190, 70};
  std::copy(std::begin(window), std::end(window), f.windowSettings);
  // The tone becomes 1 to 11, a different number in each slot.
  for (int i = 0; i < 11; ++i) f.tone[i] = static_cast<int16_t>(i + 1);
  const int16_t flash[] = {10, 20, 30, 4, 5};
  std::copy(std::begin(flash), std::end(flash), f.flash);
  f.defaultFontSize = 28;
  const int32_t panorama[] = {2, 3, 4};
  std::copy(std::begin(panorama), std::end(panorama), f.panoramaSettings);
  const int32_t fog[] = {5, 6, 7, 8, 9};
  std::copy(std::begin(fog), std::end(fog), f.fogSettings);
  f.eventByteFlag = 1;
  f.systemValue36 = 6;
  f.systemValue15 = 20;
  f.systemValue16 = 3;
  f.systemValue5 = 500;
  f.systemValue6 = 206;
  f.systemValue40 = 225;
  f.systemValue41 = 600;
  f.systemValue9 = 90;
  f.systemValue11 = 2000;
  f.systemValue10 = 2;
  f.systemValue14 = 0;
  f.olderExtraInt = 999;
  f.scrollFlag = 1;
  f.textShadowOffset = 2;
  f.systemValue73 = 73;
  f.transitionRule = 3;
  f.transitionFrames = 40;
  f.transitionFlag = 1;
  f.partyStrings = {"a", "bc"};
  f.partyValues = {1, 2, 3, 4, 5};
  // The layer values become 11, 22, 33, 44 and 55.
  for (int i = 0; i < 5; ++i) f.layerValues[i] = 11 * (i + 1);
  const int32_t keys[] = {130, 131, 132};
  const int32_t pads[] = {128, 256, 512};
  std::copy(std::begin(keys), std::end(keys), f.keyCodes);
  std::copy(std::begin(pads), std::end(pads), f.padMasks);
  f.systemValue37 = 9;
  f.systemStrings[0] = "s1";
  f.systemStrings[1] = "s2";
  f.systemValue28 = 2828;
  const int32_t volumes[] = {50, 60, 70};
  std::copy(std::begin(volumes), std::end(volumes), f.soundVolumes);
  f.bgmFileName = "B.ogg";
  const int32_t bgm[] = {80, 90, 5};
  std::copy(std::begin(bgm), std::end(bgm), f.bgmState);
  f.bgsFileName = "S.ogg";
  const int32_t bgs[] = {1, 2, 3};
  std::copy(std::begin(bgs), std::end(bgs), f.bgsState);
  const char* texts[] = {"P", "F", "C", "D", "E"};
  for (int i = 0; i < 5; ++i) f.codeTexts[i] = texts[i];
  f.mouseCursorShown = 0;
  f.followerFlag = 0;
  f.systemValue49 = 49;
  f.systemValue42 = 42;
  f.systemValue50 = 50;
  f.rubyFontSize = 7;
  f.systemValue121 = 1;
  f.systemValue123 = 123;
  f.systemValue125 = 3;
  f.systemValue122 = 1;
  f.systemValue127 = 127;
  const int32_t values129[] = {1, 2, 3, 4};
  std::copy(std::begin(values129), std::end(values129), f.systemValues129To132);
  f.systemValue134 = 0;
  f.systemValue135 = 0;
  f.tileDrawValue = 5;
  f.filterOn = 1;
  f.hueTypes[0] = 0;
  f.hueTypes[1] = 1;
  // Per set: hsbTarget 1-3, hsbFrom 4-6, blurTarget 7, blurFrom 8, hsbLeft
  // 9, hsbDuration 10, blurLeft 11, blurDuration 12 (+100 for the second).
  const int32_t saveOrder[] = {1, 2, 3, 7, 9, 11, 101, 102, 103, 107, 109, 111,
                               4, 5, 6, 8, 10, 12, 104, 105, 106, 108, 110, 112};
  // The array follows the file's order: the targets and frames left of both sets come first, then
  // their starting values and durations, so the bytes read 1, 2, 3, 7, 9, 11, 101 and on.
  std::copy(std::begin(saveOrder), std::end(saveOrder), f.filterValues);
  f.layerDrawValue = 6;
  f.systemValue26 = 7;
  f.systemValue27 = 8;
  f.fontSettingValue = -1;
  f.fontSettingText = "font";
  f.fontSlotNames = {"A", "B", "C", "D", "E"};
  // The input groups alternate between 0 and 1, starting with 0 at index 0.
  for (size_t i = 0; i < f.inputGroupEnabled.size(); ++i) f.inputGroupEnabled[i] = static_cast<uint8_t>(i % 2);
  // A key code is enabled only at indexes divisible by three: 1, 0, 0, 1, 0, 0 and so on.
  for (size_t i = 0; i < f.keyCodeEnabled.size(); ++i) f.keyCodeEnabled[i] = static_cast<uint8_t>(i % 3 == 0);
  f.mouseEnabled = 0;
  f.padEnabled = 0;
  f.systemValue146 = 0;
  return f;
}
