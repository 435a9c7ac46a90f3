// The MIDI player: our SMF reader validates and times the songs, FluidSynth
// (loaded at run time) plays them, rendered into the mixer as one stereo
// source driven by the rendering itself, so offline runs are exact.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "kit/audio/audio_output.h"
#include "kit/audio/audio_present.h"
#include "kit/audio/audio_trace.h"
#include "kit/audio/fluid_library.h"
#include "kit/audio/kit_audio_format.h"
#include "kit/audio/kit_midi.h"
#include "kit/audio/midi_internal.h"
#include "kit/audio/mixer.h"
#include "kit/audio/smf_reader.h"
#include "kit/kit_log.h"

namespace {

// The folders where Debian, Fedora and Arch install SoundFonts, then the
// user's own ("~" is the home folder).
constexpr const char* kSoundFontFolders[] = {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3", "/usr/share/soundfonts",
                                             "/usr/local/share/soundfonts", "~/.local/share/soundfonts"};
// The system's chosen General MIDI SoundFont first (Debian's alternative,
// Fedora's and Arch's link), then the larger fonts, then the small one.
constexpr const char* kSoundFonts[] = {"default-GM.sf2", "default-GM.sf3", "default.sf2", "FluidR3_GM.sf2",
                                       "FluidR3_GM.sf3", "MuseScore_General.sf3", "GeneralUser GS.sf2",
                                       "TimGM6mb.sf2"};
constexpr int kPercussionChannel = 9;  // MIDI channel 10
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kKeyPressure = 0xA0;
constexpr int kStatusBytes = 20;
constexpr int kInformationBytes = 36;
constexpr double kMinTempo = 0.01;
constexpr double kMaxTempo = 100.0;

enum PlayerState { kStopped = 0, kPlaying = 1, kPaused = 2 };

struct MidiSong {
  std::vector<uint8_t> bytes;
  SmfInfo info;
};

class SynthSource final : public KitMixSource {
 public:
  void MixInto(float* out, int frames) override;
};

struct MidiState {
  const FluidLibrary* fl = nullptr;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::map<int, std::shared_ptr<const MidiSong>> list;
  std::shared_ptr<const MidiSong> song;  // the player holds its own reference
  int key = 0;
  int state = kStopped;
  bool loop = false;
  int pitch = 0;
  int loopCount = 0;
  double tempo = 1.0;
  float gain = 1.0f;
  // A start or a loop point reached by a seek: notes are held back until the
  // player stands there (the seek replays everything but notes).
  int64_t pendingTick = -1;
  bool seekIssued = false;
  int64_t lastTick = 0;  // the player's tick after the last render
  int64_t pausedTick = 0;  // where a paused song goes on (it has no player)
  std::thread::id mainThread;
  // The SoundFont loads on this worker, off the start-up path; the first
  // play waits for it.
  std::thread loader;
  std::string loadFailure;
  // With a single CPU to run on, the load waits until the first frame has
  // been presented or a song is played, whichever comes first: beside
  // start-up it could only take the CPU from it, and the first play waits
  // for the load either way.
  bool loadDeferred = false;
  std::string deferredFont;
  bool deferredOneOpenMpThread = false;
  SynthSource source;
  // Set when the kit ends, cleared by the next play.
  bool silenced = false;
  float left[kKitMixBlockFrames] = {};
  float right[kKitMixBlockFrames] = {};
};

// Never destroyed (the mixer may render during static destruction).
MidiState& Midi() {
  static MidiState* state = new MidiState;
  return *state;
}

// FluidSynth's messages go to the kit log, from the main thread only: the
// rendering thread never logs.
void OnFluidLog(int level, const char* message, void*) {
  if (level > FLUID_WARN || std::this_thread::get_id() != Midi().mainThread) return;
  KitLogLine(std::string("kit: FluidSynth: ") + (message ? message : ""));
}

// Looping, the player starts the file again from its first tick, so its
// tick falls back (nothing else moves it back while it plays: our seeks are
// pending until it stands there). Each loop counts once, caught by the first
// note of the new pass or else, when the pass begins with rests, at the end
// of the render that made it. A song with a loop point goes on from there:
// its notes wait for the seek, which goes in at the end of that render.
void CatchLoop(MidiState& m, int64_t tick) {
  if (!m.loop || !m.song || m.pendingTick >= 0 || tick >= m.lastTick) return;
  ++m.loopCount;
  m.lastTick = tick;
  if (m.song->info.loopTick > 0) {
    m.pendingTick = m.song->info.loopTick;
    m.seekIssued = false;
  }
}

// Every event the player sends: notes are shifted by the pitch (never on the
// percussion channel) and those shifted out of range are dropped, on and off
// alike.
int OnPlayerEvent(void* data, fluid_midi_event_t* event) {
  auto* m = static_cast<MidiState*>(data);
  const int type = m->fl->eventType(event);
  if (type == kNoteOn || type == kNoteOff) {
    // The first note of a new pass catches the loop before it sounds.
    CatchLoop(*m, m->fl->currentTick(m->player));
    // Until the seek is issued the player plays from the file's start; once
    // it is, the player itself skips the notes before the seek's tick and
    // sends those that begin on it.
    if (m->pendingTick >= 0 && !m->seekIssued) return FLUID_OK;
  }
  if (m->pitch != 0 && (type == kNoteOff || type == kNoteOn || type == kKeyPressure) &&
      m->fl->eventChannel(event) != kPercussionChannel) {
    const int key = m->fl->eventKey(event) + m->pitch;
    if (key < 0 || key > 127) return FLUID_OK;
    m->fl->eventSetKey(event, key);
  }
  return m->fl->handleEvent(m->synth, event);
}

void SynthSource::MixInto(float* out, int frames) {
  MidiState& m = Midi();
  if (!m.synth || m.silenced) return;
  m.fl->writeFloat(m.synth, frames, m.left, 0, 1, m.right, 0, 1);
  const float g = m.gain;
  for (int i = 0; i < frames; ++i) {
    out[2 * i] += m.left[i] * g;
    out[2 * i + 1] += m.right[i] * g;
  }
  if (!m.player || m.state != kPlaying) return;
  const int64_t tick = m.fl->currentTick(m.player);
  // Played once to its last event: the song has ended (its notes release).
  if (m.fl->status(m.player) == m.fl->playerDone || (!m.loop && m.pendingTick < 0 && tick >= m.song->info.totalTicks)) {
    m.fl->stop(m.player);
    m.state = kStopped;
    return;
  }
  CatchLoop(m, tick);
  if (m.pendingTick >= 0) {
    // The file is loaded by the first render after a start (which would
    // forget an earlier seek); the seek goes in after it.
    if (!m.seekIssued) {
      m.seekIssued = m.pendingTick == 0 || m.fl->seek(m.player, static_cast<int>(m.pendingTick)) == FLUID_OK;
    } else if (tick >= m.pendingTick) {
      m.pendingTick = -1;
    }
  }
  m.lastTick = tick;
}

void DropPlayer(MidiState& m) {
  if (!m.player) return;
  m.fl->stop(m.player);
  m.fl->deletePlayer(m.player);
  m.player = nullptr;
}

void StopPlayer(MidiState& m) {
  DropPlayer(m);
  if (m.synth) m.fl->allSoundsOff(m.synth, -1);
  m.song.reset();
  m.state = kStopped;
  m.pendingTick = -1;
  m.seekIssued = false;
  m.lastTick = 0;
  m.pausedTick = 0;
  m.loopCount = 0;
}

// The master tempo into the player, when the library can change a song's
// tempo (else the song keeps its own).
void SetPlayerTempo(MidiState& m) {
  if (m.player && m.fl->setTempo) m.fl->setTempo(m.player, FLUID_PLAYER_TEMPO_INTERNAL, m.tempo);
}

// Where the song stands: a start or loop point the player is on its way to,
// else the player's own tick.
int64_t PlayerTick(const MidiState& m) { return m.pendingTick >= 0 ? m.pendingTick : m.fl->currentTick(m.player); }

// Plays the song from the tick (past its end, from its loop point) on a new
// player (there is none now), with the key, loop flag, pitch and master
// tempo the state holds; the loops counted so far stay. The first render
// loads the file and the seek to the tick follows it (MixInto). False, and
// stopped, when the library cannot make the player or read the song.
bool StartPlayer(MidiState& m, std::shared_ptr<const MidiSong> song, int64_t tick) {
  if (tick > song->info.totalTicks) tick = std::max<int64_t>(song->info.loopTick, 0);
  m.fl->systemReset(m.synth);
  m.silenced = false;
  m.player = m.fl->newPlayer(m.synth);
  if (!m.player) {
    StopPlayer(m);
    return false;
  }
  m.song = std::move(song);
  m.fl->setPlaybackCallback(m.player, OnPlayerEvent, &m);
  if (m.fl->addMem(m.player, m.song->bytes.data(), m.song->bytes.size()) != FLUID_OK) {
    StopPlayer(m);
    return false;
  }
  SetPlayerTempo(m);
  m.state = kPlaying;
  if (m.loop) m.fl->setLoop(m.player, -1);
  m.fl->play(m.player);
  m.pendingTick = tick > 0 ? tick : -1;
  m.seekIssued = false;
  m.lastTick = 0;
  m.pausedTick = 0;
  return true;
}

void PutInts(void* record, const int32_t* values, int count) { std::memcpy(record, values, sizeof(int32_t) * static_cast<size_t>(count)); }

std::string ExpandHome(const std::string& folder) {
  if (folder.empty() || folder[0] != '~') return folder;
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) + folder.substr(1) : std::string();
}

