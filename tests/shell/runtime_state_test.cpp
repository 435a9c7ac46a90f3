/*
 * Checks RuntimeState, the record that holds the running game's flags, requests and texts. Its
 * constructor takes a data version word and derives oldDataFlag and oldDataFontRemap from it.
 * Without an argument, it reads the version from the loaded game data, or uses
 * kDefaultDataVersionWord when the data holds no settings. MoveAssign moves the strings and copies
 * the other fields; the tests build local records, read the static gRuntimeState and restore
 * gGameInfo after changing it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/game_info.h"
#include "runtime/runtime_state.h"

namespace {

TEST(shell_runtime_state, EveryFieldStartsAtItsDefault) {
  // Each field is widened to int64_t so one table can compare fields of different types. -1 is the
  // starting value for the wait kind, branch indent, choice result, pending common event, sound
  // channel and the active transition fields, and the transition timer and length start at 20.
  const RuntimeState s(kDefaultDataVersionWord);
  struct Case {
    const char* field;
    int64_t value;
    int64_t expected;
  } cases[] = {
      {"scene", s.scene, 0},
      {"messageRequest.waitKind", s.messageRequest.waitKind, -1},
      {"messageRequest.windowOpen", s.messageRequest.windowOpen, 0},
      {"messageRequest.choiceAttached", s.messageRequest.choiceAttached, 0},
      {"messageRequest.choiceDone", s.messageRequest.choiceDone, 0},
      {"messageRequest.messageShown", s.messageRequest.messageShown, 0},
      {"messageRequest.textComplete", s.messageRequest.textComplete, 0},
      {"messageRequest.closeNow", s.messageRequest.closeNow, 0},
      {"messageRequest.openDelay", s.messageRequest.openDelay, 0},
      {"messageLimit", s.messageLimit, 99},
      {"choiceRequest.itemCount", s.choiceRequest.itemCount, 0},
      {"choiceRequest.cancelIndex", s.choiceRequest.cancelIndex, 0},
      {"choiceRequest.options", s.choiceRequest.options, 0},
      {"choiceRequest.branchIndent", s.choiceRequest.branchIndent, -1},
      {"choiceRequest.result", s.choiceRequest.result, -1},
      {"choiceRequest.closeNow", s.choiceRequest.closeNow, 0},
      {"gPendingCommonEvent", s.gPendingCommonEvent, -1},
      {"transferRequested", s.transferRequested, 0},
      {"transitionStarted", s.transitionStarted, 0},
      {"transferMap", s.transferMap, 0},
      {"transferX", s.transferX, 0},
      {"transferY", s.transferY, 0},
      {"screenHold", s.screenHold, 0},
      {"ruleIsFade", s.ruleIsFade, 1},
      {"transitionTimer", s.transitionTimer, 20},
      {"transitionLength", s.transitionLength, 20},
      {"ruleImage", s.ruleImage, 0},
      {"screenImage", s.screenImage, 0},
      {"secondPhase", s.secondPhase, 0},
      {"gRestartFlag", s.gRestartFlag, 0},
      {"frozenScreenImage", s.frozenScreenImage, 0},
      {"infoMode", s.infoMode, 0},
      {"graphicsReloadRequest", s.graphicsReloadRequest, 0},
      {"drawDurationUs", s.drawDurationUs, 0},
      {"refreshEventGraphics", s.refreshEventGraphics, 0},
      {"soundValue", s.soundValue, 0},
      {"soundChannel", s.soundChannel, -1},
      {"midiPaused", s.midiPaused, 0},
      {"gFrameLineCount", s.gFrameLineCount, 0},
      {"oldDataFlag", s.oldDataFlag, 0},
      {"oldDataFontRemap", s.oldDataFontRemap, 0},
      {"byNameVolume", s.byNameVolume, 0},
      {"bgmEntryVolume", s.bgmEntryVolume, 0},
      {"bgsEntryVolume", s.bgsEntryVolume, 0},
      {"cursorLockOn", s.cursorLockOn, 1},
      {"cursorLockAvailable", s.cursorLockAvailable, 0},
      {"downloadStatus", s.downloadStatus, 0},
      {"reloadMapLayers", s.reloadMapLayers, 0},
      {"pictureFlag", s.pictureFlag, 1},
      {"owedWaitMs", s.owedWaitMs, 0},
      {"playTimeSecondStart", s.playTimeSecondStart, 0},
      {"activeIsFade", s.activeIsFade, -1},
      {"activeRule", s.activeRule, -1},
      {"transitionLeft", s.transitionLeft, -1},
      {"transitionDuration", s.transitionDuration, -1},
      {"presentClearedScreen", s.presentClearedScreen, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
  // Every draw-range entry starts at -99999.
  for (int32_t v : s.gMapDrawRange) EXPECT_EQ(v, -99999);
  for (int32_t v : s.SoundSpareRows) EXPECT_EQ(v, 0) << "the constructor zeroes the spare rows";
  for (int64_t v : s.frameStartUs) EXPECT_EQ(v, 0);
  for (const std::string& text : s.choiceRequest.itemTexts) EXPECT_TRUE(text.empty());
  EXPECT_TRUE(s.messageRequest.text.empty() && s.messageRequest.lastText.empty() && s.lastErrorText.empty() &&
              s.choiceRequest.text.empty());
  EXPECT_TRUE(s.messageRequest.waiter.IsNone() && s.choiceRequest.waiter.IsNone());
  EXPECT_EQ(s.gRunningInterpreter, nullptr);
  EXPECT_EQ(s.gMapDrawer, nullptr);
  EXPECT_EQ(s.panoramaLayer, nullptr);
  // The system version is filled from the platform's OS version record.
  const OsVersionRecord os = PlatformOsVersionRecord();
  EXPECT_EQ(s.systemVersion.major, os.major);
  EXPECT_EQ(s.systemVersion.build, os.build);
}

TEST(shell_runtime_state, OldDataValuesFollowTheDataVersion) {
  struct Case {
    int version;
    int flag;
    int remap;
  } cases[] = {{202, 1, -1}, {100, 1, -1}, {203, 0, 0}, {10000, 0, 0}};
  for (const Case& c : cases) {
    const RuntimeState s(c.version);
    EXPECT_EQ(s.oldDataFlag, c.flag) << c.version;
    EXPECT_EQ(s.oldDataFontRemap, c.remap) << c.version;
  }
  // The default constructor takes the version from setting kSettingValueDataVersion of gGameInfo.
  // ResetGameInfo before and after keeps the changed setting from reaching other tests.
  ResetGameInfo();
  gGameInfo.settingValues[kSettingValueDataVersion] = 202;
  EXPECT_EQ(RuntimeState().oldDataFlag, 1) << "a fresh record reads the loaded data's version";
  gGameInfo.settingValues[kSettingValueDataVersion] = 203;
  EXPECT_EQ(RuntimeState().oldDataFlag, 0);
  ResetGameInfo();
}

TEST(shell_runtime_state, ARecordBuiltBeforeTheGameDataDoesNotReadIt) {
  // The game data as it is before its own construction has run: no
  // settings at all. A fresh record then takes the default version.
  GameInfo saved = gGameInfo;
  // With the settings empty, the default constructor does not read them, and
  // CurrentDataVersionWord falls back to the default word.
  gGameInfo.settingValues.clear();
  const RuntimeState s;
  EXPECT_EQ(s.oldDataFlag, 0);
  EXPECT_EQ(CurrentDataVersionWord(), kDefaultDataVersionWord);
  // Restores the saved game data, so later tests see the settings again.
  gGameInfo = saved;
  // The static instance was built with the default version.
  EXPECT_EQ(gRuntimeState.oldDataFlag, 0);
  EXPECT_EQ(gRuntimeState.messageLimit, 99);
}

TEST(shell_runtime_state, MoveAssignTakesTheStringsAndCopiesTheRest) {
  // Version 150 makes the source old data, so an oldDataFlag of 1 in the target shows that plain
  // fields are copied.
  RuntimeState source(150);
  source.scene = 1;
  source.messageRequest.text = "message";
  source.choiceRequest.itemTexts[9] = "last item";
  source.systemTexts[2] = "system";
  source.lastErrorText = "error";
  source.transferX = 12;
  source.gMapDrawRange[3] = 7;
  source.SoundSpareRows[5] = 42;
  RuntimeState target(kDefaultDataVersionWord);
  target.choiceRequest.text = "old";
  // Strings move out of the source and leave it empty. A source string that is already empty still
  // replaces the target's non-empty one.
  target.MoveAssign(source);
  EXPECT_EQ(target.messageRequest.text, "message");
  EXPECT_EQ(target.choiceRequest.itemTexts[9], "last item");
  EXPECT_EQ(target.systemTexts[2], "system");
  EXPECT_EQ(target.lastErrorText, "error");
  EXPECT_TRUE(target.choiceRequest.text.empty()) << "the source's empty text replaces the old one";
  EXPECT_EQ(target.scene, 1);
  EXPECT_EQ(target.transferX, 12);
  EXPECT_EQ(target.gMapDrawRange[3], 7);
  EXPECT_EQ(target.SoundSpareRows[5], 42);
  EXPECT_EQ(target.oldDataFlag, 1);
  EXPECT_TRUE(source.messageRequest.text.empty());
  EXPECT_TRUE(source.choiceRequest.itemTexts[9].empty());
  EXPECT_TRUE(source.systemTexts[2].empty());
  EXPECT_TRUE(source.lastErrorText.empty());
  // Fields other than strings keep their values in the source.
  EXPECT_EQ(source.transferX, 12) << "other fields stay in the source";
  // Assigning a record to itself leaves its strings in place.
  target.MoveAssign(target);
  EXPECT_EQ(target.messageRequest.text, "message") << "assigning to itself changes nothing";
}

}  // namespace
