// FluidSynth, loaded at run time with dlopen: the functions the MIDI player
// calls. Its header gives the types; nothing links against the library.
#pragma once

#include <fluidsynth.h>

#include <string>

struct FluidLibrary {
  decltype(&new_fluid_settings) newSettings = nullptr;
  decltype(&delete_fluid_settings) deleteSettings = nullptr;
  decltype(&fluid_settings_setnum) setNum = nullptr;
  decltype(&fluid_settings_setint) setInt = nullptr;
  decltype(&fluid_settings_setstr) setStr = nullptr;
  decltype(&new_fluid_synth) newSynth = nullptr;
  decltype(&delete_fluid_synth) deleteSynth = nullptr;
  decltype(&fluid_synth_sfload) sfload = nullptr;
  decltype(&fluid_is_soundfont) isSoundfont = nullptr;
  decltype(&fluid_synth_write_float) writeFloat = nullptr;
  decltype(&fluid_synth_all_notes_off) allNotesOff = nullptr;
  decltype(&fluid_synth_all_sounds_off) allSoundsOff = nullptr;
  decltype(&fluid_synth_system_reset) systemReset = nullptr;
  decltype(&fluid_synth_handle_midi_event) handleEvent = nullptr;
  decltype(&new_fluid_player) newPlayer = nullptr;
  decltype(&delete_fluid_player) deletePlayer = nullptr;
  decltype(&fluid_player_add_mem) addMem = nullptr;
  decltype(&fluid_player_play) play = nullptr;
  decltype(&fluid_player_stop) stop = nullptr;
  decltype(&fluid_player_seek) seek = nullptr;
  decltype(&fluid_player_set_loop) setLoop = nullptr;
  decltype(&fluid_player_get_status) status = nullptr;
  decltype(&fluid_player_get_current_tick) currentTick = nullptr;
  // The library's version as fluid_version gives it, "2.3.1".
  std::string version;
  // What fluid_player_get_status answers once a song has played to its end,
  // which depends on the library's version.
  int playerDone = 3;
  // FluidSynth before 2.1.3: a song started at a position does not play a
  // note that begins exactly there.
  bool missesNotesAtSeekTick = false;
  // From FluidSynth 2.2 on; null before, when songs play at their own tempo.
  decltype(&fluid_player_set_tempo) setTempo = nullptr;
  decltype(&fluid_player_set_playback_callback) setPlaybackCallback = nullptr;
  decltype(&fluid_midi_event_get_type) eventType = nullptr;
  decltype(&fluid_midi_event_get_channel) eventChannel = nullptr;
  decltype(&fluid_midi_event_get_key) eventKey = nullptr;
  decltype(&fluid_midi_event_set_key) eventSetKey = nullptr;
  decltype(&fluid_set_log_function) setLogFunction = nullptr;
  // OpenMP's omp_set_num_threads, which FluidSynth's SoundFont loading
  // uses when it is built with OpenMP; null when it is not there.
  void (*ompSetNumThreads)(int) = nullptr;
};

// The library, loaded once: FluidSynth 2.2 or later (libfluidsynth.so.3),
// else 2.0 or 2.1 (libfluidsynth.so.2), which cannot change a song's tempo;
// FluidSynth 1, or a library that lacks a function the player needs, is
// refused.
// Null with the reason when it cannot be loaded. Waits for a load that
// KitPrefetchFluidLibrary began.
const FluidLibrary* KitLoadFluidLibrary(std::string* reason);

// Test seam: how the load looks a function up in the library (dlsym when
// null). Takes effect only for a load that has not begun yet.
using FluidSymbolLookup = void* (*)(void* module, const char* name);
void KitSetFluidSymbolLookup(FluidSymbolLookup lookup);

// Starts loading the library on a worker thread and returns at once, so that
// its many dependencies load while start-up goes on; the first
// KitLoadFluidLibrary waits for it. Nothing is decided here: whether MIDI
// is off is still told by KitLoadFluidLibrary.
void KitPrefetchFluidLibrary();
