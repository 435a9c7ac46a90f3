// The download command in the real player, headless, against the loopback
// server: a PNG into the data folder with a wait, a text-only POST into a
// string variable with a wait, then a request to a server that is gone,
// after which the event goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "builder/event_script.h"
#include "builder/image_gen.h"
#include "builder/loopback_http_server.h"
#include "builder/png_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "shell_e2e/support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_test_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDumpName = "vars.bin";
constexpr int32_t kDoneVariable = 2'000'000;
constexpr int32_t kTextVariable = 3'000'000;
constexpr int32_t kDownloadStateCopy = 2'000'001;
constexpr int32_t kPostForm = 0x10;

std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
  }
  return files;
}

void BuildDownloadGame(const TempGameFolder& folder, const std::string& base, const std::string& goneBase) {
  StartupGameOptions options;
  options.dataVersion = 318;
  options.variableSetSizes = {10, 0};
  GameFolderContent game = StartupGameContent(options);
  DownloadLine picture;
  picture.url = base + "/img.png";
  picture.target = "Data/Picture/dl.png";
  picture.wait = true;
  DownloadLine post;
  post.url = base + "/echo";
  post.textOnly = true;
  post.wait = true;
  post.resultVariable = kTextVariable;
  post.options = kPostForm;
  post.post = true;
  post.body = "a=1&b=2";
  DownloadLine gone;
  gone.url = goneBase + "/nothing.txt";
  gone.target = "nothing.txt";
  gone.wait = true;
  EventScript script;
  script.Download(picture)
      .Download(post)
      .Download(gone)
      // System value 48, the state of the last download, copied into V(1).
      .OperateVariable(kDownloadStateCopy, 9'000'048, 0, VariableWord(0, 0, kVarLiteralB))
      .OperateVariable(kDoneVariable, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB))
      .EndGame();
  CommonEventEntry autoRun = game.commonEvents->events.front();
  autoRun.record.lines = script.Lines();
  autoRun.record.startCondition = (kCompareEqual << 4) | 1;
  autoRun.record.conditionVariable = kDoneVariable;
  autoRun.record.conditionValue = 0;
  game.commonEvents->events = {autoRun};
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
}

TEST(shell_download_e2e, PictureTextAndAGoneServer) {
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  const std::vector<uint8_t> png = PngWriter().Write(MakeSolidImage(8, 8, {200, 40, 40, 255}));
  server.SetRoute("/img.png", LoopbackRoute::Text(std::string(png.begin(), png.end()), "image/png"));
  LoopbackRoute echo;
  echo.mode = LoopbackBodyMode::kEcho;
  server.SetRoute("/echo", echo);
  // A server that has gone: nothing listens on its port any more.
  std::string goneBase;
  {
    LoopbackHttpServer gone;
    goneBase = "http://localhost:" + std::to_string(gone.Port());
    gone.Stop();
  }

  TempGameFolder folder("vesk-download-e2e");
  BuildDownloadGame(folder, "http://localhost:" + std::to_string(server.Port()), goneBase);
  const std::set<std::string> before = FilesBelow(folder.Path());
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER, {}, folder.Path(),
                    {{"VESK_HEADLESS", "1"},
                     {"VESK_FRAMES", "2000000"},
                     {"VESK_DUMP_VARIABLES", kDumpName},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;

  const std::string received = ReadWholeFile(folder.PathOf("Data/Picture/dl.png"));
  EXPECT_EQ(received, std::string(png.begin(), png.end()));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/img.png");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].body, "a=1&b=2");

  std::string out;
  std::string err;
  ASSERT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err), 0) << err;
  // The event went on after the failed request and marked itself done.
  EXPECT_NE(out.find("set 0 index=0 value=1"), std::string::npos) << out;
  // System value 48 read -1 after the failed download.
  EXPECT_NE(out.find("set 0 index=1 value=-1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("a=1&b=2"), std::string::npos) << out;
  EXPECT_NE(out.find("POST /echo"), std::string::npos) << out;

  // Nothing else appeared: no temporary files, no file of the failed
  // request.
  std::set<std::string> added;
  for (const std::string& file : FilesBelow(folder.Path())) {
    if (before.count(file) == 0) added.insert(file);
  }
  added.erase("Game.ini");
  EXPECT_EQ(added, (std::set<std::string>{"Data/Picture/dl.png", kDumpName}));
}

}  // namespace
