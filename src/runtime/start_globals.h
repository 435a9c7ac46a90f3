// Globals that start-up fills and many parts of the runtime read. They hold
// these defaults until start-up has read the game's data.
#pragma once

#include <cstdint>

// 1 while the game runs as a test play started from the editor.
extern int32_t gTestPlay;
// Game ticks per frame: 60 / the game's frame rate.
extern int32_t gFrameStep;
// 2 when a 320 x 240 game is drawn doubled, else 1.
extern int32_t gScreenScale;
// The game screen in window pixels (game size x gScreenScale).
extern int32_t gScreenWidth;
extern int32_t gScreenHeight;
// 16, 32, 40 or 48: the game's tile size in pixels.
extern int32_t gChipSize;

// The basic settings table; entries 0-6 are the animation thresholds in
// game ticks by animation speed. A 5-pattern game rewrites entries 1-6
// once, at the first character frame step of the run.
inline constexpr int kBasicSettingCount = 7;
extern int32_t gBasicSettings[kBasicSettingCount];
// True once that rewrite is made; it stays made for the rest of the run.
extern bool gBasicSettingsShortened;
