// The demo's opening pictures drawn by the running player on the headless
// kit, read from the back buffer of the last presented frame: the title
// banner once it has faded in, the star halfway through its first leg, its
// copies (one inverted by a filter), and the text picture. A run of the same demo without its pictures gives the
// scene they are drawn over; the same run from Data.vesk gives the same
// pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "builder/demo_game_builder.h"
#include "builder/opening_pictures.h"
#include "builder/startup_game_builder.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_surface.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

// The pictures are shown as the game starts; the star rests for 60 frames,
// then its first leg takes 120: after 120 frames, 60 of them are left.
constexpr int kHalfwayFrame = 120;
constexpr int32_t kHalfwayFramesLeft = kOpeningStarLegFrames / 2;

struct Screen {
  int width = 0;
  int height = 0;
  std::string pixels;  // RGBA rows
  ChildFacts facts;

  const uint8_t* At(int x, int y) const {
    return reinterpret_cast<const uint8_t*>(pixels.data()) + (static_cast<size_t>(y) * width + x) * 4;
  }
  std::string Rgb(int x, int y) const {
    const uint8_t* p = At(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  }
};

// What a frame showed and the pictures' state as it was drawn.
struct Snapshot {
  int64_t presents = -1;
  KitPixelStore screen;
  std::string star;
  std::string textBox;
};

std::string StarFacts() {
  const int index = FindPictureIndex(kOpeningStarNumber);
  if (index < 0 || static_cast<size_t>(index) >= gPictureManager.pictures.size()) return "none";
  const Picture& star = gPictureManager.pictures[static_cast<size_t>(index)];
  if (star.number != kOpeningStarNumber) return "none";
  return "x " + std::to_string(static_cast<int>(star.xTarget)) + " left " + std::to_string(star.framesLeft);
}

std::string TextBoxFacts() {
  const int index = FindPictureIndex(kOpeningTextNumber);
  if (index < 0 || static_cast<size_t>(index) >= gPictureManager.pictures.size()) return "";
  const Picture& text = gPictureManager.pictures[static_cast<size_t>(index)];
  if (text.number != kOpeningTextNumber) return "";
  return std::to_string(static_cast<int>(text.drawLeft)) + " " + std::to_string(static_cast<int>(text.drawTop)) +
         " " + std::to_string(static_cast<int>(text.drawRight)) + " " +
         std::to_string(static_cast<int>(text.drawBottom));
}

// Runs the demo's start-up game, without the demo's map, (its opening
// pictures on or off) for frames presents and returns the last presented
// frame.
Screen RunDemo(bool pictures, GameFolderForm form, int frames) {
  TempGameFolder folder("vesk-pictures-drawn");
  StartupGameOptions demo = DemoGameOptions();
  demo.openingPictures = pictures;
  // The pictures alone: no sounds, screenshot or shop, whose files the demo
  // tool writes.
  demo.openingMedia = false;
  demo.shop = false;
  std::string error;
  EXPECT_TRUE(WriteStartupGame(folder.Path(), demo, form, &error)) << error;

  PlayerChildOptions run;
  run.environment = {{"VESK_FRAMES", std::to_string(frames)}};
  static Snapshot pending;
  static Snapshot presented;
  run.beforeRun = [](ChildFacts&) {
    // Once a frame, after it was drawn and before it is presented: the
    // frame drawn last is presented when the count of presents next grows.
    SetStepHook("HandleFunctionKeys", [] {
      const int64_t presents = KitHeadlessPresentCount();
      if (pending.presents >= 0 && presents != pending.presents) presented = pending;
      pending.presents = presents;
      pending.screen = KitBackBuffer();
      pending.star = StarFacts();
      pending.textBox = TextBoxFacts();
    });
  };
  run.atEnd = [](ChildFacts& facts) {
    facts["width"] = std::to_string(presented.screen.width);
    facts["height"] = std::to_string(presented.screen.height);
    facts["pixels"] = std::string(presented.screen.pixels.begin(), presented.screen.pixels.end());
    facts["star"] = presented.star;
    facts["textBox"] = presented.textBox;
    facts["errors"] = ReadWholeFile("Game_ErrorLog.txt");
  };
  const PlayerChildResult result = RunPlayerInChild(folder.Path(), run);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_FALSE(result.SanitizerReported()) << result.standardError;
  Screen screen;
  screen.facts = result.facts;
  screen.width = std::atoi(screen.facts["width"].c_str());
  screen.height = std::atoi(screen.facts["height"].c_str());
  screen.pixels = screen.facts["pixels"];
  screen.facts.erase("pixels");
  if (screen.pixels.size() != static_cast<size_t>(screen.width) * screen.height * 4) {
    ADD_FAILURE() << "no frame was presented";
    screen.width = screen.height = 0;
  }
  return screen;
}

TEST(shell_e2e_pictures_drawn, TheTitleTheTravellingStarAndTheTextShow) {
  const Screen shown = RunDemo(true, GameFolderForm::kPlain, kHalfwayFrame);
  const Screen scene = RunDemo(false, GameFolderForm::kPlain, kHalfwayFrame);
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  ASSERT_EQ(scene.width, shown.width);
  ASSERT_EQ(scene.height, shown.height);
  EXPECT_EQ(shown.facts.at("errors"), "");

  // The banner has faded in: every pixel as generated (it is opaque), the
  // pixels around it the scene's.
  const ImageRgba title = MakeOpeningTitleImage();
  const int left = kOpeningTitleX - kOpeningTitleWidth / 2;
  const int top = kOpeningTitleY;
  int different = 0;
  for (int y = 0; y < title.height; ++y) {
    for (int x = 0; x < title.width; ++x) {
      const ColourRgba want = PixelAt(title, x, y);
      const uint8_t* got = shown.At(left + x, top + y);
      if (got[0] != want.r || got[1] != want.g || got[2] != want.b) ++different;
    }
  }
  EXPECT_EQ(different, 0);
  for (const auto& [x, y] : {std::pair(left - 1, top + 20), std::pair(left + kOpeningTitleWidth, top + 20),
                             std::pair(kOpeningTitleX, top + kOpeningTitleHeight), std::pair(kOpeningTitleX, top - 1)}) {
    EXPECT_EQ(shown.Rgb(x, y), scene.Rgb(x, y)) << x << "," << y;
  }

  // The star is halfway: its core at the middle of its path, nothing of it
  // left where it started.
  EXPECT_EQ(shown.facts.at("star"), "x " + std::to_string(kOpeningStarEndX) + " left " +
                                        std::to_string(kHalfwayFramesLeft));
  const int middle = (kOpeningStarStartX + kOpeningStarEndX) / 2;
  const uint8_t* core = shown.At(middle, kOpeningStarY);
  EXPECT_NEAR(core[0], kOpeningStarColour.r, 2);
  EXPECT_NEAR(core[1], kOpeningStarColour.g, 2);
  EXPECT_NEAR(core[2], kOpeningStarColour.b, 2);
  EXPECT_EQ(shown.Rgb(kOpeningStarStartX, kOpeningStarY), scene.Rgb(kOpeningStarStartX, kOpeningStarY));

  // The star's copies made by the effect command: the first drawn through
  // its inverted copy of the image, the second drawn where it was put.
  const uint8_t* inverted = shown.At(kOpeningCopyX[0], kOpeningCopyY);
  EXPECT_NEAR(inverted[0], 255 - kOpeningStarColour.r, 2);
  EXPECT_NEAR(inverted[1], 255 - kOpeningStarColour.g, 2);
  EXPECT_NEAR(inverted[2], 255 - kOpeningStarColour.b, 2);
  EXPECT_NE(shown.Rgb(kOpeningCopyX[1], kOpeningCopyY), scene.Rgb(kOpeningCopyX[1], kOpeningCopyY));

  // The text picture: glyphs inside its measured box, none in the row above.
  int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
  ASSERT_EQ(std::sscanf(shown.facts.at("textBox").c_str(), "%d %d %d %d", &boxLeft, &boxTop, &boxRight, &boxBottom),
            4);
  ASSERT_GT(boxRight, boxLeft);
  ASSERT_GT(boxBottom, boxTop);
  EXPECT_EQ(boxBottom, kOpeningTextY);
  int glyphPixels = 0;
  for (int y = boxTop; y < boxBottom; ++y) {
    for (int x = boxLeft; x < boxRight; ++x) glyphPixels += shown.Rgb(x, y) != scene.Rgb(x, y) ? 1 : 0;
  }
  EXPECT_GT(glyphPixels, 0);
  for (int x = boxLeft; x < boxRight; ++x) EXPECT_EQ(shown.Rgb(x, boxTop - 1), scene.Rgb(x, boxTop - 1)) << x;

  // The same game from Data.vesk draws the same frame.
  const Screen archived = RunDemo(true, GameFolderForm::kArchive, kHalfwayFrame);
  EXPECT_TRUE(archived.pixels == shown.pixels);
}

}  // namespace
