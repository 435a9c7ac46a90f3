// Pictures shown through the picture command in the running player on the
// headless kit, with Confirm held so every report ends by itself. An
// auto-run common event shows a 64 x 32 image cut 2 x 1 with pattern 3, a
// missing file, a delayed show of another missing file, the first image
// over 1 ... 10,001 with pattern 1, and queues a move of picture 1 to
// pattern 5 that the per-frame update runs 11 frames later.
// Game_ErrorLog.txt then holds the five reports in that order; the same
// event without the faulty lines leaves none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/image_gen.h"
#include "builder/input_script_writer.h"
#include "builder/png_writer.h"
#include "builder/startup_game_builder.h"
#include "catalogue/message_catalogue.h"
#include "presentation/message_format.h"
#include "presentation/pictures/picture_manager.h"
#include "support/player_child.h"

namespace {

constexpr int kFramesRun = 40;
constexpr int kMoveDelay = 10;
// Normal variable 0: 1 once the auto-run event has run.
constexpr int32_t kDoneVariable = 2'000'000;

PictureLine Show(int32_t number, const std::string& name, int32_t pattern) {
  PictureLine show;
  show.number = number;
  show.text = name;
  show.divisionsX = 2;
  show.pattern = pattern;
  return show;
}

// The event's lines: the shows, the delayed move, and the mark that ends
// the auto-run.
std::vector<EventLine> PictureLines(bool faulty) {
  EventScript script;
  script.Picture(Show(1, "pic/sheet.png", faulty ? 3 : 2));
  if (faulty) {
    script.Picture(Show(2, "pic/missing.png", 1));
    PictureLine later = Show(3, "pic/later.png", 1);
    later.delay = 3;
    script.Picture(later);
  }
  PictureLine range = Show(1, "pic/sheet.png", 1);
  range.range = true;
  range.rangeEnd = faulty ? 10001 : 5;
  script.Picture(range);
  PictureLine move;
  move.operation = 1;
  move.number = 1;
  move.pattern = faulty ? 5 : 2;
  move.delay = kMoveDelay;
  script.Picture(move);
  script.OperateVariable(kDoneVariable, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  return script.Lines();
}

struct ShowRun {
  std::string log;
  std::string gameFolder;  // with a trailing "/"
  ChildFacts facts;        // the list's size and picture 1's state at the end
};

ShowRun RunShows(const std::string& locale, bool faulty) {
  TempGameFolder folder("vesk-pictures-e2e");
  StartupGameOptions options;
  options.variableSetSizes = {10, 0};
  GameFolderContent game = StartupGameContent(options);
  SetOnlyAutoRunCommonEvent(game, PictureLines(faulty), kDoneVariable);
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
  folder.WriteFile("Data/pic/sheet.png", PngWriter().Write(MakeSolidImage(64, 32, ColourRgba{200, 40, 40, 255})));
  InputScriptWriter script;
  script.KeyDown(0, "Z");
  folder.WriteFile("input.txt", script.Script());

  PlayerChildOptions run;
  run.environment = {{"VESK_FRAMES", std::to_string(kFramesRun)},
                     {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                     {"LANG", locale},
                     {"LC_ALL", ""},
                     {"LC_MESSAGES", ""}};
  run.atEnd = [](ChildFacts& end) {
    end["pictures"] = std::to_string(gPictureManager.pictures.size());
    const Picture& first = gPictureManager.pictures.at(static_cast<size_t>(FindPictureIndex(1)));
    end["pattern"] = std::to_string(first.pattern);
    end["queued"] = std::to_string(first.commandValues.size());
  };
  const PlayerChildResult result = RunPlayerInChild(folder.Path(), run);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_FALSE(result.SanitizerReported()) << result.standardError;
  return ShowRun{ReadWholeFile(folder.PathOf("Game_ErrorLog.txt")), folder.Path() + "/", result.facts};
}

// The missing-file line as the log holds it: the game folder is dropped
// when the line begins with it.
std::string MissingLine(const ShowRun& run, const std::string& name) {
  std::string line = FillMessage(LocalizeMessage("%s が見つかりません"), {run.gameFolder + "Data/" + name});
  if (line.rfind(run.gameFolder, 0) == 0) line.erase(0, run.gameFolder.size());
  return line;
}

void ExpectFaultReports(const ShowRun& run, bool english) {
  gMessageLanguage = english ? 1 : 0;
  const std::string pattern = LocalizeMessage("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)");
  const std::string fileError = LocalizeMessage("【ピクチャ表示】ファイル読み込みエラー");
  const std::string missing = MissingLine(run, "pic/missing.png");
  const std::string later = MissingLine(run, "pic/later.png");
  const std::string warning = LocalizeMessage(
      "[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　クラッシュの危険性があります！");
  const std::string location = LocalizeMessage("処理地点:【");
  const std::string commonEvent = FillMessage(LocalizeMessage("コモンEv %d "), {"0"});
  std::vector<std::string> eventLines;
  for (const char* line : {"0", "1", "2", "3"}) eventLines.push_back(FillMessage(LocalizeMessage("行 %d 】"), {line}));
  gMessageLanguage = 1;

  const std::vector<std::vector<std::string>> reports = SplitErrorLog(run.log);
  ASSERT_EQ(reports.size(), 5u) << run.log;
  for (const std::vector<std::string>& report : reports) ASSERT_EQ(report.size(), 3u) << run.log;
  EXPECT_EQ(reports[0][0], FillMessage(pattern, {"1", "3", "2"}));
  EXPECT_EQ(reports[1][0], fileError);
  EXPECT_EQ(reports[1][1], missing);
  EXPECT_EQ(reports[2][0], fileError);
  EXPECT_EQ(reports[2][1], later);
  EXPECT_EQ(reports[3][0], warning);
  EXPECT_EQ(reports[3][1], "1 - 10001");
  EXPECT_EQ(reports[4][0], FillMessage(pattern, {"1", "5", "2"}));
  // Each report of the event's lines names the common event and its line.
  for (size_t i = 0; i < 4; ++i) {
    const std::string& place = reports[i][2];
    EXPECT_EQ(place.rfind(location + commonEvent + eventLines[i], 0), 0u) << place;
  }
  EXPECT_EQ(reports[4][2].rfind(location, 0), 0u) << reports[4][2];
}

TEST(shell_e2e_pictures_show, FaultyShowsAreReportedInOrderInJapanese) {
  const ShowRun run = RunShows("ja_JP.UTF-8", true);
  ExpectFaultReports(run, false);
  ChildFacts facts = run.facts;
  // 10,001 pictures: those of the failed shows lie within the range.
  EXPECT_EQ(facts["pictures"], "10001");
  EXPECT_EQ(facts["pattern"], "5");
  EXPECT_EQ(facts["queued"], "0");
}

TEST(shell_e2e_pictures_show, FaultyShowsAreReportedInOrderInEnglish) {
  ExpectFaultReports(RunShows("C", true), true);
}

TEST(shell_e2e_pictures_show, TheSameShowsWithoutTheirFaultsLeaveNoReport) {
  const ShowRun run = RunShows("ja_JP.UTF-8", false);
  EXPECT_EQ(run.log, "");
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["pictures"], "5");
  EXPECT_EQ(facts["pattern"], "2");
  EXPECT_EQ(facts["queued"], "0");
}

}  // namespace
