// The main window, its screen modes, the desktop and the tool windows.
// Sizes are in desktop pixels unless said otherwise; the game screen (the
// back buffer) is gScreenWidth x gScreenHeight and is always shown at the
// largest uniform scale that fits the client area, centred, black bars
// around it.
#pragma once

#include "kit/kit_types.h"

struct KitPixelStore;

// The back-buffer size; depth (16 or 32) and rate are ignored: always 32-bit.
void KitSetScreenMode(int width, int height, int depth, int rate);
void KitGetScreenSize(int* width, int* height);
// The user may resize (and maximise) the window; the game screen is scaled
// into the client area.
void KitSetWindowResizable(int resizable, int unused);
// 1 nearest, 0 bilinear; used for every scaled present.
void KitSetFullScreenScaling(int nearest, int unused);
// Monitors, at least 1. Callable before KitInitialize.
int KitGetDisplayCount();
// Monitor n for window and full screen; -1 or out of range: display 0.
void KitSetDisplayIndex(int index);
// Recorded; full screen is always desktop full screen, the display mode is
// never changed.
void KitSetFullScreenResolution(int mode);
// 1 window, 0 full screen. Handles and the back buffer survive a switch.
void KitSetWindowed(int windowed);
int KitIsWindowed();
// 7 framed with maximise box; 2 frameless; any other value framed.
void KitSetWindowStyle(int style);
// Client = round(W*x) x round(H*y'), y' = x when y < 0; x <= 0 ignored. In
// full screen the value is kept and applied on return to the window.
void KitSetWindowScale(double x, double y);
// The scale the game screen is shown at in the window, min(cw/W, ch/H); in
// full screen the window-mode scale.
double KitGetWindowScale();
// The frame's top-left on the desktop (client position minus the borders):
// a title bar above the screen reads y < 0.
void KitGetWindowTopLeft(int* x, int* y);
void KitMoveWindow(int x, int y);
void KitSetWindowTitle(const char* utf8);
// A built-in icon drawn in code; re-applying is harmless.
void KitSetWindowIcon(int id);
int KitGetMainWindow();  // KitWindow of the main window, 0 before KitInitialize
// 1 while the main window has the input focus.
int KitIsWindowActive();
// SC_MAXIMIZE / SC_RESTORE: change the window and call the hook at once
// with kKitMsgSysCommand and kKitSysMaximise / kKitSysRestore.
void KitMaximiseWindow();
void KitRestoreWindow();
int KitIsWindowMaximised();
// SM_CXFULLSCREEN / SM_CYFULLSCREEN: the usable bounds of the window's
// display minus the window's top, left and right borders.
void KitGetWorkAreaSize(int* width, int* height);
// Desktop rectangle of monitor index; -1: the monitor under the mouse
// cursor. Out of range: display 0. Callable before KitInitialize.
void KitGetDisplayRect(int index, KitRect* rect);
// 16 when the desktop has 15 or 16 bits per pixel, else 32 (also with no
// display). Callable before KitInitialize.
int KitGetDesktopColourDepth();
// ClientToScreen + ClipCursor: a rectangle in client pixels; null releases.
void KitSetCursorClip(const KitRect* clientRect);

// Window rectangles in desktop coordinates, for the main window and tool
// windows alike: the frame (GetWindowRect) and the client area. False for
// an unknown window.
bool KitGetWindowRect(KitWindow window, KitRect* rect);
bool KitGetClientRect(KitWindow window, KitRect* rect);

// Tool windows (the debug text window stands on them). Created hidden; 0 on
// failure. A tool window is a handle: KitDeleteHandle destroys it too.
KitWindow KitCreateToolWindow(const char* utf8Title, int clientWidth, int clientHeight, KitWindow owner);
void KitShowToolWindow(KitWindow window, int show);
void KitDestroyToolWindow(KitWindow window);
// Moves the frame's top-left corner (SetWindowPos with SWP_NOSIZE).
void KitSetWindowPosition(KitWindow window, int x, int y);
void KitFocusWindow(KitWindow window);
// Shows the surface (RGBA, any size; drawn at 1:1 from the top-left).
void KitPresentToolWindow(KitWindow window, const KitPixelStore& surface);
// Shows the window's own surface as it stands (drawn between
// KitBeginToolWindowDrawing and KitEndToolWindowDrawing, kit/text/
// kit_tool_drawing.h).
void KitPresentToolWindow(KitWindow window);
// The pump routes that window's keyboard, mouse and close events to the
// handler (message codes of kit_types.h); a null handler stops the routing,
// and a tool window without a handler hides on close.
void KitSetDialogWindow(KitWindow window, KitWindowHook handler);
