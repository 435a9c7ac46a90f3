// What the two debug panels share: the screen copy they draw over, the
// font, and the 16 ms step of their input loops.
#pragma once

// Takes a copy of the screen (the frame just drawn), sets the tint and the
// panels' font; the copy's handle.
int OpenPanelScreen();
// Deletes the copy; only the default font's size is set back (to the
// system font size).
void ClosePanelScreen(int copy);
// Waits 16 ms, pumps and polls. False when the main window is closing: the
// scene is then -1 and the panel must leave at once.
bool PanelPoll();
// The darkening of the panels: black at alpha 190 over the screen.
void ShadePanelScreen();
