// Mended: the message and choice requests pointed at the interpreter that
// waits, and the game destroys interpreters under an open window: a map
// change rebuilds the map events, a load replaces the parallel common-event
// slots. The real player on the headless backend, under the sanitizers,
// opens a message with a choice from such an interpreter, changes the map
// or loads a save, and closes the windows with Z: a close whose waiter is
// gone finds nothing and writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "interpreter/interpreter_registry.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr int kProbe = 45;
constexpr int kChoose = 50;
constexpr int kCloseMessage = 60;
constexpr int kFrames = 80;

MapGameMap PlainMap(const std::string& file) {
  MapGameMap map;
  map.file = file;
  for (int y = 0; y < 15; ++y) map.rows.push_back(std::string(20, '.'));
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}};
  return map;
}

// A message with a choice: the interpreter waits on both.
std::vector<EventLine> TalkerLines() {
  return EventScript().ShowMessage("Hello").ShowChoice({"a", "b"}).EndBranch().Lines();
}

// Frame probes: whether a message is shown whose waiter no longer exists;
// the requests at the end.
PlayerChildOptions Probe(const std::function<void(int)>& atFrame) {
  PlayerChildOptions options;
  options.beforeRun = [atFrame](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [atFrame, &facts] {
      static int frame = 0;
      ++frame;
      atFrame(frame);
      if (frame != kProbe) return;
      const MessageRequest& message = gRuntimeState.messageRequest;
      facts["shown"] = message.text;
      facts["waiterGone"] = FindInterpreter(message.waiter) == nullptr ? "1" : "0";
      facts["choiceWaiterGone"] = FindInterpreter(gRuntimeState.choiceRequest.waiter) == nullptr ? "1" : "0";
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["texts"] = gRuntimeState.messageRequest.text + "|" + gRuntimeState.choiceRequest.text;
    facts["errors"] = ReadWholeFile("Game_ErrorLog.txt");
  };
  return options;
}

// waiterGone: the interpreter the windows wait for no longer exists when
// they close (else the load put its saved state into the same one).
void Expect(const PlayerChildResult& run, bool waiterGone) {
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["shown"], "Hello");
  EXPECT_EQ(facts["errors"], "");
  if (!waiterGone) return;
  EXPECT_EQ(facts["waiterGone"], "1");
  EXPECT_EQ(facts["choiceWaiterGone"], "1");
  EXPECT_EQ(facts["texts"], "|") << "both windows closed";
}

std::string Keys() {
  InputScriptWriter input;
  input.Hold(kChoose, "Z", 2).Hold(kCloseMessage, "Z", 2);
  return input.Script();
}

TEST(presentation_windows_stale, AMapEventsWaiterAfterTheMapIsLeft) {
  MapGame game;
  game.tileSets[0].imageNames = {"MapChip/base.png"};
  game.tileSets[0].flags.assign(8, 0);
  MapGameMap first = PlainMap("MapData/Map000.mps");
  MapEventDef talker = MakeMapEvent(1, "talker", 3, 3);
  talker.pages = {MakePage({.trigger = 2, .lines = TalkerLines()})};
  first.events = {talker};
  game.maps = {first, PlainMap("MapData/Map001.mps")};
  game.startX = 5;
  game.startY = 5;
  TempGameFolder folder("vesk-windows-stale-map");
  BuildGameFolder(folder, MapGameContent(game), GameFolderForm::kPlain);
  folder.WriteFile("input.txt", Keys());
  // The player goes to the second map while the talker waits.
  PlayerChildOptions options = Probe([](int frame) {
    if (frame != 30) return;
    gRuntimeState.transferRequested = 1;
    gRuntimeState.transferMap = 1;
    gRuntimeState.transferX = 4;
    gRuntimeState.transferY = 4;
  });
  options.environment = {{"VESK_FRAMES", std::to_string(kFrames)}, {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
  Expect(RunPlayerInChild(folder.Path(), options), true);
}

TEST(presentation_windows_stale, AParallelCommonEventsWaiterAfterALoad) {
  MapGame game;
  game.tileSets[0].imageNames = {"MapChip/base.png"};
  game.tileSets[0].flags.assign(8, 0);
  MapGameMap map = PlainMap("MapData/Map000.mps");
  // Saves the game at once, loads it 30 frames later, once.
  MapEventDef keeper = MakeMapEvent(1, "keeper", 3, 3);
  keeper.pages = {MakePage({.trigger = 1,
                            .lines = EventScript()
                                         .SaveOrLoad(0, 1)
                                         .Wait(30)
                                         .SaveOrLoad(1, 1)
                                         .Wait(1000)
                                         .Lines()})};
  map.events = {keeper};
  game.maps = {map};
  game.startX = 5;
  game.startY = 5;
  game.commonEvents = {MakeCommonEvent("talker", 3, TalkerLines())};
  TempGameFolder folder("vesk-windows-stale-load");
  BuildGameFolder(folder, MapGameContent(game), GameFolderForm::kPlain);
  folder.WriteFile("input.txt", Keys());
  PlayerChildOptions options = Probe([](int) {});
  options.environment = {{"VESK_FRAMES", std::to_string(kFrames)}, {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
  Expect(RunPlayerInChild(folder.Path(), options), false);
}

}  // namespace
