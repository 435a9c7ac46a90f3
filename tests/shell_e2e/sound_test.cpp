// Games are heard: the real player, headless, runs 600 frames of a builder
// game whose auto-run common event plays BGM row 0 with the sound command,
// waits 60 frames, plays SE row 0 (a burst of noise, or of a 3 kHz tone)
// and then an SE by file name with a delay of 30. The captured mix shows
// the BGM's loop point honoured (its 1,000 Hz intro once, its 300 Hz body
// over and over, never the 2,000 Hz tail past the loop end) and the bursts
// where the delays put them, for an Ogg Vorbis BGM with a PCM WAV SE and
// for an MP3 BGM with an ADPCM WAV SE, each at its pitch. With BGM row 1, a MIDI song, the mix is not silent; without a
// SoundFont the song is silent and the game runs on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "builder/encoded_sound_writer.h"
#include "builder/event_script.h"
#include "builder/game_folder_builder.h"
#include "builder/ogg_sound_writer.h"
#include "builder/smf_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "builder/wav_writer.h"
#include "support/capture_wav.h"
#include "support/subprocess_run.h"
#include "vesk_test_paths.h"

namespace {

constexpr unsigned kTimeoutSeconds = 180;
constexpr int kMixRate = 48000;
// The frame loop's pace on the virtual clock.
constexpr double kFrameSeconds = 0.016651;
constexpr int kWaitFrames = 60;
constexpr int kByNameDelay = 30;
// The BGM: an intro, a loop body and a tail past the loop end.
constexpr int kToneRate = 44100;
constexpr double kIntroHz = 1000.0;
constexpr double kBodyHz = 300.0;
constexpr double kTailHz = 2000.0;
constexpr int kIntroFrames = kToneRate / 2;
constexpr int kBodyFrames = kToneRate;
constexpr int kTailFrames = kToneRate / 2;
// Analysis windows of 20 ms: 6 periods of the body, bins 50 Hz apart.
constexpr int kWindow = kMixRate / 50;
constexpr double kSilentRms = 0.002;
// Normal variable 99 marks the event done.
constexpr int32_t kDoneVariable = 2'000'099;
constexpr int32_t kVariableOperation = 121;

std::vector<int16_t> Noise(int frames) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  uint32_t state = 12345;
  for (int16_t& s : samples) {
    state = state * 1664525u + 1013904223u;
    s = static_cast<int16_t>(static_cast<int32_t>(state >> 16) - 32768);
  }
  return samples;
}

std::vector<int16_t> ThemeTune() {
  std::vector<int16_t> tune = MakeSineWave(kIntroFrames, 1, kToneRate, kIntroHz, 12000);
  for (const auto& [frames, hz] : {std::pair{kBodyFrames, kBodyHz}, std::pair{kTailFrames, kTailHz}}) {
    const std::vector<int16_t> part = MakeSineWave(frames, 1, kToneRate, hz, 12000);
    tune.insert(tune.end(), part.begin(), part.end());
  }
  return tune;
}

std::vector<uint8_t> ThemeOgg() {
  return WriteOggVorbis(ThemeTune(), 1, kToneRate,
                        {"LOOPSTART=" + std::to_string(kIntroFrames), "LOOPLENGTH=" + std::to_string(kBodyFrames)});
}

// The same tune as MP3, its loop in ID3v2 tags.
std::vector<uint8_t> ThemeMp3() {
  EncodedSoundOptions options;
  options.kind = EncodedSoundKind::kMp3;
  options.tags = {{"LOOPSTART", std::to_string(kIntroFrames)}, {"LOOPLENGTH", std::to_string(kBodyFrames)}};
  return WriteEncodedSound(ThemeTune(), 1, kToneRate, options);
}

