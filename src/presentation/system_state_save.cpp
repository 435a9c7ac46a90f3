// The save part of the system state. One layout function lists the items
// in their order with the save version that added each; the writer and the
// reader walk it, so the two can never disagree on the order.
#include "presentation/system_state_save.h"

#include <bit>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_services.h"
#include "data/save_stream.h"
#include "kit/kit_input.h"

namespace {

// Save versions that added rows of the part.
constexpr int kLastVersionWithExtraInt = 96;
// Each constant is the first save version that holds its rows. The reader takes a row only when
// the stream's version is at least that value. The writer writes every row.
constexpr int kVersionShadowAndValue73 = 98;
constexpr int kVersionTransitionAndParty = 100;
constexpr int kVersionKeyConfig = 101;
constexpr int kVersionValue37 = 102;
constexpr int kVersionSystemStrings = 103;
constexpr int kVersionFrameCounter = 104;
constexpr int kVersionSoundVolumes = 106;
constexpr int kVersionSoundFiles = 108;
constexpr int kVersionFirstCodeTexts = 109;
constexpr int kVersionFollowerFlag = 110;
constexpr int kVersionMoreCodeTexts = 119;
constexpr int kVersionValue49 = 121;
constexpr int kVersionValue42 = 122;
constexpr int kVersionValue50 = 124;
// Only the reader checks this: code texts from older saves are upgraded from the two-byte text
// command form as they are read.
constexpr int kFirstVersionWithCurrentTextCodes = 125;
constexpr int kVersionRubyFontSize = 126;
constexpr int kVersionValue121 = 128;
constexpr int kVersionValues123And125 = 129;
constexpr int kVersionValue122 = 130;
constexpr int kVersionValue127 = 131;
constexpr int kVersionValues129To132 = 132;
constexpr int kVersionValue134 = 134;
constexpr int kVersionValue135 = 136;
constexpr int kVersionFilters = 137;
constexpr int kVersionFontSettings = 138;
constexpr int kVersionInputPermissions = 141;
constexpr int kVersionValue146 = 142;

// These are the System DB types handed to SoundEntry. A type's row count decides where its spare
// rows begin.
constexpr int kSystemDbBgmType = 1;
constexpr int kSystemDbBgsType = 2;
// The last ten rows of a sound type are its spare rows.
constexpr int kSpareSoundRows = 10;
// Every stored list entry takes at least its int32 (or int32 count).
constexpr int64_t kMinBytesPerListEntry = 4;
// The order codeTexts are stored in from version 119.
constexpr int kLaterCodeTextOrder[] = {2, 4, 3};

// The writer side of the transfer. Each method writes one item and returns true, and Since always
// says yes, so every save is written at the full current layout. The hooks that act on a loaded
// record do nothing here.
class PartWriter {
 public:
  explicit PartWriter(SaveStream& stream) : s_(stream) {}
  static bool Since(int) { return true; }
  // The comma operator drops whatever the stream call gives back and yields true.
  bool Byte(uint8_t v) { return s_.WriteByte(v), true; }
  bool Int16(int16_t v) { return s_.WriteInt16(v), true; }
  bool Int32(int32_t v) { return s_.WriteInt32(v), true; }
  bool ShortString(const std::string& v) { return s_.WriteShortString(v), true; }
  bool CodeText(const std::string& v) { return ShortString(v); }
  bool LongString(const std::string& v) { return s_.WriteString(v), true; }
  // A channel playing a spare row (a sound by file name) is stored as -3;
  // the load plays it again from the stored file name.
  bool SoundEntry(int32_t entry, int type) {
    // Worked example: with 100 rows of a type, rows 90 to 99 are spare. Entry 95 is stored as -3
    // and entry 12 as 12, while -1 (nothing playing) stays -1 because it is below the first spare
    // row.
    const int firstSpareRow = gSystemDb.CountData(type) - kSpareSoundRows;
    return Int32(entry >= firstSpareRow ? kSoundEntryByName : entry);
  }
  // The draw factor and the frame-skip mode are still written, which keeps their slots in the
  // layout, even though the reader throws them away.
  bool Unread(int32_t v) { return Int32(v); }
  static bool ExtraInt() { return true; }
  // Stored as an int32 count followed by each string in the long form. The reader's Count bounds
  // that count by the bytes left.
  bool StringList(const std::vector<std::string>& list) {
    Int32(static_cast<int32_t>(list.size()));
    for (const std::string& text : list) LongString(text);
    return true;
  }
  bool IntList(const std::vector<int32_t>& list) {
    Int32(static_cast<int32_t>(list.size()));
    for (int32_t v : list) Int32(v);
    return true;
  }
  static void AfterMouseCursor(const SystemState&) {}
  static void AfterFilters(const SystemState&) {}
  static void AfterFontSettingValue(const SystemState&) {}

