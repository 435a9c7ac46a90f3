// Text in the running player: a game whose font file sits beside the
// executable and is named by Game.dat, with icons in BasicData and the text
// colours of System DB type 12. Start-up registers the face and loads the
// icons; at frame 5 a layout is drawn through the renderer and the back
// buffer is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "builder/presentation_assets.h"
#include "builder/startup_game_builder.h"
#include "builder/truetype_writer.h"
#include "data/records/game_info.h"
#include "kit/kit_surface.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/text_code_expansion.h"
#include "presentation/text/text_render.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr const char* kFace = "Box Face";
constexpr int kDrawFrame = 5;
constexpr int kFontSize = 24;
// Where the icon starts: after two glyphs half the font size wide.
constexpr int kIconLeft = 100 + kFontSize;
constexpr float kOriginX = 100.0f;
constexpr float kOriginY = 100.0f;

unsigned int Rgb(const ColourRgba& c) {
  return (static_cast<unsigned int>(c.r) << 16) | (static_cast<unsigned int>(c.g) << 8) | c.b;
}

// "left,top,right,bottom" of the pixels of one colour (right and bottom
// exclusive) whose x lies in [fromX, toX).
std::string BoxOf(unsigned int colour, int fromX = 0, int toX = 1 << 30) {
  const KitPixelStore& bb = KitBackBuffer();
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  for (int y = 0; y < bb.height; ++y) {
    for (int x = std::max(fromX, 0); x < std::min(toX, bb.width); ++x) {
      const uint8_t* p = bb.At(x, y);
      if (((static_cast<unsigned int>(p[0]) << 16) | (static_cast<unsigned int>(p[1]) << 8) | p[2]) != colour) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  if (right < 0) return "none";
  return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," + std::to_string(bottom);
}

TEST(presentation_text_e2e, TheRunningPlayerDrawsColouredTextIconsAndRuby) {
  TempGameFolder folder("vesk-text-e2e");
  StartupGameOptions game;
  game.presentationAssets = true;
  GameFolderContent content = StartupGameContent(game);
  content.gameDat.strings[kGameStringFirstFontFace] = kFace;
  // Plain fonts: every glyph pixel is the text colour itself.
  content.gameDat.settingBytes[kSettingByteFontSmoothing] = 1;
  BuildGameFolder(folder, content, GameFolderForm::kPlain);
  folder.WriteFile("BoxFace.ttf", TrueTypeWriter::MakeBoxFace(kFace, U"漢かん").Build());

  const unsigned int text = Rgb(DefaultTextColours()[2]);
  const unsigned int ruby = Rgb(DefaultTextColours()[13]);
  const unsigned int icon = Rgb(TileColour(1));
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kDrawFrame + 3)}};
  options.beforeRun = [=](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [=, &facts] {
      static int frame = 0;
      if (++frame != kDrawFrame) return;
      facts["slot0"] = gFontCache.slotFaces[0];
      facts["icons"] = std::to_string(gFontCache.iconHandles.size());
      facts["icon1"] = std::to_string(gFontCache.iconWidths[1]) + "x" + std::to_string(gFontCache.iconHeights[1]);
      // A size whose half-width glyphs are whole pixels.
      gSystemState.defaultFontSize = kFontSize;
      TextLayout layout;
      layout.sourceText = ExpandTextCodes("\\c[2]AB\\i[1]\\r[漢,かん]", -1, -1, 0, false);
      layout.showAll = 1;
      layout.originX = kOriginX;
      layout.originY = kOriginY;
      RenderText(layout, false, 0.0, 1.0, 1.0);
      RenderText(layout, true, 0.0, 1.0, 1.0);
      facts["fontSize"] = std::to_string(layout.fontSize);
      facts["icon"] = BoxOf(icon);
      facts["glyphs"] = BoxOf(text, 0, kIconLeft);
      facts["base"] = BoxOf(text, kIconLeft);
      facts["ruby"] = BoxOf(ruby);
    });
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["slot0"], kFace);
  EXPECT_EQ(facts["icons"], std::to_string(kStartupIconCount + 1));
  EXPECT_EQ(facts["icon1"], "24x24");
  ASSERT_EQ(facts["fontSize"], std::to_string(kFontSize));
  // "AB" in colour 2: two half-width boxes from the origin.
  EXPECT_EQ(facts["glyphs"], "100,100,124,124");
  // The icon right after them, 24 x 24: its colour fills all but a
  // one-pixel frame.
  EXPECT_EQ(facts["icon"], "125,101,147,123");
  // The ruby's base in colour 2 after the icon; the ruby, in colour 13 and
  // half the size, above it, each character centred in half the base.
  EXPECT_EQ(facts["base"], "148,100,172,124");
  EXPECT_EQ(facts["ruby"], "149,90,171,100");
}

}  // namespace