// SE row 0 of the second form: a tenth of a second of a 3 kHz tone as
// Microsoft ADPCM at 22,050 Hz.
constexpr double kChimeHz = 3000.0;
constexpr int kChimeRate = 22050;
std::vector<uint8_t> ChimeAdpcm() {
  EncodedSoundOptions options;
  options.kind = EncodedSoundKind::kWavAdpcmMs;
  return WriteEncodedSound(MakeSineWave(kChimeRate / 10, 1, kChimeRate, kChimeHz, 20000), 1, kChimeRate, options);
}

// The two forms of the game's BGM and SE row 0.
enum class SoundForm { kOggAndPcm, kMp3AndAdpcm };

std::vector<uint8_t> ThemeMidi() {
  constexpr int kDivision = 480;
  SmfWriter writer(0, kDivision);
  writer.AddTrack();
  for (int i = 0; i < 16; ++i) writer.Note(0, static_cast<uint32_t>(i * kDivision), kDivision, 0, 60 + i % 5, 110);
  return writer.Write();
}

void WriteSoundGame(const TempGameFolder& folder, int bgmRow, SoundForm form = SoundForm::kOggAndPcm) {
  const bool encoded = form == SoundForm::kMp3AndAdpcm;
  StartupGameOptions options;
  // Normal variables and one spare set: the store sizes its sets only when
  // the System DB has more than 15 types.
  options.variableSetSizes = {100, 1};
  options.soundTypeRows = {
      {{{encoded ? "BGM/theme.mp3" : "BGM/theme.ogg", 0, 0, 0}, {"BGM/theme.mid"}}, {}, {{"SE/noise.wav"}}}};
  GameFolderContent game = StartupGameContent(options);
  SoundLine byName;
  byName.kind = 2;
  byName.source = 2;
  byName.fade = kByNameDelay;
  byName.fileName = "SE/burst.wav";
  CommonEventEntry event = game.commonEvents->events.front();
  event.record.name = "Sound";
  event.record.startCondition = (kCompareEqual << 4) | 1;  // auto-run while variable 99 is 0
  event.record.conditionVariable = kDoneVariable;
  event.record.conditionValue = 0;
  event.record.lines = EventScript()
                           // Variable 99 = 1 + 0: the event runs once.
                           .Command(kVariableOperation, {kDoneVariable, 1, 0, 0})
                           .PlaySound(0, bgmRow)
                           .Wait(kWaitFrames)
                           .PlaySound(2, 0)
                           .Sound(byName)
                           .Lines();
  game.commonEvents->events = {event};
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
  if (encoded) {
    folder.WriteFile("Data/BGM/theme.mp3", ThemeMp3());
  } else {
    folder.WriteFile("Data/BGM/theme.ogg", ThemeOgg());
  }
  folder.WriteFile("Data/BGM/theme.mid", ThemeMidi());
  const WavWriter wav(1, kMixRate, WavSampleFormat::kSigned16);
  folder.WriteFile("Data/SE/noise.wav", encoded ? ChimeAdpcm() : wav.Write(Noise(kMixRate / 10)));
  folder.WriteFile("Data/SE/burst.wav", wav.Write(Noise(kMixRate / 10)));
}

SubprocessResult RunPlayer(const TempGameFolder& folder, bool withSoundFont) {
  std::vector<std::pair<std::string, std::string>> environment = {
      {"VESK_HEADLESS", "1"}, {"VESK_FRAMES", "600"}, {"VESK_AUDIO_CAPTURE", folder.PathOf("capture.wav")}};
  if (withSoundFont) return RunSubprocess(VESK_PLAYER_E2E, {}, folder.Path(), environment, kTimeoutSeconds);
  // RunSubprocess unsets empty values: env sets this one empty.
  environment.emplace_back("LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp");
  return RunSubprocess("/usr/bin/env", {"VESK_SOUNDFONT=", VESK_PLAYER_E2E}, folder.Path(), environment,
                       kTimeoutSeconds);
}

