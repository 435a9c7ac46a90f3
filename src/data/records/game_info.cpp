/*
 * Loads Game.dat into gGameInfo over defaults that ResetGameInfo writes at program start through a
 * static initializer. LoadGameInfo opens the scrambled file, then reads the setting bytes, the
 * strings and the 16-bit setting values, growing a vector whenever the file stores more entries
 * than it holds. The encoding bytes take effect right after the setting bytes, so the strings that
 * follow are read under the game's code page. Fix-ups run only after the end marker at the stored
 * offset has been found, and every return path releases gDataStream.
 */
#include "data/records/game_info.h"

#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/data_stream.h"
#include "data/records/record_messages.h"
#include "data/records/record_stream.h"
#include "data/runtime_services.h"
#include "data/scrambled_file_reader.h"
#include "data/text_conversion.h"
#include "platform/runtime_version.h"

GameInfo gGameInfo;
int gEditorVersion = 0;

namespace {

// The end marker Game.dat must hold at the offset it stores.
constexpr uint8_t kEndMarkerA = 0xC2;
constexpr uint8_t kEndMarkerB = 0xC3;

// The speed tables span values 1 to 14: 1 + 2 * 7 - 1 = 14.
constexpr int kSpeedTableFirst = kSettingValueSpeedTables;
constexpr int kSpeedTableLast = kSettingValueSpeedTables + 2 * kSpeedTableLength - 1;
constexpr int kMinScreenWidth = 150;
constexpr int kMaxScreenWidth = 1920;
constexpr int kMinScreenHeight = 100;
constexpr int kMaxScreenHeight = 1440;
// A screen sized from the chip byte is 20 by 15 chips: chip 32 gives 640 x 480, chip 16 gives 320
// x 240.
constexpr int kChipsAcross = 20;
constexpr int kChipsDown = 15;
// Non-UTF-8 data never carries a version this high; such a word is taken
// as the last version stored in a code page.
constexpr int kCodePageVersionLimit = 10000;
constexpr int16_t kCodePageDataVersion = 229;
constexpr int kDefaultDataVersion = 10000;
// Bytes 22 and 24 to 31 are always on after loading, byte 23 always off.
constexpr int kForcedOnFirst = 22;
constexpr int kForcedOff = 23;
constexpr int kForcedOnLast = 31;

// Runs ResetGameInfo during static initialization, after gGameInfo above is built; the bool itself
// is never read.
[[maybe_unused]] const bool gGameInfoDefaultsSet = (ResetGameInfo(), true);

// Clamps as int before narrowing, so values outside the int16 range cannot wrap.
int16_t Clamp16(int value, int low, int high) {
  return static_cast<int16_t>(std::clamp(value, low, high));
}

// Releases the stream as well, so each damaged path needs only this call before returning.
void ReportDamaged() {
  ReportRuntimeError(true,
                     LocalizeMessage("基本情報データ Game.dat が破損しているか、この実行ファイルが古くて読み込めません"));
  gDataStream.Release();
}

// Code page and message language, set as soon as the bytes are read so the
// strings after them are converted with the game's code page. An encoding
// outside the locale table counts as the default encoding.
void ApplyEncodingBytes() {
  // Read as a signed byte, so 0 and stored bytes 128 to 255 fall outside the table and pick the
  // default encoding.
  const int encoding = static_cast<int8_t>(gGameInfo.settingBytes[kSettingByteDataEncoding]);
  const int language = gGameInfo.settingBytes[kSettingByteMessageLanguage];
  if (encoding < 1 || encoding >= kDataEncodingCount) {
    gDataEncoding = kDefaultDataEncoding;
    gMessageLanguage = language;
  } else {
    gDataEncoding = encoding;
    // Encodings 2 and above force message language 1; encoding 1 keeps the stored language byte.
    gMessageLanguage = encoding >= 2 ? 1 : language;
  }
}

void ApplyFixUps(bool utf8) {
  std::vector<int16_t>& values = gGameInfo.settingValues;
  std::vector<uint8_t>& bytes = gGameInfo.settingBytes;
  for (int i = kSpeedTableFirst; i <= kSpeedTableLast; ++i) {
    // Every speed entry is at least 1, so stored zero or negative speeds become 1.
    if (values[i] < 1) values[i] = 1;
  }
  values[kSettingValueScreenWidth] =
      Clamp16(values[kSettingValueScreenWidth], kMinScreenWidth, kMaxScreenWidth);
  values[kSettingValueScreenHeight] =
      Clamp16(values[kSettingValueScreenHeight], kMinScreenHeight, kMaxScreenHeight);
  // The loop turns on byte 23 with the rest, and the next line clears it again.
  for (int i = kForcedOnFirst; i <= kForcedOnLast; ++i) bytes[i] = 1;
  bytes[kForcedOff] = 0;
  if (bytes[kSettingByteScreenSizeStored] == 0) {
    // The screen follows the chip size. The clamps apply again so that a
    // bad chip byte cannot give a zero or negative screen.
    const int chip = static_cast<int8_t>(bytes[kSettingByteChipSize]);
    // Chip byte 5 gives 100 x 75, clamped up to 150 x 100; a byte of 0xF0 reads as -16, and its
    // negative product is clamped to the minimums.
    values[kSettingValueScreenWidth] = Clamp16(chip * kChipsAcross, kMinScreenWidth, kMaxScreenWidth);
    values[kSettingValueScreenHeight] = Clamp16(chip * kChipsDown, kMinScreenHeight, kMaxScreenHeight);
  }
  // Non-UTF-8 data carrying version 10000 or more is set to 229.
  if (!utf8 && values[kSettingValueDataVersion] >= kCodePageVersionLimit) {
    values[kSettingValueDataVersion] = kCodePageDataVersion;
  }
  // Taken after the fix-ups, straight from setting value 21.
  gEditorVersion = values[kSettingValueEditorVersion];
}

}  // namespace

