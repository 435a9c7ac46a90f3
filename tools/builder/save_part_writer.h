// Writes the map's save parts (a character's part, the player's part with
// its followers, the map's part with its events) at any save version from
// plain lists of field values, for test fixtures, fuzz seeds and benchmarks.
// Independent of the runtime's writer: it follows the parts' layout tables
// on its own, writing each item only from the version that added it.
// Strings are written as given (their bytes in whatever code page the
// fixture needs); routes take the map file's form, which saves share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builder/byte_writer.h"
#include "data/records/event_records.h"

// The values of a character part; the defaults are a fresh character's.
struct CharacterPartFields {
  int32_t id = -2;
  int32_t x = 0;
  int32_t y = 0;
  int32_t heightOffset = 0;
  uint8_t erased = 0;
  int32_t graphicIndex = -1;
  std::string graphicName;
  int16_t opacity = 255;
  int16_t blendMode = 0;
  int16_t facing = 2;
  int16_t pattern = 1;
  uint8_t routeForced = 0;
  uint8_t passThrough = 0;
  MoveRoute route;
  MoveRoute savedRoute;
  int16_t movementType = 0;
  int16_t moveSpeed = 3;
  int16_t moveFrequency = 6;
  int16_t animSpeed = 2;
  int16_t routeIndex = 0;
  int16_t savedRouteIndex = 0;
  uint8_t directionFix = 0;
  uint8_t drawOnTop = 0;
  uint8_t turnedForStart = 0;
  std::vector<int32_t> reservedInts;
  uint8_t walkAnimation = 1;
  uint8_t idleAnimation = 0;
  // colour, period, phase, mode
  std::array<int32_t, 4> colorCycle{};
  int32_t stepSize = 1;
  int32_t opacityTarget = 0;
  int32_t opacityDuration = 0;
  int32_t opacityFramesLeft = 0;
  std::vector<std::string> overlayNames;
  int32_t frameOverride = 0;
  uint8_t maskFlag = 0;
  int32_t subX = 0;
  int32_t subY = 0;
  int32_t animateAlways = 0;
  int16_t stopPattern = 1;
  int16_t pageFacing = 2;
};

struct PlayerPartFields {
  CharacterPartFields player;
  // Written as they are (the runtime writes five).
  std::vector<CharacterPartFields> followers = std::vector<CharacterPartFields>(5);
  // Written in place of the follower count when set.
  std::optional<int32_t> followerCount;
  uint8_t singleStepMode = 0;
  uint8_t historyRecorded = 0;
  std::vector<int32_t> stepHistory;
  std::vector<std::pair<int32_t, int32_t>> pixelHistory;
};

struct MapPartFields {
  int32_t mapNumber = 0;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int32_t width = 1;
  int32_t height = 1;
  // Without tiles the part holds -1 in their place.
  bool tilesSaved = true;
  // layers[layer][x][y]; a missing cell is written as 0.
  std::array<std::vector<std::vector<int32_t>>, 3> layers;
  std::string baseImageName;
  // Up to 31; missing names are written empty.
  std::vector<std::string> autotileNames;
  std::vector<int32_t> tileFlags;
  std::vector<CharacterPartFields> events;
  // Written in place of the event count when set.
  std::optional<int32_t> eventCount;
  // Target x, start x, target y, start y, target, start, duration, frames
  // left, x, y, zoom.
  std::array<int32_t, 11> zoom{0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 100};
  std::vector<int32_t> reservedInts;
};

void WriteCharacterPart(ByteWriter& w, const CharacterPartFields& c, int version);
void WritePlayerPart(ByteWriter& w, const PlayerPartFields& p, int version);
void WriteMapPart(ByteWriter& w, const MapPartFields& m, int version);

template <class Fields>
std::vector<uint8_t> SavePartBytes(void (*write)(ByteWriter&, const Fields&, int), const Fields& fields,
                                   int version) {
  ByteWriter w;
  write(w, fields, version);
  return w.Take();
}