 private:
  SaveStream& s_;
};

// The reader side of the transfer. Each method fills its field in place and returns false when a
// read fails, which stops the whole transfer at that item. Fields before that point hold the
// loaded values and fields after it keep what they had. live says whether the target is
// gSystemState.
class PartReader {
 public:
  PartReader(SaveStream& stream, bool live) : s_(stream), live_(live) {}
  // A row added after the stream's version is skipped, so that field keeps the value the record
  // held before the read.
  bool Since(int version) const { return s_.version >= version; }
  bool Byte(uint8_t& v) { return s_.ReadByte(v); }
  bool Int16(int16_t& v) { return s_.ReadInt16(v); }
  bool Int32(int32_t& v) { return s_.ReadInt32(v); }
  bool ShortString(std::string& v) { return s_.ReadShortString(v); }
  // Older saves hold text commands in the two-byte form.
  bool CodeText(std::string& v) {
    if (!ShortString(v)) return false;
    if (s_.version < kFirstVersionWithCurrentTextCodes) v = UpgradeSavedTextCodes(std::move(v));
    return true;
  }
  bool LongString(std::string& v) { return s_.ReadString(v); }
  // The stored entry is read back as it is, -3 included; the type only matters to the writer.
  bool SoundEntry(int32_t& entry, int) { return Int32(entry); }
  // The draw factor and the frame-skip mode: the running values stay.
  bool Unread(int32_t) {
    int32_t ignored = 0;
    return Int32(ignored);
  }
  // Saves of version 96 and below hold one more int32 before scrollFlag.
  bool ExtraInt() { return s_.version > kLastVersionWithExtraInt || Unread(0); }
  // A stored count larger than the list grows it; the first count entries
  // are read, later entries keep their values. A count the bytes left
  // cannot hold is an overrun before anything grows.
  bool StringList(std::vector<std::string>& list) {
    size_t count = 0;
    if (!Count(count)) return false;
    // A list only ever grows. A count of 2 read into five entries fills entries 0 and 1 and leaves
    // entries 2 to 4 alone. A count of 7 first grows the list to 7 entries.
    if (count > list.size()) list.resize(count);
    for (size_t i = 0; i < count; ++i) {
      if (!LongString(list[i])) return false;
    }
    return true;
  }
  bool IntList(std::vector<int32_t>& list) {
    size_t count = 0;
    if (!Count(count)) return false;
    if (count > list.size()) list.resize(count);
    for (size_t i = 0; i < count; ++i) {
      if (!Int32(list[i])) return false;
    }
    return true;
  }
  // Only the live record touches the kit and the language: the save
  // cache reads saves into records of its own.
  void AfterMouseCursor(const SystemState& state) const {
    // The cursor is applied only after codeTexts 0 and 1 and the cursor byte have all been read
    // successfully.
    if (live_) KitSetMouseVisible(state.mouseCursorShown);
  }
  void AfterFilters(SystemState& state) const {
    // This runs after every filter value is read, so filterOn is the loaded value. A record whose
    // filters are off keeps whatever surface it had.
    if (live_ && state.screenFilter.filterOn != 0) state.CreateFilterScreen();
  }
  // The part keeps the message language the game chose: -1 leaves it,
  // other values up to 0 mean Japanese, 1 and above English.
  void AfterFontSettingValue(const SystemState& state) const {
    if (!live_ || state.fontSettingValue == -1) return;
    // Worked examples: -5 and 0 both give 0 (Japanese), while 3 gives 1 (English).
    gMessageLanguage = state.fontSettingValue <= 0 ? 0 : 1;
  }

 private:
  // Reads a list count and checks it against the bytes left, counting four bytes per entry. With
  // 40 bytes left, a count of 10 passes, but 11 sets overrun and fails. A zero or negative count
  // leaves count at 0, so no entries are read.
  bool Count(size_t& count) {
    int32_t stored = 0;
    if (!Int32(stored)) return false;
    if (stored <= 0) return true;  // a negative count reads no entries
    const int64_t left = int64_t{s_.size} - s_.position;
    if (stored > left / kMinBytesPerListEntry) {
      s_.overrun = 1;
      return false;
    }
    count = static_cast<size_t>(stored);
    return true;
  }

