/*
 * Tests the error log, plain text output and the clipboard helper against a temporary folder set
 * as gExeFolder. AppendErrorLog adds each entry to Game_ErrorLog.txt with inner newlines written
 * as CR LF and the entry closed by CR CR LF, and makes the log anew when it cannot append.
 * WriteTextFile replaces its file with CR LF line ends and reports failure with a Japanese
 * write-error box; CopyToClipboard refuses empty text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "builder/message_box_recorder.h"
#include "builder/platform_recorders.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/files/error_log.h"
#include "data/files/start_paths.h"
#include "data/files/text_output.h"
#include "platform/clipboard.h"

namespace {

class data_error_log : public ::testing::Test {
 protected:
  void SetUp() override { gExeFolder = game_.Path() + "/"; }
  std::vector<uint8_t> Log() const { return game_.ReadFile("Game_ErrorLog.txt"); }
  TempGameFolder game_{"vesk-errorlog"};
};

TEST_F(data_error_log, EntriesEndInCrCrLf) {
  AppendErrorLog("a");
  EXPECT_EQ(Log(), (std::vector<uint8_t>{0x61, 0x0d, 0x0d, 0x0a}));
  AppendErrorLog("x\ny");
  EXPECT_EQ(Log(), (std::vector<uint8_t>{0x61, 0x0d, 0x0d, 0x0a, 0x78, 0x0d, 0x0a, 0x79, 0x0d, 0x0d, 0x0a}));
}

TEST_F(data_error_log, UnappendableLogIsMadeAnew) {
  game_.WriteFile("Game_ErrorLog.txt", "old");
  ::chmod(game_.PathOf("Game_ErrorLog.txt").c_str(), 0400);
  AppendErrorLog("b");
  // Root can still write a read-only file, so the fresh-log result is checked only for other
  // users.
  if (::geteuid() != 0) {
    EXPECT_EQ(Log(), (std::vector<uint8_t>{0x62, 0x0d, 0x0d, 0x0a}));
  }
}

TEST_F(data_error_log, WriteTextFileAndItsErrorBox) {
  EXPECT_TRUE(WriteTextFile("a\nb", "DebugLog.txt"));
  EXPECT_EQ(game_.ReadFile("DebugLog.txt"), (std::vector<uint8_t>{0x61, 0x0d, 0x0a, 0x62}));
  EXPECT_TRUE(WriteTextFile("c", "DebugLog.txt"));
  EXPECT_EQ(game_.ReadFile("DebugLog.txt"), (std::vector<uint8_t>{0x63}));

  MessageBoxRecorder boxes;
  gMessageLanguage = 0;
  // The missing folder makes the write fail.
  EXPECT_FALSE(WriteTextFile("x", "NoFolder/x.txt"));
  const std::vector<PlatformMessageBoxRequest>& shown = boxes.boxes;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "NoFolder/x.txtに書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
  EXPECT_EQ(shown[0].caption, "書き込みエラー");
  EXPECT_EQ(shown[0].ownerWindowId, 0u);
}

TEST_F(data_error_log, ClipboardTakesNonEmptyText) {
  RecordingClipboard clipboard;
  PlatformSetClipboardService(&clipboard);
  EXPECT_FALSE(CopyToClipboard(""));
  EXPECT_TRUE(CopyToClipboard("あ"));
  PlatformSetClipboardService(nullptr);
  EXPECT_EQ(clipboard.texts, (std::vector<std::string>{"あ"}));
}

}  // namespace
