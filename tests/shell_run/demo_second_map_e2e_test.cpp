// The real player takes the demo's door into the cave (the demo game
// without its start-up common events, as the demo map's own run has it):
// after the opening event the player walks right and up into the town's
// door, which asks in the message window with a choice; Z picks Enter and
// moves the player with a fade to the cave's registered place, where the
// cave's event paints the glowing path, two followers join as party
// members 3 and 4, the view pans three tiles east and back, and the
// looping movie plays as a picture on the wall.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "builder/demo_game_builder.h"
#include "builder/demo_second_map.h"
#include "builder/input_script_writer.h"
#include "builder/smf_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/wav_writer.h"
#include "map/map_state.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/presentation_services.h"
#include "presentation/windows/choice_window.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/step_log.h"
#include "sound/sound_manager.h"
#include "support/player_child.h"

namespace {

constexpr int kFrames = 1060;
// The cave's show has ended by this frame; the way out has brought the
// player back to the town by the second.
constexpr int kShowOverFrame = 810;
constexpr int kBackInTownFrame = 950;
constexpr const char* kDoorSound = "Sound/door.wav";
constexpr const char* kSong = "Sound/song.mid";
constexpr int kRate = 48000;
constexpr int32_t kVillagerSeed = 4242;
// The path's autotile codes: slot 2 is stored from 300,000, and each cell
// carries the shape its painted neighbours give it.
constexpr int32_t kPathUnit = (kDemoCavePathSlot + 1) * 100'000;

std::string Cell(int x, int y) {
  const auto& layer = gMapState.mapDef.layers[static_cast<size_t>(kDemoCavePathLayer - 1)];
  return std::to_string(layer[static_cast<size_t>(x)][static_cast<size_t>(y)]);
}

// The path's cells as the "path" fact lists them: east from the entry (its
// west end open, its middle joined both ways), the corner where the path
// turns north, the northward part and its top end; past the corner
// nothing was painted.
std::string PaintedPath() {
  const auto code = [](int32_t shape) { return std::to_string(kPathUnit + shape); };
  return code(202) + " " + code(2222) + " " + code(3120) + " " + code(1111) + " " + code(11) + " " +
         std::to_string(kEmptyCell);
}

// The demo game with the door's sound and the cave's MIDI song (BGM row
// 1), as the demo's own rows have them, and the cave's movie; played with
// the input script for frames; the facts of the end.
PlayerChildResult PlayDemo(const InputScriptWriter& script, int frames,
                           const std::function<void(ChildFacts&)>& probe = {}) {
  TempGameFolder folder("vesk-demo-second-map-e2e");
  // The town alone, but for the opening event that holds the player for
  // its fades.
  StartupGameOptions demo = DemoTownOnlyOptions();
  demo.openingEvent = true;
  demo.soundTypeRows = {{{{kDoorSound}, {kSong}}, {{kDoorSound}}, {{kDoorSound}, {kDoorSound}}}};
  GameFolderContent content = DemoGameContent(demo);
  content.extraFiles.emplace_back(
      kDoorSound, WavWriter(1, kRate, WavSampleFormat::kSigned16).Write(MakeSineWave(kRate / 10, 1, kRate, 700.0, 8000)));
  content.extraFiles.emplace_back(kSong, MakeBenchmarkSong());
  std::string error;
  EXPECT_TRUE(WriteGameContent(folder.Path(), content, GameFolderForm::kPlain, &error)) << error;
  EXPECT_TRUE(WriteDemoSecondMapMedia(folder.Path(), &error)) << error;
  folder.WriteFile("input.txt", script.Script());

  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(frames)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
  // The villager wanders by the game's generator, whose seed is one for
  // the process: the test program's, taken from the clock before main and
  // forked into the child. The child sets its own, so the walk is the same
  // in every run.
  options.beforeRun = [probe](ChildFacts& facts) {
    GameRandom(kGameRandomSet, kVillagerSeed);
    if (probe) probe(facts);
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["map"] = std::to_string(gMapState.mapNumber);
    facts["player"] = std::to_string(gPlayer.x) + "," + std::to_string(gPlayer.y);
    facts["scroll"] = std::to_string(gMapState.scrollX) + "," + std::to_string(gMapState.scrollY);
    std::string party;
    for (const Game_Character& f : gPlayer.followers) party += f.graphicName + ",";
    facts["party"] = party;
    if (gMapState.mapNumber == kDemoSecondMapId) {
      facts["path"] = Cell(kDemoCavePathFirstX, kDemoCavePathY) + " " + Cell(9, kDemoCavePathY) + " " +
                      Cell(kDemoCavePathLastX, kDemoCavePathY) + " " + Cell(kDemoCavePathLastX, 7) + " " +
                      Cell(kDemoCavePathLastX, kDemoCavePathTopY) + " " + Cell(kDemoCavePathLastX + 1, kDemoCavePathY);
    }
    const int32_t at = FindPictureIndex(kDemoCaveMoviePicture);
    if (at < static_cast<int32_t>(gPictureManager.pictures.size())) {
      const Picture& movie = gPictureManager.pictures[static_cast<size_t>(at)];
      if (movie.number == kDemoCaveMoviePicture) {
        facts["movie"] = "movie " + std::to_string(movie.isMovie) + " loop " + std::to_string(movie.movieLoop);
      }
    }
    facts["bgm"] = gSystemState.bgmFileName + (gSoundManager.bgmIsMidi != 0 ? " midi" : "");
    facts["errors"] = ReadWholeFile("Game_ErrorLog.txt");
  };
  return RunPlayerInChild(folder.Path(), options);
}

// From the start tile (9, 7) five tiles right, then up to the doorway at
// (14, 3), into the door; Z picks Enter once the question is shown.
InputScriptWriter& IntoTheCave(InputScriptWriter& script) {
  return script.Hold(300, "RIGHT", 80).Hold(390, "UP", 70).Hold(530, "Z", 2);
}

TEST(demo_second_map_e2e, TheDoorLeadsIntoTheCaveAndItsShow) {
  InputScriptWriter script;
  const PlayerChildResult run = PlayDemo(IntoTheCave(script), kFrames);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_EQ(run.facts.at("errors"), "");
  ASSERT_EQ(run.facts.at("map"), std::to_string(kDemoSecondMapId));
  // At the registered place, in half tiles.
  EXPECT_EQ(run.facts.at("player"),
            std::to_string(kDemoSecondMapEntryX * 2) + "," + std::to_string(kDemoSecondMapEntryY * 2));
  EXPECT_EQ(run.facts.at("path"), PaintedPath());
  // Members 3 and 4: behind the companion's place, empty in this game.
  EXPECT_EQ(run.facts.at("party"), std::string(",") + kDemoCaveFollowerA + "," + kDemoCaveFollowerB + ",,,");
  // Back at the player: the map's left edge across (the player stands two
  // tiles in) and, down, the player's row centred: (10 x 32 - (480 - 32)
  // / 2) x 4 quarter pixels.
  EXPECT_EQ(run.facts.at("scroll"), "0,384");
  EXPECT_EQ(run.facts.at("movie"), "movie 1 loop 1");
  EXPECT_EQ(run.facts.at("bgm"), std::string(kSong) + " midi");
}

// Up held into the door and on for some three seconds: the
// arrow that walked into the door does not turn its question to Stay, and
// Z once the arrow is up picks Enter.
TEST(demo_second_map_e2e, TheArrowHeldIntoTheDoorLeavesItsAnswerOnEnter) {
  // Long enough for the arrow to repeat through the choice an odd number
  // of times, were repeats taken while the arrow that walked in is held.
  constexpr int kHeld = 185;
  InputScriptWriter script;
  script.Hold(300, "RIGHT", 80).Hold(390, "UP", kHeld).Hold(640, "Z", 2);
  // The items the door's choice showed under its cursor, frame by frame.
  const PlayerChildResult run = PlayDemo(script, 760, [](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [&facts] {
      if (gChoiceWindow == nullptr || gChoiceWindow->isOpen == 0) return;
      const std::string item = std::to_string(gChoiceWindow->chosen);
      std::string& cursor = facts["cursor"];
      if (cursor.empty() || !cursor.ends_with(item)) cursor += item;
    });
  });
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_EQ(run.facts.at("errors"), "");
  EXPECT_EQ(run.facts.at("cursor"), "0") << "the cursor stayed on Enter";
  EXPECT_EQ(run.facts.at("map"), std::to_string(kDemoSecondMapId));
}

