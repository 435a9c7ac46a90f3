// Command 10001 in a sandbox game folder: folders, JPEG screenshots, file
// copies and picture tiles, every path held inside the folder and every
// file written whole; the restart with a recording process launcher.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/loopback_http_server.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "interpreter/download_service.h"
#include "kit/file/kit_file_path.h"
#include "kit/kit.h"
#include "kit/render/kit_render.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/plain_file.h"
#include "platform/process_launch.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "shell/run/command_line.h"
#include "shell/run/shutdown.h"
#include "support/command_recorder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOutsideMessage = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

// Returns the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes half of what it is given, then fails.
ssize_t FailHalfWay(int fd, const void* data, size_t size) {
  // The static flag alternates calls. Traced with size 10: the first call writes 5 bytes and
  // returns 5, and the next call returns -1 with EIO and clears the flag. Sizes below 2 fail at
  // once.
  static bool failed = false;
  if (failed || size < 2) {
    failed = false;
    errno = EIO;
    return -1;
  }
  failed = true;
  return ::write(fd, data, size / 2);
}

class cmd_system : public MediaCommandTest {
 protected:
  void SetUp() override {
    MediaCommandTest::SetUp();
    // The game folder is a "game" subfolder of the sandbox, so Outside can show whether anything
    // escaped beside it.
    game = std::make_unique<TempGameFolder>("vesk-cmd-system");
    game->MakeFolder("game");
    root = game->PathOf("game");
    savedExeFolder = gExeFolder;
    // The trailing slash is kept on gExeFolder, and the current folder points at the same root.
    gExeFolder = root + "/";
    KitSetCurrentFolder(gExeFolder);
    PlatformForgetAllFolders();
  }
  void TearDown() override {
    // The write hook is removed first, so a test that stopped early leaves real writes for the
    // rest.
    PlatformSetFileWriteFunction(nullptr);
    gExeFolder = savedExeFolder;
    KitSetCurrentFolder(savedExeFolder);
    game.reset();
    MediaCommandTest::TearDown();
  }
  void System(int32_t operation, const std::string& text) { RunScript(EventScript().SystemCommand(operation, text)); }
  bool Exists(const std::string& relative) const { return fs::exists(root + "/" + relative); }
  // Everything in the sandbox beside the game folder.
  std::vector<std::string> Outside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(game->Path())) {
      if (entry.path().filename() != "game") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::unique_ptr<TempGameFolder> game;
  std::string root;
  std::string savedExeFolder;
};

TEST_F(cmd_system, CreatesOneFolderLevel) {
  System(16, "Shots");
  EXPECT_TRUE(fs::is_directory(root + "/Shots"));
  // Its parent must exist; nothing is reported.
  System(16, "a/b");
  EXPECT_FALSE(Exists("a"));
  System(16, "Shots/Sub");
  EXPECT_TRUE(fs::is_directory(root + "/Shots/Sub"));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_system, RefusesPathsOutsideTheGame) {
  // Six paths through 16, 17, and each side of the ">>" of 18 give 4 reports apiece, 24 in all.
  for (const char* path : {"../x", "/x", "..\\x", "C:x", "//x", "Shots/../../x"}) {
    System(16, path);
    System(17, path);
    System(18, std::string("a.txt>>") + path);
    System(18, std::string(path) + ">>a.txt");
  }
  const auto taken = TakeReports();
  ASSERT_EQ(taken.size(), 24u);
  EXPECT_EQ(taken[0].line1, kOutsideMessage);
  EXPECT_EQ(taken[0].line2, "../x");
  EXPECT_FALSE(taken[0].line3.empty());
  EXPECT_EQ(taken[23].line2, "Shots/../../x");
  EXPECT_TRUE(Outside().empty());
}

TEST_F(cmd_system, SavesTheScreenAsJpeg) {
  KitDrawRectangle(0, 0, 640, 480, 0xFF0000, 1);
  System(16, "Shots");
  System(17, "Shots/s.jpg");
  const std::string bytes = ReadText(root + "/Shots/s.jpg");
  ASSERT_GT(bytes.size(), 4u);
  // A JPEG file starts with the bytes FF D8.
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xD8);
  // The name's codes are expanded.
  Set(V(1), 7);
  // \v[1] expands to 7, giving Shots/7.jpg.
  System(17, "Shots/\\v[1].jpg");
  EXPECT_TRUE(Exists("Shots/7.jpg"));
  // A failed write keeps the old file and is reported.
  PlatformSetFileWriteFunction(FailHalfWay);
  System(17, "Shots/s.jpg");
  PlatformSetFileWriteFunction(nullptr);
  EXPECT_EQ(ReadText(root + "/Shots/s.jpg"), bytes);
  const auto taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].line1, "Shots/s.jpgに書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
  for (const auto& entry : fs::directory_iterator(root + "/Shots")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
  }
}

