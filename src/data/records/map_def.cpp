/*
 * Loads a map file into a MapDef: LoadMapFile checks that the file exists, opens it scrambled into
 * gDataStream, then reads a version letter, the properties, the layers and the events in that
 * order, and ends with the file-sum check. Every failure resets the map and releases the stream,
 * so the caller gets either a complete map or an emptied one. Events are kept in ascending id
 * order as they are read.
 */
#include "data/records/map_def.h"

#include <string>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/files/start_paths.h"
#include "data/records/event_record_readers.h"
#include "data/records/record_messages.h"
#include "data/records/record_stream.h"
#include "data/scrambled_file_reader.h"
#include "data/text_conversion.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"

namespace {

constexpr uint8_t kVersionLetterE = 'e';
constexpr uint8_t kVersionLetterF = 'f';
constexpr int32_t kNoLayerData = -1;
// With no layer data stored, nothing bounds the size but
// kMaxMapCellsWithoutLayerData: a layer of more cells cannot be a map the
// editor made. Each column is a list of its own, which costs about as much
// as kLayerColumnCostInCells cells, so the columns are bounded the same way
// (a map of 1 x 16,777,216 would otherwise take gigabytes for nothing but
// list headers).
// A stored event holds at least its two skipped bytes and its head.
constexpr int64_t kMinEventBytes = 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1;
// A stored page holds at least its fixed fields, route and counts.
constexpr int64_t kMinPageBytes = 1 + 4 + 4 + 4 + 1 + 4 + 16 + 16 + 6 + 4 + 4 + 4 + 1;

void ShowDamagedMap(std::string_view fileName) {
  ShowReaderMessageBox(
      FormatMessageText(LocalizeMessage("エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。"),
                        {fileName}),
      LocalizeMessage("マップ移動エラー"), PlatformMessageButtons::kOk);
}

// Layers are emptied rather than resized to the default size.
void ResetMap(MapDef& mapDef) {
  mapDef.properties = MapProperties();
  for (auto& layer : mapDef.layers) layer.clear();
  mapDef.events.clear();
}

bool ReadEvents(MapDef& mapDef) {
  DataStream& s = gDataStream;
  const int32_t eventCount = mapDef.properties.eventCount;
  // Ten events need at least 300 bytes left.
  if (eventCount < 0 || !s.CheckCount(eventCount, kMinEventBytes)) return false;
  mapDef.events.reserve(static_cast<size_t>(eventCount));
  for (int32_t i = 0; i < eventCount; ++i) {
    // A new MapEventDef already holds one page, so page 0 is read into it and later pages are
    // appended.
    mapDef.events.emplace_back();
    MapEventDef& event = mapDef.events.back();
    s.Skip(1);
    if (!ReadMapEventHead(event)) return false;
    // A page count of 0 or below skips the page loop, leaving the default page unread.
    if (event.pageCount > 0 && !s.CheckCount(event.pageCount, kMinPageBytes)) return false;
    for (int32_t j = 0; j < event.pageCount; ++j) {
      if (j >= 1) event.pages.emplace_back();
      if (!ReadEventPage(event.pages[j])) return false;
    }
    s.Skip(1);
    if (s.Damaged()) return false;
    // Moves the new event down while its id is smaller than the one before it, keeping the list
    // ascending; ids 3, 7 followed by 5 become 3, 5, 7, and equal ids keep file order.
    for (size_t k = mapDef.events.size() - 1; k > 0 && mapDef.events[k].id < mapDef.events[k - 1].id; --k) {
      std::swap(mapDef.events[k], mapDef.events[k - 1]);
    }
  }
  return true;
}

bool ReadLayers(MapDef& mapDef) {
  DataStream& s = gDataStream;
  const int64_t width = mapDef.properties.width;
  const int64_t height = mapDef.properties.height;
  if (width < 1 || height < 1) return false;
  // Both sides are below 2^31, so the product fits; the layer count is
  // applied through the bytes left, never multiplied onto it.
  const int64_t cells = width * height;
  // Peeks at the next little-endian int32 without advancing; -1 means no layer data is stored.
  if (s.BytesLeft() >= 4) {
    const uint8_t* p = s.buffer.data() + s.position;
    const int32_t first = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                               (static_cast<uint32_t>(p[3]) << 24));
    if (first == kNoLayerData) {
      // The column bound uses width alone, since each column is allocated as its own list.
      if (cells > kMaxMapCellsWithoutLayerData || width * kLayerColumnCostInCells > kMaxMapCellsWithoutLayerData) {
        return false;
      }
      // Only the marker is consumed; every cell is left at kEmptyMapCell.
      mapDef.ResizeLayers();
      s.Skip(4);
      return true;
    }
  }
  // Dividing the bytes left by the bytes per cell across all layers avoids multiplying the cell
  // count by the layer count.
  if (cells > static_cast<int64_t>(s.BytesLeft() / (4 * kMapLayerCount))) {
    s.MarkDamaged();
    return false;
  }
  mapDef.ResizeLayers();
  for (auto& layer : mapDef.layers) {
    for (auto& column : layer) {
      // Each layer is stored column by column: x outer, y inner.
      for (int32_t& cell : column) cell = s.ReadInt32();
    }
  }
  return !s.Damaged();
}

}  // namespace

