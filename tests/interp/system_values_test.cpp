// System values 0-146 through the live store and through a save record's
// store: the plain and clamped settings with their widths, the live-only
// rows, the figures read on the spot, and the stores with side effects on
// the window, the mouse, the sound, the scroll and the key assignment, on
// the headless kit with a fixed clock.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/records/game_info.h"
#include "interpreter/download_service.h"
#include "interpreter/system_clock.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "kit/audio/kit_sound.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "runtime/game_ini.h"
#include "runtime/game_random.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"
#include "support/interpreter_fixture.h"

namespace {

constexpr int32_t kSystemValue = 9'000'000;
// 2026-07-01 12:34:56 UTC.
constexpr int64_t kFixedClock = 1'782'909'296;

std::vector<float> gTempoCalls;
int RecordTempo(float factor) {
  gTempoCalls.push_back(factor);
  return 0;
}

class interp_system_values : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    ResetSettings();
    SetSystemClockSource([] { return kFixedClock; });
    gTempoCalls.clear();
  }
  void TearDown() override {
    SetSystemClockSource(nullptr);
    SetGameRandomTickSource(nullptr);
    GGS4SetMasterTempo = nullptr;
    GGS4Play = nullptr;
    GGS4Stop = nullptr;
    GGS4GetSmfInformation = nullptr;
    gSoundManager.bgmIsMidi = false;
    gSoundManager.midiPreloaded = false;
    gSoundManager.midiKey = 0;
    gSystemState.bgmEntry = -1;
    gSoundManager.bgmTempo = gSoundManager.bgsTempo = kNormalSoundTempo;
    gSoundManager.bgmFadeCounter = gSoundManager.bgsFadeCounter = kNoSoundFade;
    gSoundManager.bgmFadeLength = gSoundManager.bgsFadeLength = kNoSoundFade;
    gScreenScale = 1;
    ResetSettings();
    InterpreterTest::TearDown();
  }
  // The globals the rows read, as a 640 x 480 game in a window starts.
  static void ResetSettings() {
    gChipSize = 32;
    gTestPlay = 0;
    gWindowMode = 1;
    gMaximised = 0;
    gResetCause = 0;
    gPlayer = Game_Player();
    gInput = InputState();
  }

  static int32_t Read(int index) { return gVariableStore.GetVariable(kSystemValue + index); }
  static void Store(int index, int32_t v) { gVariableStore.SetVariable(kSystemValue + index, v); }
};

// Stores into the store record and what a read gives back, for the plain
// and clamped rows and the widths of the narrow fields.
TEST_F(interp_system_values, StoresReadBackWithTheirWidthsAndClamps) {
  struct Row {
    int index;
    int32_t stored;
    int32_t read;
  };
  const Row rows[] = {
      {0, 12, 12},           {5, 70'000, 4'464},    {5, -1, -1},           {6, 70'000, 4'464},
      {7, 3, 3},             {8, 22, 22},           {9, -7, -7},           {10, 5, 5},
      {11, INT32_MIN, INT32_MIN},                   {14, 200, -56},        {14, 1, 1},
      {15, 0, 1},            {15, -9, 1},           {16, 7, 7},            {17, 4, 4},
      {18, 5, 5},            {19, 6, 6},            {21, -3, -3},          {22, 7, 3},
      {22, -1, 0},           {23, -5, 0},           {25, 9, 9},            {28, 11, 11},
      {29, 3'600, 3'600},    {36, 70'000, 4'464},   {36, 300, 300},        {37, -1, -1},
      {40, 70'000, 4'464},   {41, -1, -1},          {42, 9, 3},            {42, -2, 0},
      {59, 8, 8},            {60, 9, 9},            {62, 10, 10},          {65, 128, 128},
      {67, 11, 11},          {68, 12, 12},          {73, 1, 1},            {74, 5, 1},
      {74, 0, 0},            {87, 33, 33},          {91, 34, 34},          {102, -4, 0},
      {102, 80, 80},         {120, 7, 2},           {120, -1, 0},          {122, 5, 1},
      {123, -5, 0},          {127, 2, 1},           {129, 20'000, 10'000}, {130, -1, 0},
      {131, 200'000, 99'999}, {132, -200'000, -99'999},                    {134, -3, 0},
      {134, 2, 1},           {135, 0, 0},           {146, 9, 1},           {146, -9, 0},
  };
  for (const Row& row : rows) {
    Store(row.index, row.stored);
    EXPECT_EQ(Read(row.index), row.read) << row.index << " <- " << row.stored;
  }
}

