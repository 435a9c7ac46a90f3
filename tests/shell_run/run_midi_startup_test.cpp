// MIDI in the running player, one process per run: a game whose Game.dat
// asks for MIDI starts the kit's synthesizer and opens its device (-1, or
// -1100 with setting byte 6), the first sound request lists the MIDI BGM
// row, and shutdown clears the list; without a SoundFont one box and MIDI
// off; a game that does not ask loads nothing and keeps MIDI enabled.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "builder/smf_writer.h"
#include "kit/headless/kit_headless.h"
#include "runtime/start_up_globals.h"
#include "sound/midi_player_binding.h"
#include "support/game_folders.h"
#include "support/player_child.h"

namespace {

constexpr int kFrames = 10;

std::vector<uint8_t> ThemeSong() {
  SmfWriter writer(0, 480);
  writer.AddTrack();
  writer.Note(0, 0, 480, 0, 64, 100);
  return writer.Write();
}

struct MidiRun {
  const char* name;
  uint8_t useMidi;
  uint8_t midiDevice;
  const char* soundFont;  // null: the installed one
  // What the run shows.
  int boxes;
  const char* enabled;
  const char* module;
  // Every MIDI call of the run, in order.
  std::vector<std::string> midiCalls;
};

void PrintTo(const MidiRun& run, std::ostream* out) { *out << run.name; }

class MidiStartup : public ::testing::TestWithParam<MidiRun> {};

TEST_P(MidiStartup, StartsTheSynthesizerOrRunsWithoutMidi) {
  const MidiRun& c = GetParam();
  TempGameFolder folder("vesk-midi-startup");
  StartupGameOptions game;
  game.useMidi = c.useMidi;
  game.midiDevice = c.midiDevice;
  game.soundTypeRows[0] = {{"BGM/theme.mid"}, {"BGM/field.ogg"}};
  // An English game: the box's language follows Game.dat at that point.
  game.messageLanguage = 1;
  BuildStartupGame(folder, game, GameFolderForm::kPlain);
  folder.WriteFile("Data/BGM/theme.mid", ThemeSong());

  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kFrames)}, {"LC_ALL", "C"}};
  if (c.soundFont != nullptr) options.environment.emplace_back("VESK_SOUNDFONT", c.soundFont);
  options.beforeRun = [](ChildFacts&) { KitHeadlessSetAudioTrace(true); };
  options.atEnd = [](ChildFacts& facts) {
    std::string calls;
    for (const std::string& line : KitHeadlessTakeAudioTrace()) {
      if (line.starts_with("KitMidi")) calls += line + "\n";
    }
    facts["midiCalls"] = calls;
    facts["enabled"] = std::to_string(gMidiEnabled);
    facts["module"] = gMidiLibraryModule != nullptr ? "set" : "null";
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  ASSERT_EQ(static_cast<int>(run.boxes.size()), c.boxes);
  if (c.boxes == 1) {
    EXPECT_EQ(run.boxes[0].caption, "Initialization failed");
    // The runtime's own words, the reason on its own line.
    EXPECT_EQ(run.boxes[0].text,
              "The MIDI synthesizer could not be started.\r\nReason: VESK_SOUNDFONT is empty\r\n"
              "Starting without MIDI playback.");
    EXPECT_EQ(run.boxes[0].buttons, PlatformMessageButtons::kOkCancel);
  }
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["enabled"], c.enabled);
  EXPECT_EQ(facts["module"], c.module);
  std::string expected;
  for (const std::string& call : c.midiCalls) expected += call + "\n";
  EXPECT_EQ(facts["midiCalls"], expected);
}

INSTANTIATE_TEST_SUITE_P(
    shell_run_midi_startup, MidiStartup,
    ::testing::Values(
        // The first reset's stop requests preload before the spare rows are
        // set, so nothing is listed until the game asks for a sound.
        MidiRun{"TheInstalledSoundFont", 1, 0, nullptr, 0, "1", "set",
                {"KitMidiStart() = 0", "KitMidiOpenDevice(-1, 0)", "KitMidiClearList()"}},
        MidiRun{"TheOtherDevice", 1, 1, nullptr, 0, "1", "set",
                {"KitMidiStart() = 0", "KitMidiOpenDevice(-1100, 0)", "KitMidiClearList()"}},
        MidiRun{"NoSoundFont", 1, 0, "", 1, "0", "null", {"KitMidiStart() = 1"}},
        MidiRun{"AGameWithoutMidi", 0, 0, nullptr, 0, "1", "null", {}}),
    [](const ::testing::TestParamInfo<MidiRun>& run) { return run.param.name; });

}  // namespace