MapProperties::MapProperties() : name(LocalizeMessage("なし")) {}

MapDef::MapDef() { ResizeLayers(); }

void MapDef::ResizeLayers() {
  // A width or height of 0 or below gives empty layers.
  const size_t width = properties.width > 0 ? static_cast<size_t>(properties.width) : 0;
  const size_t height = properties.height > 0 ? static_cast<size_t>(properties.height) : 0;
  for (auto& layer : layers) {
    // Every cell is replaced, so any previous contents are gone.
    layer.assign(width, std::vector<int32_t>(height, kEmptyMapCell));
  }
}

bool ReadMapProperties(MapProperties& properties) {
  DataStream& s = gDataStream;
  properties.name = ReadCappedString(s, kEventNameCapacity);
  properties.tileSetId = s.ReadInt32();
  properties.width = s.ReadInt32();
  properties.height = s.ReadInt32();
  properties.eventCount = s.ReadInt32();
  return !s.Damaged();
}

bool LoadMapFile(MapDef& mapDef, std::string_view fileName) {
  const std::string path = gPathPrefix + std::string(fileName);
  // An empty name skips the probe and produces the message about an unset file name.
  const int probe = fileName.empty() ? 0 : KitOpenFile(path);
  if (probe == 0) {
    const std::string text =
        fileName.empty()
            ? std::string(LocalizeMessage("マップファイル名が設定されていないマップに移動しようとしました。"))
            : FormatMessageText(LocalizeMessage("マップファイル %s がありません"), {path});
    ShowReaderMessageBox(ConvertUtf8ToWide(text), ConvertUtf8ToWide(LocalizeMessage("読み込みエラー")),
                         PlatformMessageButtons::kOkCancel);
    return false;
  }
  // The probe only tests that the file exists; its handle is closed right away.
  KitDeleteHandle(probe);

  DataStream& s = gDataStream;
  ScrambleHeader header;
  const ScrambledOpenResult opened = OpenScrambledFile(s, path, ScrambledFileKind::kMap, header);
  // Resetting before reading keeps a previous map's data out of a partial load.
  ResetMap(mapDef);
  auto fail = [&]() {
    ResetMap(mapDef);
    s.Release();
    ShowDamagedMap(fileName);
    return false;
  };
  if (opened != ScrambledOpenResult::kOpened) return fail();
  // Four leading bytes are skipped; the version letter after them must be 'e' or 'f'.
  s.Skip(4);
  const uint8_t letter = s.ReadByte();
  if (s.Damaged() || (letter != kVersionLetterE && letter != kVersionLetterF)) return fail();
  if (!ReadMapProperties(mapDef.properties)) return fail();
  if (!ReadLayers(mapDef)) return fail();
  if (!ReadEvents(mapDef)) return fail();
  s.Skip(1);
  if (s.Damaged()) return fail();
  // A failed sum also resets and releases, but ShowDamagedMap is not called.
  if (!CheckDataFileSum(s, header, path)) {
    ResetMap(mapDef);
    s.Release();
    return false;
  }
  s.Release();
  return true;
}

int FindMapEventIndex(const MapDef& mapDef, int32_t eventId) {
  // A linear scan returning the first match, or -1 when no event has the id.
  for (size_t i = 0; i < mapDef.events.size(); ++i) {
    if (mapDef.events[i].id == eventId) return static_cast<int>(i);
  }
  return -1;
}
