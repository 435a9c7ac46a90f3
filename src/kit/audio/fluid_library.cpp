#include "kit/audio/fluid_library.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace {

// FluidSynth 2.2 and later, then 2.0 and 2.1.
constexpr const char* kLibraryNames[] = {"libfluidsynth.so.3", "libfluidsynth.so.2"};

template <class F>
bool Take(void* module, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(module, name));
  return *out != nullptr;
}

struct LoadedLibrary {
  FluidLibrary library;
  bool loaded = false;
  std::string failure;
};

LoadedLibrary gLoaded;
std::once_flag gLoadOnce;

// The worker that loads the library ahead of need; joined by the first
// caller that needs the library, or at exit.
struct Prefetch {
  std::mutex mutex;
  std::thread worker;
  ~Prefetch() {
    if (worker.joinable()) worker.join();
  }
};

Prefetch& ThePrefetch() {
  static Prefetch prefetch;
  return prefetch;
}

void Load() {
  LoadedLibrary& l = gLoaded;
  {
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
      l.failure = "libfluidsynth.so.3 or libfluidsynth.so.2 cannot be loaded";
    } else {
      FluidLibrary& f = l.library;
      l.loaded = Take(module, "new_fluid_settings", &f.newSettings) &&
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
      if (!l.loaded) l.failure = std::string(name) + " lacks a function the player needs";
      // Found among the library's own dependencies as well as the process's.
      Take(module, "omp_set_num_threads", &f.ompSetNumThreads);
    }
  }
}

}  // namespace

void KitPrefetchFluidLibrary() {
  Prefetch& p = ThePrefetch();
  std::lock_guard<std::mutex> hold(p.mutex);
  if (p.worker.joinable()) return;
  try {
    p.worker = std::thread([] { std::call_once(gLoadOnce, Load); });
  } catch (const std::system_error&) {
    // No thread to spare: the library loads when it is first needed.
  }
}

const FluidLibrary* KitLoadFluidLibrary(std::string* reason) {
  // Waits for a load the worker has begun, or loads here.
  std::call_once(gLoadOnce, Load);
  {
    Prefetch& p = ThePrefetch();
    std::lock_guard<std::mutex> hold(p.mutex);
    if (p.worker.joinable() && p.worker.get_id() != std::this_thread::get_id()) p.worker.join();
  }
  const LoadedLibrary& l = gLoaded;
  if (!l.loaded && reason) *reason = l.failure;
  return l.loaded ? &l.library : nullptr;
}
