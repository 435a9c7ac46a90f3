/*
 * Builds Game.dat content for fixtures and serialises it. WriteGameDatBody writes the setting
 * bytes, the strings, a placeholder end offset, the setting values and then the end marker, and
 * patches the placeholder once the marker's position is known. WriteGameDat hands that body to
 * WriteScrambledFile with the kind forced to Game.dat.
 */
#include "builder/game_dat_writer.h"

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"

namespace {
// Added to body positions so the stored end offset counts from the start of the whole file, header
// included.
constexpr int kHeaderSize = 10;
}  // namespace

GameDatContent DefaultGameDat() {
  GameDatContent content;
  content.settingBytes = {32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1,
                          0,  1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  content.strings.assign(13, std::string());
  content.strings[0] = "Demo";
  content.settingValues = {0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 640, 480, 0, 0, 0, 0};
  return content;
}

std::vector<uint8_t> WriteGameDatBody(const GameDatContent& content) {
  ByteWriter w;
  w.I32(static_cast<int32_t>(content.settingBytes.size()));
  w.Bytes(content.settingBytes);
  w.I32(static_cast<int32_t>(content.strings.size()));
  for (const std::string& text : content.strings) WriteDataString(w, text);
  // The position is kept so the end offset can be patched in after the marker is placed.
  const size_t endOffsetAt = w.Size();
  w.I32(0);  // patched below
  w.I32(0);  // a count the runtime skips
  w.I32(static_cast<int32_t>(content.settingValues.size()));
  for (int16_t value : content.settingValues) w.I16(value);
  w.I32(0);  // two positions the runtime skips
  w.I32(0);
  // If the body is 200 bytes long before the marker, the stored offset is 210.
  const int32_t markerOffset = static_cast<int32_t>(kHeaderSize + w.Size());
  w.U8(content.endMarker);
  // A given endOffset is stored as is, even when it does not point at the marker.
  w.PatchU32(endOffsetAt, static_cast<uint32_t>(content.endOffset.value_or(markerOffset)));
  return w.Take();
}

std::vector<uint8_t> WriteGameDat(const GameDatContent& content, ScrambledFileOptions options) {
  // Any kind the caller set is overwritten.
  options.kind = ScrambledFileKind::kGameDat;
  return WriteScrambledFile(WriteGameDatBody(content), options);
}
