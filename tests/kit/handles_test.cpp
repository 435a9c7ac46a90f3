/*
 * Exercises KitHandleTable, which hands out int numbers for owned KitObject instances, each tagged
 * with a kind. Numbers start at 1 and grow, and a freed number is not handed out again until the
 * counter passes INT_MAX - 1. A lookup must match both the number and the kind, and removing an
 * entry destroys its object. The global table behind KitHandles() also runs a remove hook per kind
 * and, for tool windows, takes the headless backend's window with it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/kit_handles.h"

namespace {

// Counts Probe destructions so the tests can see when the table destroys what it owns. The tests
// that count reset it first.
int gDestroyed = 0;
struct Probe : KitObject {
  ~Probe() override { ++gDestroyed; }
};

TEST(kit_handles, NumbersCountFromOneAndAreNeverReused) {
  KitHandleTable table;
  int a = table.Add(KitHandleKind::kTest, std::make_unique<Probe>());
  int b = table.Add(KitHandleKind::kTest, std::make_unique<Probe>());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // After 1 is removed, the next add gives 3, not 1, and the old number no longer finds anything.
  EXPECT_TRUE(table.Remove(a));
  int c = table.Add(KitHandleKind::kTest, std::make_unique<Probe>());
  EXPECT_EQ(c, 3);
  EXPECT_EQ(table.Find(KitHandleKind::kTest, a), nullptr);
}

TEST(kit_handles, UnknownAndFailureHandlesAreNoOps) {
  KitHandleTable table;
  int h = table.Add(KitHandleKind::kTest, std::make_unique<Probe>());
  // -1, 0 and a number never given all return false instead of failing. KitDeleteHandle on unknown
  // numbers is likewise a no-op.
  EXPECT_FALSE(table.Remove(-1));
  EXPECT_FALSE(table.Remove(0));
  EXPECT_FALSE(table.Remove(h + 100));
  EXPECT_EQ(table.Find(KitHandleKind::kTest, -1), nullptr);
  EXPECT_EQ(table.Find(KitHandleKind::kImage, h), nullptr) << "a handle is found only as its own kind";
  // kCount is what KindOf reports for a number the table does not hold.
  EXPECT_EQ(table.KindOf(-1), KitHandleKind::kCount);
  KitDeleteHandle(-1);
  KitDeleteHandle(123456);
}

TEST(kit_handles, RemoveAllAndCountArePerKind) {
  KitHandleTable table;
  gDestroyed = 0;
  table.Add(KitHandleKind::kTest, std::make_unique<Probe>());
  table.Add(KitHandleKind::kTest, std::make_unique<Probe>());
  int other = table.Add(KitHandleKind::kImage, std::make_unique<Probe>());
  EXPECT_EQ(table.Count(KitHandleKind::kTest), 2);
  EXPECT_EQ(table.Count(KitHandleKind::kImage), 1);
  // RemoveAll destroys only the two kTest entries. The kImage entry survives until Clear destroys
  // it as the third.
  table.RemoveAll(KitHandleKind::kTest);
  EXPECT_EQ(gDestroyed, 2);
  EXPECT_EQ(table.Count(KitHandleKind::kTest), 0);
  EXPECT_NE(table.Find(KitHandleKind::kImage, other), nullptr);
  table.Clear();
  EXPECT_EQ(gDestroyed, 3);
}

TEST(kit_handles, DeleteHandleFreesAnyKindAndCallsItsHook) {
  static int hooked = 0;
  // The hook receives the deleted number. It is reset to nullptr at the end because KitHandles()
  // is shared by every test.
  KitHandles().SetRemoveHook(KitHandleKind::kTest, [](int h) { hooked = h; });
  gDestroyed = 0;
  int h = KitHandles().Add(KitHandleKind::kTest, std::make_unique<Probe>());
  KitDeleteHandle(h);
  EXPECT_EQ(hooked, h);
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kTest), 0);
  KitHandles().SetRemoveHook(KitHandleKind::kTest, nullptr);
}

TEST(kit_handles, PastTheLargestNumberTheLowestFreeNumbersFollow) {
  KitHandleTable table;
  int first = table.Add(KitHandleKind::kTest, std::make_unique<Probe>());
  table.Add(KitHandleKind::kTest, std::make_unique<Probe>());
  // Worked case: with 1 and 2 taken, the counter jumps and INT_MAX - 1 is handed out. The next add
  // does not give INT_MAX but falls back to the lowest free number, 1, which was just freed. The
  // add after that gives 3, because 2 is still in use.
  table.SetNextNumberForTest(INT_MAX - 1);
  EXPECT_EQ(table.Add(KitHandleKind::kTest, std::make_unique<Probe>()), INT_MAX - 1);
  table.Remove(first);
  EXPECT_EQ(table.Add(KitHandleKind::kTest, std::make_unique<Probe>()), 1);
  EXPECT_EQ(table.Add(KitHandleKind::kTest, std::make_unique<Probe>()), 3);
}

TEST(kit_handles, DeleteHandleFreesTheToolWindowKind) {
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  ASSERT_EQ(KitInitialize(), 0);
  KitWindow tool = KitCreateToolWindow("tool", 64, 32, KitGetMainWindow());
  ASSERT_GT(tool, 0);
  EXPECT_EQ(KitHandles().KindOf(tool), KitHandleKind::kToolWindow);
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kToolWindow), 1);
  // Deleting the tool window through the generic call removes both the handle and the backend
  // window. Later tool-window calls on that number do nothing, and the rect query fails.
  KitDeleteHandle(tool);
  EXPECT_EQ(KitHeadlessToolWindow(tool), nullptr);
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kToolWindow), 0);
  EXPECT_TRUE(KitHeadlessToolWindows().empty()) << "the backend's window went with the handle";
  // Calls with a stale tool window are harmless no-ops.
  KitShowToolWindow(tool, 1);
  KitSetWindowPosition(tool, 1, 2);
  KitFocusWindow(tool);
  KitPixelStore surface;
  KitPresentToolWindow(tool, surface);
  KitRect rect;
  EXPECT_FALSE(KitGetWindowRect(tool, &rect));
  KitDestroyToolWindow(-1);
  KitDeleteHandle(-1);
  // The main window's id is not in the handle table, so deleting it leaves the main window in
  // place.
  KitDeleteHandle(KitGetMainWindow());  // the main window is no handle
  EXPECT_EQ(KitGetMainWindow(), kKitMainWindowId);
  KitHeadlessResetAll();
}

}  // namespace
