// The window and screen-mode changes of the function keys, and the
// rebuild of every graphic they and a lost graphics device need.
#pragma once

// The kit's restore callback (start-up hands it over): every graphic
// rebuilt into the handles the kit kept.
void OnGraphicsRestored();
// The same after this program changed the screen mode (F11 from full
// screen, the Super key's restore, the window-mode system value): every
// graphic made anew.
void ReloadGraphicsAfterModeChange();

// F4: in a window, the next whole scale that the desktop's work area holds,
// else maximised, and from maximised back to 1x; in full screen, scale 1.
void StepWindowSize();
// F11 (Shift+F11 in test play): from full screen or a maximised window to
// the 1x framed window, from any other window to a maximised frameless
// one. Game.ini keeps the mode it had.
void SwitchScreenMode();
// F11 in test play: the notice over the screen, then the edited data files
// loaded again; the next frame restores the windows and the sound.
void ReloadEditedGameData();
// The Super key: a press makes the graphics rebuild pending; a pending
// rebuild runs once the window is active again in full screen, at the
// earliest one frame later.
void RestoreGraphicsAfterSuperKey();

// The rows of the reload notice: (y, text), at x 50.
struct ReloadNoticeRow {
  int y;
  const char* text;
};
inline constexpr int kReloadNoticeRowCount = 7;
extern const ReloadNoticeRow kReloadNoticeRows[kReloadNoticeRowCount];
