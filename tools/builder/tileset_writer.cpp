/*
 * Serialises tile-set records into the body layout of the chosen format: version byte, record
 * count, each record's names, chip tags and chip flags, then a trailer byte. It hands that body to
 * the scrambled-file writer as a database file.
 */
#include "builder/tileset_writer.h"

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"

namespace {
constexpr uint8_t kFormatVersionBase = 206;
}  // namespace

int TileSetImageNameCount(int format) { return format >= 4 ? 32 : format == 3 ? 16 : 8; }

std::vector<uint8_t> WriteTileSetBody(const TileSetFileContent& content) {
  ByteWriter w;
  // Format 4 gives 210 unless versionByte overrides it.
  w.U8(content.versionByte.value_or(static_cast<uint8_t>(kFormatVersionBase + content.format)));
  w.I32(static_cast<int32_t>(content.tileSets.size()));
  const int names = TileSetImageNameCount(content.format);
  for (const TileSetRecord& tileSet : content.tileSets) {
    WriteDataString(w, tileSet.name);
    for (int i = 0; i < names; ++i) {
      // Missing names become empty strings and extra ones are skipped, so every record holds
      // exactly the format's count.
      WriteDataString(w, i < static_cast<int>(tileSet.imageNames.size()) ? tileSet.imageNames[i] : "");
    }
    w.U8(tileSet.separator);
    w.I32(static_cast<int32_t>(tileSet.chipTags.size()));
    w.Bytes(tileSet.chipTags);
    w.U8(0);  // filler
    w.I32(static_cast<int32_t>(tileSet.chipFlags.size()));
    for (int32_t flag : tileSet.chipFlags) {
      if (content.format == 1) {
        // Format 1 keeps only each flag's low byte.
        w.U8(static_cast<uint8_t>(flag));
      } else {
        w.I32(flag);
      }
    }
  }
  w.U8(content.trailer);
  return w.Take();
}

std::vector<uint8_t> WriteTileSetFile(const TileSetFileContent& content, ScrambledFileOptions options) {
  // The kind is forced, whatever the caller set.
  options.kind = ScrambledFileKind::kDatabase;
  return WriteScrambledFile(WriteTileSetBody(content), options);
}
