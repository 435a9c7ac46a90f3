// Writes map files (".mps").
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "builder/scrambled_file_writer.h"
#include "data/records/map_def.h"

struct MapWriteOptions {
  uint8_t versionLetter = 'e';
  // False: the single -1 that stands for no layer data.
  bool writeLayers = true;
  // none: the number of events in the list.
  std::optional<int32_t> eventCount;
};

// The body after the 20-byte header. Properties come from
// mapDef.properties (its eventCount is replaced as the options say); cells
// from mapDef.layers[layer][x][y] (100000 where the layers are short). Each
// event stores its pageCount and that many pages (default pages past the
// end of its list). With layers written, cell (0, 0) of layer 0 must not
// be -1, which the reader would take for "no layer data".
std::vector<uint8_t> WriteMapBody(const MapDef& mapDef, const MapWriteOptions& options = {});
std::vector<uint8_t> WriteMapFile(const MapDef& mapDef, ScrambledFileOptions fileOptions,
                                  const MapWriteOptions& options = {});
