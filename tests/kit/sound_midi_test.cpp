// The MIDI player: songs sound through the synthesizer into the mix, with
// master volume and tempo, pause and restart, start positions, pitch (not on
// channel 10), loops to control change 111, the list and its two records,
// a missing SoundFont, and damaged files that are never listed.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "builder/smf_writer.h"
#include "builder/temp_game_folder.h"
#include "kit/audio/fluid_library.h"
#include "kit/audio/kit_midi.h"
#include "kit/audio/mixer.h"
#include "kit/kit_log.h"
#include "kit/kit_present.h"
#include "sound_test_support.h"

namespace {

constexpr int kDivision = 480;  // 500 ms a quarter at the default tempo

struct Status {
  int32_t state, tick, ms, key, loops;
};

Status ReadStatus() {
  Status s{-9, -9, -9, -9, -9};
  EXPECT_EQ(KitMidiGetPlayerStatus(&s, sizeof s), 0);
  return s;
}

// One long note of a near-sine instrument (ocarina) on channel 1.
std::vector<uint8_t> SingleNote(int key, uint32_t quarters = 8) {
  SmfWriter w(0, kDivision);
  w.AddTrack();
  w.Program(0, 0, 0, 79);
  w.Note(0, 0, quarters * kDivision, 0, key, 110);
  return w.Write();
}

// Notes every quarter for `quarters` quarters; control change 111 at tick `loopTick`.
std::vector<uint8_t> Melody(uint32_t quarters, int64_t loopTick = -1, int channel = 0) {
  SmfWriter w(1, kDivision);
  w.Tempo(0, 0, 500000);
  const int t = w.AddTrack();
  w.Program(t, 0, channel, 0);
  for (uint32_t q = 0; q < quarters; ++q) w.Note(t, q * kDivision, kDivision / 2, channel, 60 + static_cast<int>(q % 12), 100);
  if (loopTick >= 0) w.Control(t, static_cast<uint32_t>(loopTick), channel, 111, 0);
  return w.Write();
}

// Swings of the left channel from beyond a tenth of the frames' peak on one
// side of 0 to beyond it on the other: twice the cycles of the sound's
// pitch. What the synthesizer played before rings on faintly (its reverb
// for seconds) and stays inside that band, so it adds no swing.
int CountSwings(const std::vector<float>& frames) {
  const float band = MaxAbs(frames) / 10.0f;
  int swings = 0;
  int side = 0;
  for (size_t i = 0; i < frames.size() / 2; ++i) {
    const float v = Left(frames, i);
    const int now = v > band ? 1 : v < -band ? -1 : 0;
    if (now != 0 && side != 0 && now != side) ++swings;
    if (now != 0) side = now;
  }
  return swings;
}

// The MIDI tests' own fixture.
class MidiKitTest : public SoundKitTest {
 protected:
  // A looping melody of notes every half second, played from `startMs` and
  // paused after `playMs` (0: at once, before it has rendered anything): the
  // pause silences it and keeps its position, the restart plays on from that
  // position and sounds, and a stop clears the position.
  static void ExpectPauseSilencesAndRestartGoesOn(int key, int startMs, int playMs) {
    const std::vector<uint8_t> song = Melody(16);
    ASSERT_EQ(KitMidiAddListFromMemory(song.data(), song.size(), 1, key), 0);
    KitMidiPlay(1, key, startMs, 0, 0);
    Render(playMs);
    KitMidiPause();
    const Status paused = ReadStatus();
    EXPECT_EQ(paused.state, 2);
    EXPECT_EQ(paused.key, key);
    EXPECT_NEAR(paused.ms, startMs + playMs, 30);
    Render(300);  // the released notes fade
    EXPECT_LT(MaxAbs(Render(200)), 1e-3f);
    EXPECT_EQ(ReadStatus().ms, paused.ms);
    KitMidiRestart();
    EXPECT_EQ(ReadStatus().state, 1);
    EXPECT_EQ(ReadStatus().ms, paused.ms);
    // A note begins within every half second.
    EXPECT_GT(MaxAbs(Render(700)), 0.01f);
    const Status restarted = ReadStatus();
    EXPECT_EQ(restarted.state, 1);
    EXPECT_NEAR(restarted.ms, paused.ms + 700, 30);
    EXPECT_EQ(restarted.loops, 0);
    KitMidiStop(0);
    const Status stopped = ReadStatus();
    EXPECT_EQ(stopped.state, 0);
    EXPECT_EQ(stopped.ms, 0);
  }
};

class kit_sound_midi : public MidiKitTest {
 protected:
  void SetUp() override {
    SoundKitTest::SetUp();
    std::string reason;
    ASSERT_EQ(KitMidiStart(&reason), 0) << reason;
    EXPECT_EQ(KitMidiStart(), 0);  // once loaded, at once
    EXPECT_EQ(KitMidiOpenDevice(-1, 0), 0);
    EXPECT_EQ(KitMidiOpenDevice(-1100, 0), 0);
  }
  static void List(int key, const std::vector<uint8_t>& song) {
    ASSERT_EQ(KitMidiAddListFromMemory(song.data(), song.size(), 1, key), 0);
  }
};

TEST_F(kit_sound_midi, AListedSongSoundsAndMinus127IsSilent) {
  List(1, Melody(8));
  KitMidiPlay(0, 1, 0, 0, 0);
  EXPECT_GT(MaxAbs(Render(400)), 0.01f);
  EXPECT_EQ(ReadStatus().state, 1);
  KitMidiSetMasterVolume(-127);
  Render(20);  // the last block of the old gain
  EXPECT_EQ(MaxAbs(Render(300)), 0.0f);
  EXPECT_EQ(ReadStatus().state, 1);  // still running while silent
  KitMidiSetMasterVolume(50);        // above 0: clamped to full
  EXPECT_GT(MaxAbs(Render(600)), 0.01f);
}

// The synthesizer stays for the process, in its place in the mix: a kit
// started after the one that played a song hears nothing of it, not even
// its reverb.
TEST_F(kit_sound_midi, ASongLeavesNothingInTheMixOfTheNextKit) {
  List(1, Melody(8));
  KitMidiPlay(0, 1, 0, 0, 0);
  EXPECT_GT(MaxAbs(Render(400)), 0.01f);
  KitHeadlessResetAll();
  Open();
  KitHeadlessStartAudioCapture();
  EXPECT_EQ(MaxAbs(Render(100)), 0.0f);
}

TEST_F(kit_sound_midi, PauseSilencesAndRestartResumesAtTheSamePosition) {
  ExpectPauseSilencesAndRestartGoesOn(3, 0, 1000);
  // Paused as it starts, at a position: the restart starts there.
  ExpectPauseSilencesAndRestartGoesOn(3, 2000, 0);
}

TEST_F(kit_sound_midi, TempoScalesPlaybackNotPositionsAndStartsReadAtOnce) {
  List(2, Melody(16));
  KitMidiSetMasterTempo(1.5f);
  KitMidiPlay(0, 2, 0, 0, 0);
  Advance(2000);
  EXPECT_NEAR(ReadStatus().ms, 3000, 60);
  KitMidiSetMasterTempo(0.0f);  // ignored
  KitMidiSetMasterTempo(1.0f);
  KitMidiPlay(0, 2, 2000, 0, 0);
  EXPECT_EQ(ReadStatus().ms, 2000);
  Advance(1000);
  EXPECT_NEAR(ReadStatus().ms, 3000, 60);
}

TEST_F(kit_sound_midi, PitchShiftsNotesButNotChannelTen) {
  List(4, SingleNote(57));  // A3, 220 Hz
  KitMidiPlay(0, 4, 0, 0, 0);
  Render(300);
  const int plain = CountSwings(Render(1000));
  KitMidiPlay(0, 4, 0, 0, 12);
  Render(300);
  const int octave = CountSwings(Render(1000));
  EXPECT_NEAR(static_cast<double>(octave) / plain, 2.0, 0.15) << plain << " " << octave;

  // Channel 10 keeps its keys: a bass drum stays a bass drum (shifted, it
  // would be a tom an octave of keys higher). Each hit is dry (no reverb or
  // chorus send) and struck once what sounded before has faded.
  auto listHit = [](int listKey, int drumKey) {
    SmfWriter hit(0, kDivision);
    hit.Control(0, 0, 9, 91, 0);
    hit.Control(0, 0, 9, 93, 0);
    hit.Note(0, 0, kDivision, 9, drumKey, 127);
    List(listKey, hit.Write());
  };
  auto swingsOfHit = [](int listKey, int pitch) {
    KitMidiStop(0);
    Render(1000);
    KitMidiPlay(0, listKey, 0, 0, pitch);
    return CountSwings(Render(300));
  };
  listHit(5, 35);
  listHit(6, 47);
  const int drum = swingsOfHit(5, 0);
  const int kept = swingsOfHit(5, 12);
  const int shifted = swingsOfHit(6, 0);
  EXPECT_LT(std::abs(kept - drum) * 3, std::abs(shifted - drum)) << drum << " " << kept << " " << shifted;
  KitMidiStop(0);
  Render(1000);
  KitMidiPlay(0, 4, 0, 0, 100);  // every note shifted out of range: dropped
  EXPECT_LT(MaxAbs(Render(500)), 1e-3f);
}

TEST_F(kit_sound_midi, TheEndLoopsToControlChange111) {
  List(6, Melody(8, 4 * kDivision));  // 4 s long, loop point at 2 s
  KitMidiPlay(1, 6, 0, 0, 0);
  Advance(4200);
  Status s = ReadStatus();
  EXPECT_EQ(s.state, 1);
  EXPECT_EQ(s.loops, 1);
  EXPECT_GE(s.ms, 2000);
  EXPECT_LT(s.ms, 2700);
  // Paused and restarted, it keeps its loop and its place.
  const int pausedMs = s.ms;
  KitMidiPause();
  Advance(500);
  EXPECT_EQ(ReadStatus().loops, 1);
  EXPECT_EQ(ReadStatus().ms, pausedMs);
  KitMidiRestart();
  Advance(500);
  s = ReadStatus();
  EXPECT_EQ(s.loops, 1);
  EXPECT_NEAR(s.ms, pausedMs + 500, 30);
  // Without the loop flag the song ends.
  KitMidiPlay(0, 6, 3500, 0, 0);
  Advance(1000);
  EXPECT_EQ(ReadStatus().state, 0);
  // Started past the end: from the loop point.
  KitMidiPlay(1, 6, 60000, 0, 0);
  EXPECT_EQ(ReadStatus().ms, 2000);
}

// Half a second of rests before the first note (0.5 s to 1 s), control
// change 111 and a note at 2 s (to 2.25 s), a last event at 4 s: each time
// the song reaches its end it goes on from 2 s, and the note before the loop
// point is never heard again. With nothing to play in the rests, the player
// meets no note when it starts the file again.
TEST_F(kit_sound_midi, TheEndLoopsToControlChange111AfterRestsBeforeTheFirstNote) {
  SmfWriter w(0, kDivision);
  w.AddTrack();
  w.Program(0, 0, 0, 79);
  w.Note(0, kDivision, kDivision, 0, 72, 110);
  w.Control(0, 4 * kDivision, 0, 111, 0);
  w.Note(0, 4 * kDivision, kDivision / 2, 0, 72, 110);
  w.Control(0, 8 * kDivision, 0, 7, 100);
  List(10, w.Write());
  KitMidiPlay(1, 10, 0, 0, 0);
  Render(4000);
  EXPECT_GT(MaxAbs(Render(300)), 0.01f);  // the note of the loop point
  Render(300);
  Status s = ReadStatus();
  EXPECT_EQ(s.loops, 1);
  EXPECT_NEAR(s.ms, 2600, 30);
  // From 2.6 s to 3.2 s nothing sounds (the note of 0.5 s would).
  EXPECT_LT(MaxAbs(Render(600)), 0.01f);
  // Paused and restarted, it keeps its place and loops there again.
  KitMidiPause();
  EXPECT_NEAR(ReadStatus().ms, 3200, 30);
  KitMidiRestart();
  Render(1000);
  s = ReadStatus();
  EXPECT_EQ(s.loops, 2);
  EXPECT_NEAR(s.ms, 2200, 30);
}

// Eighth notes at 120 bpm, one every 250 ms, each 150 ms long, until
// 3.4 s, and a last event at 4 s: started at 1,000 ms, the note that begins
// there sounds at once; looping, so does the one on the loop point.
TEST_F(kit_sound_midi, TheNoteThatBeginsAtTheStartPositionSounds) {
  SmfWriter w(0, kDivision);
  w.AddTrack();
  w.Program(0, 0, 0, 79);
  constexpr uint32_t kEighth = kDivision / 2;
  for (uint32_t i = 0; i < 14; ++i) w.Note(0, i * kEighth, kEighth * 3 / 5, 0, 72, 110);
  w.Control(0, 6 * kEighth, 0, 111, 0);  // the loop point at 1.5 s
  w.Control(0, 16 * kEighth, 0, 7, 100);
  List(9, w.Write());
  for (int loop : {0, 1}) {
    SCOPED_TRACE(loop);
    KitMidiPlay(loop, 9, 1000, 0, 0);
    // The note of 1.000 s, not the next one of 1.250 s.
    EXPECT_GT(MaxAbs(Render(120)), 0.01f);
    Render(130);
  }
  // From 3.7 s nothing sounds until the loop.
  KitMidiPlay(1, 9, 3700, 0, 0);
  for (int ms = 0; ms < 1000 && ReadStatus().loops == 0; ms += 10) Render(10);
  ASSERT_EQ(ReadStatus().loops, 1);
  // The note of 1.5 s, not the next one of 1.75 s.
  EXPECT_GT(MaxAbs(Render(120)), 0.01f);
}

TEST_F(kit_sound_midi, TheListAndItsRecords) {
  const std::vector<uint8_t> song = Melody(8);
  List(7, song);
  int32_t info[9] = {-9, -9, -9, -9, -9, -9, -9, -9, -9};
  EXPECT_EQ(KitMidiGetSmfInformation(info, 35, 7), -1);
  EXPECT_EQ(info[0], -9);  // too small: untouched
  ASSERT_EQ(KitMidiGetSmfInformation(info, 36, 7), 0);
  EXPECT_EQ(info[0], 1);                  // format
  EXPECT_EQ(info[1], 3750);               // length: the last note off at 7.5 quarters
  EXPECT_EQ(info[2], 2);                  // tracks
  EXPECT_EQ(info[3], kDivision);          // division
  EXPECT_EQ(info[4], 7 * kDivision + kDivision / 2);
  EXPECT_EQ(info[5], 0);
  EXPECT_EQ(KitMidiGetSmfInformation(info, 36, 99), -1);

  int32_t status[5] = {-9, -9, -9, -9, -9};
  EXPECT_EQ(KitMidiGetPlayerStatus(status, 19), -1);
  EXPECT_EQ(status[0], -9);
  KitMidiPlay(0, 7, 0, 0, 0);
  ASSERT_EQ(KitMidiGetPlayerStatus(status, 20), 0);
  EXPECT_EQ(status[0], 1);
  EXPECT_EQ(status[3], 7);

  // A replaced or deleted key that plays goes on until stopped.
  List(7, Melody(2));
  KitMidiDeleteListItem(7);
  Advance(100);
  EXPECT_EQ(ReadStatus().state, 1);
  EXPECT_EQ(KitMidiGetSmfInformation(info, 36, 7), -1);
  KitMidiPlay(0, 7, 0, 0, 0);  // unlisted: stops, plays nothing
  EXPECT_EQ(ReadStatus().state, 0);
  List(8, song);
  KitMidiClearList();
  EXPECT_EQ(KitMidiGetSmfInformation(info, 36, 8), -1);
}

TEST(kit_sound_midi_off, NoSoundFontGivesOneAndAReason) {
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  ASSERT_EQ(KitInitialize(), 0);
  setenv("VESK_SOUNDFONT", "", 1);
  std::string reason;
  EXPECT_EQ(KitMidiStart(&reason), 1);
  EXPECT_NE(reason.find("VESK_SOUNDFONT"), std::string::npos);
  setenv("VESK_SOUNDFONT", "/nonexistent/none.sf2", 1);
  EXPECT_EQ(KitMidiStart(&reason), 1);
  EXPECT_NE(reason.find("none.sf2"), std::string::npos);
  unsetenv("VESK_SOUNDFONT");
  // The list works without the synthesizer; playing does nothing.
  const std::vector<uint8_t> song = Melody(2);
  EXPECT_EQ(KitMidiAddListFromMemory(song.data(), song.size(), 1, 1), 0);
  EXPECT_EQ(KitMidiPlay(0, 1, 0, 0, 0), -1);
  KitHeadlessResetAll();
}

TEST(kit_sound_midi_off, ADamagedSoundFontTurnsMidiOffAtTheStart) {
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  ASSERT_EQ(KitInitialize(), 0);
  TempGameFolder folder("vesk-damaged-font");
  // Not a SoundFont at all, and a RIFF file of another kind.
  folder.WriteFile("noise.sf2", std::vector<uint8_t>(4096, 0x5A));
  folder.WriteFile("wave.sf2", std::string_view("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20));
  for (const char* name : {"noise.sf2", "wave.sf2"}) {
    SCOPED_TRACE(name);
    setenv("VESK_SOUNDFONT", folder.PathOf(name).c_str(), 1);
    std::string reason;
    EXPECT_EQ(KitMidiStart(&reason), 1);
    EXPECT_NE(reason.find(name), std::string::npos) << reason;
  }
  unsetenv("VESK_SOUNDFONT");
  const std::vector<uint8_t> song = Melody(2);
  EXPECT_EQ(KitMidiAddListFromMemory(song.data(), song.size(), 1, 1), 0);
  EXPECT_EQ(KitMidiPlay(0, 1, 0, 0, 0), -1);
  KitHeadlessResetAll();
}

TEST(kit_sound_midi_order, TheSynthesizerTakesItsPlaceInTheMixAtTheStart) {
  // Its place among the sources does not hang on when the SoundFont has
  // loaded: a sound loaded at once after the start is summed after it.
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  ASSERT_EQ(KitInitialize(), 0);
  size_t before = 0;
  {
    std::lock_guard<std::mutex> hold(KitMixerLock());
    before = KitMixerSourceCount();
  }
  std::string reason;
  ASSERT_EQ(KitMidiStart(&reason), 0) << reason;
  {
    std::lock_guard<std::mutex> hold(KitMixerLock());
    EXPECT_EQ(KitMixerSourceCount(), before + 1);
  }
  KitHeadlessResetAll();
}

// With one CPU to run on, the SoundFont waits for the first presented frame
// or the first play: no loader runs beside start-up, and a song played
// before any frame still sounds. The process must be fresh (the synthesizer
// starts once a process), so the test runs itself again alone.
class kit_sound_midi_one_cpu : public SoundKitTest {};

size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The run alone starts this program again, beside the other tests of its
// ctest part: the folder where the part leaves its verdicts must not reach
// it, or that run would clear them.
TEST_F(kit_sound_midi_one_cpu, TheRunAloneIsNoPartOfTheCallersVerdicts) {
  EXPECT_EQ(std::getenv("VESK_TEST_RESULTS"), nullptr);
}

// Runs the tests the filter selects again, in a process of their own with the
// environment variable mark set to value, and expects them all to pass there.
// For what the kit's synthesizer keeps for the rest of a process once it has
// loaded or started.
void ExpectPassesInAProcessOfItsOwn(const char* mark, const char* value, const char* filter) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv(mark, value, 1);
    execl("/proc/self/exe", "test_kit", filter, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run alone failed: " << status;
}

TEST_F(kit_sound_midi_one_cpu, TheLoadWaitsForTheFirstFrameOrPlayAndThePlaySounds) {
  constexpr const char* kChildMark = "VESK_TEST_MIDI_ONE_CPU";
  if (std::getenv(kChildMark) == nullptr) {
    ExpectPassesInAProcessOfItsOwn(kChildMark, "1", "--gtest_filter=kit_sound_midi_one_cpu.*");
    return;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  int first = 0;
  while (!CPU_ISSET(first, &set)) ++first;
  CPU_ZERO(&set);
  CPU_SET(first, &set);
  ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);

  const size_t threads = ThreadCount();
  std::string reason;
  ASSERT_EQ(KitMidiStart(&reason), 0) << reason;
  EXPECT_EQ(KitMidiStart(), 0);
  EXPECT_EQ(ThreadCount(), threads);  // nothing loads yet
  const std::vector<uint8_t> song = Melody(8);
  ASSERT_EQ(KitMidiAddListFromMemory(song.data(), song.size(), 1, 1), 0);
  EXPECT_EQ(KitMidiPlay(0, 1, 0, 0, 0), 0);  // loads, then plays
  EXPECT_GT(MaxAbs(Render(400)), 0.01f);
  KitPresent();
  EXPECT_EQ(ThreadCount(), threads);  // loaded once, by the play
}

// FluidSynth as each version reports itself (its fluid_version faked), or a
// library that lacks a function. Every FluidSynth 2 plays MIDI, with the
// player's finished state as that version numbers it (2 before 2.2, 3
// after), and a paused song goes on where it paused, also with 2.3.4, which
// ends a player played again after a stop (stood in for below); before
// 2.1.3 a song started at a position may miss a note that begins exactly
// there, which the kit log says once. A library without
// fluid_player_set_tempo (2.0 and 2.1) plays at the songs' own tempo and the
// kit log says so once. FluidSynth 1, or a library without a function the
// player needs, turns MIDI off, the reason naming the version or the
// function and the version needed. The library loads once a process, so
// each case runs the test again alone.
constexpr const char* kHiddenFunctionMark = "VESK_TEST_FLUID_HIDDEN";
constexpr const char* kFakeVersionMark = "VESK_TEST_FLUID_VERSION";

void FakeVersion(int* major, int* minor, int* micro) {
  *major = *minor = *micro = 0;
  std::sscanf(std::getenv(kFakeVersionMark), "%d.%d.%d", major, minor, micro);
}

// FluidSynth 2.3.3 and 2.3.4 end a player that is played again after a stop
// ("The maximum playback duration has been reached. Terminating player!"):
// it stays finished and sends nothing more. The lookup stands in for them
// with the library's own functions, all but such a play passed on.
struct PlayAfterStopEnds {
  decltype(&fluid_player_play) play = nullptr;
  decltype(&fluid_player_stop) stop = nullptr;
  decltype(&delete_fluid_player) remove = nullptr;
  std::set<fluid_player_t*> stopped;
};

PlayAfterStopEnds& TheStandIn() {
  static PlayAfterStopEnds standIn;
  return standIn;
}

int PlayUnlessStopped(fluid_player_t* player) {
  PlayAfterStopEnds& s = TheStandIn();
  return s.stopped.contains(player) ? FLUID_OK : s.play(player);
}

int StopAndRemember(fluid_player_t* player) {
  TheStandIn().stopped.insert(player);
  return TheStandIn().stop(player);
}

void DeleteAndForget(fluid_player_t* player) {
  TheStandIn().stopped.erase(player);
  TheStandIn().remove(player);
}

bool EndsAPlayAfterAStop(const char* version) {
  return version != nullptr && (std::string_view(version) == "2.3.3" || std::string_view(version) == "2.3.4");
}

void* LookUpAllButTheHiddenOne(void* module, const char* name) {
  const char* hidden = std::getenv(kHiddenFunctionMark);
  if (hidden && std::strcmp(name, hidden) == 0) return nullptr;
  const char* version = std::getenv(kFakeVersionMark);
  if (version && std::strcmp(name, "fluid_version") == 0) return reinterpret_cast<void*>(&FakeVersion);
  if (EndsAPlayAfterAStop(version)) {
    PlayAfterStopEnds& s = TheStandIn();
    const std::string_view wanted(name);
    if (wanted == "fluid_player_play") {
      s.play = reinterpret_cast<decltype(s.play)>(dlsym(module, name));
      return s.play ? reinterpret_cast<void*>(&PlayUnlessStopped) : nullptr;
    }
    if (wanted == "fluid_player_stop") {
      s.stop = reinterpret_cast<decltype(s.stop)>(dlsym(module, name));
      return s.stop ? reinterpret_cast<void*>(&StopAndRemember) : nullptr;
    }
    if (wanted == "delete_fluid_player") {
      s.remove = reinterpret_cast<decltype(s.remove)>(dlsym(module, name));
      return s.remove ? reinterpret_cast<void*>(&DeleteAndForget) : nullptr;
    }
  }
  return dlsym(module, name);
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class kit_sound_midi_old_library : public MidiKitTest {};

TEST_F(kit_sound_midi_old_library, EveryFluidSynth2PlaysAndOneTooOldOrLackingAFunctionDoesNot) {
  const char* hidden = std::getenv(kHiddenFunctionMark);
  const char* version = std::getenv(kFakeVersionMark);
  if (hidden == nullptr && version == nullptr) {
    struct Case {
      const char* mark;
      const char* value;
    };
    const Case cases[] = {{kFakeVersionMark, "1.1.11"},
                          {kFakeVersionMark, "2.0.6"},
                          {kFakeVersionMark, "2.1.1"},
                          {kFakeVersionMark, "2.1.2"},
                          {kFakeVersionMark, "2.1.3"},
                          {kFakeVersionMark, "2.2.8"},
                          {kFakeVersionMark, "2.3.4"},
                          {kFakeVersionMark, "2.4.0"},
                          {kHiddenFunctionMark, "fluid_player_set_tempo"},
                          {kHiddenFunctionMark, "fluid_player_seek"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.value);
      ExpectPassesInAProcessOfItsOwn(c.mark, c.value, "--gtest_filter=kit_sound_midi_old_library.*");
    }
    return;
  }
  KitSetFluidSymbolLookup(LookUpAllButTheHiddenOne);
  TempGameFolder folder("vesk-midi-old-library");
  const std::string log = folder.PathOf("vesk-log.txt");
  KitSetLogFilePath(log);
  KitSetLogEnabled(1);
  std::string reason;
  const int started = KitMidiStart(&reason);
  KitMidiStart();
  KitSetLogEnabled(0);
  const std::vector<uint8_t> bytes = folder.ReadFile("vesk-log.txt");
  const std::string text(bytes.begin(), bytes.end());
  const std::string fakedVersion = version != nullptr ? version : "";
  if (fakedVersion.starts_with("1.")) {
    EXPECT_EQ(started, 1);
    EXPECT_NE(reason.find("is FluidSynth 1.1.11"), std::string::npos) << reason;
    EXPECT_NE(reason.find("FluidSynth 2.0 or later"), std::string::npos) << reason;
    return;
  }
  if (hidden != nullptr && std::string_view(hidden) == "fluid_player_seek") {
    EXPECT_EQ(started, 1);
    EXPECT_NE(reason.find("libfluidsynth.so.3 lacks fluid_player_seek"), std::string::npos) << reason;
    EXPECT_NE(reason.find("FluidSynth 2.0 or later"), std::string::npos) << reason;
    return;
  }
  ASSERT_EQ(started, 0) << reason;
  const FluidLibrary* library = KitLoadFluidLibrary(nullptr);
  ASSERT_NE(library, nullptr);
  const std::string missedNote = "may miss a note that begins exactly at a song's start position";
  if (version != nullptr) {
    std::array<int, 3> v{};
    ASSERT_EQ(std::sscanf(version, "%d.%d.%d", &v[0], &v[1], &v[2]), 3);
    constexpr std::array<int, 3> kPlaysTheStartNote = {2, 1, 3};
    constexpr std::array<int, 3> kStoppingState = {2, 2, 0};
    const bool before213 = v < kPlaysTheStartNote;
    EXPECT_EQ(CountOf(text, missedNote), before213 ? 1u : 0u) << text;
    if (before213) {
      EXPECT_NE(text.find("FluidSynth " + fakedVersion + " "), std::string::npos) << text;
    }
    EXPECT_EQ(library->playerDone, v < kStoppingState ? 2 : 3);
    const std::vector<uint8_t> song = Melody(16);
    ASSERT_EQ(KitMidiAddListFromMemory(song.data(), song.size(), 1, 1), 0);
    KitMidiPlay(0, 1, 0, 0, 0);
    EXPECT_GT(MaxAbs(Render(1000)), 0.01f);
    KitMidiStop(0);
    ExpectPauseSilencesAndRestartGoesOn(2, 0, 1000);
    return;
  }
  // The library here is the system's own, which plays a note at the start
  // position.
  EXPECT_EQ(CountOf(text, missedNote), 0u) << text;
  EXPECT_EQ(CountOf(text, "MIDI tempo changes are not available"), 1u) << text;
  EXPECT_NE(text.find("FluidSynth 2.2 or later"), std::string::npos) << text;
  const std::vector<uint8_t> song = Melody(16);
  ASSERT_EQ(KitMidiAddListFromMemory(song.data(), song.size(), 1, 1), 0);
  KitMidiSetMasterTempo(2.0f);
  KitMidiPlay(0, 1, 0, 0, 0);
  EXPECT_GT(MaxAbs(Render(1000)), 0.01f);
  EXPECT_NEAR(ReadStatus().ms, 1000, 60);
  KitMidiSetMasterTempo(0.5f);
  Advance(1000);
  EXPECT_NEAR(ReadStatus().ms, 2000, 60);
}

// Listing needs a running kit, not the synthesizer.
class kit_sound_midi_files : public SoundKitTest {};

TEST_F(kit_sound_midi_files, DamagedFilesAreNotListed) {
  const std::vector<uint8_t> good = Melody(2);
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    for (size_t i = 0; i < bytes.size(); ++i) f[at + i] = bytes[i];
    return f;
  };
  const size_t firstTrack = 14;        // after MThd
  const size_t firstEvent = firstTrack + 8;
  std::vector<uint8_t> truncated = good;
  truncated.resize(good.size() - 3);
  std::vector<uint8_t> noStatus = good;
  noStatus[firstEvent + 1] = 0x40;     // a data byte where the first status should be
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"short header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}},
      {"wrong magic", with(0, {'M', 'T', 'h', 'x'})},
      {"header length 5", with(4, {0, 0, 0, 5})},
      {"header length past the end", with(4, {0x7F, 0, 0, 0})},
      {"format 3", with(8, {0, 3})},
      {"no tracks", with(10, {0, 0})},
      {"division 0", with(12, {0, 0})},
      {"bad SMPTE rate", with(12, {0xE5, 40})},
      {"track past the end", truncated},
      {"data byte without status", noStatus},
      {"five-byte delta", with(firstEvent, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"meta length past the track", with(firstEvent, {0, 0xFF, 0x51, 0x7F})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t info[9] = {};
    EXPECT_EQ(KitMidiAddListFromMemory(c.bytes.data(), c.bytes.size(), 1, 40), -1);
    EXPECT_EQ(KitMidiGetSmfInformation(info, 36, 40), -1);
  }
  // An SMPTE division of 25 frames of 40 ticks: 1,000 ticks a second.
  SmfWriter smpte(0, 0xE728);
  smpte.Note(0, 0, 2500, 0, 60, 100);
  const std::vector<uint8_t> file = smpte.Write();
  ASSERT_EQ(KitMidiAddListFromMemory(file.data(), file.size(), 1, 41), 0);
  int32_t info[9] = {};
  ASSERT_EQ(KitMidiGetSmfInformation(info, 36, 41), 0);
  EXPECT_EQ(info[1], 2500);
  KitMidiClearList();
}

}  // namespace

namespace {

TEST(kit_sound_midi_fonts, TheSoundFontIsFoundByNameInTheUsualFolders) {
  TempGameFolder root("vesk-soundfonts");
  const std::string home = root.PathOf("home");
  // HOME comes back however the test ends.
  struct HomeKept {
    bool had;
    std::string value;
    ~HomeKept() {
      if (had) {
        setenv("HOME", value.c_str(), 1);
      } else {
        unsetenv("HOME");
      }
    }
  };
  const char* savedHome = std::getenv("HOME");
  const HomeKept kept{savedHome != nullptr, savedHome ? savedHome : ""};
  setenv("HOME", home.c_str(), 1);
  // The folders searched, below the root, with the user's below HOME.
  const std::vector<std::string> folders = KitSoundFontFolders(root.Path());
  struct Case {
    const char* what;
    std::vector<std::string> files;  // below the root, created in order
    std::string found;               // below the root, "" for none
  };
  const Case cases[] = {
      {"none at all", {}, ""},
      {"not a known name", {"home/.local/share/soundfonts/piano.sf2", "usr/share/sounds/sf2/piano.sf2"}, ""},
      {"the small font in the user's folder", {"home/.local/share/soundfonts/TimGM6mb.sf2"},
       "home/.local/share/soundfonts/TimGM6mb.sf2"},
      {"the small font in the local folder first", {"usr/local/share/soundfonts/TimGM6mb.sf2"},
       "usr/local/share/soundfonts/TimGM6mb.sf2"},
      {"a larger font wins over the small one", {"usr/local/share/soundfonts/GeneralUser GS.sf2"},
       "usr/local/share/soundfonts/GeneralUser GS.sf2"},
      {"Fedora's and Arch's larger font", {"usr/share/soundfonts/FluidR3_GM.sf2"}, "usr/share/soundfonts/FluidR3_GM.sf2"},
      {"Fedora's and Arch's chosen font", {"usr/share/soundfonts/default.sf2"}, "usr/share/soundfonts/default.sf2"},
      {"Debian's compressed chosen font", {"usr/share/sounds/sf3/default-GM.sf3"},
       "usr/share/sounds/sf3/default-GM.sf3"},
      {"Debian's chosen font first", {"usr/share/sounds/sf2/default-GM.sf2"}, "usr/share/sounds/sf2/default-GM.sf2"},
  };
  // Each case adds its files to those of the cases before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& file : c.files) root.WriteFile(file, std::vector<uint8_t>{'R', 'I', 'F', 'F'});
    EXPECT_EQ(KitFindSoundFont(folders), c.found.empty() ? "" : root.PathOf(c.found));
  }
  EXPECT_EQ(KitFindSoundFont({}), "");
  // Without HOME there is no user's folder; the system's own root is "/".
  unsetenv("HOME");
  const std::vector<std::string> system = KitSoundFontFolders();
  ASSERT_EQ(system.size(), 5u);
  EXPECT_EQ(system[0], "/usr/share/sounds/sf2");
  EXPECT_EQ(system[3], "/usr/local/share/soundfonts");
  EXPECT_EQ(system[4], "");
}

}  // namespace
