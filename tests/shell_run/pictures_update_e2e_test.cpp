// The pictures' frame update, range copies and filters in the running
// player on the headless kit, with Confirm held so every report ends by
// itself. Four images of 9,900 cells each, shown one frame apart as
// picture 1, stay within the kit's sprites because each frame's update
// frees the image the picture let go; the same four shows in one frame
// reach the sprite limit once. Copies and moves made by the effect command
// are pictures of their own to the picture command. A filtered picture and
// its copy show their filtered copies in the back buffer, and dropping the
// filters of one leaves the other filtered. In test play with the debug
// window open, a delayed show of a watched picture writes its line into the
// debug text when it runs, with the place of the line that queued it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/image_gen.h"
#include "builder/input_script_writer.h"
#include "builder/png_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/testplay_game_builder.h"
#include "catalogue/message_catalogue.h"
#include "interpreter/variable_store.h"
#include "presentation/message_format.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/debug_text_state.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr int kFramesRun = 30;
// Normal variable 0: 1 once the auto-run event has run; 1: the filters
// are in force.
constexpr int32_t kDoneVariable = 2'000'000;
constexpr int32_t kFilteredVariable = 2'000'001;
constexpr int kBigSide = 100;
constexpr int kBigHeight = 99;
constexpr int kPictureFamily = 0;
enum : int32_t { kCopy = 15, kMove = 16, kInvert = 24, kRemoveFilters = 27 };

PictureLine Show(int32_t number, const std::string& name, int32_t divisionsX, int32_t divisionsY, int32_t x = 0) {
  PictureLine show;
  show.number = number;
  show.text = name;
  show.divisionsX = divisionsX;
  show.divisionsY = divisionsY;
  show.x = x;
  return show;
}

PictureLine MoveToPattern(int32_t first, int32_t last, int32_t pattern) {
  PictureLine move;
  move.operation = 1;
  move.number = first;
  move.range = first != last;
  move.rangeEnd = last;
  move.pattern = pattern;
  return move;
}

// The effect command on first..last: ints 2-7 are the duration, the range
// and the three values.
EventScript& Effect(EventScript& script, int32_t kind, int32_t first, int32_t last, int32_t a = 0) {
  return script.Effect(kPictureFamily, kind, {0, first, last, a, 0, 0});
}

std::string BigImage(int i) { return "pic/big" + std::to_string(i) + ".png"; }

struct PlayerRun {
  std::string log;
  ChildFacts facts;
};

