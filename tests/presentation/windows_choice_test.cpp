// The choice window frame by frame on the headless kit: the cases each key
// and option writes into the waiter's branch state, the cursor's moves over
// empty items, the initial cursor, the mouse, the sounds, a choice shown
// with a message, the fade and the delay, and the frame's and cursor's
// rectangles in back-buffer pixels for new data and for old data of each
// tile class.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records/game_info.h"
#include "kit/kit_surface.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/window_fixture.h"

namespace {

using presentation_windows_choice = WindowTest;

constexpr int kUp = 8;
constexpr int kDown = 2;

// The bounding box of the pixels that are neither black nor text colour 0:
// what the cursor drew when no frame is loaded.
PixelBox CursorPixels() {
  return BoxWhere([](unsigned int rgb) { return rgb != 0 && rgb != TextColour(0); });
}

// One case: the items, cancel setting, options, the initial cursor, the
// keys pressed frame after frame once the choice takes input, and the
// branch written (-1: none yet, the choice still open).
struct ChoiceCase {
  const char* name;
  std::vector<std::string> items;
  int32_t cancelSetting;
  int32_t options;
  int32_t initialCursor;
  std::vector<FrameKeys> keys;
  int32_t branch;
  bool closeNow = false;
};

TEST_F(presentation_windows_choice, TheCasesWritten) {
  const std::vector<std::string> three = {"a", "b", "c"};
  const std::vector<ChoiceCase> cases = {
      {"item 0", three, 0, 0, 0, {{.confirm = true}}, 2},
      {"cancel setting 1 is inert", three, 1, 0, 0, {{.cancel = true}}, -1},
      {"cancel setting 0", three, 0, 0, 0, {{.cancel = true}}, 0},
      {"cancel setting 4", three, 4, 0, 0, {{.cancel = true}}, 4},
      {"down", three, 0, 0, 0, {{.vertical = kDown}, {.confirm = true}}, 3},
      {"up from the first wraps to the last", three, 0, 0, 0, {{.vertical = kUp}, {.confirm = true}}, 4},
      {"down from the last wraps to the first", three, 0, 0, 2, {{.vertical = kDown}, {.confirm = true}}, 2},
      {"up and down skip an empty item", {"a", "", "c"}, 0, 0, 0, {{.vertical = kDown}, {.confirm = true}}, 4},
      {"up skips an empty item", {"a", "", "c"}, 0, 0, 2, {{.vertical = kUp}, {.confirm = true}}, 2},
      {"the initial cursor", three, 0, 0, 1, {{.confirm = true}}, 3},
      {"an initial cursor beyond the items", three, 0, 0, 7, {{.confirm = true}}, 4},
      {"an initial cursor on an empty item", {"a", "", "c"}, 0, 0, 1, {{.confirm = true}}, 4},
      {"left without the option", three, 0, 0, 0, {{.left = true}}, -1},
      {"left", three, 0, 1, 0, {{.left = true}}, 100},
      {"right", three, 0, 2, 0, {{.right = true}}, 101},
      {"forced close with the option", three, 0, 4, 1, {}, 102, true},
      {"forced close without it", three, 0, 0, 1, {}, 3, true},
      {"confirm before cancel in one frame", three, 0, 0, 0, {{.confirm = true, .cancel = true}}, 2},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    waiter->branchState[0] = -1;
    gSystemState.windowSettings[8] = c.initialCursor;
    RequestChoice(c.items, c.cancelSetting, c.options);
    ASSERT_GT(FramesUntilChoiceReady(), 0);
    EXPECT_EQ(gSystemState.windowSettings[8], 0) << "the initial cursor is used once";
    for (const FrameKeys& keys : c.keys) Frame(keys);
    if (c.closeNow) {
      Choice().closeNow = 1;
      Frame();
    }
    EXPECT_EQ(waiter->branchState[0], c.branch);
    EXPECT_EQ(waiter->waitingForWindow, c.branch == -1 ? 1 : 0);
    if (c.branch == -1) {
      EXPECT_EQ(Choice().result, choice.chosen) << "the cursor while the window works";
      Frame({.confirm = true});
    }
    Frames(2);
    EXPECT_TRUE(Choice().text.empty());
    EXPECT_EQ(Choice().result, -1);
    EXPECT_EQ(Message().windowOpen, 0);
  }
}

// No selectable item: no measured line (an item count of 0), or every item
// empty. The choice closes as it opens, with the cancel setting (after the
// delay a choice closed that way leaves for the next one).
TEST_F(presentation_windows_choice, NothingToChooseClosesAtOnce) {
  struct Case {
    std::vector<std::string> items;
    int32_t count;
  };
  for (const Case& c : {Case{{"a", "b"}, 0}, Case{{"", ""}, 2}, Case{{"a"}, 3}}) {
    SCOPED_TRACE(c.count);
    waiter->branchState[0] = -1;
    RequestChoice(c.items, 3);
    Choice().itemCount = c.count;
    Frames(6);
    if (c.count == 3) {
      // Items beyond the text have no line and cannot be chosen.
      ASSERT_EQ(choice.isOpen, 1);
      ASSERT_GT(FramesUntilChoiceReady(), 0);
      Frame({.vertical = kUp});
      EXPECT_EQ(choice.chosen, 0);
      Frame({.confirm = true});
      EXPECT_EQ(waiter->branchState[0], 2);
      continue;
    }
    EXPECT_EQ(choice.isOpen, 0);
    EXPECT_EQ(waiter->branchState[0], 3);
    EXPECT_EQ(waiter->waitingForWindow, 0);
  }
}

TEST_F(presentation_windows_choice, TheMouse) {
  // Items 20 pixels high from y 100 + 14 at x 190-4 to 214.
  gSystemState.windowSettings[3] = 200;
  gSystemState.windowSettings[4] = 100;
  gSystemState.systemValue26 = 14;
  gSystemState.systemValue27 = 14;
  for (const int mouse : {0, 1}) {
    SCOPED_TRACE(mouse);
    gSystemState.systemValue73 = mouse;
    waiter->branchState[0] = -1;
    RequestChoice({"ab", "cd", "ef"}, 0);
    ASSERT_GT(FramesUntilChoiceReady(), 0);
    // Over the third item's line.
    Frame({.mouseX = 200, .mouseY = 100 + 14 + 45});
    EXPECT_EQ(choice.chosen, mouse == 1 ? 2 : 0);
    Frame({.click = true, .mouseX = 200, .mouseY = 100 + 14 + 25});
    if (mouse == 0) {
      EXPECT_EQ(choice.isOpen, 1);
      Frame({.rightClick = true});
      EXPECT_EQ(choice.isOpen, 1);
      Frame({.confirm = true});
      EXPECT_EQ(waiter->branchState[0], 2);
      continue;
    }
    EXPECT_EQ(waiter->branchState[0], 3) << "the click chooses the item under the mouse";
    RequestChoice({"ab", "cd"}, 0);
    ASSERT_GT(FramesUntilChoiceReady(), 0);
    Frame({.rightClick = true, .mouseX = 0, .mouseY = 0});
    EXPECT_EQ(waiter->branchState[0], 0);
  }
}

TEST_F(presentation_windows_choice, TheSounds) {
  struct Case {
    const char* name;
    std::vector<FrameKeys> keys;
    std::vector<int> played;
  };
  const std::vector<Case> cases = {
      {"decision", {{.confirm = true}}, {kDecisionSeRow}},
      {"cursor, then decision", {{.vertical = kDown}, {.confirm = true}}, {kDecisionSeRow, kCursorSeRow}},
      {"cancel", {{.cancel = true}}, {kCancelSeRow}},
      {"left", {{.left = true}}, {kCancelSeRow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestChoice({"a", "b"}, 0, 1);
    ASSERT_GT(FramesUntilChoiceReady(), 0);
    TakePlayedSe();
    for (const FrameKeys& keys : c.keys) Frame(keys);
    size_t plays = 0;
    EXPECT_EQ(TakePlayedSe(&plays), c.played);
    EXPECT_EQ(plays, c.keys.size());
  }
  // Sound -1 (the default) plays nothing.
  gSystemState.windowSettings[5] = -1;
  RequestChoice({"a", "b"});
  ASSERT_GT(FramesUntilChoiceReady(), 0);
  TakePlayedSe();
  Frame({.confirm = true});
  EXPECT_TRUE(TakePlayedSe().empty());
}

// Shown with a message: the choice waits for the message's text, starts
// in the frame after it is complete, and its close closes the message.
TEST_F(presentation_windows_choice, ShownWithAMessage) {
  gSystemState.systemValue10 = 2;
  RequestMessageAndChoice("abcdefgh", {"yes", "no"}, 0);
  const int complete = FramesUntilTextComplete();
  ASSERT_GT(complete, 0);
  EXPECT_EQ(choice.isOpen, 0) << "the choice steps before the message";
  EXPECT_EQ(message.awaitingKey, 0) << "no cursor with a choice";
  Frame();
  EXPECT_EQ(choice.isOpen, 1);
  EXPECT_EQ(choice.delay, 2) << "system value 10 when shown with a message";
  // Command 105 does not close a message shown with a choice, nor a key.
  Message().closeNow = 1;
  Frame({.confirm = true});
  EXPECT_EQ(message.isOpen, 1);
  ASSERT_GT(FramesUntilChoiceReady(), 0);
  Frame({.vertical = kDown});
  Frame({.confirm = true});
  EXPECT_EQ(waiter->branchState[0], 3);
  EXPECT_EQ(message.isOpen, 0) << "closed in the same frame";
  EXPECT_TRUE(Message().text.empty());
  EXPECT_EQ(Message().choiceAttached, 0);
  EXPECT_EQ(waiter->waitingForWindow, 0);
}

TEST_F(presentation_windows_choice, TheFadeAndTheDelay) {
  // The frame alone first: the cursor would cover part of a corner.
  SetSkins("", 1, kChoiceFrameFile, "", 1);
  LoadSkins();
  gSystemState.windowSettings[3] = 200;
  gSystemState.windowSettings[4] = 100;
  RequestChoice({"ab", "cd"});
  Frame();
  EXPECT_EQ(choice.delay, 4);
  std::vector<int> delays;
  std::vector<int> alphas;
  std::vector<int> text;
  for (int i = 0; i < 9; ++i) {
    Frame();
    delays.push_back(choice.delay);
    alphas.push_back(choice.alpha);
    text.push_back(BoxOf(TextColour(0)).count > 0 ? 1 : 0);
  }
  EXPECT_EQ(delays, (std::vector<int>{3, 2, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(alphas, (std::vector<int>{0, 0, 0, 0, 64, 128, 192, 255, 255}));
  // The typing starts once the delay is over.
  EXPECT_EQ(text, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1}));
  // Faded in, the corners are the frame image's own colours.
  EXPECT_EQ(BoxOf(Rgb(100)).right - BoxOf(Rgb(100)).left, kFramePiece);
  Frame({.confirm = true});
  Frame();
  EXPECT_EQ(BoxOf(Rgb(100)).count, 0) << "no frame pixel remains";
  EXPECT_EQ(CursorPixels().count, 0);

  // Fade off (system value 14 = 0): no frame, the cursor at once.
  SetSkins("", 1, kChoiceFrameFile, kChoiceCursorFile, kChoiceCursorFrames);
  LoadSkins();
  gSystemState.systemValue14 = 0;
  RequestChoice({"ab", "cd"});
  ASSERT_GT(FramesUntilChoiceReady(), 0);
  EXPECT_EQ(choice.fades, 0);
  EXPECT_EQ(BoxOf(Rgb(100)).count, 0);
  EXPECT_GT(CursorPixels().count, 0);
}

struct Rect {
  int left, top, right, bottom;
};

// The frame's top-left and bottom-right corners, 16 x 16 game pixels each.
// (The text may cover a few of their pixels.)
void ExpectGeometry(const Rect& frame, int scale) {
  const int piece = kFramePiece * scale;
  const PixelBox topLeft = BoxOf(Rgb(100));
  const PixelBox bottomRight = BoxOf(Rgb(108));
  EXPECT_EQ(topLeft, (PixelBox{frame.left * scale, frame.top * scale, frame.left * scale + piece,
                               frame.top * scale + piece, topLeft.count}));
  EXPECT_EQ(bottomRight, (PixelBox{frame.right * scale - piece, frame.bottom * scale - piece, frame.right * scale,
                                   frame.bottom * scale, bottomRight.count}));
  EXPECT_GT(topLeft.count, piece * piece / 2);
  EXPECT_GT(bottomRight.count, piece * piece / 2);
}

TEST_F(presentation_windows_choice, TheGeometryOfNewData) {
  gSystemState.windowSettings[3] = 200;
  gSystemState.windowSettings[4] = 100;
  gSystemState.systemValue26 = 14;
  gSystemState.systemValue27 = 14;
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    gScreenScale = scale;
    // Two lines 20 wide and 20 high: the text is 20 x 40, at x 200 - 10.
    for (const bool withFrame : {true, false}) {
      OpenTwoItemChoice(withFrame);
      if (HasFatalFailure()) return;
      EXPECT_EQ(choice.windowX, 190);
      EXPECT_EQ(choice.windowY, 100);
      EXPECT_EQ(choice.windowWidth, 20);
      EXPECT_EQ(choice.windowHeight, 40);
      EXPECT_EQ(choice.layout.originX, 190.0f * scale);
      EXPECT_EQ(choice.layout.originY, 114.0f * scale);
      if (withFrame) {
        ExpectGeometry({176, 100, 224, 168}, scale);
      } else {
        // The cursor reaches min(14, 4) / scale out and 3 / scale above
        // and below the line.
        const int m = 4 / scale;
        const int o = 3 / scale;
        EXPECT_EQ(CursorPixels(), (PixelBox{(190 - m) * scale, (114 - o) * scale, (210 + m) * scale,
                                            (134 + o) * scale, CursorPixels().count}));
        EXPECT_GT(CursorPixels().count, 0);
      }
      Frame({.confirm = true});
    }
  }
  gScreenScale = 1;
}

// The items are measured and drawn in choice mode, so each item's text lies
// inside its own cursor row: after an empty item (which hides a choice),
// with a choice line spacing that differs from the message's, and with a
// key-wait code inside an item, which stops nothing in a choice.
TEST_F(presentation_windows_choice, EachItemIsDrawnInsideItsCursorRow) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
    int choiceSpacing;
  };
  const Case cases[] = {
      {"an empty item", {"ab", "", "cd"}, 0},
      {"choice line spacing 12, message spacing 0", {"ab", "cde", "f"}, 12},
      {"a key wait inside an item", {"a\\!b", "cd", "efg"}, 0},
  };
  gSystemState.windowSettings[3] = 200;
  gSystemState.windowSettings[4] = 100;
  gSystemState.systemValue26 = 14;
  gSystemState.systemValue27 = 14;
  // Pixels of text colour 0 inside a box of game pixels (scale 1).
  const auto textInside = [](const ChoiceWindow::Box& box) {
    int count = 0;
    for (int y = std::max(box.top, 0); y < box.bottom; ++y) {
      for (int x = std::max(box.left, 0); x < box.right; ++x) count += PixelAt(x, y) == TextColour(0) ? 1 : 0;
    }
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGameInfo.settingBytes[kSettingByteChoiceLineSpacing] = static_cast<uint8_t>(c.choiceSpacing);
    gGameInfo.settingBytes[kSettingByteMessageLineSpacing] = 0;
    RequestChoice(c.items);
    ASSERT_GT(FramesUntilChoiceReady(), 0);
    Frame();
    int letters = 0;
    for (size_t i = 0; i < c.items.size(); ++i) {
      const std::string plain = c.items[i] == "a\\!b" ? "ab" : c.items[i];
      letters += static_cast<int>(plain.size());
      if (plain.empty()) continue;
      // The cursor's row without the 3 pixels it reaches above and below
      // (which touch the neighbouring lines) holds exactly the item's
      // letters, box-face letters being 10 x 20 pixels.
      ChoiceWindow::Box row = choice.CursorBox(static_cast<int32_t>(i));
      row.top += 3;
      row.bottom -= 3;
      EXPECT_EQ(textInside(row), 200 * static_cast<int>(plain.size())) << "item " << i;
    }
    EXPECT_EQ(BoxOf(TextColour(0)).count, 200 * letters) << "every item is drawn";
    Frame({.confirm = true});
    Frames(2);
  }
  gGameInfo.settingBytes[kSettingByteChoiceLineSpacing] = 0;
}

// Old data by tile class: the measured size grows by 26 and the frame and
// the cursor follow the tile size (class 2's frame bottom differs between
// versions 228-229 and older).
TEST_F(presentation_windows_choice, TheGeometryOfOldData) {
  struct Case {
    int tile;
    int version;
    Rect frame;
    Rect cursor;
  };
  // X = 200 - 46 / 2 = 177, Y = 100, W = 46, H = 66; t2, t4 from the tile.
  const std::vector<Case> cases = {
      {16, 229, {176, 100, 215, 156}, {183, 107, 208, 129}},
      {16, 227, {176, 100, 215, 156}, {183, 107, 208, 129}},
      {32, 229, {177, 100, 226, 168}, {187, 112, 214, 135}},
      {32, 227, {177, 100, 226, 168}, {187, 112, 214, 135}},
      {40, 229, {177, 100, 236, 174}, {193, 116, 220, 139}},
      {40, 227, {177, 100, 236, 168}, {193, 116, 220, 139}},
      {48, 229, {177, 100, 239, 178}, {192, 119, 225, 142}},
      {48, 227, {177, 100, 239, 178}, {192, 119, 225, 142}},
  };
  gSystemState.windowSettings[3] = 200;
  gSystemState.windowSettings[4] = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tile) + " " + std::to_string(c.version));
    gChipSize = c.tile;
    SetDataVersion(c.version);
    for (const bool withFrame : {true, false}) {
      OpenTwoItemChoice(withFrame);
      if (HasFatalFailure()) return;
      EXPECT_EQ(choice.windowX, 177);
      EXPECT_EQ(choice.windowWidth, 46);
      EXPECT_EQ(choice.windowHeight, 66);
      const float inset = static_cast<float>(c.tile * 4 / 10 + 2);
      EXPECT_EQ(choice.layout.originX, 177.0f + inset);
      EXPECT_EQ(choice.layout.originY, 100.0f + inset);
      if (withFrame) {
        ExpectGeometry(c.frame, 1);
      } else {
        const PixelBox got = CursorPixels();
        EXPECT_EQ(got, (PixelBox{c.cursor.left, c.cursor.top, c.cursor.right, c.cursor.bottom, got.count}));
      }
      Frame({.confirm = true});
    }
  }
}

