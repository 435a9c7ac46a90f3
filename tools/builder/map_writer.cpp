/*
 * Serializes a MapDef into a map body and wraps it as a scrambled map file. The body holds the
 * header fields, then either every layer's cells or a lone -1, then each event framed by zero
 * bytes, then a closing zero.
 */
#include "builder/map_writer.h"

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"
#include "builder/event_record_writer.h"

namespace {

// Coordinates out of range, whether negative or past a short column, read as the empty cell.
int32_t CellAt(const MapDef& mapDef, int layer, int32_t x, int32_t y) {
  const auto& columns = mapDef.layers[layer];
  if (x < 0 || static_cast<size_t>(x) >= columns.size()) return kEmptyMapCell;
  const auto& column = columns[x];
  if (y < 0 || static_cast<size_t>(y) >= column.size()) return kEmptyMapCell;
  return column[y];
}

}  // namespace

std::vector<uint8_t> WriteMapBody(const MapDef& mapDef, const MapWriteOptions& options) {
  const MapProperties& p = mapDef.properties;
  ByteWriter w;
  w.I32(0);
  w.U8(options.versionLetter);
  WriteDataString(w, p.name);
  w.I32(p.tileSetId);
  w.I32(p.width);
  w.I32(p.height);
  w.I32(options.eventCount.value_or(static_cast<int32_t>(mapDef.events.size())));
  if (options.writeLayers) {
    for (int layer = 0; layer < kMapLayerCount; ++layer) {
      for (int32_t x = 0; x < p.width; ++x) {
        // Cells are written layer by layer and column by column, with x outer and y inner, giving
        // width × height values per layer.
        for (int32_t y = 0; y < p.height; ++y) w.I32(CellAt(mapDef, layer, x, y));
      }
    }
  } else {
    w.I32(-1);
  }
  for (const MapEventDef& event : mapDef.events) {
    w.U8(0);
    WriteMapEventHeadRecord(w, event);
    for (int32_t j = 0; j < event.pageCount; ++j) {
      // Pages past the end of the list are written as default pages, so pageCount decides how many
      // follow.
      WriteEventPageRecord(w, static_cast<size_t>(j) < event.pages.size() ? event.pages[j] : EventPage{});
    }
    w.U8(0);
  }
  w.U8(0);
  return w.Take();
}

std::vector<uint8_t> WriteMapFile(const MapDef& mapDef, ScrambledFileOptions fileOptions,
                                  const MapWriteOptions& options) {
  fileOptions.kind = ScrambledFileKind::kMap;
  return WriteScrambledFile(WriteMapBody(mapDef, options), fileOptions);
}