// The mix of a run that must end well and report no error (empty when the
// run failed).
std::vector<float> PlayAndCapture(const TempGameFolder& folder, bool withSoundFont) {
  const SubprocessResult run = RunPlayer(folder, withSoundFont);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("Game_ErrorLog.txt")));
  if (!run.exited || run.exitCode != 0) return {};
  return ReadCapture(folder);
}

// One analysis window: its loudness and its power at the three tones.
struct Window {
  double rms = 0;
  double intro = 0;
  double body = 0;
  double tail = 0;
};

double Goertzel(const float* x, int n, double hz) {
  const double k = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kMixRate);
  double s1 = 0, s2 = 0;
  for (int i = 0; i < n; ++i) {
    const double s = static_cast<double>(x[i]) + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // Normalised so that a full-scale sine gives about its mean square.
  return (s1 * s1 + s2 * s2 - k * s1 * s2) * 2.0 / (static_cast<double>(n) * n);
}

std::vector<Window> Analyse(const std::vector<float>& mix) {
  std::vector<Window> windows;
  for (size_t at = 0; at + kWindow <= mix.size(); at += kWindow) {
    const float* x = mix.data() + at;
    Window w;
    double energy = 0;
    for (int i = 0; i < kWindow; ++i) energy += static_cast<double>(x[i]) * static_cast<double>(x[i]);
    w.rms = std::sqrt(energy / kWindow);
    w.intro = Goertzel(x, kWindow, kIntroHz);
    w.body = Goertzel(x, kWindow, kBodyHz);
    w.tail = Goertzel(x, kWindow, kTailHz);
    windows.push_back(w);
  }
  return windows;
}

