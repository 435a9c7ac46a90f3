// The screenshot keys: the frame just drawn is written as a PNG into the
// game folder, named after the local time, and a notice over the screen
// waits for the player.
#pragma once

#include <ctime>
#include <string>

// "ScreenShot_2024_0315_14_05_09.png" for that local time.
std::string ScreenshotFileName(const std::tm& localTime);
// Takes the shot of the back buffer and shows the notice until Confirm,
// Escape or a mouse button is pressed; F11 or F12 held ends the notice by
// running the function keys once more (without a second shot).
void TakeScreenshot();

// The notice's geometry for a screen of width x height at scale s with
// tiles of chipSize pixels: the band's rows and the y of the two texts.
struct ScreenshotNoticeLayout {
  int bandTop = 0;
  int bandBottom = 0;
  int bandRight = 0;
  int firstY = 0;
  int secondY = 0;
  int centreX = 0;
};
ScreenshotNoticeLayout ScreenshotNotice(int width, int height, int scale, int chipSize);
