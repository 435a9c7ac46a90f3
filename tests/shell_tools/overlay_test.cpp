// The test-play overlay as rows of text (picture numbers, the call chain,
// the parallel common events, the sound files) and as pixels over a known
// frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "interpreter/event_interpreter.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_blend.h"
#include "kit/render/kit_render.h"
#include "map/map_state.h"
#include "presentation/graphic_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/info_overlay.h"
#include "shell/tools/window_title.h"
#include "sound/sound_manager.h"
#include "support/tools_fixture.h"

namespace {

// Adds nothing to ToolsFixture, so each test starts from that fixture's reset globals and headless
// kit.
class shell_overlay : public ToolsFixture {};

// The texts of one row (by y), left to right as built.
std::vector<std::string> RowAt(const std::vector<OverlayText>& texts, int y) {
  std::vector<std::string> row;
  for (const OverlayText& t : texts) {
    if (t.y == y) row.push_back(t.text);
  }
  return row;
}

// Returns the first exact match or nullptr; the pointer points into the vector, so it dies when
// the layout holding that vector is reassigned.
const OverlayText* FindText(const std::vector<OverlayText>& texts, const std::string& text) {
  for (const OverlayText& t : texts) {
    if (t.text == text) return &t;
  }
  return nullptr;
}

// Twenty-five numbers 10 to 250 split 11 + 10 + 4 over rows 12 pixels apart at y 322, 334 and 346;
// entry 10 ends the first row at x 600 and entry 11 starts the next at x 0.
TEST_F(shell_overlay, PictureNumbersMakeRowsOfElevenThenTen) {
  OverlayInputs in;
  for (int i = 1; i <= 25; ++i) in.pictureNumbers.push_back(i * 10);
  const OverlayLayout layout = BuildOverlayLayout(in);
  EXPECT_EQ(RowAt(layout.lower, 322).size(), 11u);
  EXPECT_EQ(RowAt(layout.lower, 334).size(), 10u);
  EXPECT_EQ(RowAt(layout.lower, 346).size(), 4u);
  EXPECT_EQ(RowAt(layout.lower, 322).front(), "10,");
  EXPECT_EQ(layout.lower.back().text, "250,");
  EXPECT_EQ(layout.lower[10].x, 600);
  EXPECT_EQ(layout.lower[11].x, 0);
}

// Each chain entry reads as {map event, common event, line}, with -1 for "none": {3, -1, 5} prints
// as "<Ev3 5行>" and {-1, 12, 7} as "< ｺﾓﾝ12 7行>".
TEST_F(shell_overlay, TheCallChainGoesInRowsOfFour) {
  OverlayInputs in;
  in.chain = {{3, -1, 5}, {-1, 12, 7}, {-1, 30, 2}};
  OverlayLayout layout = BuildOverlayLayout(in);
  ASSERT_NE(FindText(layout.upper, "[実行中イベント]"), nullptr);
  // Copied as an int because the reassignment of layout below ends every pointer FindText gave
  // out.
  const int headerY = FindText(layout.upper, "[実行中イベント]")->y;
  const std::vector<std::string> row = RowAt(layout.upper, headerY);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[1], "<Ev3 5行> -> < ｺﾓﾝ12 7行> -> < ｺﾓﾝ30 2行>");

  // With five entries the first four fill the header row and the fifth starts a row 12 lower at x
  // 10.
  in.chain.push_back({4, 1, 9});
  in.chain.push_back({-1, 2, 0});
  layout = BuildOverlayLayout(in);
  const OverlayText* second = FindText(layout.upper, "< ｺﾓﾝ2 0行>");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->x, 10);
  EXPECT_EQ(second->y, headerY + 12);
  EXPECT_NE(FindText(layout.upper, "<Ev3 5行> -> < ｺﾓﾝ12 7行> -> < ｺﾓﾝ30 2行> -> <Ev4 ｺﾓﾝ1 9行>"), nullptr);
}

// The main interpreter reports the line before its lineIndex (6 gives 5) because that is the line
// that made the call; the child reports its own lineIndex unchanged.
TEST_F(shell_overlay, TheChainIsReadFromTheMainInterpreterAndItsChildren) {
  gMainInterpreter.lines = LineSource::CommonEvent(0);
  gMainInterpreter.mapEventId = 3;
  gMainInterpreter.commonEventId = -1;
  gMainInterpreter.lineIndex = 6;
  gMainInterpreter.children.emplace_back();
  EventInterpreter& child = gMainInterpreter.children.front();
  child.commonEventId = 12;
  child.lineIndex = 4;
  const OverlayInputs in = GatherOverlayInputs();
  ASSERT_EQ(in.chain.size(), 2u);
  EXPECT_EQ(in.chain[0].line, 5) << "the line of the call";
  EXPECT_EQ(in.chain[1].commonEventId, 12);
  EXPECT_EQ(in.chain[1].line, 4);
  // With no lines and no children the chain is empty; clearing also leaves the global interpreter
  // as later tests expect.
  gMainInterpreter.children.clear();
  gMainInterpreter.lines = LineSource::None();
  EXPECT_TRUE(GatherOverlayInputs().chain.empty());
}

