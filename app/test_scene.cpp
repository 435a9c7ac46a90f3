/*
 * Runs the test scene's loop. After setting the window options and initialising the kit, it draws
 * the background once into a byte copy. Each frame it pumps messages, reads keys, copies the
 * background into the back buffer, lets the renderer, text and sound showcases draw over it and
 * puts the marker on top, then presents and waits to keep 60 frames a second. Scene holds all of
 * the loop's state, including the previous keyboard snapshot that turns held keys into single
 * presses.
 */
#include "test_scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_surface.h"
#include "renderer_showcase.h"
#include "sound_showcase.h"
#include "text_showcase.h"

namespace {

// DirectInput codes of the keys the scene reads.
constexpr int kKeyEscape = 1;
constexpr int kKeyTab = 15;
constexpr int kKeyZ = 44;
constexpr int kKeyX = 45;
constexpr int kKeyC = 46;
constexpr int kKeyF4 = 62;
constexpr int kKeyF11 = 87;
constexpr int kKeyUp = 200;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDown = 208;

// 16667 microseconds is one frame at 60 frames a second.
constexpr int64_t kFrameUs = 16667;

struct Scene {
  int x = kTestSceneMarkerStartX;
  int y = kTestSceneMarkerStartY;
  int colour = 0;
  int lastKeyCode = 0;
  int scaleStep = 1;
  bool windowed = true;
  bool quit = false;
  uint8_t previous[256] = {};
  std::vector<uint8_t> background;  // rows of the back buffer, drawn once
};

void DrawBackground(Scene& scene) {
  // Four bytes per pixel in red, green, blue, alpha order, the same order DrawFrame writes into
  // the back buffer, so the copy there needs no conversion.
  scene.background.resize(static_cast<size_t>(kTestSceneWidth) * kTestSceneHeight * 4);
  uint8_t* p = scene.background.data();
  for (int y = 0; y < kTestSceneHeight; ++y) {
    for (int x = 0; x < kTestSceneWidth; ++x) {
      TestSceneColour c = TestSceneBackground(x, y);
      *p++ = c.r;
      *p++ = c.g;
      *p++ = c.b;
      *p++ = 255;
    }
  }
}

void DrawFrame(const Scene& scene, int frame) {
  KitPixelStore& back = KitBackBuffer();
  // The copy below needs the back buffer at exactly the scene's size; any other size skips the
  // frame.
  if (back.width != kTestSceneWidth || back.height != kTestSceneHeight) return;
  std::memcpy(back.pixels.data(), scene.background.data(), scene.background.size());
  DrawRendererShowcase(frame);
  DrawTextShowcase(frame);
  DrawSoundShowcase();
  const TestSceneColour& c = kTestSceneMarkerColours[scene.colour];
  for (int y = scene.y; y < scene.y + kTestSceneMarkerSize; ++y) {
    for (int x = scene.x; x < scene.x + kTestSceneMarkerSize; ++x) {
      // HandleKeys clamps the marker inside the scene, so every pixel written here lies in the
      // buffer.
      uint8_t* p = back.At(x, y);
      // A one-pixel dark rim keeps the marker visible on any background.
      bool rim = x == scene.x || y == scene.y || x == scene.x + kTestSceneMarkerSize - 1 ||
                 y == scene.y + kTestSceneMarkerSize - 1;
      p[0] = rim ? 20 : c.r;
      p[1] = rim ? 20 : c.g;
      p[2] = rim ? 20 : c.b;
      p[3] = 255;
    }
  }
}

void UpdateTitle(const Scene& scene) {
  std::string title = "vesk-player test scene - last key " + std::to_string(scene.lastKeyCode);
  KitSetWindowTitle(title.c_str());
}

void HandleKeys(Scene& scene) {
  uint8_t keys[256];
  KitGetKeyboardState(keys);
  for (int code = 1; code < 256; ++code) {
    // Only keys down now and up in the last snapshot count, so a held key acts once.
    if (!keys[code] || scene.previous[code]) continue;
    scene.lastKeyCode = 100 + code;  // the game's key code
    UpdateTitle(scene);
    switch (code) {
      case kKeyEscape:
        // While the entry box is open, Escape belongs to it.
        if (!TextShowcaseEntryOpen()) scene.quit = true;
        break;
      case kKeyTab:
        TextShowcaseOnTab();
        break;
      case kKeyZ:
        scene.colour = 1;
        break;
      case kKeyX:
        scene.colour = 2;
        break;
      case kKeyC:
        scene.colour = 3;
        break;
      case kKeyF4:
        // Cycles 1 -> 2 -> 3 -> 1: from 3, 3 % 3 + 1 = 1.
        scene.scaleStep = scene.scaleStep % 3 + 1;
        KitSetWindowScale(scene.scaleStep, -1.0);
        break;
      case kKeyF11:
        scene.windowed = !scene.windowed;
        KitSetWindowed(scene.windowed ? 1 : 0);
        break;
      default:
        SoundShowcaseOnKey(code);
        break;
    }
  }
  std::memcpy(scene.previous, keys, sizeof keys);
  // Movement reads the held state, not presses: holding Right moves 4 pixels a frame, and Left
  // together with Right cancels out.
  int dx = (keys[kKeyRight] ? 1 : 0) - (keys[kKeyLeft] ? 1 : 0);
  int dy = (keys[kKeyDown] ? 1 : 0) - (keys[kKeyUp] ? 1 : 0);
  // The marker's left edge stays between 0 and 640 - 32 = 608.
  scene.x = std::clamp(scene.x + dx * kTestSceneMarkerStep, 0, kTestSceneWidth - kTestSceneMarkerSize);
  scene.y = std::clamp(scene.y + dy * kTestSceneMarkerStep, 0, kTestSceneHeight - kTestSceneMarkerSize);
}

}  // namespace