// 147 and above read -1; reserved rows read -1 or 0 and store nothing;
// read-only figures ignore stores; a store without a system state reads 0.
TEST_F(interp_system_values, ReservedReadOnlyAndOutOfTableIndexes) {
  EXPECT_EQ(gVariableStore.GetVariable(9'000'147), -1);
  EXPECT_EQ(gVariableStore.GetVariable(9'099'999), -1);
  const SystemState before = gSystemState;
  Store(147, 5);
  for (int index : {34, 38, 58, 86, 92, 93, 94, 99, 103, 106, 107, 109, 124, 126, 128, 133, 136, 139, 140, 141,
                    142, 144, 145}) {
    Store(index, 77);
    EXPECT_EQ(Read(index), -1) << index;
  }
  for (int index : {113, 114, 143}) {
    Store(index, 77);
    EXPECT_EQ(Read(index), 0) << index;
  }
  gSystemState.systemValue39 = 4;
  for (int index : {24, 31, 32, 39, 49, 50, 121}) {
    const int32_t held = Read(index);
    Store(index, 12'345);
    EXPECT_EQ(Read(index), held) << index;
  }
  EXPECT_EQ(Read(39), 4);

  VariableStore unlinked(VariableStore::BeforeStartup{});
  for (int index : {0, 1, 15, 110, 116, 146, 147, 500}) {
    EXPECT_EQ(ReadSystemValue(unlinked, index), 0) << index;
    ApplySystemVariable(unlinked, index, 3);
  }
}

// -1 into 1-4 gives the default places: chip / 2, chip x 9.5, chip x 10,
// 170 / scale.
TEST_F(interp_system_values, WindowPlacesFromTheTileSizeAndScale) {
  for (int index = 1; index <= 4; ++index) Store(index, -1);
  EXPECT_EQ(Read(1), 16);
  EXPECT_EQ(Read(2), 304);
  EXPECT_EQ(Read(3), 320);
  EXPECT_EQ(Read(4), 170);
  gScreenScale = 2;
  Store(4, -1);
  EXPECT_EQ(Read(4), 85);
  Store(1, 40);
  EXPECT_EQ(Read(1), 40);
}

// 26 and 27 take stores from data version 230 on.
TEST_F(interp_system_values, ChoiceMarginsFromDataVersion230) {
  gGameInfo.settingValues[kSettingValueDataVersion] = 229;
  const int32_t held26 = Read(26);
  const int32_t held27 = Read(27);
  Store(26, held26 + 5);
  Store(27, held27 + 6);
  EXPECT_EQ(Read(26), held26);
  EXPECT_EQ(Read(27), held27);
  gGameInfo.settingValues[kSettingValueDataVersion] = 230;
  Store(26, 5);
  Store(27, 6);
  EXPECT_EQ(Read(26), 5);
  EXPECT_EQ(Read(27), 6);
  gGameInfo.settingValues[kSettingValueDataVersion] = 10000;
}

// A save record's store keeps its own settings; the live-only rows and the
// drawing level go to the live record.
TEST_F(interp_system_values, SecondStoreKeepsItsOwnRecord) {
  SystemState saved;
  VariableStore store = gVariableStore;
  store.systemState = &saved;

  ApplySystemVariable(gVariableStore, 33, 5);
  EXPECT_FLOAT_EQ(gSystemState.drawFactor, 0.25f);
  EXPECT_EQ(gFrameSkipMode, 2);
  EXPECT_EQ(Read(33), 2);

  ApplySystemVariable(gVariableStore, 33, 0);
  ApplySystemVariable(store, 33, 5);
  EXPECT_EQ(saved.frameSkipMode, 5);
  EXPECT_EQ(ReadSystemValue(store, 33), 5);
  EXPECT_EQ(gSystemState.frameSkipMode, 2);
  EXPECT_EQ(gFrameSkipMode, 2);

  ApplySystemVariable(store, 9, 44);
  EXPECT_EQ(saved.systemValue9, 44);
  EXPECT_NE(gSystemState.systemValue9, 44);
  ApplySystemVariable(store, 23, -5);
  ApplySystemVariable(store, 22, 2);
  ApplySystemVariable(store, 146, 1);
  ApplySystemVariable(store, 21, 6);
  EXPECT_EQ(gSystemState.rubyFontSize, 0);
  EXPECT_EQ(gSystemState.layerValues[0], 2);
  EXPECT_EQ(gSystemState.systemValue146, 1);
  EXPECT_EQ(gSystemState.textShadowOffset, 6);
  EXPECT_EQ(ReadSystemValue(store, 22), 2);

  // Scroll stores act only through the live store.
  gMapState.mapDef.properties.width = 40;
  gMapState.mapDef.properties.height = 30;
  ApplySystemVariable(store, 104, 100);
  EXPECT_EQ(gMapState.scrollX, 0);
  ApplySystemVariable(gVariableStore, 104, 100);
  EXPECT_EQ(gMapState.scrollX, 400);
}

// Figures of the running program: the interpreter, the windows, the play
// time, the screen and the test play.
TEST_F(interp_system_values, FiguresReadOnTheSpot) {
  gRuntimeState.messageRequest.messageShown = 1;
  gRuntimeState.choiceRequest.result = 2;
  EXPECT_EQ(Read(12), 1);
  EXPECT_EQ(Read(20), 2);
  EXPECT_EQ(Read(13), 0);
  gMainInterpreter.StartOwnLines(EventScript().Wait(5).Lines());
  EXPECT_EQ(Read(13), 1);

  gRuntimeState.playTimeSecondStart = KitGetMilliseconds() - 5'000;
  EXPECT_EQ(Read(30), 1999);
  gRuntimeState.playTimeSecondStart = KitGetMilliseconds() - 20;
  EXPECT_GE(Read(30), 20);
  EXPECT_LE(Read(30), 1999);
  Store(30, 400);
  EXPECT_EQ(gSystemState.playMilliseconds, 400);

  gPlayer.drawX = 5;
  EXPECT_EQ(Read(35), 1);
  EXPECT_EQ(gPlayer.moving, 1);
  gPlayer.drawX = 0;
  EXPECT_EQ(Read(35), 0);
  EXPECT_EQ(gPlayer.moving, 0);

  gRuntimeState.gFrameLineCount = 17;
  EXPECT_EQ(Read(108), 17);
  gTestPlay = 1;
  EXPECT_EQ(Read(112), 1);
  EXPECT_EQ(Read(111), 1);
  EXPECT_EQ(Read(116), 640);
  EXPECT_EQ(Read(117), 480);
  EXPECT_EQ(Read(119), 1);
  EXPECT_EQ(Read(85), 0);
  gRuntimeState.cursorLockAvailable = 1;
  EXPECT_EQ(Read(69), 1);
  EXPECT_EQ(Read(70), 1);

  // The configured screen size.
  auto& values = gGameInfo.settingValues;
  const int16_t w = values[kSettingValueScreenWidth];
  const int16_t h = values[kSettingValueScreenHeight];
  for (const auto& [width, height, read] : std::vector<std::tuple<int16_t, int16_t, int32_t>>{
           {320, 240, 0}, {640, 480, 1}, {800, 600, 2}, {1024, 768, -1}, {640, 240, -1}}) {
    values[kSettingValueScreenWidth] = width;
    values[kSettingValueScreenHeight] = height;
    EXPECT_EQ(Read(84), read) << width << "x" << height;
  }
  values[kSettingValueScreenWidth] = w;
  values[kSettingValueScreenHeight] = h;
}

// The reset cause outlives the runtime state; the random seed from the
// tick count for 0.
TEST_F(interp_system_values, ResetCauseAndRandomSeed) {
  Store(120, 1);
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  EXPECT_EQ(Read(120), 1);

  SetGameRandomTickSource([]() -> uint32_t { return 4242; });
  Store(110, 0);
  EXPECT_EQ(Read(110), 4242);
  Store(110, 99);
  EXPECT_EQ(Read(110), 99);
  const int32_t drawn = GameRandom(kGameRandomDraw, 0);
  Store(110, 99);
  EXPECT_EQ(GameRandom(kGameRandomDraw, 0), drawn);
}

// Font thickness: clamped to 1-10; the font cache is reset whenever the
// unclamped value differs from the one held.
TEST_F(interp_system_values, FontThicknessResetsTheFontCache) {
  gSystemState.systemValue125 = 1;
  // A reset empties the cache: the count of fonts made goes back to 0.
  const auto resetSince = [] {
    const bool reset = gFontCache.createdCount == 0;
    gFontCache.createdCount = 9;
    return reset;
  };
  resetSince();
  Store(125, 1);
  EXPECT_FALSE(resetSince());
  Store(125, 0);
  EXPECT_EQ(Read(125), 1);
  EXPECT_TRUE(resetSince());
  Store(125, 30);
  EXPECT_EQ(Read(125), 10);
  EXPECT_TRUE(resetSince());
  Store(125, 10);
  EXPECT_FALSE(resetSince());
  gFontCache.createdCount = 0;
}

// The milliseconds of play across the turn of the millisecond clock, which
// is taken modulo 2^32 as a signed number: a second start just before the
// clock turns negative and a frame that stood still five seconds across it
// still read the longest value. In a child process, so this program's
// virtual clock is not moved on by weeks.
TEST_F(interp_system_values, MillisecondsOfPlayAcrossTheTurnOfTheClock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        constexpr int64_t kTurnMs = int64_t{1} << 31;
        KitHeadlessAdvanceClock((kTurnMs - 1'000 - KitHeadlessClock() / 1'000) * 1'000);
        gRuntimeState.playTimeSecondStart = KitGetMilliseconds();
        const bool before = Read(30) >= 0 && Read(30) <= 2;
        KitHeadlessAdvanceClock(int64_t{5'000} * 1'000);
        const bool turned = KitGetMilliseconds() < 0;
        const int32_t across = Read(30);
        std::fprintf(stderr, "read %d\n", static_cast<int>(across));
        std::exit(before && turned && across == 1'999 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "read 1999");
}

// The clock in UTC and local time, with the offset.
TEST_F(interp_system_values, ClockInUtcAndLocalTime) {
  Store(75, 1);
  EXPECT_EQ(Read(75), 1);
  const int32_t fields[] = {Read(77), Read(78), Read(79), Read(80), Read(81), Read(82)};
  EXPECT_EQ(std::vector<int32_t>(std::begin(fields), std::end(fields)),
            (std::vector<int32_t>{2026, 7, 1, 12, 34, 56}));
  Store(83, 3'600 * 12);
  EXPECT_EQ(Read(83), 43'200);
  EXPECT_EQ(Read(79), 2);
  EXPECT_EQ(Read(80), 0);
  Store(83, -57);
  EXPECT_EQ(Read(81), 33);
  EXPECT_EQ(Read(82), 59);

  Store(75, 0);
  Store(83, 0);
  const std::time_t t = static_cast<std::time_t>(kFixedClock);
  std::tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(Read(80), local.tm_hour);
  EXPECT_EQ(Read(77), local.tm_year + 1900);
  EXPECT_EQ(Read(76), local.tm_isdst);
}

// Key assignment: codes exchanged between slots, never duplicated; out of
// range reported only in test play; pad masks read as codes only when one
// bit is set.
TEST_F(interp_system_values, KeyAssignmentExchangesAndReportsInTestPlay) {
  EXPECT_EQ(Read(52), 144);
  EXPECT_EQ(Read(53), 145);
  Store(52, 145);
  EXPECT_EQ(Read(52), 145);
  EXPECT_EQ(Read(53), 144);
  Store(52, 99);
  Store(52, 356);
  EXPECT_EQ(Read(52), 145);
  EXPECT_TRUE(TakeReports().empty());
  gTestPlay = 1;
  Store(52, 99);
  Store(55, 321);
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].line1, "ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました");
  EXPECT_EQ(got[1].line1, "ERROR:キー設定(パッド)で範囲外(301～320外)の値を与えました");

  EXPECT_EQ(Read(55), 301);
  Store(56, 301);
  EXPECT_EQ(Read(55), 302);
  EXPECT_EQ(Read(56), 301);
  Store(57, 320);
  EXPECT_EQ(gSystemState.keyConfig.padMasks[2], 16 << 19);
  EXPECT_EQ(Read(57), 320);
  gSystemState.keyConfig.padMasks[0] = 0;
  EXPECT_EQ(Read(55), 0);
  gSystemState.keyConfig.padMasks[0] = 16 | 32;
  EXPECT_EQ(Read(55), 0);
}

// The mouse: warps in surface pixels, the next poll measures from there;
// the pointer shows while the window is inactive or above the client.
TEST_F(interp_system_values, MousePositionAndCursor) {
  gScreenScale = 2;
  gInput.mouseY = 30;
  Store(71, 100);
  EXPECT_EQ(gInput.mouseX, 100);
  EXPECT_EQ(gInput.previousMouseX, 100);
  Store(72, 40);
  EXPECT_EQ(gInput.mouseY, 40);
  EXPECT_EQ(gInput.previousMouseY, 40);
  EXPECT_EQ(Read(71), 100);
  EXPECT_EQ(Read(72), 40);
  Store(71, INT32_MAX);  // wraps, never traps

  gInput.rawMouseY = 10;
  Store(74, 0);
  EXPECT_FALSE(KitHeadlessWindow().cursorShown);
  gInput.rawMouseY = -3;
  Store(74, 0);
  EXPECT_TRUE(KitHeadlessWindow().cursorShown);
  EXPECT_EQ(Read(74), 0);
  gInput.rawMouseY = 10;
  KitHeadlessFocus(false);
  Store(74, 0);
  EXPECT_TRUE(KitHeadlessWindow().cursorShown);
  KitHeadlessFocus(true);
  Store(74, 7);
  EXPECT_TRUE(KitHeadlessWindow().cursorShown);
  EXPECT_EQ(Read(74), 1);
}

// Window scale and window mode on the headless kit's window.
TEST_F(interp_system_values, WindowScaleAndMode) {
  Store(137, 150);
  EXPECT_DOUBLE_EQ(KitHeadlessWindow().scaleX, 1.5);
  EXPECT_EQ(KitHeadlessWindow().style, 7);
  EXPECT_EQ(Read(137), 150);
  Store(137, 10);
  EXPECT_DOUBLE_EQ(KitHeadlessWindow().scaleX, 0.25);
  EXPECT_EQ(Read(137), 25);

  gStepLog.enabled = true;
  gStepLog.steps.clear();
  const auto reloads = [] {
    return std::count(gStepLog.steps.begin(), gStepLog.steps.end(),
                      std::string("ReloadGraphicsAfterModeChange"));
  };
  Store(138, 3);
  EXPECT_EQ(Read(138), 0);
  EXPECT_EQ(reloads(), 0);
  Store(138, 1);
  EXPECT_TRUE(KitHeadlessWindow().maximised);
  gMaximised = 1;  // as the main window's handler notes it
  EXPECT_EQ(Read(138), 1);
  EXPECT_EQ(reloads(), 0);
  Store(138, 2);
  EXPECT_EQ(Read(138), 2);
  EXPECT_FALSE(KitHeadlessWindow().windowed);
  EXPECT_EQ(reloads(), 1);
  Store(138, 2);
  EXPECT_EQ(reloads(), 2);
  Store(138, 0);
  EXPECT_EQ(reloads(), 3);
  EXPECT_TRUE(KitHeadlessWindow().windowed);
  EXPECT_EQ(gWindowMode, 1);
  gMaximised = 0;  // the restore, as the main window's handler notes it
  EXPECT_EQ(Read(138), 0);
  EXPECT_DOUBLE_EQ(KitHeadlessWindow().scaleX, 1.0);
  gStepLog.enabled = false;
}

// A desktop smaller than a quarter of the screen bounds the scale below 25.
TEST_F(interp_system_values, WindowScaleBoundedBySmallDesktop) {
  KitTerminate();
  KitDesktopMonitor small;
  small.bounds = {0, 0, 120, 100};
  small.usable = small.bounds;
  KitHeadlessSetDesktop({small});
  ASSERT_EQ(KitInitialize(), 0);
  int cx = 0;
  int cy = 0;
  KitGetWorkAreaSize(&cx, &cy);
  Store(137, 10);
  const int expected = std::min({25, cx * 100 / 640, cy * 100 / 480});
  EXPECT_LT(expected, 25);
  EXPECT_DOUBLE_EQ(KitHeadlessWindow().scaleX, expected / 100.0);
}

// Scroll stores by the loop flags and the 20 x 15-tile bounds; reads fold
// the scroll into the map.
TEST_F(interp_system_values, ScrollStoresAndReads) {
  gMapState.mapDef.properties.width = 20;
  gMapState.mapDef.properties.height = 15;
  Store(104, 1000);
  EXPECT_EQ(gMapState.scrollX, 0);
  gMapState.loopX = 1;
  Store(104, 1000);
  EXPECT_EQ(gMapState.scrollX, 4 * 320);
  Store(104, -10'000);
  EXPECT_EQ(gMapState.scrollX, 4 * (1 - 320));
  Store(105, 1000);
  EXPECT_EQ(gMapState.scrollY, 4 * 1);
  gMapState.loopY = 1;
  Store(105, 1000);
  EXPECT_EQ(gMapState.scrollY, 4 * 241);
  Store(105, -1000);
  EXPECT_EQ(gMapState.scrollY, 4 * -241);

  // Reads: 20 x 32 = 640 wide; past (20 - 10) x 32 = 320 the map width is
  // taken off.
  gMapState.scrollX = 4 * 300;
  EXPECT_EQ(Read(104), 300);
  gMapState.scrollX = 4 * 400;
  EXPECT_EQ(Read(104), -240);
  gMapState.scrollX = 4 * (640 + 100);
  EXPECT_EQ(Read(104), 100);
  gMapState.scrollY = 4 * 250;
  EXPECT_EQ(Read(105), 250 - 480);
  gMapState.scrollY = 4 * 200;
  EXPECT_EQ(Read(105), 200);

  gMapState.mapDef.properties.width = 0;
  gMapState.mapDef.properties.height = 0;
  EXPECT_EQ(Read(104), 0);
  EXPECT_EQ(Read(105), 0);
  gMapState.mapDef.properties.width = 40;
  gMapState.loopX = 0;
  Store(104, INT32_MAX);
  EXPECT_EQ(gMapState.scrollX, 4 * 640);
}

// Volumes fade over three frames (or what is left of a running fade);
// corrections move the channel through the live store only; tempo changes
// the frequency in 64 bits or the MIDI player's tempo.
TEST_F(interp_system_values, SoundVolumesAndTempo) {
  SoundManager& m = gSoundManager;
  gSystemState.soundVolumes[0] = 50;
  m.bgmVolume = 80;
  Store(95, 60);
  EXPECT_EQ(gSystemState.bgmState[0], 60);
  EXPECT_EQ(Read(95), 60);
  EXPECT_EQ(gRuntimeState.bgmEntryVolume, 60);
  EXPECT_EQ(m.bgmFadeCounter, 3);
  EXPECT_EQ(m.bgmFadeLength, 3);
  EXPECT_EQ(m.bgmFadeFromVolume, 80);
  EXPECT_EQ(m.bgmVolume, 30);
  m.bgsFadeCounter = 7;
  m.bgsFadeLength = 9;
  gSystemState.soundVolumes[1] = 100;
  Store(97, 45);
  EXPECT_EQ(m.bgsFadeCounter, 7);
  EXPECT_EQ(m.bgsFadeLength, 9);
  EXPECT_EQ(m.bgsVolume, 45);
  EXPECT_EQ(Read(97), 45);

  m.bgmFadeCounter = kNoSoundFade;
  Store(100, 50);
  EXPECT_EQ(m.bgmFadeCounter, 0);
  EXPECT_EQ(m.bgmFadeLength, 1);
  EXPECT_EQ(m.bgmVolume, 30);
  EXPECT_EQ(Read(100), 50);
  Store(101, -20);
  EXPECT_EQ(Read(101), 0);

  SystemState saved;
  VariableStore store = gVariableStore;
  store.systemState = &saved;
  m.bgmVolume = 11;
  ApplySystemVariable(store, 100, 70);
  EXPECT_EQ(saved.soundVolumes[0], 70);
  EXPECT_EQ(m.bgmVolume, 11);
  EXPECT_EQ(gSystemState.soundVolumes[0], 50);

  // Tempo: a 44,100 Hz sound at 50,000 % without overflow.
  KitHeadlessSetAudioTrace(true);
  m.bgmHandle = 77;
  m.baseFrequency[77] = 44'100;
  Store(96, 50'000);
  Store(96, 150);
  m.bgsHandle = 78;
  m.baseFrequency[78] = 22'050;
  Store(98, 200);
  const std::vector<std::string> trace = KitHeadlessTakeAudioTrace();
  KitHeadlessSetAudioTrace(false);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_NE(trace[0].find("22050000"), std::string::npos) << trace[0];
  EXPECT_NE(trace[1].find("66150"), std::string::npos) << trace[1];
  EXPECT_NE(trace[2].find("44100"), std::string::npos) << trace[2];
  EXPECT_EQ(Read(96), 150);
  EXPECT_EQ(Read(98), 200);

  // A MIDI BGM's tempo goes to the player when it is there; the list key
  // of the song that plays stays.
  m.midiKey = 3;
  Store(96, 90);
  EXPECT_EQ(m.midiKey, 3);
  m.bgmIsMidi = true;
  Store(96, 80);
  EXPECT_EQ(m.midiKey, 3);
  EXPECT_TRUE(gTempoCalls.empty());
  GGS4SetMasterTempo = RecordTempo;
  Store(96, 120);
  ASSERT_EQ(gTempoCalls.size(), 1u);
  EXPECT_FLOAT_EQ(gTempoCalls[0], 1.2f);
  m.midiKey = 0;
  m.bgmIsMidi = false;
  m.baseFrequency.erase(77);
  m.baseFrequency.erase(78);
  m.bgmHandle = m.bgsHandle = 0;
}

struct MidiPlayCall {
  int loop, key, startMs, pitch;
  bool operator==(const MidiPlayCall&) const = default;
};
std::vector<MidiPlayCall> gMidiPlays;
int RecordPlay(int loop, int key, int startMs, int, int pitch) {
  gMidiPlays.push_back({loop, key, startMs, pitch});
  return 0;
}
int IgnoreStop(int) { return 0; }
// The song listed under key 3 lasts 3,750 ms; no other key is listed.
int SongInformation(void* record, int size, int key) {
  if (key != 3 || size < 36) return -1;
  const int32_t values[9] = {1, 3750, 2, 480, 3600, 0, 0, 0, 0};
  std::memcpy(record, values, sizeof values);
  return 0;
}

// A MIDI BGM (row 2, list key 3) after 120 is stored as its tempo: asked
// for again at 1,000 ms, the same song plays on from there (the tempo stays
// with the player), and the BGM length reads the song's length.
TEST_F(interp_system_values, AMidiBgmAfterATempoStoreRestartsAtAPositionAndKeepsItsLength) {
  SoundManager& m = gSoundManager;
  gMidiPlays.clear();
  GGS4SetMasterTempo = RecordTempo;
  GGS4Play = RecordPlay;
  GGS4Stop = IgnoreStop;
  GGS4GetSmfInformation = SongInformation;
  m.midiPreloaded = true;
  m.bgmIsMidi = true;
  m.midiKey = 3;
  gSystemState.bgmEntry = 2;
  Store(96, 120);
  ASSERT_EQ(gTempoCalls.size(), 1u);
  EXPECT_FLOAT_EQ(gTempoCalls[0], 1.2f);
  EXPECT_EQ(Read(96), 120);
  EventInterpreter interpreter;
  EventLine length = EventScript().VariablePlus(V(1), 3 << 12, 5).Body()[0];
  interpreter.OperateVariablePlus(length);
  EXPECT_EQ(Get(V(1)), 3750);
  PlaySoundEntry(m, kSoundBgm, 2, 0, 1000, -1);
  EXPECT_EQ(gMidiPlays, (std::vector<MidiPlayCall>{{1, 3, 1000, 0}}));
  EXPECT_EQ(gTempoCalls.size(), 1u);  // the tempo written stays in force
  EXPECT_EQ(m.bgmTempo, 120);
  interpreter.OperateVariablePlus(length);
  EXPECT_EQ(Get(V(1)), 3750);
}

// Download figures as the frame's poll published them; -1 into 48 stops
// the download, other values do nothing.
TEST_F(interp_system_values, DownloadFiguresAndStop) {
  gDownload.published.received = 10;
  gDownload.published.total = -1;
  gDownload.published.bytesPerSecond = 3;
  gDownload.published.secondsElapsed = 4;
  gDownload.published.secondsRemaining = 5;
  gDownload.published.status = 1;
  gRuntimeState.downloadStatus = 404;
  EXPECT_EQ((std::vector<int32_t>{Read(43), Read(44), Read(45), Read(46), Read(47), Read(48), Read(51)}),
            (std::vector<int32_t>{10, -1, 3, 4, 5, 1, 404}));
  gStepLog.enabled = true;
  gStepLog.steps.clear();
  Store(48, 0);
  Store(48, -1);
  gStepLog.enabled = false;
  EXPECT_EQ(std::count(gStepLog.steps.begin(), gStepLog.steps.end(), std::string("StopDownload")), 1);
  gDownload.published = DownloadFigures();
}

// Every index of the range, through the live store and a second store,
// with the extreme values: no crash and no write outside a field.
TEST_F(interp_system_values, EveryIndexTakesExtremeValues) {
  gMapState.mapDef.properties.width = 20;
  gMapState.mapDef.properties.height = 15;
  SystemState saved;
  VariableStore second = gVariableStore;
  second.systemState = &saved;
  for (VariableStore* store : {&gVariableStore, &second}) {
    for (int index = 0; index < 100'000; index = index < 200 ? index + 1 : index * 3) {
      if (index == 48 || index == 137 || index == 138) continue;  // the download and the window
      for (int32_t v : {0, -1, INT32_MIN, INT32_MAX}) {
        ApplySystemVariable(*store, index, v);
        (void)ReadSystemValue(*store, index);
      }
    }
  }
  EXPECT_EQ(gVariableStore.GetVariable(9'099'999), -1);
}

}  // namespace
