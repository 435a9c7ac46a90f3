// Pictures shown in the running player on the headless kit, with Confirm
// held so every report ends by itself. At frame 5 the operations the
// picture command calls run as an event line would run them (the event's
// location in the running mirrors): a 64 x 32 image cut 2 x 1 shown with
// pattern 3, a missing file, a delayed show of another missing file, the
// first image over 1 ... 10,001 with pattern 1 and a delayed move of
// picture 1 to pattern 5, which the per-frame update runs 11 frames later.
// Game_ErrorLog.txt then holds the five reports in that order; the same
// run without the faulty shows leaves none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/input_script_writer.h"
#include "builder/png_writer.h"
#include "builder/startup_game_builder.h"
#include "catalogue/message_catalogue.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/stand_in_call_log.h"
#include "presentation/message_format.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_show_range.h"
#include "support/player_child.h"

namespace {

constexpr int kShowFrame = 5;
constexpr int kFramesRun = 40;
constexpr int kMoveDelay = 10;
constexpr const char* kLogSeparator = "--------------------\r\r\n";
constexpr const char* kLogLineEnd = "\r\r\n";

struct LoggedReport {
  std::vector<std::string> lines;
};

std::vector<LoggedReport> SplitLog(const std::string& log) {
  std::vector<LoggedReport> reports;
  size_t at = 0;
  for (size_t end = log.find(kLogSeparator); end != std::string::npos; end = log.find(kLogSeparator, at)) {
    LoggedReport report;
    const std::string entry = log.substr(at, end - at);
    for (size_t from = 0, to = entry.find(kLogLineEnd); to != std::string::npos;
         from = to + 3, to = entry.find(kLogLineEnd, from)) {
      report.lines.push_back(entry.substr(from, to - from));
    }
    reports.push_back(report);
    at = end + std::string(kLogSeparator).size();
  }
  return reports;
}

struct ShowRun {
  std::string log;
  std::string gameFolder;  // with a trailing "/"
  ChildFacts facts;        // the list's size and picture 1's state at the end
};

// Runs the game with the shows of frame 5; faulty adds the faulty ones.
ShowRun RunShows(const std::string& locale, bool faulty) {
  TempGameFolder folder("vesk-pictures-e2e");
  BuildStartupGame(folder, StartupGameOptions(), GameFolderForm::kPlain);
  folder.WriteFile("Data/pic/sheet.png", PngWriter().Write(MakeSolidImage(64, 32, ColourRgba{200, 40, 40, 255})));
  InputScriptWriter script;
  script.KeyDown(0, "Z");
  folder.WriteFile("input.txt", script.Script());

  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kFramesRun)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                         {"LANG", locale},
                         {"LC_ALL", ""},
                         {"LC_MESSAGES", ""}};
  options.beforeRun = [faulty](ChildFacts&) {
    SetStandInHook("HandleFunctionKeys", [faulty] {
      static int frame = 0;
      if (++frame != kShowFrame) return;
      // Line 4 of common event 2, as the picture command would run it.
      gRunningMapEventId = -1;
      gRunningCommonEventId = 2;
      gRunningLine = 4;
      const PictureArgs sheet{.divisionsX = 2, .pattern = faulty ? 3 : 2};
      ShowPictures(1, 1, "pic/sheet.png", sheet, false);
      if (faulty) {
        ShowPictures(2, 2, "pic/missing.png", {}, false);
        ShowPictures(3, 3, "pic/later.png", {.delay = 3}, false);
      }
      ShowPictures(1, faulty ? 10001 : 5, "pic/sheet.png", {.divisionsX = 2, .pattern = 1}, false);
      const PictureArgs move{.pattern = faulty ? 5 : 2, .delay = kMoveDelay};
      MovePicture(gPictureManager.pictures[static_cast<size_t>(FindPictureIndex(1))], move);
    });
  };
  options.atEnd = [](ChildFacts& end) {
    end["pictures"] = std::to_string(gPictureManager.pictures.size());
    const Picture& first = gPictureManager.pictures.at(static_cast<size_t>(FindPictureIndex(1)));
    end["pattern"] = std::to_string(first.pattern);
    end["queued"] = std::to_string(first.commandValues.size());
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  return ShowRun{ReadWholeFile(folder.PathOf("Game_ErrorLog.txt")), folder.Path() + "/", run.facts};
}

// The missing-file line as the log holds it: the game folder is dropped
// when the line begins with it.
std::string MissingLine(const ShowRun& run, const std::string& name) {
  std::string line = FillMessage(LocalizeMessage("%s が見つかりません"), {run.gameFolder + "Data/" + name});
  if (line.rfind(run.gameFolder, 0) == 0) line.erase(0, run.gameFolder.size());
  return line;
}

void ExpectFaultReports(const ShowRun& run, bool english) {
  const std::string& log = run.log;
  gMessageLanguage = english ? 1 : 0;
  const std::string pattern3 = FillMessage(
      LocalizeMessage("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"), {"1", "3", "2"});
  const std::string pattern5 = FillMessage(
      LocalizeMessage("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"), {"1", "5", "2"});
  const std::string fileError = LocalizeMessage("【ピクチャ表示】ファイル読み込みエラー");
  const std::string missing = MissingLine(run, "pic/missing.png");
  const std::string later = MissingLine(run, "pic/later.png");
  const std::string warning = LocalizeMessage(
      "[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　クラッシュの危険性があります！");
  const std::string location = LocalizeMessage("処理地点:【");
  const std::string commonEvent = FillMessage(LocalizeMessage("コモンEv %d "), {"2"});
  gMessageLanguage = 1;

  const std::vector<LoggedReport> reports = SplitLog(log);
  ASSERT_EQ(reports.size(), 5u) << log;
  for (const LoggedReport& report : reports) ASSERT_EQ(report.lines.size(), 3u) << log;
  EXPECT_EQ(reports[0].lines[0], pattern3);
  EXPECT_EQ(reports[1].lines[0], fileError);
  EXPECT_EQ(reports[1].lines[1], missing);
  EXPECT_EQ(reports[2].lines[0], fileError);
  EXPECT_EQ(reports[2].lines[1], later);
  EXPECT_EQ(reports[3].lines[0], warning);
  EXPECT_EQ(reports[3].lines[1], "1 - 10001");
  EXPECT_EQ(reports[4].lines[0], pattern5);
  // The shows of the event line name its place.
  for (int i = 0; i < 4; ++i) {
    const std::string& place = reports[static_cast<size_t>(i)].lines[2];
    EXPECT_EQ(place.rfind(location, 0), 0u) << place;
    EXPECT_NE(place.find(commonEvent), std::string::npos) << place;
  }
  EXPECT_EQ(reports[4].lines[2].rfind(location, 0), 0u) << reports[4].lines[2];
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