std::string FindSoundFont(bool* off) {
  *off = false;
  if (const char* chosen = std::getenv("VESK_SOUNDFONT")) {
    if (!*chosen) *off = true;
    return chosen;
  }
  return KitFindSoundFont(KitSoundFontFolders());
}

// Makes the synthesizer and loads the SoundFont (the slow part); on the
// loader thread, which touches the player's state only under the mixer's
// lock.
void LoadSynth(MidiState* m, const FluidLibrary* fl, std::string font, bool oneOpenMpThread) {
  // FluidSynth loads samples in OpenMP parallel regions, whose helper
  // threads spin while they wait for work. The load runs beside start-up,
  // so helpers would only take the CPU from it: unless the user chose the
  // OpenMP threads or their waiting, the regions this thread opens run on
  // it alone. (The OpenMP runtime comes with the process, through a library
  // the kit links, and has read its settings long before this, so setting
  // its wait policy here would change nothing.)
  if (oneOpenMpThread && fl->ompSetNumThreads) fl->ompSetNumThreads(1);
  fluid_settings_t* settings = fl->newSettings();
  fl->setNum(settings, "synth.sample-rate", kKitMixRate);
  fl->setStr(settings, "player.timing-source", "sample");
  fl->setInt(settings, "synth.cpu-cores", 1);
  fl->setInt(settings, "synth.threadsafe-api", 0);
  fluid_synth_t* synth = fl->newSynth(settings);
  const bool loaded = synth && fl->sfload(synth, font.c_str(), 1) != FLUID_FAILED;
  if (!loaded) {
    if (synth) fl->deleteSynth(synth);
    fl->deleteSettings(settings);
  }
  std::lock_guard<std::mutex> hold(KitMixerLock());
  if (!loaded) {
    m->loadFailure = "the SoundFont " + font + " cannot be loaded";
    return;
  }
  m->settings = settings;
  m->synth = synth;
}