// Left from the entry into the way out: back in the town below the door,
// the movie put away, the two followers left behind and the town's tune
// (BGM row 0) playing; up into the door and Z again: the cave once more,
// where the show's second page paints the path, starts the movie again
// and the two join again.
TEST(demo_second_map_e2e, TheWayOutAndBackIn) {
  const auto out = [](InputScriptWriter& script) -> InputScriptWriter& {
    return IntoTheCave(script).Hold(kShowOverFrame, "LEFT", 30);
  };
  InputScriptWriter toTown;
  const PlayerChildResult town = PlayDemo(out(toTown), kBackInTownFrame);
  ASSERT_TRUE(town.exited) << town.standardError;
  EXPECT_FALSE(town.SanitizerReported()) << town.standardError;
  EXPECT_EQ(town.facts.at("errors"), "");
  EXPECT_EQ(town.facts.at("map"), "0");
  EXPECT_EQ(town.facts.at("player"), std::to_string(kDemoDoorX * 2) + "," + std::to_string((kDemoDoorY + 1) * 2));
  EXPECT_EQ(town.facts.count("movie"), 0U);
  EXPECT_EQ(town.facts.at("party"), ",,,,,") << "the miner and the lamplighter stay in the cave";
  EXPECT_EQ(town.facts.at("bgm"), kDoorSound);

  InputScriptWriter again;
  out(again).Hold(kBackInTownFrame, "UP", 20).Hold(kBackInTownFrame + 90, "Z", 2);
  const PlayerChildResult cave = PlayDemo(again, kBackInTownFrame + 250);
  ASSERT_TRUE(cave.exited) << cave.standardError;
  EXPECT_FALSE(cave.SanitizerReported()) << cave.standardError;
  EXPECT_EQ(cave.facts.at("errors"), "");
  ASSERT_EQ(cave.facts.at("map"), std::to_string(kDemoSecondMapId));
  EXPECT_EQ(cave.facts.at("path"), PaintedPath());
  EXPECT_EQ(cave.facts.at("party"), std::string(",") + kDemoCaveFollowerA + "," + kDemoCaveFollowerB + ",,,");
  EXPECT_EQ(cave.facts.at("movie"), "movie 1 loop 1");
  EXPECT_EQ(cave.facts.at("bgm"), std::string(kSong) + " midi");
}

}  // namespace