// Runs the lines as the game's auto-run common event, the images written.
PlayerRun RunLines(EventScript& script, const std::function<void(ChildFacts&)>& beforeRun = nullptr,
                   const std::vector<std::string>& arguments = {}) {
  script.OperateVariable(kDoneVariable, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  TempGameFolder folder("vesk-pictures-update-e2e");
  StartupGameOptions options;
  options.variableSetSizes = {10, 0};
  GameFolderContent game = StartupGameContent(options);
  SetOnlyAutoRunCommonEvent(game, script.Lines(), kDoneVariable);
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
  const PngWriter png;
  for (int i = 0; i < 4; ++i) {
    const auto shade = static_cast<uint8_t>(40 * i);
    folder.WriteFile("Data/" + BigImage(i), png.Write(MakeSolidImage(kBigSide, kBigHeight, ColourRgba{shade, 0, 0, 255})));
  }
  folder.WriteFile("Data/pic/sheet.png", png.Write(MakeSolidImage(64, 32, ColourRgba{200, 40, 40, 255})));
  InputScriptWriter input;
  input.KeyDown(0, "Z");
  folder.WriteFile("input.txt", input.Script());

  PlayerChildOptions run;
  run.arguments = arguments;
  run.environment = {{"VESK_FRAMES", std::to_string(kFramesRun)},
                     {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                     {"LANG", "C"},
                     {"LC_ALL", ""},
                     {"LC_MESSAGES", ""}};
  run.beforeRun = beforeRun;
  run.atEnd = [](ChildFacts& end) {
    std::string numbers;
    for (const Picture& p : gPictureManager.pictures) numbers += std::to_string(p.number) + " ";
    end["pictures"] = numbers;
    end["done"] = std::to_string(gVariableStore.GetVariable(kDoneVariable));
    end["debug"] = gDebugText;
  };
  const PlayerChildResult result = RunPlayerInChild(folder.Path(), run);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_FALSE(result.SanitizerReported()) << result.standardError;
  return PlayerRun{ReadWholeFile(folder.PathOf("Game_ErrorLog.txt")), result.facts};
}

std::vector<std::string> FirstLines(const std::string& log) {
  std::vector<std::string> firsts;
  for (const std::vector<std::string>& report : SplitErrorLog(log)) {
    if (!report.empty()) firsts.push_back(report.front());
  }
  return firsts;
}

TEST(shell_e2e_pictures_update, EachFramesUpdateFreesTheImageThePictureLetGo) {
  EventScript apart;
  for (int i = 0; i < 4; ++i) apart.Picture(Show(1, BigImage(i), kBigSide, kBigHeight)).Wait(1);
  PlayerRun run = RunLines(apart);
  EXPECT_EQ(run.facts["done"], "1");
  EXPECT_EQ(run.log, "");
  EXPECT_EQ(run.facts["pictures"], "1 ");

  EventScript together;
  for (int i = 0; i < 4; ++i) together.Picture(Show(1, BigImage(i), kBigSide, kBigHeight));
  run = RunLines(together);
  gMessageLanguage = 1;
  const std::string limit = LocalizeMessage(
      "総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、ピクチャの分割数を減らしてください");
  EXPECT_EQ(FirstLines(run.log), std::vector<std::string>{limit});
}

TEST(shell_e2e_pictures_update, CopiesAndMovesOfTheEffectCommandArePicturesOfTheirOwn) {
  EventScript script;
  script.Picture(Show(5, "pic/sheet.png", 2, 1));
  Effect(script, kCopy, 6, 8, 5);
  script.Picture(MoveToPattern(6, 8, 3));
  Effect(script, kMove, 9, 9, 5);
  script.Picture(MoveToPattern(5, 5, 3)).Picture(MoveToPattern(9, 9, 3));
  PlayerRun run = RunLines(script);
  EXPECT_EQ(run.facts["done"], "1");
  EXPECT_EQ(run.facts["pictures"], "6 7 8 9 ");
  gMessageLanguage = 1;
  const std::string pattern = LocalizeMessage("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)");
  std::vector<std::string> expected;
  for (const char* id : {"6", "7", "8", "9"}) expected.push_back(FillMessage(pattern, {id, "3", "2"}));
  EXPECT_EQ(FirstLines(run.log), expected);
}

TEST(shell_e2e_pictures_update, FilteredCopiesShowInTheBackBufferEachOnItsOwn) {
  EventScript script;
  script.Picture(Show(1, "pic/sheet.png", 1, 1));
  Effect(script, kInvert, 1, 1);
  Effect(script, kCopy, 2, 2, 1);
  PictureLine aside = MoveToPattern(2, 2, 1);
  aside.x = 100;
  script.Picture(aside);
  script.OperateVariable(kFilteredVariable, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB)).Wait(5);
  Effect(script, kRemoveFilters, 1, 1);
  PlayerRun run = RunLines(script, [](ChildFacts& facts) {
    // After each frame's drawing: while the filters are in force, and after.
    SetStepHook("HandleFunctionKeys", [&facts] {
      const bool done = gVariableStore.GetVariable(kDoneVariable) == 1;
      if (gVariableStore.GetVariable(kFilteredVariable) != 1) return;
      const std::string when = done ? "after_" : "filtered_";
      facts[when + "first"] = PixelHex(10, 10);
      facts[when + "copy"] = PixelHex(110, 10);
    });
  });
  EXPECT_EQ(run.log, "");
  EXPECT_EQ(run.facts["filtered_first"], "37d7d7");
  EXPECT_EQ(run.facts["filtered_copy"], "37d7d7");
  EXPECT_EQ(run.facts["after_first"], "c82828");
  EXPECT_EQ(run.facts["after_copy"], "37d7d7");
}

TEST(shell_e2e_pictures_update, ADelayedShowOfAWatchedPictureWritesItsLineWhenItRuns) {
  constexpr int32_t kDelay = 5;
  EventScript script;
  script.DebugText("PictureWatch:ON=5");
  PictureLine watched = Show(5, "pic/sheet.png", 1, 1);
  watched.delay = kDelay;
  PictureLine unwatched = Show(6, "pic/sheet.png", 1, 1);
  unwatched.delay = kDelay;
  script.Picture(watched).Picture(unwatched).Wait(kDelay + 2);
  PlayerRun run = RunLines(script, nullptr, TestPlayArguments());
  EXPECT_EQ(run.facts["done"], "1");
  EXPECT_EQ(run.facts["pictures"], "5 6 ");
  // The picture command's own line comes at once; the line of the delayed
  // show follows when it runs, with the same place.
  const std::string& debug = run.facts["debug"];
  const std::string head = "# PictureWatch=> 5 <";
  const size_t own = debug.find(head);
  ASSERT_NE(own, std::string::npos) << debug;
  const size_t placeAt = debug.find("\r\n", own);
  ASSERT_NE(placeAt, std::string::npos) << debug;
  const std::string place = debug.substr(placeAt, debug.find("\r\n", placeAt + 2) - placeAt);
  EXPECT_EQ(place.rfind("\r\n     -->[", 0), 0u) << debug;
  const std::string delayed = head + "New/D>" + place + "\r\n";
  const size_t later = debug.find(delayed, placeAt);
  EXPECT_NE(later, std::string::npos) << debug;
  EXPECT_EQ(debug.find(delayed, later + 1), std::string::npos) << debug;
  EXPECT_EQ(debug.find("PictureWatch=> 6"), std::string::npos) << debug;
}

}  // namespace
