// The demo game played through by the real player, headless, from the
// scripted input the demo tool writes: title, New game, the talk with its
// answer, the save at the crystal, the chest, the door into the cave and
// the way out, back to the title and Quit; then a second run picks
// Continue and stands where the save left it with the same variables;
// then the save is damaged and Continue reports it, renames it and keeps
// the other slot.
// What a whole run shows is checked here (exit code, no error log, the
// dumped variables, the save files, the mixed sound with its loop point);
// the frame-by-frame facts are the child runs' of the same playthrough.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builder/demo_game_builder.h"
#include "builder/demo_music.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "interpreter/variable_ids.h"
#include "support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_dump/variables_dump.h"
#include "vesk_test_paths.h"

namespace {

constexpr unsigned kTimeoutSeconds = 120;
constexpr const char* kGameSave = "Save/SaveData02.sav";
constexpr const char* kCounterSave = "Save/SaveData01.sav";
constexpr const char* kBrokenSave = "Save/SaveData02.sav.broken";

// The title and town tune: each part carries its own pedal tone, so the
// intro's sounds once, the loop body's repeats and the tail's after the
// loop's end never sounds.
constexpr double kIntroHz = kDemoTownIntroPedalHz;
constexpr double kBodyHz = kDemoTownBodyPedalHz;
constexpr double kTailHz = kDemoTownTailPedalHz;
constexpr int kCaptureRate = 48000;
constexpr int kWavHeader = 44;

struct PlayedRun {
  SubprocessResult run;
  std::string errorLog;
  std::map<int32_t, int32_t> variables;  // normal variables but 0
  std::string dump;
};

PlayedRun Play(const TempGameFolder& folder, const std::string& input, int frames, const std::string& dumpName,
               const std::string& audio = "") {
  PlayedRun played;
  auto environment = HeadlessPlayerEnvironment(frames, folder.PathOf(input), dumpName);
  if (!audio.empty()) environment.emplace_back("VESK_AUDIO_CAPTURE", folder.PathOf(audio));
  played.run = RunSubprocess(VESK_PLAYER, {}, folder.Path(), environment, kTimeoutSeconds);
  played.errorLog = ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
  std::string err;
  if (RunVeskDump({"--variables", folder.PathOf(dumpName), folder.Path()}, played.dump, err) == 0) {
    played.variables = NormalVariablesOfDumpText(played.dump);
  }
  return played;
}

int32_t Normal(const PlayedRun& played, int32_t id) {
  const auto it = played.variables.find(id - NormalVariableIds.first);
  return it == played.variables.end() ? 0 : it->second;
}

// The amplitude of one frequency in a stretch of samples (Goertzel over
// a Hann window, so the music's other notes do not leak into it).
double Amplitude(const std::vector<int16_t>& samples, size_t from, size_t count, double hz) {
  const double w = 2.0 * M_PI * hz / kCaptureRate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0;
  double s2 = 0;
  double weights = 0;
  for (size_t i = from; i < from + count; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i - from) / static_cast<double>(count));
    weights += hann;
    const double s0 = samples[i] * hann + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / weights;
}

// The left channel of a 16-bit stereo capture.
std::vector<int16_t> LeftChannel(const std::string& wav) {
  std::vector<int16_t> left;
  for (size_t i = kWavHeader; i + 3 < wav.size(); i += 4) {
    left.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | (static_cast<uint8_t>(wav[i + 1]) << 8)));
  }
  return left;
}

