#include "kit/audio/fluid_library.h"

#include <dlfcn.h>

namespace {

// FluidSynth 2.2 and later, then 2.0 and 2.1.
constexpr const char* kLibraryNames[] = {"libfluidsynth.so.3", "libfluidsynth.so.2"};

template <class F>
bool Take(void* module, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(module, name));
  return *out != nullptr;
}

}  // namespace

const FluidLibrary* KitLoadFluidLibrary(std::string* reason) {
  static FluidLibrary library;
  static bool tried = false;
  static bool loaded = false;
  static std::string failure;
  if (!tried) {
    tried = true;
    void* module = nullptr;
    const char* name = kLibraryNames[0];
    for (const char* candidate : kLibraryNames) {
      // Every symbol resolves now: a library whose dependencies lack one
      // fails here, and MIDI is off, instead of ending the process at the
      // first call that needs it.
      module = dlopen(candidate, RTLD_NOW | RTLD_LOCAL);
      if (module) {
        name = candidate;
        break;
      }
    }
    if (!module) {
      failure = "libfluidsynth.so.3 or libfluidsynth.so.2 cannot be loaded";
    } else {
      FluidLibrary& f = library;
      loaded = Take(module, "new_fluid_settings", &f.newSettings) &&
               Take(module, "delete_fluid_settings", &f.deleteSettings) &&
               Take(module, "fluid_settings_setnum", &f.setNum) && Take(module, "fluid_settings_setint", &f.setInt) &&
               Take(module, "fluid_settings_setstr", &f.setStr) && Take(module, "new_fluid_synth", &f.newSynth) &&
               Take(module, "delete_fluid_synth", &f.deleteSynth) && Take(module, "fluid_synth_sfload", &f.sfload) &&
               Take(module, "fluid_synth_write_float", &f.writeFloat) &&
               Take(module, "fluid_synth_all_notes_off", &f.allNotesOff) &&
               Take(module, "fluid_synth_all_sounds_off", &f.allSoundsOff) &&
               Take(module, "fluid_synth_system_reset", &f.systemReset) &&
               Take(module, "fluid_synth_handle_midi_event", &f.handleEvent) &&
               Take(module, "new_fluid_player", &f.newPlayer) && Take(module, "delete_fluid_player", &f.deletePlayer) &&
               Take(module, "fluid_player_add_mem", &f.addMem) && Take(module, "fluid_player_play", &f.play) &&
               Take(module, "fluid_player_stop", &f.stop) && Take(module, "fluid_player_seek", &f.seek) &&
               Take(module, "fluid_player_set_loop", &f.setLoop) &&
               Take(module, "fluid_player_get_status", &f.status) &&
               Take(module, "fluid_player_get_current_tick", &f.currentTick) &&
               Take(module, "fluid_player_set_tempo", &f.setTempo) &&
               Take(module, "fluid_player_set_playback_callback", &f.setPlaybackCallback) &&
               Take(module, "fluid_midi_event_get_type", &f.eventType) &&
               Take(module, "fluid_midi_event_get_channel", &f.eventChannel) &&
               Take(module, "fluid_midi_event_get_key", &f.eventKey) &&
               Take(module, "fluid_midi_event_set_key", &f.eventSetKey) &&
               Take(module, "fluid_set_log_function", &f.setLogFunction) &&
               Take(module, "fluid_is_soundfont", &f.isSoundfont);
      if (!loaded) failure = std::string(name) + " lacks a function the player needs";
      // Found among the library's own dependencies as well as the process's.
      Take(module, "omp_set_num_threads", &f.ompSetNumThreads);
    }
  }
  if (!loaded && reason) *reason = failure;
  return loaded ? &library : nullptr;
}