DataVersionAccessor::operator int() const {
  // Indexes the vector on every read, so growth by a load never leaves this reading stale storage.
  return gGameInfo.settingValues[kSettingValueDataVersion];
}

uint8_t GameSettingByte(int index) {
  const auto& bytes = gGameInfo.settingBytes;
  // A negative index becomes a huge size_t and also gives 0.
  return static_cast<size_t>(index) < bytes.size() ? bytes[static_cast<size_t>(index)] : 0;
}

void ResetGameInfo() {
  GameInfo& info = gGameInfo;
  // resize sets the exact sizes, shrinking vectors a load grew; the fills below are still needed
  // because resize keeps the values of entries that remain.
  info.settingBytes.resize(kGameInfoSettingByteCount, 0);
  info.settingValues.resize(kGameInfoSettingValueCount, 0);
  info.strings.resize(kGameInfoStringCount);
  std::fill(info.settingBytes.begin(), info.settingBytes.end(), 0);
  std::fill(info.settingValues.begin(), info.settingValues.end(), 0);
  for (std::string& text : info.strings) text.clear();

  static constexpr struct {
    int index;
    uint8_t value;
  } kByteDefaults[] = {{0, 32}, {1, 8}, {2, 8}, {3, 1}, {4, 60}, {5, 1}, {7, 3},
                       {11, 6}, {12, 6}, {15, 4}, {16, 4}, {17, 1}, {19, 1}};
  // Bytes not listed in the table stay 0.
  for (const auto& entry : kByteDefaults) info.settingBytes[entry.index] = entry.value;
  // Bytes 22 to 33 start on; ApplyFixUps later forces only 22 to 31 and turns 23 off.
  for (int i = 22; i <= 33; ++i) info.settingBytes[i] = 1;

  // The two move-speed tables interleave: values 1, 3, ... 13 and 2, 4, ...
  // 14 both run 1, 2, 4, ... 64.
  for (int speed = 0; speed < 7; ++speed) {
    const int16_t value = static_cast<int16_t>(1 << speed);
    // Speed 3, for example, writes 8 to values 7 and 8.
    info.settingValues[1 + speed * 2] = value;
    info.settingValues[2 + speed * 2] = value;
  }
  info.settingValues[kSettingValueDataVersion] = kDefaultDataVersion;
  info.settingValues[kSettingValueScreenWidth] = 640;
  info.settingValues[kSettingValueScreenHeight] = 480;
  // Only the low 16 bits of the runtime version fit in a setting value.
  info.settingValues[kSettingValueRuntimeVersion] = static_cast<int16_t>(gRuntimeVersion & 0xFFFF);
  // Outside 20000-24399, so data without an editor version never brings
  // the common-event version rule into force.
  info.settingValues[kSettingValueEditorVersion] = 0;

  info.strings[kGameStringTitle] = LocalizeMessage("新規ゲーム名");
}

