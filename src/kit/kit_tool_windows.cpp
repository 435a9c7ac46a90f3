// Tool windows: small extra windows served by the kit's pump (the debug
// text window stands on them). Each is a handle of kind
// kToolWindow, so KitDeleteHandle destroys it like any kit object.
#include <algorithm>
#include <string>

#include "kit/kit_core_state.h"
#include "kit/kit_log.h"
#include "kit/kit_window.h"

// Tells the backend first, then clears the focus if it pointed here. Removing the handle runs
// this, so every path through KitHandles().Remove also tears down the backend window.
KitToolWindow::~KitToolWindow() {
  if (KitBackend* backend = KitCurrentBackend()) backend->DestroyTool(*this);
  if (KitCore().focusedWindow == id) KitCore().focusedWindow = 0;
}

// The main window's id and ids of 0 or less are never tool windows. Any other id must be a live
// handle of kind kToolWindow, else this returns null.
KitToolWindow* KitFindToolWindow(KitWindow window) {
  if (window <= 0 || window == kKitMainWindowId) return nullptr;
  return KitHandles().FindAs<KitToolWindow>(KitHandleKind::kToolWindow, window);
}

void KitCoreToolMessage(KitWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  KitToolWindow* tool = KitFindToolWindow(window);
  if (!tool) return;
  if (KitWindowHook handler = tool->handler) {
    // The handler may destroy the window: nothing touches it afterwards.
    handler(window, message, wParam, lParam);
    return;
  }
  // With no handler, a close only hides the window, and its handle stays live.
  if (message == kKitMsgClose) KitShowToolWindow(window, 0);
}

KitWindow KitCreateToolWindow(const char* utf8Title, int clientWidth, int clientHeight, KitWindow owner) {
  if (!KitIsOpen()) return 0;
  auto tool = std::make_unique<KitToolWindow>();
  KitToolWindow* t = tool.get();
  t->title = utf8Title ? utf8Title : "";
  // Sizes are clamped to 1..8192, so 0 becomes 1 and 10000 becomes 8192.
  t->clientW = std::clamp(clientWidth, 1, 8192);
  t->clientH = std::clamp(clientHeight, 1, 8192);
  t->owner = owner;
  // Placed beside its owner until the caller moves it.
  KitRect ownerRect;
  // When the owner has no rect, the main window's rect is used instead. With neither, the frame
  // position keeps its default.
  if (KitGetWindowRect(owner, &ownerRect) || KitGetWindowRect(kKitMainWindowId, &ownerRect)) {
    t->frameX = ownerRect.right + 2;
    t->frameY = ownerRect.top;
  }
  int handle = KitHandles().Add(KitHandleKind::kToolWindow, std::move(tool));
  if (handle <= 0) return 0;
  // The id is known only once the handle is added, so it is set before the backend makes the
  // window. If the backend fails, removing the handle again runs the destructor.
  t->id = handle;
  if (!KitCurrentBackend()->CreateTool(*t)) {
    KitHandles().Remove(handle);
    return 0;
  }
  KitLogLine("kit: tool window \"" + t->title + "\" " + std::to_string(t->clientW) + "x" + std::to_string(t->clientH));
  return handle;
}

void KitShowToolWindow(KitWindow window, int show) {
  KitToolWindow* tool = KitFindToolWindow(window);
  if (!tool) return;
  tool->shown = show != 0;
  KitCurrentBackend()->ShowTool(*tool, tool->shown);
}

void KitDestroyToolWindow(KitWindow window) {
  if (KitFindToolWindow(window)) KitHandles().Remove(window);
}

void KitSetWindowPosition(KitWindow window, int x, int y) {
  if (window == kKitMainWindowId) {
    KitMoveWindow(x, y);
    return;
  }
  KitToolWindow* tool = KitFindToolWindow(window);
  if (!tool) return;
  tool->frameX = x;
  tool->frameY = y;
  KitCurrentBackend()->MoveTool(*tool);
}

void KitFocusWindow(KitWindow window) {
  if (window == kKitMainWindowId) {
    if (!KitIsOpen()) return;
    KitCore().focusedWindow = window;
    KitCurrentBackend()->FocusMain();
    return;
  }
  KitToolWindow* tool = KitFindToolWindow(window);
  if (!tool) return;
  KitCore().focusedWindow = window;
  KitCurrentBackend()->FocusTool(*tool);
}

void KitPresentToolWindow(KitWindow window, const KitPixelStore& surface) {
  KitToolWindow* tool = KitFindToolWindow(window);
  if (!tool) return;
  // The surface is copied into the tool, so the caller may reuse its own store afterwards.
  tool->surface = surface;
  ++tool->presents;
  KitCurrentBackend()->PresentTool(*tool);
}

// Shows again the surface the tool already holds, without replacing it.
void KitPresentToolWindow(KitWindow window) {
  KitToolWindow* tool = KitFindToolWindow(window);
  if (!tool) return;
  ++tool->presents;
  KitCurrentBackend()->PresentTool(*tool);
}

void KitSetDialogWindow(KitWindow window, KitWindowHook handler) {
  KitToolWindow* tool = KitFindToolWindow(window);
  if (tool) tool->handler = handler;
}
