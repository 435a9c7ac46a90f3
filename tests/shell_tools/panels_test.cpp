// The debug panels: the picture panel's pages, footers, filter and keys,
// the variable panel's page width, columns and pages, a game without the
// System DB types, and closing the window while a panel waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "kit/headless/kit_headless.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/debug_panels.h"
#include "support/tools_fixture.h"

namespace {

// Sets test play because F7 and F9 open their panels only in test play.
class shell_panels : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    gTestPlay = 1;
  }
  // Pictures 1..count, none under the mouse.
  static void AddPictures(int count) {
    for (int i = 1; i <= count; ++i) {
      Picture p;
      p.number = i;
      p.fileName = "pic" + std::to_string(i) + ".png";
      p.graphicsReleased = 1;
      p.drawLeft = p.drawTop = 0;
      p.drawRight = p.drawBottom = 10;
      gPictureManager.pictures.push_back(p);
    }
  }
};

// The layout gives 11 rows of 10 pixels per page, so seven pictures fit on page 0; a kept page of
// 3, past the last one, still shows all seven, and one frame with Confirm closes the panel and
// sets the page back to 0.
TEST_F(shell_panels, SevenPicturesMakeOnePageAndConfirmClosesAtPageZero) {
  AddPictures(7);
  const PicturePanelGeometry g = PicturePanelLayout(7, 480, 32, 1);
  EXPECT_EQ(g.rowHeight, 10);
  EXPECT_EQ(g.perPage, 11);
  EXPECT_EQ(g.lastPage, 0);
  gPictureListPage = 3;
  const int64_t presents = KitHeadlessPresentCount();
  TapAnswered({kit_sc::kF7}, kit_sc::kZ);
  EXPECT_EQ(KitHeadlessPresentCount(), presents + 1);
  EXPECT_EQ(LastPicturePanelPage().footer, "■■■■  7 / 7 ■■■■");
  EXPECT_EQ(LastPicturePanelPage().numbers.size(), 7u);
  EXPECT_EQ(gPictureListPage, 0);
}

// 11 + 11 + 8 makes last page 2; the footer counts the pictures up to the end of the page shown,
// so page 1 shows "22 / 30".
TEST_F(shell_panels, ThirtyPicturesMakePagesOfElevenElevenAndEight) {
  AddPictures(30);
  EXPECT_EQ(PicturePanelLayout(30, 480, 32, 1).lastPage, 2);
  const int64_t presents = KitHeadlessPresentCount();
  // The wheel turns two pages on; on the last page it does nothing, and
  // Cancel leaves keeping the page.
  ScheduleAfterPresents(1, KitScriptEventKind::kWheel, 0, -1.0);
  ScheduleAfterPresents(2, KitScriptEventKind::kWheel, 0, -1.0);
  ScheduleAfterPresents(3, KitScriptEventKind::kWheel, 0, -1.0);
  ScheduleAfterPresents(3, KitScriptEventKind::kKeyDown, kit_sc::kX);
  Tap({kit_sc::kF7});
  Release(kit_sc::kX);
  EXPECT_EQ(KitHeadlessPresentCount(), presents + 3);
  EXPECT_EQ(LastPicturePanelPage().page, 2);
  EXPECT_EQ(LastPicturePanelPage().numbers, (std::vector<int32_t>{23, 24, 25, 26, 27, 28, 29, 30}));
  EXPECT_EQ(LastPicturePanelPage().footer, "■■■■  30 / 30 ■■■■");
  EXPECT_EQ(gPictureListPage, 2);

  // The next F7 opens on the kept page; up goes back and Ctrl leaves
  // there.
  ScheduleAfterPresents(1, KitScriptEventKind::kKeyDown, kit_sc::kUp);
  ScheduleAfterPresents(2, KitScriptEventKind::kKeyUp, kit_sc::kUp);
  ScheduleAfterPresents(2, KitScriptEventKind::kKeyDown, kit_sc::kLCtrl);
  Tap({kit_sc::kF7});
  Release(kit_sc::kLCtrl);
  EXPECT_EQ(LastPicturePanelPage().page, 1);
  EXPECT_EQ(LastPicturePanelPage().numbers.size(), 11u);
  EXPECT_EQ(LastPicturePanelPage().footer, "■■■■  22 / 30 ■■■■");
  EXPECT_EQ(gPictureListPage, 1);

  // Confirm held pages on and, on the last page, closes at page 0.
  TapAnswered({kit_sc::kF7}, kit_sc::kZ);
  EXPECT_EQ(LastPicturePanelPage().page, 2);
  EXPECT_EQ(gPictureListPage, 0);
}

TEST_F(shell_panels, ShiftListsOnlyThePicturesUnderTheMouse) {
  AddPictures(5);
  KitHeadlessMouseMove(300, 300);
  TapAnswered({kit_sc::kLShift, kit_sc::kF7}, kit_sc::kX);
  EXPECT_EQ(LastPicturePanelPage().footer, "■■■■  0 / 0 ■■■■");
  EXPECT_TRUE(LastPicturePanelPage().numbers.empty());
  // Zero pictures must give last page 0, not -1.
  EXPECT_EQ(PicturePanelLayout(0, 480, 32, 1).lastPage, 0) << "no negative page";
}