TestSceneColour TestSceneBackground(int x, int y) {
  // A diagonal gradient under 32-pixel checkers.
  int check = ((x / 32) + (y / 32)) % 2 == 0 ? 24 : -24;
  auto level = [&](int v) { return static_cast<uint8_t>(std::clamp(v + check, 16, 240)); };
  return TestSceneColour{level(60 + x * 150 / kTestSceneWidth), level(60 + y * 150 / kTestSceneHeight),
                         static_cast<uint8_t>(check > 0 ? 170 : 90)};
}

int RunTestScene() {
  KitSetScreenMode(kTestSceneWidth, kTestSceneHeight, 32, 60);
  KitSetWindowResizable(1, 1);
  KitSetFullScreenScaling(1, 0);
  KitSetWindowStyle(7);
  KitSetWindowScale(1.0, -1.0);
  KitSetRunWhileInactive(1);
  KitSetWindowIcon(100);
  Scene scene;
  UpdateTitle(scene);
  // Window options are set before KitInitialize; the background is drawn only after a successful
  // start.
  if (KitInitialize() != 0) {
    std::fprintf(stderr, "vesk-player: the window could not be opened\n");
    return 1;
  }
  DrawBackground(scene);
  StartSoundShowcase();

  int presents = 0;
  int64_t start = KitGetMicroseconds();
  while (!scene.quit) {
    // The close box, or the kit once VESK_FRAMES presents are done.
    if (KitPumpMessages() != 0) break;
    HandleKeys(scene);
    // Escape ends the loop here, so no further frame is drawn or presented.
    if (scene.quit) break;
    DrawFrame(scene, presents);
    KitPresent();
    ++presents;
    if (presents == 1) {
      KitRect client;
      KitGetClientRect(KitGetMainWindow(), &client);
      std::printf("window shown\nclient area %d,%d %dx%d\n", client.left, client.top, client.Width(),
                  client.Height());
      std::fflush(stdout);
    }
    // Pace to 60 frames a second.
    int64_t due = start + presents * kFrameUs;
    int64_t now = KitGetMicroseconds();
    // The wait rounds up to whole milliseconds: 2500 microseconds left waits 3 ms. A late frame
    // waits not at all, and because the schedule counts from start, later frames catch up.
    if (due > now) KitWaitMs(static_cast<int>((due - now + 999) / 1000));
  }
  KitTerminate();
  std::printf("marker final position: %d,%d\n", scene.x, scene.y);
  std::fflush(stdout);
  return 0;
}