int LoadGameInfo(std::string_view path, bool showMessages) {
  ScrambleHeader header;
  const ScrambledOpenResult opened =
      OpenScrambledFile(gDataStream, path, ScrambledFileKind::kGameDat, header);
  if (opened == ScrambledOpenResult::kMissing) {
    gDataStream.Release();
    if (showMessages) {
      const std::string text = FormatMessageText(
          LocalizeMessage("基本情報データ %s が見つかりません。\r\n\r\n以下のどちらかの理由が考えられます。"
                          "\r\n\r\n・ファイルが存在しない。\r\n・暗号化ファイルとPelvor.exeのバージョンが異なる。"),
          {path});
      ShowReaderMessageBox(text, LocalizeMessage("読み込みエラー"), PlatformMessageButtons::kOkCancel);
    }
    return 0;
  }
  if (opened == ScrambledOpenResult::kDamaged) {
    ReportDamaged();
    return 0;
  }
  DataStream& stream = gDataStream;
  const bool utf8 = header.utf8;
  // Set before any count is read, so even a damaged load records the header's encoding.
  gGameInfo.stringsAreUtf8 = utf8 ? 1 : 0;

  const int32_t byteCount = ReadCount(stream, 1);
  if (byteCount < 0) {
    ReportDamaged();
    return 0;
  }
  // The vector only grows; entries past the stored count keep whatever values they held before the
  // load.
  if (gGameInfo.settingBytes.size() < static_cast<size_t>(byteCount)) {
    gGameInfo.settingBytes.resize(byteCount, 0);
  }
  stream.ReadBytes(gGameInfo.settingBytes.data(), byteCount);
  // Must run before the strings are read so they are converted with the game's code page.
  ApplyEncodingBytes();

  const int32_t stringCount = ReadCount(stream, 4);
  if (stringCount < 0) {
    ReportDamaged();
    return 0;
  }
  if (gGameInfo.strings.size() < static_cast<size_t>(stringCount)) gGameInfo.strings.resize(stringCount);
  for (int32_t i = 0; i < stringCount; ++i) {
    std::string text = ReadCappedString(stream, kGameDatTextCapacity);
    // Damage is checked before a string is stored, so the strings read earlier stay in gGameInfo.
    if (stream.Damaged()) {
      ReportDamaged();
      return 0;
    }
    gGameInfo.strings[i] = std::move(text);
  }

  // Kept until the whole record has been read, then checked as the end-marker offset.
  const int32_t endOffset = stream.ReadInt32();
  stream.ReadInt32();  // a count the runtime does not use
  const int32_t valueCount = ReadCount(stream, 2);
  if (valueCount < 0) {
    ReportDamaged();
    return 0;
  }
  if (gGameInfo.settingValues.size() < static_cast<size_t>(valueCount)) {
    gGameInfo.settingValues.resize(valueCount, 0);
  }
  // The reads are not checked one by one; any damage they cause is caught by the marker test
  // below.
  for (int32_t i = 0; i < valueCount; ++i) gGameInfo.settingValues[i] = stream.ReadInt16();

  const int dataRuntimeVersion = gGameInfo.settingValues[kSettingValueRuntimeVersion];
  // Only warns; the load goes on with newer data.
  if (showMessages && dataRuntimeVersion > gRuntimeVersion) {
    const std::string text = FormatMessageText(
        ConvertWideToUtf8(LocalizeMessageW(
            "編集されたゲームデータのバージョンよりPelvor.exeのバージョンの方が\r\n古いため、クラッシュする可能性があります。"
            "\r\nその場合は新しいPelvor.exeを使用してください。\r\n\r\nゲームデータのバージョン:%s\r\nPelvor.exeのバージョン:%s")),
        {FormatRuntimeVersion(dataRuntimeVersion), FormatRuntimeVersion(gRuntimeVersion)});
    ShowReaderMessageBox(text, ConvertWideToUtf8(LocalizeMessageW("エラー")));
  }

  stream.ReadInt32();  // two offsets the runtime does not use
  stream.ReadInt32();
  // The offset must lie inside the buffer and hold one of the two marker bytes; damage from any
  // unchecked read above also fails here.
  const bool markerGood = !stream.Damaged() && endOffset >= 0 &&
                          static_cast<size_t>(endOffset) < stream.Size() &&
                          (stream.buffer[endOffset] == kEndMarkerA || stream.buffer[endOffset] == kEndMarkerB);
  if (!markerGood) {
    ReportDamaged();
    return 0;
  }
  stream.Release();
  // The fix-ups run only on success, so a damaged load leaves the raw values without clamps or
  // forced bytes.
  ApplyFixUps(utf8);
  return 1;
}