TEST_F(shell_panels, EntryTextsOfAPicture) {
  Picture p;
  p.number = 12;
  p.xTarget = 100;
  p.xStart = 0;
  p.yTarget = p.yStart = 40;
  // Five frames left of ten is halfway: X shows 50 between 0 and 100, opacity 155 between 55 and
  // 255.
  p.framesLeft = 5;
  p.duration = 10;
  p.anchor = 1;
  p.width = 64;
  p.height = 32;
  p.opacity = 255;
  p.opacityStart = 55;
  p.zoomX = p.zoomXStart = 150.0;
  p.isText = 1;
  p.layout.sourceText = "two\nlines";
  p.shownOnMap = 1;
  p.shownByMapEvent = 3;
  p.shownAtLine = 7;
  p.movedByCommonEvent = 4;
  const PicturePanelEntry entry = PicturePanelEntryTexts(p);
  // The newline in the text is shown as the two characters \n, so the entry stays on one row.
  EXPECT_EQ(entry.row1, "■ID: 12 / X:50 Y:40 [中心] サイズ=X:64 Y:32 / 文字列:two\\nlines");
  EXPECT_EQ(entry.row2, "　不透明度:155 / 角度:0 / 拡大率 横150％ 縦100％ /動作フレーム:残5(ディレイ:0)");
  EXPECT_EQ(entry.row3, "　最後に[表示]したEv 【 Map1 Ev3 / 7行 】 /  最後に[移動]したEv 【 コモン4】");
}

TEST_F(shell_panels, TheVariablePanelOfA320By240GameIs640WideIn320PixelColumns) {
  StartupGameOptions game;
  game.variableSetSizes = {60};
  LoadGame(game);
  // With the third argument 2 the page is 640 wide and each text sits in one of two columns, at x
  // 0 or 320.
  ReopenAt(640, 480, 2);
  const VariablePanelLayout layout = BuildVariablePanel(640, 480, 2);
  EXPECT_EQ(layout.pageWidth, 640);
  ASSERT_EQ(layout.pages.size(), 1u);
  int secondColumn = 0;
  for (const OverlayText& text : layout.pages[0].texts) {
    EXPECT_TRUE(text.x == 0 || text.x == 320) << text.x << " " << text.text;
    if (text.x == 320) ++secondColumn;
  }
  EXPECT_GT(secondColumn, 0);
  EXPECT_EQ(layout.pages[0].texts[0].text, "Ev-1 CommonEv-1 0行");
  EXPECT_EQ(layout.pages[0].texts[1].text, "■通常変数-----");
  EXPECT_EQ(layout.pages[0].texts[2].text.rfind("■V0-00:    0(", 0), 0u) << layout.pages[0].texts[2].text;
}

TEST_F(shell_panels, ManyVariablesMakePagesAndHoldingConfirmGoesThroughThem) {
  StartupGameOptions game;
  game.variableSetSizes = {300};
  LoadGame(game);
  const VariablePanelLayout layout = BuildVariablePanel(640, 480, 1);
  ASSERT_GT(layout.pages.size(), 2u);
  // Each page starts where the one before it ended, and the last one ends at the 300th variable.
  EXPECT_EQ(layout.pages[1].rowsBefore, layout.pages[0].rowsUpTo);
  EXPECT_EQ(layout.pages.back().rowsUpTo, 300);
  // Types 15-23 are missing and count -1 each.
  EXPECT_EQ(layout.total, 300 - 9);
  for (const VariablePanelPage& page : layout.pages) {
    for (const OverlayText& text : page.texts) EXPECT_LT(text.x, 640);
  }
  const int64_t presents = KitHeadlessPresentCount();
  KitHeadlessKeyDown(kit_sc::kZ);
  Tap({kit_sc::kF9});
  Release(kit_sc::kZ);
  // Confirm held pages on once per frame, so the presents equal the page count.
  EXPECT_EQ(KitHeadlessPresentCount(), presents + static_cast<int64_t>(layout.pages.size()));
}

TEST_F(shell_panels, AGameWithoutTheSystemDbTypesDividesByNothing) {
  // No game is loaded: the total is 1 and the page holds only the header and the four section
  // headers.
  const VariablePanelLayout layout = BuildVariablePanel(640, 480, 1);
  EXPECT_EQ(layout.total, 1);
  ASSERT_EQ(layout.pages.size(), 1u);
  EXPECT_EQ(layout.pages[0].texts.size(), 5u) << "the header and the four section headers";
  TapAnswered({kit_sc::kF9}, kit_sc::kZ);
  // Confirm closes the panel and the scene stays 1.
  EXPECT_EQ(gRuntimeState.scene, 1);
}

TEST_F(shell_panels, ClosingTheWindowFromAPanelEndsTheGame) {
  AddPictures(3);
  // A close request during the panel's first frame ends the game with scene -1 instead of going
  // back to the caller.
  ScheduleAfterPresents(1, KitScriptEventKind::kClose);
  Tap({kit_sc::kF7});
  EXPECT_EQ(gRuntimeState.scene, -1);
}

TEST_F(shell_panels, ClosingTheWindowFromTheVariablePanelEndsTheGame) {
  ScheduleAfterPresents(1, KitScriptEventKind::kClose);
  Tap({kit_sc::kF9});
  EXPECT_EQ(gRuntimeState.scene, -1);
}

}  // namespace