  SaveStream& s_;
  bool live_;
};

// Transfers each element of a fixed array as an int32 in index order, stopping at the first
// failure.
template <class Io, class State>
bool Array32(Io& io, State& values) {
  for (auto& v : values) {
    if (!io.Int32(v)) return false;
  }
  return true;
}

// Works like Array32, with one byte per element.
template <class Io, class State>
bool ByteArray(Io& io, State& values) {
  for (auto& v : values) {
    if (!io.Byte(v)) return false;
  }
  return true;
}

// Both Io types run these same templates, so each row's position and version gate are written only
// once. State is const for the writer and mutable for the reader.
template <class Io, class State>
bool TransferFixedRows(Io& io, State& s) {
  // Only the first two spareBytes are stored. The draw factor goes out as its float's bit pattern
  // in an int32 slot.
  if (!(io.Byte(s.spareBytes[0]) && io.Byte(s.spareBytes[1]) && io.Int32(s.playSeconds) && io.Int32(s.spareInt) &&
        io.SoundEntry(s.bgmEntry, kSystemDbBgmType) && io.SoundEntry(s.bgsEntry, kSystemDbBgsType) &&
        io.Unread(std::bit_cast<int32_t>(s.drawFactor)) && io.Unread(s.frameSkipMode) &&
        Array32(io, s.windowSettings))) {
    return false;
  }
  auto& tone = s.screenTone;
  // The three tone triples go current, then target, then start, with every element stored as an
  // int16.
  for (auto* triple : {&tone.toneCurrent, &tone.toneTarget, &tone.toneStart}) {
    for (auto& v : *triple) {
      if (!io.Int16(v)) return false;
    }
  }
  auto& flash = s.screenFlash;
  // This is the stored order, not the struct's: systemValue5 and systemValue6 come after 15 and
  // 16, and ExtraInt sits just before scrollFlag for saves of version 96 and below.
  if (!(io.Int16(tone.toneLeft) && io.Int16(tone.toneDuration) && io.Int16(flash.flashColour[0]) &&
        io.Int16(flash.flashColour[1]) && io.Int16(flash.flashColour[2]) && io.Int16(flash.flashLeft) &&
        io.Int16(flash.flashDuration) && io.Int32(s.defaultFontSize) && Array32(io, s.panoramaSettings) &&
        Array32(io, s.fogSettings) && io.Byte(s.eventByteFlag) && io.Int16(s.systemValue36) &&
        io.Int32(s.systemValue15) && io.Int32(s.systemValue16) && io.Int16(s.systemValue5) &&
        io.Int16(s.systemValue6) && io.Int16(s.systemValue40) && io.Int16(s.systemValue41) &&
        io.Int32(s.systemValue9) && io.Int32(s.systemValue11) && io.Int32(s.systemValue10) &&
        io.Byte(s.systemValue14) && io.ExtraInt() && io.Int32(s.scrollFlag))) {
    return false;
  }
  // Gated rows follow in rising version order. A failed read inside a gate ends the transfer,
  // while a closed gate just moves on.
  if (io.Since(kVersionShadowAndValue73) && !(io.Int32(s.textShadowOffset) && io.Int32(s.systemValue73))) {
    return false;
  }
  // A closed gate returns true. For example, a version 99 save ends this group after
  // systemValue73.
  return !io.Since(kVersionTransitionAndParty) ||
         (io.Int32(s.transitionRule) && io.Int32(s.transitionFrames) && io.Byte(s.transitionFlag));
}

template <class Io, class State>
bool TransferPartyToSounds(Io& io, State& s) {
  // A stored party list longer than the current one grows it. With a shorter count, the later
  // partyValues entries keep their values.
  if (io.Since(kVersionTransitionAndParty) &&
      !(io.StringList(s.partyStrings) && io.IntList(s.partyValues) && Array32(io, s.layerValues))) {
    return false;
  }
  if (io.Since(kVersionKeyConfig)) {
    // Each slot stores its key code and then its pad mask, interleaved slot by slot.
    for (int slot = 0; slot < kKeyConfigSlots; ++slot) {
      if (!(io.Int32(s.keyConfig.keyCodes[slot]) && io.Int32(s.keyConfig.padMasks[slot]))) return false;
    }
  }
  if (io.Since(kVersionValue37) && !io.Int16(s.systemValue37)) return false;
  if (io.Since(kVersionSystemStrings) && !(io.ShortString(s.systemStrings[0]) && io.ShortString(s.systemStrings[1]))) {
    return false;
  }
  if (io.Since(kVersionFrameCounter) && !io.Int32(s.systemValue28)) return false;
  if (io.Since(kVersionSoundVolumes) && !Array32(io, s.soundVolumes)) return false;
  // Each channel's file name comes first, then its volume, tempo and loop start.
  return !io.Since(kVersionSoundFiles) || (io.ShortString(s.bgmFileName) && Array32(io, s.bgmState) &&
                                           io.ShortString(s.bgsFileName) && Array32(io, s.bgsState));
}

template <class Io, class State>
bool TransferTextsToValues(Io& io, State& s) {
  if (io.Since(kVersionFirstCodeTexts)) {
    if (!(io.CodeText(s.codeTexts[0]) && io.CodeText(s.codeTexts[1]) && io.Byte(s.mouseCursorShown))) return false;
    io.AfterMouseCursor(s);
  }
  if (io.Since(kVersionFollowerFlag) && !io.Byte(s.followerFlag)) return false;
  if (io.Since(kVersionMoreCodeTexts)) {
    // The indices go 2, 4, 3, so a save holds codeTexts[4] ahead of codeTexts[3].
    for (int index : kLaterCodeTextOrder) {
      if (!io.CodeText(s.codeTexts[index])) return false;
    }
  }
  // A table for the single int32 values that each arrived in their own version, walked in its own
  // order, which is the stored order. The pointer type ties every row to an int32 field of the
  // same constness as the record.
  const struct {
    int version;
    decltype(&s.systemValue49) value;
  } singles[] = {{kVersionValue49, &s.systemValue49},   {kVersionValue42, &s.systemValue42},
                 {kVersionValue50, &s.systemValue50},   {kVersionRubyFontSize, &s.rubyFontSize},
                 {kVersionValue121, &s.systemValue121}};
  for (const auto& row : singles) {
    if (io.Since(row.version) && !io.Int32(*row.value)) return false;
  }
  // systemValue123 is stored before 125, and systemValue122 only follows them from a later
  // version.
  if (io.Since(kVersionValues123And125) && !(io.Int32(s.systemValue123) && io.Int32(s.systemValue125))) return false;
  if (io.Since(kVersionValue122) && !io.Int32(s.systemValue122)) return false;
  if (io.Since(kVersionValue127) && !io.Int32(s.systemValue127)) return false;
  if (io.Since(kVersionValues129To132) && !(io.Int32(s.systemValue129) && io.Int32(s.systemValue130) &&
                                            io.Int32(s.systemValue131) && io.Int32(s.systemValue132))) {
    return false;
  }
  if (io.Since(kVersionValue134) && !io.Byte(s.systemValue134)) return false;
  return !io.Since(kVersionValue135) || io.Byte(s.systemValue135);
}

template <class Io, class State>
bool TransferFiltersToEnd(Io& io, State& s) {
  if (io.Since(kVersionFilters)) {
    auto& f = s.screenFilter;
    // tileDrawValue travels with the filter group, so it is read only from version 137 on.
    if (!(io.Int32(s.tileDrawValue) && io.Int32(f.filterOn) && io.Int32(f.hueType[0]) && io.Int32(f.hueType[1]))) {
      return false;
    }
    // The remaining filter fields go through the same Int32 as every row above, in the order
    // VisitSavedFilterValues walks them.
    if (!VisitSavedFilterValues(f, [&io](auto& v) { return io.Int32(v); })) return false;
    io.AfterFilters(s);
  }
  if (io.Since(kVersionFontSettings)) {
    if (!(io.Int32(s.layerDrawValue) && io.Int32(s.systemValue26) && io.Int32(s.systemValue27) &&
          io.Int32(s.fontSettingValue))) {
      return false;
    }
    // The language is set before the font text and slot names are read.
    io.AfterFontSettingValue(s);
    // fontSlotFlags and defaultFontName are not among the stored rows.
    if (!(io.LongString(s.fontSettingText) && io.StringList(s.fontSlotNames))) return false;
  }
  // This is 14 group gates and 256 key-code gates, then the mouse and pad bytes, one byte each.
  if (io.Since(kVersionInputPermissions) && !(ByteArray(io, s.inputGroupEnabled) && ByteArray(io, s.keyCodeEnabled) &&
                                              io.Byte(s.mouseEnabled) && io.Byte(s.padEnabled))) {
    return false;
  }
  return !io.Since(kVersionValue146) || io.Int32(s.systemValue146);
}

// The four groups run in stored order and the first false skips the rest. Each group returns true
// when its last gate is closed, so an older save still reads successfully.
template <class Io, class State>
bool TransferSystemState(Io& io, State& s) {
  return TransferFixedRows(io, s) && TransferPartyToSounds(io, s) && TransferTextsToValues(io, s) &&
         TransferFiltersToEnd(io, s);
}

}  // namespace

// Every writer method returns true, so this always returns true.
bool WriteSystemState(const SystemState& state) {
  PartWriter writer(gSaveStream);
  return TransferSystemState(writer, state);
}

bool ReadSystemState(SystemState& state) {
  // The record counts as live only when it is gSystemState itself. Reading into any other record
  // leaves the mouse cursor, the filter surface and the message language as they are.
  PartReader reader(gSaveStream, &state == &gSystemState);
  return TransferSystemState(reader, state);
}
