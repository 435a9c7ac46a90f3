// The temporary test scene: a generated back buffer (gradient and
// checkers drawn by plain pixel writes), a 32 x 32 marker moved by the
// arrow keys, Z / X / C change its colour, F4 cycles the window scale
// 1 -> 2 -> 3 -> 1, F11 toggles full screen, Escape or the close box ends;
// keys 1 to 4 play sound (sound_showcase.h).
// The title shows the last game key code (100 + DirectInput code).
//
// Environment controls (never command-line tokens, which the game
// examines): VESK_HEADLESS=1, VESK_FRAMES=N (quit after N presents),
// VESK_INPUT_SCRIPT=path (scripted input, headless or in the window),
// VESK_AUDIO_CAPTURE=path (headless: the mix into a WAV file),
// VESK_SOUNDFONT=path (empty: no MIDI).
//
// Prints "window shown" after the first present, then the client area
// ("client area X,Y WxH", desktop pixels), and at the end the marker's
// final position ("marker final position: X,Y", back-buffer pixels).
#pragma once

#include <cstdint>

struct TestSceneColour {
  uint8_t r, g, b;
};

inline constexpr int kTestSceneWidth = 640;
inline constexpr int kTestSceneHeight = 480;
inline constexpr int kTestSceneMarkerSize = 32;
inline constexpr int kTestSceneMarkerStartX = (kTestSceneWidth - kTestSceneMarkerSize) / 2;
inline constexpr int kTestSceneMarkerStartY = (kTestSceneHeight - kTestSceneMarkerSize) / 2;
inline constexpr int kTestSceneMarkerStep = 4;  // pixels per frame while an arrow is held
// The marker's colours: at start, then after Z, X and C.
inline constexpr TestSceneColour kTestSceneMarkerColours[4] = {
    {255, 220, 0}, {255, 64, 64}, {64, 255, 96}, {80, 140, 255}};

// The background pixel at (x, y): never black, never a marker colour (its
// blue lies between 90 and 170).
TestSceneColour TestSceneBackground(int x, int y);

// Runs the scene; the process's exit code.
int RunTestScene();
