// Starting and stopping the kit, its message pump, and the settings the
// start-up sequence makes before the window opens.
//
// Settings made before KitInitialize are stored and applied when the window
// opens; every setter also works after it. Everything runs on the main
// thread except the time functions of kit_time.h.
#pragma once

#include "kit/kit_types.h"

// Opens the window with the stored settings. The backend is `headless` when
// VESK_HEADLESS=1 is set or SDL's video cannot start (a note goes to
// standard error), else `sdl`. 0 on success; -1 only when a display exists
// but the window or its renderer cannot be made. A second call while the
// kit runs answers 0 and does nothing.
int KitInitialize();
// Closes the window, the tool windows and the backend. Idempotent.
void KitTerminate();
// 1 once the main window was closed or termination began.
int KitIsEnding();
// "headless" or "sdl" while the kit runs, "none" before KitInitialize and
// after KitTerminate.
const char* KitGetBackendName();

// Processes pending events: input, window changes, the window hook, tool
// windows. Non-zero once the window is closing, and for every call after.
// While the window is inactive and run-while-inactive is 0 it waits for
// events (no busy loop) until the window is active again or closing.
int KitPumpMessages();
// 1 when the user closed the window since the last call (reading clears it).
int KitTakeCloseRequest();
// 0: the pump holds the game while the window is inactive. Default 1.
void KitSetRunWhileInactive(int run);

// The main window's hook; it sees the maximise and restore system commands
// (and close, activate and size), never consumes a message.
void KitSetWindowHook(KitWindowHook hook);
void KitSetHookResultUsed(int used);  // recorded; the hook's result is never used

// Called after the kit had to rebuild its graphics; never fired (the
// renderer loses nothing), stored for completeness.
using KitRestoreCallback = void (*)();
void KitSetRestoreCallback(KitRestoreCallback callback);

// Every narrow string is UTF-8 (65001); any other value is logged and
// treated as 65001.
void KitSetTextCodePage(int codePage);
int KitGetTextCodePage();

// Rendering switches of the original. Only the hardware flag is kept, for
// the system value that tells games the renderer: 1 unless 0 was set.
void KitSetUseHardwareRendering(int on);
int KitIsHardwareRendering();
void KitSetUseDirectInputMouse(int on);
void KitSetAllowDirect3D11(int allow);
void KitSelectDirect3DVersion(int version);
void KitSetImageCreationFlag1(int flag);
void KitSetImageCreationFlag2(int flag);
// Older games were mixed with a gentler volume curve at low volumes: the
// setting is recorded here for the mixer, which turns game volumes into gain.
void KitSetGentleVolumeCurve(int on);
int KitGetGentleVolumeCurve();
// Recorded; no colour is ever keyed, transparency comes from alpha only.
void KitSetUseColourKey(int use);
int KitGetUseColourKey();
