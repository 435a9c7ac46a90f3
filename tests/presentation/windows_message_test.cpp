// The message window frame by frame on the headless kit: the typewriter at
// the message speed after the open delay, key waits and the cursor, which
// presses close it and which do not, the places of the text and of the
// cursor in back-buffer pixels, and the waiter released through its handle.
#include <gtest/gtest.h>

#include <string>

#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/window_fixture.h"

namespace {

using presentation_windows_message = WindowTest;

// 20 one-byte characters: 20 display units.
constexpr const char* kTwentyBytes = "abcdefghijklmnopqrst";
// At speed 120 and frame step 1 the progress grows by 4 a frame.
constexpr int kTwentyByteFrames = 20 / 4;

TEST_F(presentation_windows_message, TheTextTypesOutAtTheMessageSpeed) {
  RequestMessage(kTwentyBytes);
  ASSERT_EQ(gSystemState.systemValue9, 120);
  // The opening frame, then the typing.
  EXPECT_EQ(FramesUntilTextComplete(), 1 + kTwentyByteFrames);
  EXPECT_EQ(Message().windowOpen, 1);
  EXPECT_EQ(Message().messageShown, 1);
  EXPECT_EQ(message.awaitingKey, 1);
  // The whole text is on the back buffer.
  EXPECT_EQ(BoxOf(TextColour(0)), (PixelBox{16, 304, 16 + 20 * 10, 304 + 20, 20 * 10 * 20}));
  EXPECT_EQ(waiter->waitingForWindow, 1);
}

TEST_F(presentation_windows_message, OnlyAPressInACompleteFrameCloses) {
  RequestMessage(kTwentyBytes);
  Frame();
  // Confirm pressed while typing and held on: no close.
  Frame({.confirm = true});
  for (int i = 0; i < 10; ++i) Frame({.confirmHeld = true});
  EXPECT_EQ(message.isOpen, 1);
  EXPECT_EQ(Message().textComplete, 1);
  EXPECT_EQ(waiter->waitingForWindow, 1);
  Frame({.confirm = true});
  EXPECT_EQ(message.isOpen, 0);
  EXPECT_TRUE(Message().text.empty());
  EXPECT_EQ(Message().windowOpen, 0);
  EXPECT_EQ(Message().waitKind, -1);
  EXPECT_TRUE(Message().waiter.IsNone());
  EXPECT_EQ(waiter->waitingForWindow, 0);
  // Nothing of the message is drawn once it closed.
  Frame();
  EXPECT_EQ(BoxOf(TextColour(0)).count, 0);

  // Cancel closes too; a left click only while the mouse acts as keys.
  for (const int mouse : {0, 1}) {
    SCOPED_TRACE(mouse);
    gSystemState.systemValue73 = mouse;
    RequestMessage("x");
    FramesUntilTextComplete();
    Frame({.click = true});
    EXPECT_EQ(message.isOpen, mouse == 1 ? 0 : 1);
    Frame({.cancel = true});
    EXPECT_EQ(message.isOpen, 0);
  }
}

TEST_F(presentation_windows_message, AKeyWaitStopsTheTypingAndShowsTheCursor) {
  RequestMessage("ab\\!cd");
  Frames(10);
  EXPECT_EQ(message.layout.keyStop, 1);
  EXPECT_EQ(message.awaitingKey, 1);
  EXPECT_EQ(Message().textComplete, 0);
  EXPECT_EQ(BoxOf(TextColour(0)).right, 16 + 2 * 10) << "only the text before the wait";
  const int frame = message.blink / 5;
  EXPECT_EQ(BoxOf(Rgb(frame)).count, kMessageCursorWidth * kMessageCursorFrameHeight);
  Frame({.confirm = true});
  EXPECT_EQ(message.layout.keyStop, 0);
  EXPECT_EQ(message.isOpen, 1) << "the press releases the wait only";
  EXPECT_GT(FramesUntilTextComplete(), 0);
  EXPECT_EQ(BoxOf(TextColour(0)).right, 16 + 4 * 10);
  Frame({.confirm = true});
  EXPECT_EQ(message.isOpen, 0);
}

TEST_F(presentation_windows_message, ClosingWithoutAKey) {
  // Command 105 closes at once, typing or not.
  RequestMessage(kTwentyBytes);
  Frames(2);
  Message().closeNow = 1;
  Frame();
  EXPECT_EQ(message.isOpen, 0);
  EXPECT_EQ(waiter->waitingForWindow, 0);
  EXPECT_EQ(Message().closeNow, 0);
  // The auto-close code closes once the text is complete.
  RequestMessage("ab\\^");
  EXPECT_GT(FramesUntilTextComplete(), 0);
  EXPECT_EQ(message.isOpen, 0);
  EXPECT_TRUE(Message().text.empty());
}

TEST_F(presentation_windows_message, TheOpenDelay) {
  struct Case {
    int version;
    int expected;
  };
  // The request took 30; the value is 5 by the time the window opens.
  for (const Case c : {Case{315, 30}, Case{314, 5}}) {
    SCOPED_TRACE(c.version);
    SetDataVersion(c.version);
    gSystemState.systemValue10 = 30;
    RequestMessage(kTwentyBytes);
    gSystemState.systemValue10 = 5;
    EXPECT_EQ(FramesUntilTextComplete(), 1 + c.expected + kTwentyByteFrames);
    Frame({.confirm = true});
  }
  // Nothing is drawn during the delay.
  SetDataVersion(315);
  gSystemState.systemValue10 = 3;
  RequestMessage(kTwentyBytes);
  Frames(3);
  EXPECT_EQ(message.delay, 1);
  EXPECT_EQ(BoxOf(TextColour(0)).count, 0);
  Frames(2);
  EXPECT_GT(BoxOf(TextColour(0)).count, 0);
}

TEST_F(presentation_windows_message, TheTextsPlace) {
  struct Case {
    int scale;
    int x;
    int y;
    float originX;
    float originY;
  };
  for (const Case c : {Case{1, -1, -1, 16, 304}, Case{1, 10, 100, 10, 100}, Case{2, -1, -1, 16, 304},
                       Case{2, 10, 100, 20, 200}}) {
    SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.x));
    gScreenScale = c.scale;
    gSystemState.windowSettings[1] = c.x;
    gSystemState.windowSettings[2] = c.y;
    RequestMessage("a");
    FramesUntilTextComplete();
    EXPECT_EQ(message.layout.originX, c.originX);
    EXPECT_EQ(message.layout.originY, c.originY);
    EXPECT_EQ(message.windowY, static_cast<int>(c.originY));
    const PixelBox glyph = BoxOf(TextColour(0));
    EXPECT_EQ(glyph.left, static_cast<int>(c.originX));
    EXPECT_EQ(glyph.top, static_cast<int>(c.originY));
    Frame({.confirm = true});
  }
  gScreenScale = 1;
}