TEST_F(cmd_system, CopiesFilesWhole) {
  game->WriteFile("game/a.txt", "alpha");
  game->WriteFile("game/b.txt", "old");
  System(18, "a.txt>>b.txt");
  EXPECT_EQ(ReadText(root + "/b.txt"), "alpha");
  // A missing source changes nothing.
  System(18, "missing.txt>>b.txt");
  EXPECT_EQ(ReadText(root + "/b.txt"), "alpha");
  // Into a new file, an empty file, names in another letter case.
  game->WriteFile("game/empty.txt", "");
  // The source is named in another letter case than a.txt and is still found.
  System(18, "A.TXT>>c.txt");
  System(18, "empty.txt>>d.txt");
  EXPECT_EQ(ReadText(root + "/c.txt"), "alpha");
  EXPECT_TRUE(Exists("d.txt"));
  EXPECT_TRUE(TakeReports().empty());
  // No separator.
  System(18, "a.txt b.txt");
  System(18, "");
  auto taken = TakeReports();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].line1, "[Copy Error] Not found \">>\"");
  EXPECT_FALSE(taken[0].line2.empty());
  EXPECT_EQ(taken[0].line3, "");
  // A write failing half-way keeps the old destination.
  game->WriteFile("game/a.txt", "a longer text than before");
  PlatformSetFileWriteFunction(FailHalfWay);
  System(18, "a.txt>>b.txt");
  PlatformSetFileWriteFunction(nullptr);
  EXPECT_EQ(ReadText(root + "/b.txt"), "alpha");
  taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].line1, "b.txtに書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
  // A folder as source copies nothing.
  System(16, "dir");
  System(18, "dir>>b.txt");
  EXPECT_EQ(ReadText(root + "/b.txt"), "alpha");
}