// The sample where each burst of noise begins: the first 2 ms block whose
// high-frequency energy (of the first difference) is far above what the
// tones make, after a quiet stretch.
std::vector<size_t> BurstOnsets(const std::vector<float>& mix) {
  constexpr int kBlock = kMixRate / 500;
  constexpr double kNoisy = 0.01;
  constexpr int kQuietBlocksBetween = 20;
  std::vector<size_t> onsets;
  int quiet = kQuietBlocksBetween;
  for (size_t at = 1; at + kBlock <= mix.size(); at += kBlock) {
    double energy = 0;
    for (int i = 0; i < kBlock; ++i) {
      const double d = static_cast<double>(mix[at + i]) - static_cast<double>(mix[at + i - 1]);
      energy += d * d;
    }
    if (energy / kBlock > kNoisy) {
      if (quiet >= kQuietBlocksBetween) onsets.push_back(at);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return onsets;
}

double Seconds(size_t sample) { return static_cast<double>(sample) / kMixRate; }

class shell_e2e_sound_forms : public ::testing::TestWithParam<SoundForm> {};

TEST_P(shell_e2e_sound_forms, TheBgmLoopsAtItsTagsAndTheSesStartWhenTheirDelaysSay) {
  TempGameFolder folder("vesk-e2e-sound");
  WriteSoundGame(folder, 0, GetParam());
  const std::vector<float> mix = PlayAndCapture(folder, true);
  const std::vector<Window> windows = Analyse(mix);
  ASSERT_GT(windows.size(), 400u);

  // The BGM sounds from its first audible window to the end of the run.
  size_t first = 0;
  while (first < windows.size() && windows[first].rms < kSilentRms) ++first;
  ASSERT_LT(first, windows.size());
  // Frame 5 of the run comes after start-up's own waits (eleven of 16 ms).
  EXPECT_LT(first * kWindow, static_cast<size_t>((0.176 + 5 * kFrameSeconds) * kMixRate));
  const size_t runEnd = first + static_cast<size_t>(590 * kFrameSeconds * kMixRate / kWindow);
  ASSERT_LT(runEnd, windows.size());
  size_t introWindows = 0;
  size_t lastIntro = first;
  size_t bodyWindows = 0;
  for (size_t i = first; i < runEnd; ++i) {
    const Window& w = windows[i];
    EXPECT_GT(w.rms, kSilentRms) << "silent at " << Seconds(i * kWindow) << " s";
    // Never the tail past the loop end.
    EXPECT_LT(w.tail, 0.05 * w.rms * w.rms) << "the tail at " << Seconds(i * kWindow) << " s";
    if (w.intro > 0.5 * w.rms * w.rms) {
      ++introWindows;
      lastIntro = i;
    }
    if (w.body > 0.5 * w.rms * w.rms) ++bodyWindows;
  }
  // The intro: half a second, once, at the start.
  EXPECT_NEAR(static_cast<double>(introWindows), 25.0, 3.0);
  EXPECT_LT(Seconds((lastIntro - first) * kWindow), 0.6);
  // The body fills nearly all the rest: it loops, eight times and more.
  EXPECT_GT(static_cast<double>(bodyWindows), 0.9 * static_cast<double>(runEnd - first - introWindows));

  // SE row 0 sounds in the frame the wait of 60 frames ends (the wait
  // counts the frame of its own line), 60 frames after the BGM's request,
  // which became audible a frame later, when its fade of 0 ended; the SE by
  // name 30 frames after that.
  const std::vector<size_t> bursts = BurstOnsets(mix);
  ASSERT_EQ(bursts.size(), 2u);
  size_t bgm = 0;
  while (bgm < mix.size() && std::fabs(mix[bgm]) < 0.01f) ++bgm;
  EXPECT_NEAR(Seconds(bursts[0] - bgm), (kWaitFrames - 1) * kFrameSeconds, kFrameSeconds);
  EXPECT_NEAR(Seconds(bursts[1] - bursts[0]), kByNameDelay * kFrameSeconds, kFrameSeconds);
  if (GetParam() == SoundForm::kMp3AndAdpcm) {
    // The ADPCM SE at its own pitch: 3 kHz rules its first 20 ms, not the
    // octaves a wrong rate would give.
    const float* x = mix.data() + bursts[0] + kMixRate / 500;
    const double chime = Goertzel(x, kWindow, kChimeHz);
    EXPECT_GT(chime, 10 * Goertzel(x, kWindow, kChimeHz * 2));
    EXPECT_GT(chime, 10 * Goertzel(x, kWindow, kChimeHz / 2));
    EXPECT_GT(chime, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, shell_e2e_sound_forms,
                         ::testing::Values(SoundForm::kOggAndPcm, SoundForm::kMp3AndAdpcm),
                         [](const ::testing::TestParamInfo<SoundForm>& form) {
                           return form.param == SoundForm::kOggAndPcm ? "OggBgmPcmSe" : "Mp3BgmAdpcmSe";
                         });

// The MIDI song plays until the first burst; without a SoundFont the same
// stretch is silent, and the game goes on to its SEs and its last frame.
TEST(shell_e2e_sound, AMidiBgmSoundsUnlessTheSynthesizerIsOff) {
  for (const bool soundFont : {true, false}) {
    SCOPED_TRACE(soundFont ? "with a SoundFont" : "VESK_SOUNDFONT empty");
    TempGameFolder folder("vesk-e2e-sound-midi");
    WriteSoundGame(folder, 1);
    const std::vector<float> mix = PlayAndCapture(folder, soundFont);
    const std::vector<size_t> bursts = BurstOnsets(mix);
    ASSERT_EQ(bursts.size(), 2u);
    // From a quarter second after the request to just before the first
    // burst (whose first samples may fall in the block before its onset).
    const size_t to = bursts[0] - kMixRate / 100;
    const size_t from = bursts[0] - static_cast<size_t>((kWaitFrames - 15) * kFrameSeconds * kMixRate);
    double energy = 0;
    for (size_t i = from; i < to; ++i) energy += static_cast<double>(mix[i]) * static_cast<double>(mix[i]);
    const double rms = std::sqrt(energy / static_cast<double>(to - from));
    if (soundFont) {
      EXPECT_GT(rms, kSilentRms);
    } else {
      EXPECT_LT(rms, 1e-4);
    }
  }
}

}  // namespace
