// Writes the picture part of a save (one picture, or an int16 count and a
// list) at any save version from 104 to 142, from a plain description of
// the stored values. The description is independent of the runtime's
// Picture record, so a fault shared by the runtime's writer and reader
// still shows against these bytes.
//
// Each group holds its values in the order the save stores them, which for
// some effect groups is not the record's order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kOldestPictureSaveVersion = 104;
inline constexpr int kNewestPictureSaveVersion = 142;

struct SavedPicture {
  int32_t number = -1;
  uint8_t erasing = 0;
  uint8_t loadFailed = 0;
  int16_t anchor = 0;
  uint8_t isText = 0;
  uint8_t isWindow = 0;
  // The file name, or a text picture's text, as the save holds its bytes
  // (in the data code page, or UTF-8 in a save marked so).
  std::string text;
  int32_t x = 0;
  int32_t y = 0;
  int32_t divisionsX = 1;
  int32_t divisionsY = 1;
  int32_t pattern = 1;
  int32_t opacity = 0;
  int32_t blendMode = 0;
  int32_t framesLeft = 0;
  int32_t duration = 0;
  int32_t zoomX = 100;
  int32_t zoomY = 100;
  int32_t angle = 0;
  std::array<int32_t, 3> tint{};
  std::array<int32_t, 3> tintStart{};
  // Version 105: colour target, colour start, frames left, duration.
  std::array<int32_t, 4> tone = {6579300, 6579300, 0, 0};
  // First target, second target, first start, second start, frames left,
  // duration.
  std::array<int32_t, 6> shift{};
  // First target, first start, second target, second start, frames left,
  // duration, zoom target, zoom start.
  std::array<int32_t, 8> focus = {0, 0, 0, 0, 0, 0, 100, 100};
  uint8_t scrollLinked = 0;  // 107
  uint8_t showOptionBit9 = 0;  // 114
  uint8_t fourPoint = 0;
  std::array<int32_t, 4> cornerX{};
  std::array<int32_t, 4> cornerY{};
  std::array<int32_t, 4> blink{};      // 115: colour, period, phase, mode
  std::array<int32_t, 5> beat{};       // 116
  std::array<int32_t, 6> animation{};  // 117: first, last, wait, step, mode, pattern
  std::array<int32_t, 3> shownBy = {-1, -1, -1};  // 115: map event, common event, line
  std::array<int32_t, 3> movedBy = {-1, -1, -1};
  std::array<int32_t, 3> shape = {-1, -1, 1};  // 118: kind, parameter, filled
  // 129, each in record order: targets and starts, then length and left.
  std::array<int32_t, 6> axisShift{};
  std::array<int32_t, 6> extraZoom = {100, 100, 100, 100, 0, 0};
  std::array<int32_t, 4> extraAngle{};
  int32_t nearestSampling = 0;
  std::array<int32_t, 4> extraOpacity{};
  // 135: position, state, loop, volume, speed.
  std::array<int32_t, 5> movie = {-1, -1, 0, 100, 100};
  // 137: each filter as stored (normally five values).
  std::vector<std::vector<int32_t>> filters;
  int32_t rangeFlag = 0;
  int32_t sourceKind = 0;
  std::array<int32_t, 5> cut{};  // cut-out flag, x, width, y, height
};

// A picture as a show leaves it: opacity 255, idle, the source kind -1.
SavedPicture SavedImagePicture(int32_t number, std::string fileName);
// A window frame (or a shape, for a name beginning with "<") drawn at
// width x height.
SavedPicture SavedWindowPicture(int32_t number, std::string fileName, int32_t width, int32_t height);
SavedPicture SavedTextPicture(int32_t number, std::string text);

// The bytes of one picture's part in a save of the version.
std::vector<uint8_t> WritePictureSavePart(const SavedPicture& picture, int version);
// An int16 count and the parts of the pictures, in order.
std::vector<uint8_t> WritePictureSaveList(const std::vector<SavedPicture>& pictures, int version);