TEST_F(cmd_system, PictureTiles) {
  const TilesetOverrides& tiles = gSystemState.tilesetOverrides;
  const TileOverrideLists& lists = gSystemState.tileOverrideLists;
  gSystemState.tilesetOverrides.cellSizes = {1, 2};
  // Traced: number 3 goes to index 4 and grows every list to 5. Offsets are 16 and 8, frames 4,
  // interval 10. Each number lands at number+1.
  System(20, "forest.png=>3,16,8/4,10");
  ASSERT_EQ(tiles.imageNames.size(), 5u);
  EXPECT_EQ(tiles.imageNames[4], "forest.png");
  EXPECT_EQ(tiles.offsetsX[4], 16);
  EXPECT_EQ(tiles.offsetsY[4], 8);
  EXPECT_EQ(lists.frameCounts[4], 4);
  EXPECT_EQ(lists.frameIntervals[4], 10);
  EXPECT_EQ(lists.frameCounts.size(), 5u);
  EXPECT_EQ(gRuntimeState.graphicsReloadRequest, 1);
  // Without frames and interval: 1 and 1; a lower number keeps the size.
  System(20, "cave.png=>1,0,0");
  EXPECT_EQ(tiles.imageNames[2], "cave.png");
  EXPECT_EQ(lists.frameCounts[2], 1);
  EXPECT_EQ(lists.frameIntervals[2], 1);
  EXPECT_EQ(tiles.imageNames.size(), 5u);
  // Numbers of 0 and below and texts that are no numbers store nothing.
  gRuntimeState.graphicsReloadRequest = 0;
  // 0, -4, an empty number and "abc" store nothing, request no reload and report nothing.
  for (const char* text : {"x=>0,1,1/1,1", "x=>-4,1,1", "x=>", "x=>abc,1"}) System(20, text);
  EXPECT_EQ(tiles.imageNames.size(), 5u);
  EXPECT_EQ(gRuntimeState.graphicsReloadRequest, 0);
  EXPECT_TRUE(TakeReports().empty());
  // The highest tile a map names, and one past it.
  System(20, "x=>100031,1,2/3,4");
  EXPECT_EQ(tiles.imageNames.size(), 100'033u);
  EXPECT_EQ(lists.frameIntervals[100'032], 4);
  System(20, "x=>100032,1,2");
  System(20, "x=>2147483647,1,2");
  System(20, "no separator");
  auto taken = TakeReports();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].line1, "[MapSetting Error] Number out of range (1-100031)");
  EXPECT_EQ(taken[2].line1, "[MapSetting Error] Not found \"=>\"");
  EXPECT_EQ(tiles.imageNames.size(), 100'033u);
  // RESET empties the lists but the cell sizes.
  System(20, "RESET");
  EXPECT_TRUE(tiles.imageNames.empty());
  EXPECT_TRUE(tiles.offsetsY.empty());
  EXPECT_TRUE(lists.frameIntervals.empty());
  EXPECT_EQ(tiles.cellSizes.size(), 2u);
  // Lists of different lengths (from a save) are each grown as needed.
  gSystemState.tilesetOverrides.imageNames.assign(10, "");
  System(20, "y=>2,5,6");
  EXPECT_EQ(lists.frameCounts.size(), 4u);
  EXPECT_EQ(tiles.offsetsX[3], 5);
}

TEST_F(cmd_system, OtherSubCommandsDoNothing) {
  // None of these operation numbers makes a folder, records a call or reports.
  for (int32_t operation : {13, 15, 19, 21, -1, 0}) System(operation, "Shots");
  EXPECT_FALSE(Exists("Shots"));
  EXPECT_TRUE(gRecordedCalls.empty());
  EXPECT_TRUE(TakeReports().empty());
}

class RecordingLauncher : public PlatformProcessLauncher {
 public:
  bool Spawn(const std::vector<std::string>&) override { return true; }
  // Exec records its arguments and returns true instead of replacing the process.
  bool Exec(const std::string& path, const std::vector<std::string>& argv) override {
    execPath = path;
    execArgv = argv;
    return true;
  }
  std::string execPath;
  std::vector<std::string> execArgv;
};

TEST_F(cmd_system, RestartHandsTheArgumentsOverAfterWritingEverything) {
  RecordingLauncher launcher;
  PlatformSetProcessLauncher(&launcher);
  const std::vector<std::string> savedArguments = gProgramArguments;
  // The arguments, one with a space, must reach Exec unchanged.
  gProgramArguments = {"/opt/games/vesk-player", "my saves", "Test_Of_Main"};
  gSystemState.frameSkipMode = 2;
  // A transfer that would run for minutes.
  LoopbackHttpServer server;
  // A dripping body keeps the download running, so the restart has to stop it. Afterward it is not
  // running and no slow.txt exists.
  LoopbackRoute drip = LoopbackRoute::Text(std::string(10'000, 'x'));
  drip.mode = LoopbackBodyMode::kDrip;
  server.SetRoute("/slow.txt", drip);
  ASSERT_TRUE(StartDownload("http://localhost:" + std::to_string(server.Port()) + "/slow.txt", "slow.txt", false, -1,
                            nullptr, false, "", true));
  ASSERT_TRUE(gDownload.running);
  EventScript script;
  // The line after the restart never runs, so V(1) stays 0.
  AddTo(script.SystemCommand(14), V(1));
  RunScript(script);
  PlatformSetProcessLauncher(nullptr);
  gProgramArguments = savedArguments;
  EXPECT_EQ(launcher.execArgv, (std::vector<std::string>{"/opt/games/vesk-player", "my saves", "Test_Of_Main"}));
  EXPECT_FALSE(launcher.execPath.empty());
  // Exit code 0, one flush, and a Game.ini whose FrameSkip=2 comes from frameSkipMode are all in
  // place before Exec.
  EXPECT_EQ(exitCodes, std::vector<int>{0});
  EXPECT_EQ(CallsNamed("FlushPendingSaves").size(), 1u);
  EXPECT_FALSE(gDownload.running);
  EXPECT_FALSE(Exists("slow.txt"));
  const std::string ini = ReadText(root + "/Game.ini");
  EXPECT_NE(ini.find("FrameSkip=2"), std::string::npos);
  // The event ended there.
  EXPECT_EQ(Get(V(1)), 0);
  EXPECT_EQ(gRuntimeState.scene, -1);
  KitInitialize();
}

}  // namespace
