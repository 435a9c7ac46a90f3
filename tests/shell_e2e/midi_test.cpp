// The real player without a SoundFont (VESK_SOUNDFONT set but empty) on a
// game that asks for MIDI: one message box on standard error, as one line,
// with the runtime's own text in the game's language and the reason in it,
// the reason on the next line,
// and the game runs to its last frame and writes Game.ini back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "support/subprocess_run.h"
#include "vesk_test_paths.h"

namespace {

constexpr unsigned kTimeoutSeconds = 120;
constexpr const char* kReasonLine = "vesk: MIDI is off: VESK_SOUNDFONT is empty\n";

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

struct MidiOffCase {
  const char* locale;
  // Setting byte 20: the language of the game's messages until the first
  // reset looks at the system's.
  uint8_t messageLanguage;
  // As standard error shows it: one line, the caption in brackets, then
  // the text with each line break made a blank.
  std::string box;
};

void PrintTo(const MidiOffCase& c, std::ostream* out) { *out << c.locale; }

class shell_e2e_midi : public ::testing::TestWithParam<MidiOffCase> {};

TEST_P(shell_e2e_midi, WithoutASoundFontOneBoxAndTheGameRuns) {
  const MidiOffCase& c = GetParam();
  TempGameFolder folder("vesk-e2e-midi");
  StartupGameOptions game;
  game.messageLanguage = c.messageLanguage;
  game.soundTypeRows[0] = {{"BGM/theme.mid"}};
  BuildStartupGame(folder, game, GameFolderForm::kPlain);
  // RunSubprocess unsets empty values: env sets this one empty.
  const SubprocessResult run =
      RunSubprocess("/usr/bin/env", {"VESK_SOUNDFONT=", VESK_PLAYER_E2E}, folder.Path(),
                    {{"VESK_HEADLESS", "1"},
                     {"VESK_FRAMES", "60"},
                     {"LANG", c.locale},
                     {"LC_ALL", ""},
                     {"LC_MESSAGES", ""},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    kTimeoutSeconds);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(CountOf(run.standardError, c.box), 1) << run.standardError;
  EXPECT_EQ(CountOf(run.standardError, kReasonLine), 1) << run.standardError;
  EXPECT_NE(run.standardError.find(c.box + kReasonLine), std::string::npos) << run.standardError;
  // No Windows library is named.
  EXPECT_EQ(run.standardError.find(".dll"), std::string::npos) << run.standardError;
  // No other box: a box on standard error starts a line with its caption.
  EXPECT_EQ(CountOf("\n" + run.standardError, "\n["), 1) << run.standardError;
  EXPECT_NE(ReadWholeFile(folder.PathOf("Game.ini")).find("Start=0"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, shell_e2e_midi,
    ::testing::Values(
        MidiOffCase{"C", 1,
                    "[Initialization failed] The MIDI synthesizer could not be started. "
                    "Reason: VESK_SOUNDFONT is empty Starting without MIDI playback.\n"},
        MidiOffCase{"ja_JP.UTF-8", 0,
                    "[初期化失敗] MIDIシンセサイザーを開始できませんでした。 理由: VESK_SOUNDFONT is empty "
                    "MIDI再生なしで起動します。\n"}),
    [](const ::testing::TestParamInfo<MidiOffCase>& run) { return run.param.messageLanguage == 0 ? "Japanese" : "English"; });

}  // namespace