// Ten slots print as "i(2i),"; at 60 pixels apart the first at x 120 puts the eighth at 120 + 7 ×
// 60 = 540, and the ninth wraps to x 0 one row (12 pixels) lower.
TEST_F(shell_overlay, ParallelSlotsWrapAtTheScreenEdge) {
  OverlayInputs in;
  for (int i = 0; i < 10; ++i) in.parallel.push_back({i, i * 2});
  OverlayLayout layout = BuildOverlayLayout(in);
  const OverlayText* first = FindText(layout.upper, "0(0),");
  const OverlayText* eighth = FindText(layout.upper, "7(14),");
  const OverlayText* ninth = FindText(layout.upper, "8(16),");
  ASSERT_TRUE(first && eighth && ninth);
  EXPECT_EQ(first->x, 120);
  EXPECT_EQ(eighth->x, 540);
  EXPECT_EQ(eighth->y, 22);
  EXPECT_EQ(ninth->x, 0);
  EXPECT_EQ(ninth->y, 34);
  // English moves the first slot to x 160; both the global language and the input flag are set
  // before the rebuild.
  gMessageLanguage = 1;
  in.english = true;
  layout = BuildOverlayLayout(in);
  EXPECT_EQ(FindText(layout.upper, "0(0),")->x, 160);
  // The next section follows the last row.
  ASSERT_NE(FindText(layout.upper, "[Processing Event]"), nullptr);
  EXPECT_EQ(FindText(layout.upper, "[Processing Event]")->y, 34 + 15);
}

// Each handle pair is {row, handle}: BGM row 1 has handle 0 and is left out, so three rows count
// (a, c and x), and the name cache's files follow them, the SE ones a before b, the reverse of
// their order in the cache.
TEST_F(shell_overlay, SoundFilesComeFromRowsWithHandlesAndTheNameCache) {
  StartupGameOptions game;
  game.soundTypeRows[0] = {{"BGM/a.ogg"}, {"BGM/b.ogg"}, {"BGM/c.ogg"}};
  game.soundTypeRows[2] = {{"SE/x.wav"}};
  LoadGame(game);
  gSoundManager.entryHandles[kSoundBgm] = {{0, 5}, {1, 0}, {2, 6}};
  gSoundManager.entryHandles[kSoundSe] = {{0, 9}};
  gSoundNameCache[0] = {{"Data/BGM/byname.ogg", 11}};
  gSoundNameCache[1] = {{"Data/SE/b.wav", 12}, {"Data/SE/a.wav", 13}};
  const OverlayInputs in = GatherOverlayInputs();
  EXPECT_EQ(in.soundCount, 3);
  EXPECT_EQ(in.soundFiles, (std::vector<std::string>{"BGM/a.ogg", "BGM/c.ogg", "SE/x.wav", "Data/BGM/byname.ogg",
                                                     "Data/SE/a.wav", "Data/SE/b.wav"}));
  const OverlayLayout layout = BuildOverlayLayout(in);
  const OverlayText* header = FindText(layout.upper, "[読込サウンド]");
  ASSERT_NE(header, nullptr);
  // Six files at 12 pixels each put the last one 72 below the header.
  EXPECT_EQ(FindText(layout.upper, "BGM/a.ogg")->y, header->y + 12);
  EXPECT_EQ(FindText(layout.upper, "Data/SE/b.wav")->y, header->y + 72);
  // Resets the sound globals so the handles and cache set here do not reach other tests.
  gSoundNameCache = {};
  gSoundManager = SoundManager();
}

// No game is loaded, so a BGM handle has no System DB row to name and nothing is counted.
TEST_F(shell_overlay, AnEmptySystemDbGivesEmptySections) {
  gSoundManager.entryHandles[kSoundBgm] = {{0, 5}};
  const OverlayInputs in = GatherOverlayInputs();
  EXPECT_EQ(in.soundCount, 0);
  EXPECT_TRUE(in.soundFiles.empty());
  EXPECT_EQ(in.mapNumber, gMapState.mapNumber);
  gSoundManager = SoundManager();
}

TEST_F(shell_overlay, TheShadeAndTheTextOverAKnownFrame) {
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, KitMakeColor(200, 100, 50), 1);
  OverlayInputs in;
  in.pictureNumbers = {1, 2};
  DrawOverlayLayout(BuildOverlayLayout(in), gScreenWidth, gScreenHeight);
  // Alpha a over a channel d leaves d × (255 − a) / 255, e.g. 200 under alpha 180 gives
  // KitDiv255(200 × 75).
  auto shaded = [](int d, int alpha) { return KitDiv255(d * (255 - alpha)); };
  // Above the band: one shade; in the band: a second one.
  EXPECT_EQ(Pixel(630, 200), (std::vector<int>{shaded(200, 180), shaded(100, 180), shaded(50, 180)}));
  // The band's pixel is shaded twice: first by 180 over the whole screen, then by 120 inside the
  // band.
  EXPECT_EQ(Pixel(630, 470), (std::vector<int>{shaded(shaded(200, 180), 120), shaded(shaded(100, 180), 120),
                                               shaded(shaded(50, 180), 120)}));
  int white = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 300; ++x) {
      const std::vector<int> p = Pixel(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
    }
  }
  EXPECT_GT(white, 20) << "the first row's text is light";
}

// Drawing happens only once the poll has seen F8 held; before that the frame's 200 stays as it
// was.
TEST_F(shell_overlay, HoldingF8InTestPlayDrawsItWithTheFrame) {
  gTestPlay = 1;
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, KitMakeColor(200, 200, 200), 1);
  UpdateTitleAndInfo();
  EXPECT_EQ(Pixel(630, 200), (std::vector<int>{200, 200, 200}));
  KitHeadlessKeyDown(kit_sc::kF8);
  gInput.Poll();
  UpdateTitleAndInfo();
  EXPECT_EQ(Pixel(630, 200)[0], KitDiv255(200 * 75));
}

}  // namespace
