/*
 * Tests for the headless kit backend: each test drives the public Kit* calls and then reads the
 * recorded window, tool-window, hook and present state through the KitHeadless* accessors. Most
 * tests call Open() first; a few deliberately act before it to check what is stored ahead of
 * KitInitialize. Scripted events loaded with KitHeadlessLoadScript are delivered only by
 * KitPumpMessages. Hook calls collect in gHookCalls(), which the fixture empties before each test
 * so that SysCommands() sees only the current test's messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "headless_fixture.h"
#include "kit/kit_surface.h"

namespace {

class kit_window : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    // Cleared after the base SetUp, so hook records left by an earlier test cannot leak into the
    // counts and sequences asserted here.
    gHookCalls().clear();
  }
};

TEST_F(kit_window, SettingsBeforeInitializeAreAppliedWhenTheWindowOpens) {
  EXPECT_EQ(KitGetMainWindow(), 0) << "no main window before KitInitialize";
  // None of these setters has a window yet; the expectations below show they are stored and
  // applied when KitInitialize opens it.
  KitSetScreenMode(640, 480, 16, 60);
  KitSetWindowScale(2.0, -1.0);
  KitSetWindowTitle("before");
  KitSetWindowStyle(2);
  KitSetWindowResizable(1, 1);
  KitSetFullScreenScaling(0, 0);
  KitSetMouseVisible(0);
  ASSERT_EQ(KitInitialize(), 0);
  const KitWindowRecord& w = KitHeadlessWindow();
  EXPECT_TRUE(w.open);
  // The 640 x 480 screen at scale 2 gives 1280 x 960; the vertical argument -1.0 leaves the
  // vertical scale equal to the horizontal one.
  EXPECT_EQ(w.clientW, 1280);
  EXPECT_EQ(w.clientH, 960);
  EXPECT_EQ(w.title, "before");
  EXPECT_TRUE(w.Frameless());
  EXPECT_TRUE(w.resizable);
  EXPECT_FALSE(w.nearest);
  EXPECT_FALSE(w.cursorShown);
  EXPECT_EQ(KitGetMainWindow(), kKitMainWindowId);
  EXPECT_EQ(KitBackBuffer().width, 640);
  EXPECT_EQ(KitBackBuffer().height, 480);
  EXPECT_FALSE(KitBackBuffer().hasAlpha);
  EXPECT_STREQ(KitGetBackendName(), "headless");
  // Centred on the 1920 x 1080 desktop.
  EXPECT_EQ(w.clientX, (1920 - 1280) / 2);
  // Worked: (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60.
  EXPECT_EQ(w.clientY, (1080 - 960) / 2);
}

TEST_F(kit_window, SettersWorkAfterInitialize) {
  Open();
  KitSetWindowTitle("after");
  KitSetWindowStyle(2);
  KitSetWindowResizable(1, 1);
  KitSetMouseVisible(0);
  const KitWindowRecord& w = KitHeadlessWindow();
  EXPECT_EQ(w.title, "after");
  EXPECT_TRUE(w.Frameless());
  EXPECT_TRUE(w.resizable);
  EXPECT_EQ(KitGetMouseVisible(), 0);
  KitSetScreenMode(800, 600, 32, 60);
  EXPECT_EQ(KitBackBuffer().width, 800);
  EXPECT_EQ(KitBackBuffer().height, 600);
  // The scale is still 1 after Open(), so the new 800 x 600 screen maps straight to an 800 x 600
  // client.
  EXPECT_EQ(w.clientW, 800) << "the window follows the new screen size at the same scale";
  EXPECT_EQ(w.clientH, 600);
}

TEST_F(kit_window, ScaleTwoGivesA1280By960Client) {
  Open();
  KitSetWindowScale(2.0, -1.0);
  EXPECT_EQ(KitHeadlessWindow().clientW, 1280);
  EXPECT_EQ(KitHeadlessWindow().clientH, 960);
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), 2.0);
  // The game forces a size change with 1.001 before 1.0.
  KitSetWindowScale(1.001, -1.0);
  // 640 x 1.001 = 640.64, which comes out as 641, so the client size really changes before the
  // return to 1.0.
  EXPECT_EQ(KitHeadlessWindow().clientW, 641);
  KitSetWindowScale(1.0, -1.0);
  EXPECT_EQ(KitHeadlessWindow().clientW, 640);
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), 1.0);
}

TEST_F(kit_window, ScalesBelowOneWorkAndNonPositiveScalesAreIgnored) {
  Open();
  KitSetWindowScale(0.25, -1.0);
  EXPECT_EQ(KitHeadlessWindow().clientW, 160);
  EXPECT_EQ(KitHeadlessWindow().clientH, 120);
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), 0.25);
  // Zero and negative scales are dropped, so the 0.25 scale and its 160-pixel width stay.
  KitSetWindowScale(0.0, -1.0);
  KitSetWindowScale(-2.0, -1.0);
  EXPECT_EQ(KitHeadlessWindow().clientW, 160);
  // A separate vertical scale; the shown scale is the smaller one.
  KitSetWindowScale(2.0, 1.0);
  EXPECT_EQ(KitHeadlessWindow().clientW, 1280);
  EXPECT_EQ(KitHeadlessWindow().clientH, 480);
  // The horizontal scale 2 gives 1280 and the vertical scale 1 gives 480; the reported scale is
  // min(2, 1) = 1.
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), 1.0);
}

TEST_F(kit_window, FullScreenKeepsTheWindowScale) {
  Open();
  KitSetWindowScale(2.0, -1.0);
  KitSetWindowed(0);
  const KitWindowRecord& w = KitHeadlessWindow();
  EXPECT_FALSE(w.windowed);
  EXPECT_EQ(KitIsWindowed(), 0);
  EXPECT_EQ(w.clientW, 1920) << "desktop full screen";
  EXPECT_EQ(w.clientH, 1080);
  EXPECT_EQ(w.clientX, 0);
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), 2.0) << "full screen reports the window-mode scale";
  // The game screen is letterboxed into the display: 1440 x 1080, centred.
  KitPresent();
  // The 4:3 screen fills the 1080 height, so it is 1080 x 4 / 3 = 1440 wide, and the left edge is
  // (1920 - 1440) / 2 = 240; the rectangle is left, top, right, bottom.
  EXPECT_EQ(KitHeadlessShownLetterbox(), (KitRect{240, 0, 1680, 1080}));
  // A scale set in full screen is kept and applied on return.
  KitSetWindowScale(1.5, -1.0);
  EXPECT_EQ(w.clientW, 1920);
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), 1.5);
  KitSetWindowed(1);
  // The scale stored while in full screen is used on return: 640 x 1.5 = 960 and 480 x 1.5 = 720.
  EXPECT_EQ(w.clientW, 960);
  EXPECT_EQ(w.clientH, 720);
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), 1.5);
}

TEST_F(kit_window, HandlesAndTheBackBufferSurviveAModeSwitch) {
  Open();
  KitWindow tool = KitCreateToolWindow("tool", 100, 50, KitGetMainWindow());
  ASSERT_GT(tool, 0);
  // A marker byte at pixel (3, 4) shows that the back buffer keeps its contents across the switch
  // to full screen and back.
  KitBackBuffer().At(3, 4)[0] = 77;
  KitSetWindowed(0);
  KitSetWindowed(1);
  EXPECT_NE(KitHeadlessToolWindow(tool), nullptr);
  EXPECT_EQ(KitBackBuffer().At(3, 4)[0], 77);
}

TEST_F(kit_window, MaximiseAndRestoreCallTheHookWithTheSystemCommands) {
  Open();
  KitSetWindowHook(RecordingHook);
  KitSetHookResultUsed(0);
  KitMaximiseWindow();
  ASSERT_EQ(SysCommands(), (std::vector<uintptr_t>{kKitSysMaximise}));
  EXPECT_EQ(gHookCalls().back().window, kKitMainWindowId);
  const KitWindowRecord& w = KitHeadlessWindow();
  EXPECT_TRUE(w.maximised);
  EXPECT_EQ(KitIsWindowMaximised(), 1);
  // Framed: the work area less the borders (1, 30, 1, 1).
  EXPECT_EQ(w.clientW, 1918);
  EXPECT_EQ(w.clientH, 1040 - 31);
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), std::min(1918.0 / 640, 1009.0 / 480));
  KitRestoreWindow();
  EXPECT_EQ(SysCommands(), (std::vector<uintptr_t>{kKitSysMaximise, kKitSysRestore}));
  EXPECT_FALSE(w.maximised);
  EXPECT_EQ(w.clientW, 640);
  EXPECT_EQ(w.clientH, 480);
  // SC_RESTORE on a window that is not maximised still reaches the hook, as
  // the Windows message did.
  KitRestoreWindow();
  // A third restore command is recorded even though the window was already restored.
  EXPECT_EQ(SysCommands().size(), 3u);
}

TEST_F(kit_window, AScriptedMaximiseAndRestoreReachTheHookThroughThePump) {
  Open();
  KitSetWindowHook(RecordingHook);
  std::string error;
  // Each script line is a number and a command; the maximise is delivered by the first pump, while
  // the restore at 1 waits until one present has been made.
  ASSERT_TRUE(KitHeadlessLoadScript("0 maximise\n1 restore\n", "test", &error)) << error;
  EXPECT_EQ(KitPumpMessages(), 0);
  EXPECT_EQ(SysCommands(), (std::vector<uintptr_t>{kKitSysMaximise}));
  EXPECT_TRUE(KitHeadlessWindow().maximised);
  EXPECT_EQ(KitPumpMessages(), 0);
  EXPECT_EQ(SysCommands().size(), 1u) << "the restore is due after the first present";
  KitPresent();
  EXPECT_EQ(KitPumpMessages(), 0);
  EXPECT_EQ(SysCommands(), (std::vector<uintptr_t>{kKitSysMaximise, kKitSysRestore}));
  EXPECT_FALSE(KitHeadlessWindow().maximised);
}

TEST_F(kit_window, TheHookNeverConsumesAMessage) {
  Open();
  // The hook claims the message and its result is marked as used, yet the maximise below still
  // takes effect.
  KitSetWindowHook([](KitWindow, unsigned, uintptr_t, intptr_t) { return 1; });
  KitSetHookResultUsed(1);
  KitMaximiseWindow();
  EXPECT_TRUE(KitHeadlessWindow().maximised);
}

TEST_F(kit_window, WorkAreaSizeIsTheUsableDisplayLessTheBorders) {
  int w = 0, h = 0;
  KitGetWorkAreaSize(&w, &h);  // before KitInitialize too
  // Worked: 1920 less the 1 + 1 side borders is 1918, and the 1040 usable height less 30 is 1010;
  // a frameless style gets the full 1920 x 1040.
  EXPECT_EQ(w, 1918);
  EXPECT_EQ(h, 1010);
  Open();
  KitGetWorkAreaSize(&w, &h);
  EXPECT_EQ(w, 1918);
  EXPECT_EQ(h, 1010);
  KitSetWindowStyle(2);
  KitGetWorkAreaSize(&w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1040);
}

TEST_F(kit_window, StyleTwoIsFramelessAndMaximisesOverTheWholeWorkArea) {
  Open();
  KitSetWindowStyle(2);
  KitRect frame, client;
  ASSERT_TRUE(KitGetWindowRect(KitGetMainWindow(), &frame));
  ASSERT_TRUE(KitGetClientRect(KitGetMainWindow(), &client));
  EXPECT_EQ(frame, client) << "no frame";
  KitMaximiseWindow();
  EXPECT_EQ(KitHeadlessWindow().clientW, 1920);
  EXPECT_EQ(KitHeadlessWindow().clientH, 1040);
  KitRestoreWindow();
  KitSetWindowStyle(7);
  ASSERT_TRUE(KitGetWindowRect(KitGetMainWindow(), &frame));
  ASSERT_TRUE(KitGetClientRect(KitGetMainWindow(), &client));
  // Style 7 is framed, so the client area sits inside a 1-pixel left border and a 30-pixel top
  // border.
  EXPECT_EQ(client.left - frame.left, 1);
  EXPECT_EQ(client.top - frame.top, 30);
  // Any other style is framed.
  KitSetWindowStyle(5);
  EXPECT_FALSE(KitHeadlessWindow().Frameless());
}

TEST_F(kit_window, ANegativeTopLeftIsReadAndCorrected) {
  Open();
  KitMoveWindow(100, -20);
  int x = 0, y = 0;
  KitGetWindowTopLeft(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, -20) << "the title bar is above the screen";
  // The frame top is -20 and the 30-pixel title bar puts the client top at -20 + 30 = 10; after
  // the move to 0 it is 30.
  EXPECT_EQ(KitHeadlessWindow().clientY, 10);
  // The game's correction of a title bar above the screen.
  if (y < 0) KitMoveWindow(x, 0);
  KitGetWindowTopLeft(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(KitHeadlessWindow().clientY, 30);
  // The system refuses to move a maximised window.
  KitMaximiseWindow();
  KitMoveWindow(5, 5);
  KitGetWindowTopLeft(&x, &y);
  EXPECT_EQ(x, 0) << "the maximised frame stays at the work area's corner";
  KitRestoreWindow();
  KitGetWindowTopLeft(&x, &y);
  EXPECT_EQ(x, 100) << "the normal position returns";
  EXPECT_EQ(y, 0);
}

TEST_F(kit_window, CloseMakesEveryLaterPumpNonZero) {
  Open();
  KitSetWindowHook(RecordingHook);
  std::string error;
  ASSERT_TRUE(KitHeadlessLoadScript("0 close\n", "test", &error)) << error;
  EXPECT_EQ(KitIsEnding(), 0);
  // Once the scripted close has been delivered, every later pump returns non-zero, not just the
  // first one.
  EXPECT_NE(KitPumpMessages(), 0);
  EXPECT_NE(KitPumpMessages(), 0);
  EXPECT_NE(KitPumpMessages(), 0);
  EXPECT_EQ(KitTakeCloseRequest(), 1);
  EXPECT_EQ(KitTakeCloseRequest(), 0) << "reading clears it";
  EXPECT_EQ(KitIsEnding(), 1);
  ASSERT_FALSE(gHookCalls().empty());
  EXPECT_EQ(gHookCalls().back().message, kKitMsgClose);
  int64_t presents = KitHeadlessPresentCount();
  // After the close, present returns 0 but adds nothing to the present count.
  EXPECT_EQ(KitPresent(), 0);
  EXPECT_EQ(KitHeadlessPresentCount(), presents) << "present is a no-op once the window is closed";
  KitTerminate();
  KitTerminate();  // idempotent
  EXPECT_EQ(KitIsEnding(), 1);
  EXPECT_NE(KitPumpMessages(), 0);
}

TEST_F(kit_window, TheKitStartsAgainAfterTerminate) {
  Open();
  KitTerminate();
  // Between KitTerminate and the next KitInitialize, the backend name reads "none".
  EXPECT_STREQ(KitGetBackendName(), "none");
  ASSERT_EQ(KitInitialize(), 0);
  EXPECT_EQ(KitIsEnding(), 0);
  EXPECT_EQ(KitPumpMessages(), 0);
}

TEST_F(kit_window, InactiveWithRunWhileInactiveZeroHoldsTheGame) {
  Open();
  KitSetRunWhileInactive(0);
  KitHeadlessFocus(false);
  EXPECT_EQ(KitIsWindowActive(), 0);
  // With run-while-inactive off and no focus, each pump still returns 0 but counts one hold; after
  // focus returns, pumps add no holds.
  EXPECT_EQ(KitPumpMessages(), 0);
  EXPECT_EQ(KitHeadlessHoldCount(), 1);
  EXPECT_EQ(KitPumpMessages(), 0);
  EXPECT_EQ(KitHeadlessHoldCount(), 2);
  KitHeadlessFocus(true);
  EXPECT_EQ(KitIsWindowActive(), 1);
  EXPECT_EQ(KitPumpMessages(), 0);
  EXPECT_EQ(KitHeadlessHoldCount(), 2);
}

TEST_F(kit_window, InactiveWithRunWhileInactiveOneDoesNotHold) {
  Open();
  KitSetRunWhileInactive(1);
  std::string error;
  // Here focus is lost through a scripted event, which only takes effect when the pump below runs.
  ASSERT_TRUE(KitHeadlessLoadScript("0 focus 0\n", "test", &error)) << error;
  EXPECT_EQ(KitPumpMessages(), 0);
  EXPECT_EQ(KitIsWindowActive(), 0);
  EXPECT_EQ(KitHeadlessHoldCount(), 0);
}

TEST_F(kit_window, FocusLossReleasesKeysAndButtons) {
  Open();
  KitHeadlessKeyDown(29);  // Z scancode
  KitHeadlessMouseButton(kKitMouseLeft, true);
  // Losing focus releases the key and the button pressed above, so both read as up afterwards.
  KitHeadlessFocus(false);
  uint8_t keys[256];
  KitGetKeyboardState(keys);
  EXPECT_EQ(keys[44], 0);
  EXPECT_EQ(KitGetMouseButtons(), 0);
}

namespace tool {
// Records every message the tool-window handler receives; the test clears it before use because it
// lives at namespace scope.
std::vector<HookRecord> calls;
int Handler(KitWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  calls.push_back(HookRecord{window, message, wParam, lParam});
  return 0;
}
}  // namespace tool

TEST_F(kit_window, ToolWindowsArePlacedShownPresentedAndReachTheirHandler) {
  Open();
  tool::calls.clear();
  KitWindow first = KitCreateToolWindow("first", 10, 10, 0);
  // The second window is owned by the first, and its handle must be larger.
  KitWindow second = KitCreateToolWindow("second", 10, 10, first);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first) << "handles count up";
  EXPECT_EQ(KitHeadlessToolWindows(), (std::vector<KitWindow>{first, second}));
  for (KitWindow w : KitHeadlessToolWindows()) KitDestroyToolWindow(w);
  EXPECT_TRUE(KitHeadlessToolWindows().empty());

  KitWindow debug = KitCreateToolWindow("Debug", 300, 200, KitGetMainWindow());
  ASSERT_GT(debug, 0);
  EXPECT_NE(debug, kKitMainWindowId);
  const KitToolWindow* t = KitHeadlessToolWindow(debug);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->title, "Debug");
  EXPECT_FALSE(t->shown) << "created hidden";
  KitRect main, rect;
  ASSERT_TRUE(KitGetWindowRect(KitGetMainWindow(), &main));
  ASSERT_TRUE(KitGetWindowRect(debug, &rect));
  EXPECT_EQ(rect.left, main.right + 2) << "beside its owner";
  EXPECT_EQ(rect.top, main.top);
  // Worked: 300 + 1 + 1 side borders gives 302, and 200 + 30 title + 1 bottom gives 231; the
  // window sits 2 pixels to the right of its owner's frame.
  EXPECT_EQ(rect.Width(), 302);
  EXPECT_EQ(rect.Height(), 231);

  KitSetWindowPosition(debug, 50, 60);
  ASSERT_TRUE(KitGetWindowRect(debug, &rect));
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 60);
  KitShowToolWindow(debug, 1);
  EXPECT_TRUE(t->shown);
  KitFocusWindow(debug);
  EXPECT_EQ(KitHeadlessFocusedWindow(), debug);
  KitFocusWindow(KitGetMainWindow());
  EXPECT_EQ(KitHeadlessFocusedWindow(), kKitMainWindowId);

  KitPixelStore surface;
  surface.Resize(300, 200, 10, 20, 30);
  KitPresentToolWindow(debug, surface);
  EXPECT_EQ(t->presents, 1);
  // After the present, the tool window holds pixels equal to the surface it was given.
  EXPECT_EQ(t->surface.pixels, surface.pixels);

  KitSetDialogWindow(debug, tool::Handler);
  std::string error;
  ASSERT_TRUE(KitHeadlessLoadScript("0 tool-click 10 20\n0 tool-close\n", "test", &error)) << error;
  EXPECT_EQ(KitPumpMessages(), 0) << "tool-window events never close the main window";
  // One scripted click becomes a button-down and a button-up, plus the close, so there are three
  // handler calls.
  ASSERT_EQ(tool::calls.size(), 3u);
  EXPECT_EQ(tool::calls[0].window, debug);
  EXPECT_EQ(tool::calls[0].message, kKitMsgLeftDown);
  // The click point is packed into lParam and unpacked with KitPointParamX and KitPointParamY.
  EXPECT_EQ(KitPointParamX(tool::calls[0].lParam), 10);
  EXPECT_EQ(KitPointParamY(tool::calls[0].lParam), 20);
  EXPECT_EQ(tool::calls[1].message, kKitMsgLeftUp);
  EXPECT_EQ(tool::calls[2].message, kKitMsgClose);
  EXPECT_TRUE(t->shown) << "with a handler, closing is the handler's business";

  KitDestroyToolWindow(debug);
  EXPECT_EQ(KitHeadlessToolWindow(debug), nullptr);
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kToolWindow), 0);
}

TEST_F(kit_window, AToolWindowWithoutHandlerHidesOnClose) {
  Open();
  KitWindow w = KitCreateToolWindow("t", 10, 10, KitGetMainWindow());
  KitShowToolWindow(w, 1);
  // With no handler, a close hides the window but leaves its handle alive.
  KitHeadlessToolClose();
  ASSERT_NE(KitHeadlessToolWindow(w), nullptr);
  EXPECT_FALSE(KitHeadlessToolWindow(w)->shown);
}

TEST_F(kit_window, AHandlerMayDestroyItsWindowWhileHandlingTheClick) {
  Open();
  // Static so that the capture-less lambda below can name it, since a lambda with captures could
  // not be passed as the handler.
  static KitWindow created = 0;
  created = KitCreateToolWindow("t", 10, 10, KitGetMainWindow());
  KitSetDialogWindow(created, [](KitWindow w, unsigned message, uintptr_t, intptr_t) {
    if (message == kKitMsgLeftDown) KitDestroyToolWindow(w);
    return 0;
  });
  KitHeadlessToolClick(1, 1);
  EXPECT_EQ(KitHeadlessToolWindow(created), nullptr);
}

TEST_F(kit_window, ToolWindowsAreHandlesThatTerminateDestroys) {
  Open();
  KitWindow w = KitCreateToolWindow("t", 10, 10, KitGetMainWindow());
  EXPECT_EQ(KitHandles().KindOf(w), KitHandleKind::kToolWindow);
  KitTerminate();
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kToolWindow), 0);
  // After KitTerminate, creating a tool window fails and returns handle 0.
  EXPECT_EQ(KitCreateToolWindow("late", 10, 10, 0), 0) << "no tool window without the kit";
}

// Sets VESK_FRAMES for one test and removes it after.
class FrameLimitEnvironment {
 public:
  // The third argument to setenv overwrites any existing value; the destructor unsets it so that
  // later tests run without a limit.
  explicit FrameLimitEnvironment(const char* value) { setenv("VESK_FRAMES", value, 1); }
  ~FrameLimitEnvironment() { unsetenv("VESK_FRAMES"); }
  // Copying is deleted so that only one object unsets the variable.
  FrameLimitEnvironment(const FrameLimitEnvironment&) = delete;
  FrameLimitEnvironment& operator=(const FrameLimitEnvironment&) = delete;
};

TEST_F(kit_window, TheFrameLimitClosesTheWindowAtItsLastPresentAsTheUserWould) {
  const FrameLimitEnvironment frames("3");
  Open();
  KitSetWindowHook(RecordingHook);
  EXPECT_EQ(KitPresent(), 0);
  EXPECT_EQ(KitPresent(), 0);
  EXPECT_EQ(KitPumpMessages(), 0) << "two presents of three: still running";
  EXPECT_EQ(KitIsEnding(), 0);
  EXPECT_TRUE(gHookCalls().empty());
  EXPECT_EQ(KitPresent(), 0);
  EXPECT_EQ(KitHeadlessPresentCount(), 3);
  // The third present reaches the limit, and the close is delivered by the next pump through the
  // hook, as with a scripted close.
  EXPECT_NE(KitPumpMessages(), 0);
  EXPECT_EQ(KitIsEnding(), 1);
  ASSERT_EQ(gHookCalls().size(), 1u);
  EXPECT_EQ(gHookCalls().back().message, kKitMsgClose);
  EXPECT_EQ(KitTakeCloseRequest(), 1) << "the close request the program takes, as after the close box";
  EXPECT_EQ(KitPresent(), 0);
  EXPECT_EQ(KitHeadlessPresentCount(), 3) << "nothing is presented after the limit";
}

TEST_F(kit_window, AZeroOrMalformedFrameLimitIsNoLimit) {
  // The cases are zero, empty, trailing junk, negative and a very large count; every one must
  // allow 20 presents with no close.
  for (const char* value : {"0", "", "12x", "-4", "1000000000"}) {
    SCOPED_TRACE(value);
    // The reset happens before the variable is set, so each value starts from a fresh kit; the
    // KitTerminate at the end of the loop body pairs with Open().
    KitHeadlessResetAll();
    const FrameLimitEnvironment frames(value);
    Open();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(KitPresent(), 0);
    EXPECT_EQ(KitPumpMessages(), 0);
    EXPECT_EQ(KitHeadlessPresentCount(), 20);
    EXPECT_EQ(KitTakeCloseRequest(), 0);
    KitTerminate();
  }
}

TEST_F(kit_window, PresentLeavesTheBackBufferUnchanged) {
  Open();
  KitPixelStore& back = KitBackBuffer();
  // The index times 7 is truncated to a byte, which fills the buffer with a varied pattern that a
  // clear or a conversion would change.
  for (size_t i = 0; i < back.pixels.size(); ++i) back.pixels[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> before = back.pixels;
  EXPECT_EQ(KitPresent(), 0);
  EXPECT_EQ(KitPresent(), 0);
  EXPECT_EQ(back.pixels, before);
  EXPECT_EQ(KitHeadlessPresentCount(), 2);
}

TEST_F(kit_window, AUserResizeScalesTheGameScreenIntoTheClientArea) {
  Open();
  KitSetWindowResizable(1, 1);
  std::string error;
  ASSERT_TRUE(KitHeadlessLoadScript("0 resize 800 480\n", "test", &error)) << error;
  KitPumpMessages();
  EXPECT_EQ(KitHeadlessWindow().clientW, 800);
  // Worked: min(800 / 640, 480 / 480) = min(1.25, 1) = 1, so the 640-pixel screen is centred with
  // (800 - 640) / 2 = 80 on each side, giving 80 to 720.
  EXPECT_DOUBLE_EQ(KitGetWindowScale(), 1.0);
  KitPresent();
  EXPECT_EQ(KitHeadlessShownLetterbox(), (KitRect{80, 0, 720, 480})) << "black bars left and right";
  // The user's size is the window's size across a full-screen switch.
  KitSetWindowed(0);
  KitSetWindowed(1);
  // The user's 800-pixel width, rather than 640 at the stored scale, comes back after the
  // full-screen round trip.
  EXPECT_EQ(KitHeadlessWindow().clientW, 800);
}

TEST_F(kit_window, DisplaysAreCountedChosenAndMeasured) {
  KitDesktopMonitor a, b;
  a.bounds = KitRect{0, 0, 1920, 1080};
  a.usable = KitRect{0, 0, 1920, 1040};
  b.bounds = KitRect{1920, 0, 1920 + 1280, 1024};
  b.usable = KitRect{1920, 24, 1920 + 1280, 1024};
  KitHeadlessSetDesktop({a, b});
  EXPECT_EQ(KitGetDisplayCount(), 2);
  KitRect r;
  KitGetDisplayRect(1, &r);
  EXPECT_EQ(r, b.bounds);
  KitGetDisplayRect(7, &r);
  // Index 7 is past the two displays, so display 0's bounds are given.
  EXPECT_EQ(r, a.bounds) << "out of range: the default display";
  KitSetDisplayIndex(1);
  Open();
  EXPECT_EQ(KitHeadlessWindow().display, 1);
  // Worked: the window is centred on display b, 1920 + (1280 - 640) / 2 = 2240; its work area is
  // the 1280 x 1000 usable area less 1 + 1 and 30.
  EXPECT_EQ(KitHeadlessWindow().clientX, 1920 + (1280 - 640) / 2);
  int w = 0, h = 0;
  KitGetWorkAreaSize(&w, &h);
  EXPECT_EQ(w, 1278);
  EXPECT_EQ(h, 1000 - 30);
  // The monitor under the cursor.
  KitHeadlessMouseMove(10, 10);
  KitGetDisplayRect(-1, &r);
  // On the desktop, (10, 10) lies on display a, yet -1 gives b, so the moved point is read
  // relative to the window, which sits on b.
  EXPECT_EQ(r, b.bounds);
  KitSetWindowed(0);
  EXPECT_EQ(KitHeadlessWindow().clientW, 1280) << "full screen on the chosen display";
  EXPECT_EQ(KitHeadlessWindow().clientX, 1920);
  // With the index cleared, the full-screen window moves back to display 0 at its 1920-pixel
  // width.
  KitSetDisplayIndex(-1);
  EXPECT_EQ(KitHeadlessWindow().display, 0);
  EXPECT_EQ(KitHeadlessWindow().clientW, 1920);
}

TEST_F(kit_window, DesktopColourDepthIsSixteenOnlyForSixteenBitDesktops) {
  EXPECT_EQ(KitGetDesktopColourDepth(), 32);
  KitDesktopMonitor m;
  m.bounds = m.usable = KitRect{0, 0, 800, 600};
  for (int bits : {15, 16}) {
    m.bitsPerPixel = bits;
    KitHeadlessSetDesktop({m});
    // Depths of 15 and 16 both report 16; every other depth, including 8, reports 32.
    EXPECT_EQ(KitGetDesktopColourDepth(), 16) << bits;
  }
  for (int bits : {8, 24, 32}) {
    m.bitsPerPixel = bits;
    KitHeadlessSetDesktop({m});
    EXPECT_EQ(KitGetDesktopColourDepth(), 32) << bits;
  }
}

TEST_F(kit_window, CursorClipAndVisibilityAreRecorded) {
  Open();
  KitRect clip{0, 0, 640, 480};
  KitSetCursorClip(&clip);
  EXPECT_TRUE(KitHeadlessWindow().clipOn);
  EXPECT_EQ(KitHeadlessWindow().clip, clip);
  // A null rectangle switches clipping off.
  KitSetCursorClip(nullptr);
  EXPECT_FALSE(KitHeadlessWindow().clipOn);
  KitSetMouseVisible(0);
  EXPECT_EQ(KitGetMouseVisible(), 0);
  KitSetMouseVisible(1);
  EXPECT_EQ(KitGetMouseVisible(), 1);
}

TEST_F(kit_window, StartUpSwitchesAreRecordedOrIgnored) {
  EXPECT_EQ(KitIsHardwareRendering(), 1);
  KitSetUseHardwareRendering(0);
  EXPECT_EQ(KitIsHardwareRendering(), 0);
  KitSetUseHardwareRendering(1);
  EXPECT_EQ(KitIsHardwareRendering(), 1);
  KitSetTextCodePage(932);
  // The requested code page is not kept; the reported value stays 65001.
  EXPECT_EQ(KitGetTextCodePage(), 65001);
  KitSetUseColourKey(0);
  EXPECT_EQ(KitGetUseColourKey(), 0);
  // These switches are accepted before Open() and have no effect that this test checks.
  KitSetUseDirectInputMouse(1);
  KitSetAllowDirect3D11(0);
  KitSelectDirect3DVersion(1);
  KitSetImageCreationFlag1(0);
  KitSetImageCreationFlag2(0);
  KitSetFullScreenResolution(2);
  KitSetRestoreCallback([] {});
  KitSetWindowIcon(100);
  Open();
  KitSetWindowIcon(100);  // re-applying is harmless
  EXPECT_EQ(KitHeadlessWindow().iconId, 100);
}

TEST_F(kit_window, AWaitThatNeverPresentsIsClosedAfterThePollLimit) {
  Open();
  KitPresent();
  // A frame's polls, then a present: the count starts again.
  for (int i = 0; i < kKitHeadlessPollsWithoutPresentLimit - 1; ++i) ASSERT_EQ(KitPumpMessages(), 0) << i;
  KitPresent();
  for (int i = 0; i < kKitHeadlessPollsWithoutPresentLimit - 1; ++i) ASSERT_EQ(KitPumpMessages(), 0) << i;
  EXPECT_EQ(KitIsEnding(), 0);
  // One more poll with nothing presented: the window closes.
  EXPECT_NE(KitPumpMessages(), 0);
  EXPECT_EQ(KitIsEnding(), 1);
}

}  // namespace