// True when this process may run on one CPU only.
bool SingleCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) == 1;
}

// Starts a deferred load (on the main thread).
void StartDeferredLoad(MidiState& m) {
  if (!m.loadDeferred) return;
  m.loadDeferred = false;
  m.loader = std::thread(LoadSynth, &m, m.fl, std::move(m.deferredFont), m.deferredOneOpenMpThread);
  m.deferredFont.clear();
}

// At every present: the first one after a deferred start begins the load.
void OnFramePresented() {
  MidiState& m = Midi();
  if (m.loadDeferred && std::this_thread::get_id() == m.mainThread) StartDeferredLoad(m);
}

// Waits for the loader (never with the mixer's lock held: the loader takes
// it to finish); a failed load is logged here, on the main thread.
void WaitForSynth(MidiState& m) {
  StartDeferredLoad(m);
  if (!m.loader.joinable() || m.loader.get_id() == std::this_thread::get_id()) return;
  m.loader.join();
  if (!m.loadFailure.empty()) KitLogLine("kit: MIDI is off: " + m.loadFailure);
}

// The folders searched, as a message names them: "a, b or c", leaving out
// the user's folder when there is no HOME ("").
std::string FolderList(const std::vector<std::string>& folders) {
  std::vector<std::string> named;
  for (const std::string& folder : folders) {
    if (!folder.empty()) named.push_back(folder);
  }
  std::string list;
  for (size_t i = 0; i < named.size(); ++i) {
    if (i > 0) list += i + 1 == named.size() ? " or " : ", ";
    list += named[i];
  }
  return list;
}

}  // namespace

std::string KitFindSoundFont(const std::vector<std::string>& folders) {
  for (const char* name : kSoundFonts) {
    for (const std::string& folder : folders) {
      if (folder.empty()) continue;
      std::string path = folder + "/" + name;
      if (access(path.c_str(), R_OK) == 0) return path;
    }
  }
  return "";
}

std::vector<std::string> KitSoundFontFolders(const std::string& root) {
  std::vector<std::string> folders;
  for (const char* folder : kSoundFontFolders) {
    folders.push_back(folder[0] == '~' ? ExpandHome(folder) : root + folder);
  }
  return folders;
}

