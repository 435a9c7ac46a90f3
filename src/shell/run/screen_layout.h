// The game screen's size in window pixels, from the sizes Game.dat stores.
#pragma once

// A 320 x 240 game is shown doubled.
inline constexpr int kSmallScreenWidth = 320;
inline constexpr int kSmallScreenHeight = 240;
inline constexpr int kSmallScreenScale = 2;

struct ScreenLayout {
  int width = 640;   // window pixels (game pixels x scale)
  int height = 480;
  int scale = 1;
};

// The layout for a game of w x h; with snap set the size becomes the
// nearest of the standard sizes by |dw| + |dh| (the first of equals in the
// table's order wins).
ScreenLayout ComputeScreenLayout(int w, int h, bool snap);

// The game step in frames: 60 / max(1, rate), the rate being the signed
// setting byte; at least 1.
int FrameStepFromRate(int rateByte);

// 16, 32, 40 and 48 are tile sizes; anything else keeps the current one.
int ChipSizeFromSetting(int settingByte, int current);
