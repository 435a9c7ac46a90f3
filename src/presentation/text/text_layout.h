// The text state of every message window, choice window and text picture:
// one text (holding text commands) typed out over frames. The owner sets the
// source text and the origin and advances the progress; RenderText walks the
// text, measuring it (recording each line's metrics) or drawing what the
// progress has reached.
//
// Display units: the typewriter progress counts the bytes of workingText
// minus skippedUnits. A one-byte character counts 1 and a longer one 2 (its
// bytes beyond two are skipped); the head and payload bytes of a command are
// skipped, so commands take no time, except the digits of icon commands and
// the names of image commands, which count; ruby has its own rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The speed and progress a layout starts with.
inline constexpr double kTextStartSpeed = 240.0;
// The progress that shows a whole text at once.
inline constexpr double kTextShowAllProgress = 1000000.0;
// The System DB type holding the text colours (red, green, blue fields).
inline constexpr int kTextColourType = 12;

class TextLayout {
 public:
  // Sets the construction values and the kit's default font type and
  // thickness; the ruby size comes from the system state.
  TextLayout();

  // Makes the layout ready to show sourceText from its beginning.
  void Restart();
  // Records the current line's width, top and height (measuring walks).
  void RecordLineMetrics(int32_t height);

  std::string workingText;    // the text walked: sourceText at the last restart
  std::string sourceText;     // the text the owner sets
  std::string restartedText;  // sourceText as it was at the last restart
  float originX = 0.0f;       // screen position of the layout's top left
  float originY = 0.0f;
  int32_t penX = 0;  // pen relative to the origin, in screen units
  int32_t penY = 0;
  int32_t lineIndex = 0;
  int32_t readPos = 0;  // byte position in workingText
  int32_t colorIndex = 0;
  int32_t fontSize = 24;  // in game pixels
  int32_t outlineWidth = 0;
  double speed = kTextStartSpeed;
  double progress = 0.0;  // display units shown
  double savedProgress = 0.0;
  uint8_t showAll = 0;  // a restart shows the whole text at once
  // Per line: widest pen x reached in game pixels, pen y of the line in game
  // pixels, line height, widest pen x reached in screen units.
  std::vector<int32_t> lineWidths;
  std::vector<int32_t> lineTops;
  std::vector<int32_t> lineHeights;
  std::vector<int32_t> lineRawWidths;
  int32_t fontSlot = 0;
  uint8_t choiceMode = 0;       // the text is a list of choices, one a line
  uint8_t keyReleasesStop = 0;  // the owner lets a key press clear keyStop
  uint8_t keyStop = 0;          // a key wait was reached: drawing stops after keyStopPos
  uint8_t autoClose = 0;        // a close-without-key command was reached
  int32_t waitPos = 0;          // just after the last short wait
  int32_t waitFrames = 0;       // ticks left of a short wait; drawing stops at waitPos
  int32_t keyStopPos = 0;
  int32_t maxLineWidth = 0;
  int32_t maxRawWidth = 0;
  int32_t skippedUnits = 0;  // bytes that are not display units
  int32_t imageOffsetY = 0;  // vertical shift of inline images
  // Twice the screen units per game pixel, set by every walk.
  int32_t unitScale = 1;
  uint8_t colorsDirty = 1;  // the colour table is rebuilt before the next walk
  int32_t outlineColorIndex = -1;  // -1 black
  int32_t shadowColorIndex = -1;
  std::vector<uint32_t> colorTable;
  int32_t nearestSampling = 0;  // 1: this layout's images use nearest sampling
  int32_t rubySize = 0;
  // Where the text came from, for error reports.
  int32_t originMapEvent = -1;
  int32_t originCommonEvent = -1;
  int32_t originLine = -1;
  double baseSpeed = kTextStartSpeed;  // the speed a speed command rebases from

  // The renderer's own reports already shown for this text (bits), so each
  // appears once per text rather than on every glyph of every frame.
  uint8_t reportsShown = 0;
};

// The size of the whole text: the widest line and the bottom of the lowest
// line, in game pixels; 0 x 0 for an empty layout.
void MeasureText(TextLayout& layout, int32_t& width, int32_t& height);

// Colour number n of the layout's table, black outside it.
uint32_t GetTextColor(const TextLayout& layout, int32_t n);

// Fills the colour table from System DB type 12 (negative fields count 0).
void RebuildTextColors(TextLayout& layout);
