// A MIDI BGM after a tempo change, as a player hears it: the real player,
// headless, runs a game whose auto-run common event plays BGM row 0 (a MIDI
// song of 8 s), stores 120 into the BGM tempo system value, reads the BGM
// length, asks for BGM row 0 again at 1,000 ms and, a second later, reads
// the BGM position. The song sounds on after the request, its length is
// read as 8,000 ms, and the position shows it went on from 1,000 ms at
// 120 %.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/game_folder_builder.h"
#include "builder/smf_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "interpreter/variable_ids.h"
#include "support/capture_wav.h"
#include "support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_dump/variables_dump.h"
#include "vesk_test_paths.h"

namespace {

constexpr unsigned kTimeoutSeconds = 180;
constexpr int kMixRate = 48000;
constexpr double kFrameSeconds = 0.016651;
constexpr const char* kDumpName = "vars.bin";
constexpr int kRunFrames = 240;
constexpr int kBeforeTempo = 30;
constexpr int kBeforeReplay = 30;
constexpr int kAfterReplay = 60;
constexpr int32_t kReplayMs = 1000;
constexpr int32_t kSongMs = 8000;
constexpr int kTempoPercent = 120;
constexpr double kSilentRms = 0.002;
// Normal variables: 99 marks the event done, 1 takes the length, 2 the
// position.
constexpr int32_t kDoneVariable = 2'000'099;
constexpr int32_t kLengthVariable = 2'000'001;
constexpr int32_t kPositionVariable = 2'000'002;
constexpr int32_t kBgmTempoValue = 9'000'096;
constexpr int32_t kVariableOperation = 121;
// Variable operation + (124), game figures: 3 the BGM position, 5 its length.
constexpr int32_t kGameFigures = 3 << 12;
constexpr int32_t kBgmPosition = 3;
constexpr int32_t kBgmLength = 5;

// Sixteen quarter notes at 120 bpm, each held to the next: 8 s of sound.
std::vector<uint8_t> Song() {
  constexpr int kDivision = 480;
  SmfWriter writer(0, kDivision);
  writer.AddTrack();
  for (int i = 0; i < 16; ++i) writer.Note(0, static_cast<uint32_t>(i * kDivision), kDivision, 0, 60 + i % 5, 110);
  return writer.Write();
}

void WriteGame(const TempGameFolder& folder) {
  StartupGameOptions options;
  // Normal variables and one spare set: the store sizes its sets only when
  // the System DB has more than 15 types.
  options.variableSetSizes = {100, 1};
  options.soundTypeRows = {{{{"BGM/song.mid"}}, {}, {}}};
  GameFolderContent game = StartupGameContent(options);
  SoundLine replay;
  replay.kind = 0;
  replay.row = 0;
  replay.startMs = kReplayMs;
  CommonEventEntry event = game.commonEvents->events.front();
  event.record.name = "Tempo";
  event.record.startCondition = (kCompareEqual << 4) | 1;  // auto-run while variable 99 is 0
  event.record.conditionVariable = kDoneVariable;
  event.record.conditionValue = 0;
  event.record.lines = EventScript()
                           .Command(kVariableOperation, {kDoneVariable, 1, 0, 0})
                           .PlaySound(0, 0)
                           .Wait(kBeforeTempo)
                           .Command(kVariableOperation, {kBgmTempoValue, kTempoPercent, 0, 0})
                           .VariablePlus(kLengthVariable, kGameFigures, kBgmLength)
                           .Wait(kBeforeReplay)
                           .Sound(replay)
                           .Wait(kAfterReplay)
                           .VariablePlus(kPositionVariable, kGameFigures, kBgmPosition)
                           .Lines();
  game.commonEvents->events = {event};
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
  folder.WriteFile("Data/BGM/song.mid", Song());
}

double Rms(const std::vector<float>& mix, size_t from, size_t to) {
  double energy = 0;
  for (size_t i = from; i < to; ++i) energy += static_cast<double>(mix[i]) * static_cast<double>(mix[i]);
  return std::sqrt(energy / static_cast<double>(to - from));
}

TEST(shell_e2e_midi_tempo, TheSameMidiBgmAtAPositionAfterATempoChangePlaysOnAtThatTempo) {
  TempGameFolder folder("vesk-e2e-midi-tempo");
  WriteGame(folder);
  auto environment = HeadlessPlayerEnvironment(kRunFrames, "", kDumpName);
  environment.emplace_back("VESK_AUDIO_CAPTURE", folder.PathOf("capture.wav"));
  const SubprocessResult run = RunSubprocess(VESK_PLAYER_E2E, {}, folder.Path(), environment, kTimeoutSeconds);
  ASSERT_TRUE(run.exited) << run.standardError;
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("Game_ErrorLog.txt")));

  std::string dump;
  std::string err;
  ASSERT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, dump, err), 0) << err;
  const std::map<int32_t, int32_t> variables = NormalVariablesOfDumpText(dump);
  auto normal = [&](int32_t id) {
    const auto it = variables.find(id - NormalVariableIds.first);
    return it == variables.end() ? 0 : it->second;
  };
  EXPECT_EQ(normal(kDoneVariable), 1) << dump;
  EXPECT_EQ(normal(kLengthVariable), kSongMs) << dump;
  // A second on from 1,000 ms at 120 %: 1,200 ms of the song further.
  const double expected = kReplayMs + kTempoPercent / 100.0 * kAfterReplay * kFrameSeconds * 1000;
  EXPECT_NEAR(normal(kPositionVariable), expected, 100) << dump;

  // From the replay (the frames before it and a tenth of a second) to the
  // run's last frames, the song sounds.
  const std::vector<float> mix = ReadCapture(folder);
  size_t first = 0;
  while (first < mix.size() && std::fabs(mix[first]) < 0.01f) ++first;
  ASSERT_LT(first, mix.size());
  const auto at = [&](double seconds) { return first + static_cast<size_t>(seconds * kMixRate); };
  const size_t from = at((kBeforeTempo + kBeforeReplay + 2) * kFrameSeconds + 0.1);
  const size_t to = at((kRunFrames - 20) * kFrameSeconds);
  ASSERT_LT(from, to);
  ASSERT_LE(to, mix.size());
  constexpr double kStretch = 0.25;
  for (size_t begin = from; begin + static_cast<size_t>(kStretch * kMixRate) <= to;
       begin += static_cast<size_t>(kStretch * kMixRate)) {
    EXPECT_GT(Rms(mix, begin, begin + static_cast<size_t>(kStretch * kMixRate)), kSilentRms)
        << "silent at " << static_cast<double>(begin - first) / kMixRate << " s after the song began";
  }
}

}  // namespace