// The cursor's frame is blink / 5 of four stacked frames; its place in
// back-buffer pixels: centred on system value 5, at 14.2 fifteenths of the
// screen by default, else system value 6 below the message's y.
TEST_F(presentation_windows_message, TheCursorsFrameAndPlace) {
  struct Case {
    int scale;
    int y;
    PixelBox box;
  };
  const int area = kMessageCursorWidth * kMessageCursorFrameHeight;
  gSystemState.systemValue6 = 20;
  for (const Case c : {Case{1, -1, {92, 454, 108, 462, area}}, Case{1, 100, {92, 120, 108, 128, area}},
                       Case{1, 460, {92, 464, 108, 472, area}}, Case{2, -1, {184, 454, 216, 470, area * 4}},
                       Case{2, 100, {184, 240, 216, 256, area * 4}}}) {
    SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.y));
    gScreenScale = c.scale;
    gSystemState.windowSettings[2] = c.y;
    RequestMessage("a");
    FramesUntilTextComplete();
    for (int i = 0; i < 7; ++i) {
      Frame();
      const int frame = message.blink / 5;
      ASSERT_LT(frame, kMessageCursorFrames);
      EXPECT_EQ(BoxOf(Rgb(frame)), c.box) << "blink " << message.blink;
    }
    Frame({.confirm = true});
    EXPECT_EQ(BoxOf(Rgb(message.blink / 5)).count, 0) << "no cursor once closed";
  }
  gScreenScale = 1;
}

// Mended: a frame count from the data beyond the image's pixel rows
// overflowed the animation counter; a frame is at least a pixel row.
TEST_F(presentation_windows_message, AHugeFrameCountIsBoundedByTheImage) {
  SetSkins(kMessageCursorFile, 1'000'000'000, "", "", 1);
  LoadSkins();
  EXPECT_EQ(message.cursorFrames, kMessageCursorFrames * kMessageCursorFrameHeight);
  RequestMessage("a");
  FramesUntilTextComplete();
  Frames(3);
  EXPECT_EQ(message.awaitingKey, 1);
  // A missing skin leaves the text without a cursor, reported once.
  reports.clear();
  SetSkins("SystemFile/Gone.png", 2, "", "", 1);
  LoadSkins();
  EXPECT_EQ(message.cursorLoaded, 0);
  EXPECT_EQ(reports.size(), 1u);
  RequestMessage("a");
  FramesUntilTextComplete();
  EXPECT_GT(BoxOf(TextColour(0)).count, 0);
}

// The waiter is gone before the message closes: the close writes nothing.
TEST_F(presentation_windows_message, AWaiterGoneBeforeTheClose) {
  RequestMessage("a");
  FramesUntilTextComplete();
  waiter.reset();
  Frame({.confirm = true});
  EXPECT_EQ(message.isOpen, 0);
  EXPECT_TRUE(Message().text.empty());
}

}  // namespace
