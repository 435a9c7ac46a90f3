// The mask screen: one screen-sized mask buffer of the kit that hides or
// reveals what is drawn through it afterwards. Mask images are drawn into it
// or it is filled; every change is also logged, because the kit loses the
// buffer with the graphics device, and RebuildMaskScreen replays the log.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The kinds of MaskScreen::LogOperation.
inline constexpr int kMaskLogClear = -1;
inline constexpr int kMaskLogDrawing = 1;
// A clear record's x: below every drawing's, whose x is kept above it.
inline constexpr int32_t kMaskClearRecordX = -9999;
inline constexpr int32_t kMaskLowestDrawingX = -9998;

struct MaskLogRecord {
  int32_t x = 0;
  int32_t y = 0;
  // The draw mode of a drawing, the fill value of a clear.
  int32_t value = 0;
};

struct MaskScreen {
  // 1 while the mask buffer exists and is in use.
  int32_t on = 0;
  // Mask image names, as the command gave them, to their kit masks; a
  // failed load stays here as -1, so it is neither tried nor reported again.
  std::map<std::string, int32_t, std::less<>> images;
  // The operations since the last clear, oldest first; the first record is
  // always that clear, so the log describes the whole buffer.
  std::vector<MaskLogRecord> log;
  // Per record, the mask image's name ("" for a clear).
  std::vector<std::string> logNames;
  // 0 while the log is being replayed.
  int32_t logging = 1;

  // Records a clear with fill `value` (kind -1, which restarts the log) or
  // a drawing at (x, y) with draw mode `value` (kind 1); other kinds and
  // anything while not logging record nothing.
  void LogOperation(int kind, int32_t x, int32_t y, int32_t value, std::string_view name);
};

// The process's one mask screen.
extern MaskScreen gMaskScreen;

// Draws the named mask image (a path below the data folder) into the
// buffer at (x, y) in game pixels, centred on that point when centred is 1,
// turning the mask screen on first. Draw modes other than 0 and 1 do
// nothing.
void ApplyMaskCommand(int32_t x, int32_t y, int32_t drawMode, int32_t centred, std::string_view name);

// Frees every mask image and, while the mask screen is on, fills the buffer
// with 0.
void ClearMasks();

// Makes the buffer again after the graphics were lost and replays the log.
void RebuildMaskScreen();
