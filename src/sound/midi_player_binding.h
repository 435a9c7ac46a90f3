// The binding to the MIDI player library. Games made for Windows play their
// MIDI music through a player library loaded at run time; here the kit's
// own MIDI player (a General MIDI synthesizer rendered into the mixer) takes
// its place, and the twelve entry points point at the kit's operations once
// it has started.
//
// Every caller takes the player first (GetMidiPlayer) and calls an entry
// point only through a pointer that is not null; a skipped call changes
// nothing else. Main thread only. gMidiEnabled (runtime/start_up_globals.h)
// says whether start-up got the player going.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The entry points, typed as the player library's own declarations.
using MidiOpenDeviceEntry = int (*)(int device, int unused);
using MidiPlayEntry = int (*)(int loop, int key, int startMs, int unused, int pitch);
using MidiStopEntry = int (*)(int unused);
using MidiPauseEntry = int (*)();
using MidiRestartEntry = int (*)();
using MidiSetMasterTempoEntry = int (*)(float factor);
using MidiSetMasterVolumeEntry = int (*)(int volume);
using MidiGetPlayerStatusEntry = int (*)(void* record, int size);
using MidiAddListFromMemoryEntry = int (*)(const void* image, size_t bytes, int unused, int key);
using MidiDeleteListItemEntry = int (*)(int key);
using MidiClearListEntry = int (*)();
using MidiGetSmfInformationEntry = int (*)(void* record, int size, int key);

// Null until the player has started; each also null when the player lacks
// that entry point.
extern MidiOpenDeviceEntry GGS4OpenDevice;
extern MidiPlayEntry GGS4Play;
extern MidiStopEntry GGS4Stop;
extern MidiPauseEntry GGS4Pause;
extern MidiRestartEntry GGS4Restart;
extern MidiSetMasterTempoEntry GGS4SetMasterTempo;
extern MidiSetMasterVolumeEntry GGS4SetMasterVolume;
extern MidiGetPlayerStatusEntry GGS4GetPlayerStatus;
extern MidiAddListFromMemoryEntry GGS4AddListFromMemory;
extern MidiDeleteListItemEntry GGS4DeleteListItem;
extern MidiClearListEntry GGS4ClearList;
extern MidiGetSmfInformationEntry GGS4GetSmfInformation;

// GGS4AddListFromMemory's flag for a song read from memory.
inline constexpr int kMidiListFromMemory = 1;

// Set once the player has started; null before (and when it could not).
extern const void* gMidiLibraryModule;

// Stands for the player library; it holds nothing of its own.
class MidiPlayer {};
// The one instance, made on first use.
MidiPlayer& GetMidiPlayer();

// The calls the sound steps make, each through its entry point when the
// player has it (else nothing). Play's first argument 1 loops the song;
// the master tempo is a percent, handed on as a factor (1.0 the song's own
// tempo).
inline void MidiPlay(int key, int startMs, int pitch) {
  GetMidiPlayer();
  if (GGS4Play != nullptr) GGS4Play(1, key, startMs, 0, pitch);
}
inline void MidiStop() {
  GetMidiPlayer();
  if (GGS4Stop != nullptr) GGS4Stop(0);
}
inline void MidiPause() {
  GetMidiPlayer();
  if (GGS4Pause != nullptr) GGS4Pause();
}
inline void MidiRestart() {
  GetMidiPlayer();
  if (GGS4Restart != nullptr) GGS4Restart();
}
inline void MidiSetMasterVolume(int volume) {
  GetMidiPlayer();
  if (GGS4SetMasterVolume != nullptr) GGS4SetMasterVolume(volume);
}
// Computed in double, handed on in single precision.
inline void MidiSetMasterTempo(int percent) {
  GetMidiPlayer();
  if (GGS4SetMasterTempo != nullptr) GGS4SetMasterTempo(static_cast<float>(percent * 0.01));
}

// Starts the player and takes its entry points: 0 when it runs (now or
// before), 1 when it cannot start (the pointers stay null), with what is
// missing in *reason.
int LoadMidiPlayerLibrary(std::string* reason = nullptr);
// Lets the player's library begin loading beside start-up, for a game that
// will call LoadMidiPlayerLibrary later; that call waits for it and answers
// the same.
void PrepareMidiPlayerLibrary();
// The text of the start-up box when the player cannot start, in the
// message language: MIDI is off, the reason on one line, and that the game
// runs on without MIDI. Lines end in CR LF.
std::string MidiOffMessage(const std::string& reason);
// Opens the player's device: GGS4OpenDevice(device, 0), 15 without it.
int OpenMidiDevice(int device);
// Empties the player's list of songs (nothing without the entry point).
void ClearMidiList();

// What the BGM position and length system values read while the BGM is a
// MIDI song: the position in ms from the player's status record and the
// length in ms of the song listed under key from its information record;
// 0 without the entry point.
int ReadMidiPlayPositionMs();
int ReadMidiSongLengthMs(int key);

// Test seam: forgets the started player and every entry point, as before
// the first LoadMidiPlayerLibrary (tests clear single pointers by assigning
// null to them).
void ForgetMidiPlayerLibrary();