// Mended: an indent outside the branch state wrote past it; the waiter gone
// before the close was written through a dangling pointer. Both now write
// nothing, and the choice closes as usual.
TEST_F(presentation_windows_choice, CloseWritesOnlyInsideALiveWaitersBranchState) {
  RequestChoice({"a", "b"}, 0, 0, -5);
  ASSERT_GT(FramesUntilChoiceReady(), 0);
  Frame({.confirm = true});
  EXPECT_TRUE(Choice().text.empty());
  EXPECT_EQ(waiter->branchState[0], 0) << "the indent names no branch of it";
  EXPECT_EQ(waiter->waitingForWindow, 0) << "the waiter goes on";
  RequestChoice({"a", "b"}, 0, 0, 2);
  ASSERT_GT(FramesUntilChoiceReady(), 0);
  waiter.reset();
  Frame({.confirm = true});
  EXPECT_TRUE(Choice().text.empty());
  EXPECT_EQ(Message().windowOpen, 0);
}

// Mended: a cursor frame count of 10^9 asked for 3 x 10^9 rows of pieces.
// Beyond the image's rows the report is shown and no cursor is drawn; the
// choice works on.
TEST_F(presentation_windows_choice, AHugeCursorFrameCount) {
  reports.clear();
  SetSkins(kMessageCursorFile, kMessageCursorFrames, kChoiceFrameFile, kChoiceCursorFile, 1'000'000'000);
  LoadSkins();
  EXPECT_EQ(choice.cursorLoaded, 0);
  EXPECT_EQ(choice.frameLoaded, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "システムデータベース タイプ10「ウィンドウ画像」、データ2の");
  RequestChoice({"a", "b"});
  ASSERT_GT(FramesUntilChoiceReady(), 0);
  Frame({.confirm = true});
  EXPECT_EQ(waiter->branchState[0], 2);
  // Missing images: reported, nothing but the text is drawn.
  reports.clear();
  SetSkins("", 1, "SystemFile/NoFrame.png", "SystemFile/NoCursor.png", 2);
  LoadSkins();
  EXPECT_EQ(reports.size(), 2u);
  RequestChoice({"a", "b"});
  ASSERT_GT(FramesUntilChoiceReady(), 0);
  Frames(4);
  EXPECT_EQ(CursorPixels().count, 0);
  EXPECT_GT(BoxOf(TextColour(0)).count, 0);
}

}  // namespace
