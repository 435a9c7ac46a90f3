#include "data/records/tileset_def.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/files/start_paths.h"
#include "data/records/record_messages.h"
#include "data/records/record_stream.h"
#include "data/scrambled_file_reader.h"

std::vector<TileSetDef> gTileSets = InitTileSetList();
int gTileSetFormat = kLatestTileSetFormat;

namespace {

// Version bytes 207-210 stand for formats 1-4; the trailer is 207 in all.
constexpr uint8_t kFirstVersionByte = 207;
constexpr uint8_t kLastVersionByte = 210;
constexpr uint8_t kTrailerByte = 207;
constexpr uint8_t kSeparatorByte = 0xFF;

// Older formats store 8 (formats 1, 2) or 16 (format 3) autotile entries
// before the base chips; the missing slots are inserted as zeros.
constexpr size_t kOldAutotileEntries = 8;
constexpr size_t kFormat3AutotileEntries = 16;
constexpr int32_t kOldPassFlagA = 0x10;
constexpr int32_t kOldPassFlagB = 0x100;
constexpr int32_t kPassFlagAdded = 0x200;

template <typename T>
void InsertZeros(std::vector<T>& list, size_t at, size_t count) {
  // A table shorter than the stored autotile entries is padded first, so
  // the inserted slots always land right after them.
  if (list.size() < at) list.resize(at, 0);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), count, T{0});
}

}  // namespace

TileSetDef::TileSetDef() {
  chipTags.resize(kTileSetAutotileSlots);
  for (int i = 0; i < kTileSetAutotileSlots; ++i) chipTags[i] = static_cast<uint8_t>(i);
  chipFlags.assign(kTileSetAutotileSlots, 0);
}

std::vector<TileSetDef> InitTileSetList() { return std::vector<TileSetDef>(1); }

bool ReadTileSet(TileSetDef& tileSet) {
  DataStream& stream = gDataStream;
  const int format = gTileSetFormat;
  tileSet.name = ReadCappedString(stream, kTileSetTextCapacity);
  const int storedImages = format >= 4 ? 32 : format == 3 ? 16 : 8;
  for (int i = 0; i < kTileSetImageCount; ++i) {
    tileSet.imageNames[i] = i < storedImages ? ReadCappedString(stream, kTileSetTextCapacity) : std::string();
  }
  if (stream.Damaged()) return false;
  if (stream.ReadByte() != kSeparatorByte && !stream.Damaged()) {
    ShowReaderMessageBox(
        LocalizeMessage("タイルセットのロードに失敗しました、ファイル破損の可能性があります"), "");
  }
  const int32_t tagCount = ReadCount(stream, 1);
  if (tagCount < 0) return false;
  tileSet.chipTags.assign(static_cast<size_t>(tagCount), 0);
  stream.ReadBytes(tileSet.chipTags.data(), tagCount);
  stream.Skip(1);  // a filler byte
  const int32_t flagCount = ReadCount(stream, format == 1 ? 1 : 4);
  if (flagCount < 0) return false;
  tileSet.chipFlags.assign(static_cast<size_t>(flagCount), 0);
  for (int32_t& flag : tileSet.chipFlags) {
    flag = format == 1 ? static_cast<int32_t>(stream.ReadByte()) : stream.ReadInt32();
  }
  if (stream.Damaged()) return false;

  if (format < 3) {
    InsertZeros(tileSet.chipTags, kOldAutotileEntries, kOldAutotileEntries);
    InsertZeros(tileSet.chipFlags, kOldAutotileEntries, kOldAutotileEntries);
    for (int32_t& flag : tileSet.chipFlags) {
      if (flag & (kOldPassFlagA | kOldPassFlagB)) flag |= kPassFlagAdded;
    }
  }
  if (format < 4) {
    InsertZeros(tileSet.chipTags, kFormat3AutotileEntries, kFormat3AutotileEntries);
    InsertZeros(tileSet.chipFlags, kFormat3AutotileEntries, kFormat3AutotileEntries);
  }
  return true;
}

int LoadTileSets() {
  const std::string path = gPathPrefix + kTileSetFileName;
  DataStream& stream = gDataStream;
  ScrambleHeader header;
  const ScrambledOpenResult opened =
      OpenScrambledFile(stream, path, ScrambledFileKind::kDatabase, header);
  if (opened == ScrambledOpenResult::kMissing) {
    stream.Release();
    return 0;
  }
  auto failDamaged = [&]() {
    ShowReaderMessageBox(LocalizeMessageW("タイルセットデータの読み込みに失敗しました"),
                         LocalizeMessageW("ファイル読み込みエラー"), PlatformMessageButtons::kOkCancel);
    stream.Release();
    return 0;
  };
  if (opened == ScrambledOpenResult::kDamaged) return failDamaged();

  const uint8_t version = stream.ReadByte();
  // A file that ends with its header is cut like any other.
  if (stream.Damaged()) return failDamaged();
  if (version < kFirstVersionByte || version > kLastVersionByte) {
    stream.Release();
    // The game goes on with the tilesets it had and no box.
    LogUnknownVersionByte("tileset file", path, version, "the tilesets stay as they were");
    return 0;
  }
  gTileSetFormat = version - kFirstVersionByte + 1;

  // A record holds at least its name's count, the separator, two counts
  // and the filler byte.
  constexpr int64_t kSmallestRecord = 4 + 1 + 4 + 1 + 4;
  const int32_t count = ReadCount(stream, kSmallestRecord);
  if (count < 0) return failDamaged();
  // Tilesets past the file's count go at once; the missing ones are added
  // one at a time as they are read, so a count the file's records do not
  // back builds no more tilesets than its bytes do. Those already there are
  // read in place.
  const size_t fileCount = static_cast<size_t>(count);
  if (gTileSets.size() > fileCount) gTileSets.resize(fileCount);
  for (size_t i = 0; i < fileCount; ++i) {
    if (i == gTileSets.size()) gTileSets.emplace_back();
    if (!ReadTileSet(gTileSets[i])) return failDamaged();
  }
  if (stream.ReadByte() != kTrailerByte || stream.Damaged()) return failDamaged();
  if (!CheckDataFileSum(stream, header, path)) {
    stream.Release();
    return 0;
  }
  stream.Release();
  return 1;
}