TEST(e2e_demo_playthrough, NewGameSavesAndContinueStandsWhereTheSaveLeftIt) {
  TempGameFolder folder("vesk-e2e-playthrough");
  const SubprocessResult written =
      RunSubprocess(VESK_DEMO_GAME,
                    {folder.Path(), "--playthrough-input", folder.PathOf("new.txt"), "--continue-input",
                     folder.PathOf("continue.txt")},
                    folder.Path(), {}, 60);
  ASSERT_EQ(written.exitCode, 0) << written.standardError;

  // Title -> New game -> the talk, answered "take it" -> the crystal saves
  // -> the chest -> the cave and out again -> F12 -> the title again ->
  // Quit, before the frames end.
  const PlayedRun played = Play(folder, "new.txt", kDemoPlayFrames, "new.bin", "new.wav");
  ASSERT_TRUE(played.run.exited) << played.run.standardError;
  EXPECT_EQ(played.run.exitCode, 0) << played.run.standardError;
  EXPECT_FALSE(SanitizerReported(played.run.standardError)) << played.run.standardError;
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("Game_ErrorLog.txt"))) << played.errorLog;
  ASSERT_FALSE(played.variables.empty()) << played.dump;
  EXPECT_EQ(Normal(played, kDemoTitleChoiceVariable), 3) << "Quit";
  const std::vector<uint8_t> save = folder.ReadFile(kGameSave);
  ASSERT_FALSE(save.empty()) << "the crystal saved to slot " << kDemoGameSlot;

  // The title's tune plays at a normal level: its RMS over the second
  // before New game lies between -16 and -12 dBFS.
  const std::vector<int16_t> left = LeftChannel(ReadWholeFile(folder.PathOf("new.wav")));
  const size_t titleFrom = static_cast<size_t>(kDemoPlayNewGamePresent - 60) * kCaptureRate / 60;
  const size_t titleTo = static_cast<size_t>(kDemoPlayNewGamePresent) * kCaptureRate / 60;
  ASSERT_GT(left.size(), titleTo) << "the capture is too short";
  double titleEnergy = 0;
  for (size_t i = titleFrom; i < titleTo; ++i) titleEnergy += static_cast<double>(left[i]) * left[i];
  const double titleDb = 20.0 * std::log10(std::sqrt(titleEnergy / static_cast<double>(titleTo - titleFrom)) / 32768.0);
  EXPECT_GE(titleDb, -16.0);
  EXPECT_LE(titleDb, -12.0);

  // The mix over the town (from New game to the door, in half seconds):
  // never silent; the loop body sounds, the intro is over and the tail
  // after the loop's end never comes.
  const size_t half = kCaptureRate / 2;
  const size_t mapStart = static_cast<size_t>(kDemoPlayNewGamePresent) * kCaptureRate / 60;
  const size_t mapEnd = static_cast<size_t>(kDemoPlayDoorPresent) * kCaptureRate / 60;
  ASSERT_GT(left.size(), mapEnd) << "the capture is too short";
  for (size_t at = mapStart; at + half <= mapEnd; at += half) {
    double energy = 0;
    for (size_t i = at; i < at + half; ++i) energy += static_cast<double>(left[i]) * left[i];
    const double seconds = static_cast<double>(at) / kCaptureRate;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(half)), 100.0) << "silent at " << seconds << " s";
    const double body = Amplitude(left, at, half, kBodyHz);
    EXPECT_GT(body, 100.0) << "no loop body at " << seconds << " s";
    EXPECT_LT(Amplitude(left, at, half, kTailHz) * 50, body) << "the tail sounds at " << seconds << " s";
    EXPECT_LT(Amplitude(left, at, half, kIntroHz) * 50, body) << "the intro again at " << seconds << " s";
  }

  // Title -> Continue: the saved game, where the crystal left it.
  const PlayedRun continued = Play(folder, "continue.txt", kDemoPlayContinueFrames, "continue.bin");
  ASSERT_TRUE(continued.run.exited) << continued.run.standardError;
  EXPECT_EQ(continued.run.exitCode, 0) << continued.run.standardError;
  EXPECT_FALSE(SanitizerReported(continued.run.standardError)) << continued.run.standardError;
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("Game_ErrorLog.txt"))) << continued.errorLog;
  EXPECT_EQ(Normal(continued, kDemoTitleChoiceVariable), 1) << "the saved game's New game";
  EXPECT_EQ(Normal(continued, kDemoSwordVariable), 1) << "the answer: take it";
  EXPECT_EQ(Normal(continued, kDemoMapVariable), 0) << "the town";
  EXPECT_EQ(Normal(continued, kDemoPlayerXVariable), kDemoSavePointX);
  EXPECT_EQ(Normal(continued, kDemoPlayerYVariable), kDemoSavePointY + 1) << "in front of the crystal";
  EXPECT_NE(continued.dump.find("self map=0 event=" + std::to_string(kDemoTalkerId) + " slots=[1"),
            std::string::npos)
      << "the talker on its second page\n"
      << continued.dump;
  EXPECT_EQ(folder.ReadFile(kGameSave), save) << "Continue does not write the game's slot";

  // The game's save damaged: Continue reports it, the file keeps its bytes
  // under the name .broken, and the start counter's slot stays a save.
  std::vector<uint8_t> damaged = save;
  damaged.resize(damaged.size() / 2);
  folder.WriteFile(kGameSave, damaged);
  const PlayedRun broken = Play(folder, "continue.txt", kDemoPlayContinueFrames, "broken.bin");
  ASSERT_TRUE(broken.run.exited) << broken.run.standardError;
  EXPECT_EQ(broken.run.exitCode, 0) << broken.run.standardError;
  EXPECT_FALSE(SanitizerReported(broken.run.standardError)) << broken.run.standardError;
  EXPECT_NE(broken.errorLog.find("SaveData02.sav"), std::string::npos) << broken.errorLog;
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf(kGameSave)));
  EXPECT_EQ(folder.ReadFile(kBrokenSave), damaged);
  EXPECT_FALSE(folder.ReadFile(kCounterSave).empty());
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf(std::string(kCounterSave) + ".broken")));
}

}  // namespace
