// The mixer in the running player: a headless run of the builder's demo
// game with VESK_AUDIO_CAPTURE writes a valid WAV that spans the run, from
// the kit's start to its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "support/subprocess_run.h"
#include "vesk_test_paths.h"

namespace {

constexpr unsigned kTimeoutSeconds = 120;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(shell_e2e_audio_capture, AHeadlessRunWritesItsMix) {
  TempGameFolder folder("vesk-e2e-audio");
  BuildStartupGame(folder, StartupGameOptions{}, GameFolderForm::kPlain);
  const SubprocessResult run = RunSubprocess(VESK_PLAYER_E2E, {}, folder.Path(),
                                             {{"VESK_HEADLESS", "1"},
                                              {"VESK_FRAMES", "120"},
                                              {"VESK_AUDIO_CAPTURE", folder.PathOf("capture.wav")}},
                                             kTimeoutSeconds);
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const std::vector<uint8_t> wav = folder.ReadFile("capture.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(Le32(wav, 24), 48000u);
  const uint32_t dataBytes = Le32(wav, 40);
  EXPECT_EQ(dataBytes, wav.size() - 44);
  // 120 frames at 60 a second, and the waits the player itself makes on
  // the kit clock: eleven of 16 ms while it starts and 100 ms before the
  // kit ends (the pumps' and clock reads' microseconds add a frame at most).
  const double seconds = dataBytes / 4.0 / 48000.0;
  const double expected = 2.0 + 11 * 0.016 + 0.1;
  EXPECT_GE(seconds, expected - 1.0 / 60);
  EXPECT_LE(seconds, expected + 2.0 / 60);
}

}  // namespace
