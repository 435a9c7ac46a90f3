// The main window's title bar as the runtime's status line: the start-up
// progress, then by the information mode the game's title or the frame-rate
// line, with a warning after the window's scale changed; and, on the game
// screen, the replay time and the test-play debug overlay.
#pragma once

#include <cstdint>
#include <string>

// The start-up progress (step 0-4: the gauge) or, for -1, the game-title
// template; set as the window title.
void UpdateWindowTitle(int step);
// Once every drawn frame, after the transition and before the last filter
// pass.
void UpdateTitleAndInfo();

// The texts, apart from the globals they are read from.
std::string StartupTitleText(int step, bool softMode);
std::string TitleTemplateText(const std::string& title, const std::string& titlePlus);
std::string GameTitleLine(const std::string& title, const std::string& titlePlus, bool softMode);
std::string NormalInfoLine(int drawnFps, int innerFps, int frameSkipMode, bool f5Enabled);
// "16.6ms" and the bar of one mark per millisecond up to 10 ms, per 3 ms up
// to 25 ms and per 5 ms beyond (at most 21 marks).
std::string FrameTimeText(int64_t microseconds);

struct TestPlayLineValues {
  int32_t drawnFps = 0;
  int64_t drawDurationUs = 0;
  int32_t frameSkipMode = 0;
  int32_t innerFps = 0;
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  int32_t imageCount = 0;
  int32_t lineCount = 0;  // the largest of the recent line counts
  int64_t frameUs = 0;    // the largest of the recent frame times
};
std::string TestPlayInfoLine(const TestPlayLineValues& values);

// The state the title keeps between frames for the whole run. Tests start
// it afresh; the program never does.
void ResetTitleOverlayState();
