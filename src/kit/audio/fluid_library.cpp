#include "kit/audio/fluid_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// FluidSynth 2.2 and later, then 2.0 and 2.1. FluidSynth 1 (libfluidsynth.so.1)
// has another interface and lacks the player's seek.
constexpr const char* kLibraryNames[] = {"libfluidsynth.so.3", "libfluidsynth.so.2"};
constexpr const char* kVersionNeeded = "FluidSynth 2.0 or later is needed";

std::atomic<FluidSymbolLookup> gLookup{nullptr};

// Looks the functions up one by one; the first one missing is kept.
class SymbolTaker {
 public:
  explicit SymbolTaker(void* module) : module_(module), lookup_(gLookup.load()) {}
  template <class F>
  void Need(const char* name, F* out) {
    if (!Take(name, out) && missing_.empty()) missing_ = name;
  }
  template <class F>
  bool Take(const char* name, F* out) {
    void* found = lookup_ ? lookup_(module_, name) : dlsym(module_, name);
    *out = reinterpret_cast<F>(found);
    return *out != nullptr;
  }
  const std::string& missing() const { return missing_; }

 private:
  void* module_;
  FluidSymbolLookup lookup_;
  std::string missing_;
};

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
    l.failure = std::string(kVersionNeeded) + " (libfluidsynth.so.3 or libfluidsynth.so.2 cannot be loaded)";
    return;
  }
  FluidLibrary& f = l.library;
  SymbolTaker t(module);
  t.Need("new_fluid_settings", &f.newSettings);
  t.Need("delete_fluid_settings", &f.deleteSettings);
  t.Need("fluid_settings_setnum", &f.setNum);
  t.Need("fluid_settings_setint", &f.setInt);
  t.Need("fluid_settings_setstr", &f.setStr);
  t.Need("new_fluid_synth", &f.newSynth);
  t.Need("delete_fluid_synth", &f.deleteSynth);
  t.Need("fluid_synth_sfload", &f.sfload);
  t.Need("fluid_synth_write_float", &f.writeFloat);
  t.Need("fluid_synth_all_notes_off", &f.allNotesOff);
  t.Need("fluid_synth_all_sounds_off", &f.allSoundsOff);
  t.Need("fluid_synth_system_reset", &f.systemReset);
  t.Need("fluid_synth_handle_midi_event", &f.handleEvent);
  t.Need("new_fluid_player", &f.newPlayer);
  t.Need("delete_fluid_player", &f.deletePlayer);
  t.Need("fluid_player_add_mem", &f.addMem);
  t.Need("fluid_player_play", &f.play);
  t.Need("fluid_player_stop", &f.stop);
  t.Need("fluid_player_seek", &f.seek);
  t.Need("fluid_player_set_loop", &f.setLoop);
  t.Need("fluid_player_get_status", &f.status);
  t.Need("fluid_player_get_current_tick", &f.currentTick);
  t.Need("fluid_player_set_playback_callback", &f.setPlaybackCallback);
  t.Need("fluid_midi_event_get_type", &f.eventType);
  t.Need("fluid_midi_event_get_channel", &f.eventChannel);
  t.Need("fluid_midi_event_get_key", &f.eventKey);
  t.Need("fluid_midi_event_set_key", &f.eventSetKey);
  t.Need("fluid_set_log_function", &f.setLogFunction);
  t.Need("fluid_is_soundfont", &f.isSoundfont);
  void (*version)(int*, int*, int*) = nullptr;
  t.Need("fluid_version", &version);
  // Only FluidSynth 2.2 and later can change a song's tempo.
  t.Take("fluid_player_set_tempo", &f.setTempo);
  // Found among the library's own dependencies as well as the process's.
  t.Take("omp_set_num_threads", &f.ompSetNumThreads);
  if (!t.missing().empty()) {
    l.failure = std::string(name) + " lacks " + t.missing() + " (" + kVersionNeeded + ")";
    return;
  }
  int major = 0;
  int minor = 0;
  int micro = 0;
  version(&major, &minor, &micro);
  f.version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(micro);
  if (major < 2) {
    l.failure = std::string(name) + " is FluidSynth " + f.version + " (" + kVersionNeeded + ")";
    return;
  }
  // Before 2.1.3 a seek skips the notes on its own tick with those before
  // it, so a song started at a position misses a note that begins exactly
  // there.
  f.missesNotesAtSeekTick = major == 2 && (minor < 1 || (minor == 1 && micro < 3));
  // FluidSynth 2.2 put a stopping state before the finished one, which moved
  // the finished state's number from 2 to 3, whichever header this is built
  // with.
  f.playerDone = major == 2 && minor < 2 ? 2 : 3;
  l.loaded = true;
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

void KitSetFluidSymbolLookup(FluidSymbolLookup lookup) { gLookup.store(lookup); }
