// Globals that start-up fills, besides those of runtime/start_globals.h and
// data/files/start_paths.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit_types.h"
#include "runtime/start_globals.h"

// Bit 0: a test-play warning is silenced ("Game_PosErrorStop.txt").
extern int32_t gSilencedWarnings;
// 1 unless start-up failed to start the MIDI player: only then does the
// MIDI preload read and list MIDI files, and does playback play MIDI rows
// (sound/midi_player_binding.h).
extern int32_t gMidiEnabled;
// The kit's main window.
extern int32_t gMainWindow;
// 1 while the window is maximised (kept from the system commands).
extern int32_t gMaximised;
// The font files registered for this process, as they were added.
extern std::vector<std::string> gPrivateFonts;
// Setting bytes 18 and 19 of Game.dat, taken at every reset.
extern int32_t gSmoothingMode;
extern int32_t gRunWhileInactive;
// True from the window's creation to the end of the first reset: the
// window title shows start-up progress.
extern bool gFirstStartupPass;
// Why the game last returned to the title: 1 F12, 2 the title command.
extern int32_t gResetCause;
// The monitor under the mouse cursor at start-up, recorded when Game.ini
// names no monitor: the debug window stays inside its right edge.
extern KitRect gStartupMonitorRect;
extern bool gStartupMonitorRecorded;