void KitMidiPrepare() { KitPrefetchFluidLibrary(); }

int KitMidiStart(std::string* reason) {
  KitTraceLine trace("KitMidiStart");
  KitAudioCall call;
  MidiState& m = Midi();
  if (m.synth || m.loader.joinable() || m.loadDeferred) return static_cast<int>(trace.Result(0));
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    KitLogLine("kit: MIDI is off: " + why);
    return static_cast<int>(trace.Result(1));
  };
  if (!call.ok()) return fail("the kit has ended");
  std::string why;
  const FluidLibrary* fl = KitLoadFluidLibrary(&why);
  if (!fl) return fail(why);
  bool off = false;
  const std::string font = FindSoundFont(&off);
  if (off) return fail("VESK_SOUNDFONT is empty");
  if (font.empty()) return fail("no General MIDI SoundFont in " + FolderList(KitSoundFontFolders()));
  if (access(font.c_str(), R_OK) != 0) return fail("the SoundFont " + font + " cannot be read");
  m.fl = fl;
  m.mainThread = std::this_thread::get_id();
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fl->setLogFunction(level, OnFluidLog, nullptr);
  // The header is checked here, so that a file that is no SoundFont turns
  // MIDI off at once; the loader finds only damage further in.
  if (!fl->isSoundfont(font.c_str())) return fail("the file " + font + " is not a SoundFont");
  // The SoundFont loads while start-up goes on; the first play waits.
  m.loadFailure.clear();
  const bool userChoseOpenMp = std::getenv("OMP_NUM_THREADS") || std::getenv("OMP_WAIT_POLICY");
  if (SingleCpu()) {
    m.loadDeferred = true;
    m.deferredFont = font;
    m.deferredOneOpenMpThread = !userChoseOpenMp;
    KitAudioAddPresentListener(OnFramePresented);
  } else {
    m.loader = std::thread(LoadSynth, &m, fl, font, !userChoseOpenMp);
  }
  if (!fl->setTempo) {
    KitLogLine("kit: MIDI tempo changes are not available: the FluidSynth library lacks fluid_player_set_tempo "
               "(FluidSynth 2.2 or later has it); songs play at their own tempo");
  }
  if (fl->missesNotesAtSeekTick) {
    KitLogLine("kit: MIDI: FluidSynth " + fl->version +
               " may miss a note that begins exactly at a song's start position (FluidSynth 2.1.3 or later plays it)");
  }
  // The synthesizer's place in the mix is taken now (it adds nothing until
  // loaded), so the sum's order never hangs on when the load ends.
  KitMixerAddSource(&m.source);
  return static_cast<int>(trace.Result(0));
}

int KitMidiOpenDevice(int device, int unused) {
  KitTraceLine("KitMidiOpenDevice").Int(device).Int(unused).Done();
  return 0;
}

int KitMidiPlay(int loop, int key, int startMs, int unused, int pitch) {
  KitTraceLine trace("KitMidiPlay");
  trace.Int(loop).Int(key).Int(startMs).Int(unused).Int(pitch);
  WaitForSynth(Midi());
  KitAudioCall call;
  MidiState& m = Midi();
  if (!call.ok() || !m.synth) return static_cast<int>(trace.Result(-1));
  StopPlayer(m);
  auto it = m.list.find(key);
  if (it == m.list.end()) return static_cast<int>(trace.Result(0));
  m.key = key;
  m.loop = loop == 1;
  m.pitch = pitch;
  const int64_t tick = SmfMsToTick(it->second->info, std::max(startMs, 0));
  return static_cast<int>(trace.Result(StartPlayer(m, it->second, tick) ? 0 : -1));
}

int KitMidiStop(int unused) {
  KitTraceLine("KitMidiStop").Int(unused).Done();
  KitAudioCall call;
  if (call.ok()) StopPlayer(Midi());
  return 0;
}

// The pause keeps the song and its position, and lets the player go; the
// restart plays the song again from there on a new player, as a start at a
// position does. Some FluidSynth releases cannot play a stopped player on
// (2.0.0 to 2.0.5 stay silent until the player passes the point where it
// stopped, 2.3.3 and 2.3.4 end it), so no player plays again once stopped.
int KitMidiPause() {
  KitTraceLine("KitMidiPause").Done();
  KitAudioCall call;
  MidiState& m = Midi();
  if (!call.ok() || !m.player || m.state != kPlaying) return 0;
  const int64_t tick = PlayerTick(m);
  DropPlayer(m);
  m.fl->allNotesOff(m.synth, -1);
  m.state = kPaused;
  m.pausedTick = tick;
  return 0;
}

