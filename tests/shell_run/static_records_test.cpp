// The records the program builds before main: each test runs in a process
// of its own (nothing has run yet but static construction), so these are
// the values the constructors left.
#include <gtest/gtest.h>

#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/common_event_index.h"
#include "data/records/game_info.h"
#include "data/records/tileset_def.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "platform/runtime_version.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "saves/save_cache.h"
#include "shell/run/command_line.h"
#include "shell/run/preload_plan.h"
#include "shell/run/system_language.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/screen_modes.h"
#include "sound/sound_manager.h"

namespace {

TEST(shell_static_records, GameInfoHoldsItsDefaultsWithTheEnglishTitle) {
  // The title is looked up while the message language is still 1.
  ASSERT_GT(gGameInfo.strings.size(), static_cast<size_t>(kGameStringTitle));
  EXPECT_EQ(gGameInfo.strings[kGameStringTitle], "New Game Name");
  ASSERT_EQ(gGameInfo.settingBytes.size(), static_cast<size_t>(kGameInfoSettingByteCount));
  EXPECT_EQ(gGameInfo.settingBytes[0], 32);
  EXPECT_EQ(gGameInfo.settingBytes[4], 60);
  ASSERT_GT(gGameInfo.settingValues.size(), static_cast<size_t>(kSettingValueDataVersion));
  EXPECT_EQ(gGameInfo.settingValues[kSettingValueDataVersion], 10000);
  // Built before start-up takes the runtime's version from the build.
  EXPECT_EQ(gRuntimeVersion, 0);
  EXPECT_EQ(gGameInfo.settingValues[kSettingValueRuntimeVersion], 0);
}

TEST(shell_static_records, RuntimeStateIsBuiltForCurrentDataWithoutReadingIt) {
  EXPECT_EQ(gRuntimeState.scene, 0);
  EXPECT_EQ(gRuntimeState.oldDataFlag, 0);
  EXPECT_EQ(gRuntimeState.oldDataFontRemap, 0);
  EXPECT_EQ(gRuntimeState.messageRequest.waitKind, -1);
  EXPECT_EQ(gRuntimeState.messageLimit, 99);
  EXPECT_TRUE(gRuntimeState.messageRequest.text.empty());
}

TEST(shell_static_records, ShellRecordsAreEmptyAndPathsHoldTheirDefaults) {
  EXPECT_TRUE(gCommandLine.empty());
  EXPECT_TRUE(gSystemLanguageName.empty());
  EXPECT_TRUE(gDebugText.empty());
  EXPECT_TRUE(gPrivateFonts.empty());
  EXPECT_TRUE(gPreloadedArchives.empty());
  EXPECT_TRUE(gCommonEventIndexByName.empty());
  EXPECT_TRUE(gImportedCommonEventFiles.empty());
  EXPECT_TRUE(gPictureManager.pictures.empty());
  EXPECT_EQ(gPictureManager.count, 0);
  EXPECT_EQ(gPictureImageCache.Size(), 0u);
  EXPECT_TRUE(gPictureReleaseNames.empty());
  EXPECT_TRUE(gSaveCache.pending.empty());
  EXPECT_TRUE(gSaveCache.records.empty());
  EXPECT_EQ(gDataFolder, "Data/");
  EXPECT_TRUE(gExeFolder.empty());
  EXPECT_TRUE(gPathPrefix.empty());
  EXPECT_EQ(gChipSize, 32);
}

TEST(shell_static_records, LibraryRecordsHoldTheirDefaults) {
  // One empty common event with id 0, one default tileset.
  ASSERT_EQ(gCommonEvents.size(), 1u);
  EXPECT_EQ(gCommonEvents[0].id, 0);
  EXPECT_EQ(gTileSets.size(), 1u);
  EXPECT_EQ(gMapState.mapNumber, -1);
  EXPECT_EQ(gPlayer.followers.size(), static_cast<size_t>(kFollowerCount));
  EXPECT_EQ(gPlayer.followers[4].id, kLastFollowerId);
  EXPECT_EQ(gPlayer.isPlayer, 1);
  // Built with the defaults of a Game.dat not yet read: 8 directions,
  // 3 patterns standing on column 1, half-tile steps.
  EXPECT_EQ(gPlayer.eightDirections, 1);
  EXPECT_EQ(gPlayer.stopPattern, 1);
  EXPECT_EQ(gPlayer.stepSize, 1);
  EXPECT_EQ(gVariableStore.systemState, nullptr);
  EXPECT_TRUE(gSoundManager.entryHandles[kSoundBgm].empty());
  EXPECT_TRUE(gSoundNameCache[0].empty() && gSoundNameCache[1].empty());
  // The replay log starts with the generator's seed.
  ASSERT_EQ(gReplayRecorder.runBytes.size(), 1u);
  EXPECT_EQ(gReplayRecorder.runBytes[0], kReplaySeedRecord);
  EXPECT_TRUE(gSystemDb.contents.empty());
  EXPECT_TRUE(gUserDb.contents.empty());
  EXPECT_TRUE(gVariableDb.contents.empty());
}

}  // namespace