int KitMidiRestart() {
  KitTraceLine("KitMidiRestart").Done();
  KitAudioCall call;
  MidiState& m = Midi();
  if (!call.ok() || !m.song || m.state != kPaused) return 0;
  StartPlayer(m, m.song, m.pausedTick);
  return 0;
}

int KitMidiSetMasterTempo(float factor) {
  KitTraceLine("KitMidiSetMasterTempo").Real(static_cast<double>(factor)).Done();
  if (!(factor > 0.0f)) return 0;
  KitAudioCall call;
  MidiState& m = Midi();
  if (!call.ok()) return 0;
  m.tempo = std::clamp(static_cast<double>(factor), kMinTempo, kMaxTempo);
  SetPlayerTempo(m);
  return 0;
}

int KitMidiSetMasterVolume(int volume) {
  KitTraceLine("KitMidiSetMasterVolume").Int(volume).Done();
  KitAudioCall call;
  if (!call.ok()) return 0;
  const float v = static_cast<float>(127 + std::clamp(volume, -127, 0)) / 127.0f;
  Midi().gain = v * v;
  return 0;
}

int KitMidiGetPlayerStatus(void* record, int size) {
  KitTraceLine trace("KitMidiGetPlayerStatus");
  trace.Int(size);
  KitAudioCall call;
  if (!call.ok() || !record || size < kStatusBytes) return static_cast<int>(trace.Result(-1));
  MidiState& m = Midi();
  int64_t tick = 0;
  if (m.state == kPaused) {
    tick = m.pausedTick;
  } else if (m.player && m.song) {
    tick = PlayerTick(m);
  }
  if (m.song) tick = std::min<int64_t>(tick, m.song->info.totalTicks);
  const int64_t ms = m.song ? SmfTickToMs(m.song->info, tick) : 0;
  const int32_t values[5] = {m.state, static_cast<int32_t>(tick), static_cast<int32_t>(ms), m.song ? m.key : 0,
                             m.loopCount};
  PutInts(record, values, 5);
  return static_cast<int>(trace.Result(0));
}

int KitMidiAddListFromMemory(const void* image, size_t bytes, int unused, int key) {
  KitTraceLine trace("KitMidiAddListFromMemory");
  trace.Bytes(bytes).Int(unused).Int(key);
  if (!KitAudioUsable()) return static_cast<int>(trace.Result(-1));
  auto song = std::make_shared<MidiSong>();
  std::string reason;
  if (!image || !ReadSmf(static_cast<const uint8_t*>(image), bytes, &song->info, &reason)) {
    KitLogLine("kit: MIDI file not listed: " + reason);
    return static_cast<int>(trace.Result(-1));
  }
  song->bytes.assign(static_cast<const uint8_t*>(image), static_cast<const uint8_t*>(image) + bytes);
  KitAudioCall call;
  Midi().list[key] = std::move(song);
  return static_cast<int>(trace.Result(0));
}

int KitMidiDeleteListItem(int key) {
  KitTraceLine("KitMidiDeleteListItem").Int(key).Done();
  KitAudioCall call;
  if (call.ok()) Midi().list.erase(key);
  return 0;
}

int KitMidiClearList() {
  KitTraceLine("KitMidiClearList").Done();
  KitAudioCall call;
  if (call.ok()) Midi().list.clear();
  return 0;
}

int KitMidiGetSmfInformation(void* record, int size, int key) {
  KitTraceLine trace("KitMidiGetSmfInformation");
  trace.Int(size).Int(key);
  KitAudioCall call;
  MidiState& m = Midi();
  auto it = call.ok() ? m.list.find(key) : m.list.end();
  if (!record || size < kInformationBytes || it == m.list.end()) return static_cast<int>(trace.Result(-1));
  const SmfInfo& info = it->second->info;
  // The length is the second field: the sound subsystem reads it there.
  const int32_t values[9] = {info.format, static_cast<int32_t>(info.lengthMs), info.trackCount, info.division,
                             static_cast<int32_t>(info.totalTicks), 0, 0, 0, 0};
  PutInts(record, values, 9);
  return static_cast<int>(trace.Result(0));
}

void KitMidiTerminate() {
  MidiState& m = Midi();
  // A load not begun yet is not begun for the end.
  m.loadDeferred = false;
  m.deferredFont.clear();
  WaitForSynth(m);
  StopPlayer(m);
  // The synthesizer outlives the kit, in its place in the mix: its reverb
  // and chorus would ring on into a kit started after this one, so it
  // renders nothing until a song plays again.
  m.silenced = true;
  m.list.clear();
  m.tempo = 1.0;
  m.gain = 1.0f;
}
