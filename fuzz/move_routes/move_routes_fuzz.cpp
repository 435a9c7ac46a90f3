// A move route from any bytes, run for a few hundred frames on a small
// builder-made map: as the forced route of the player, a follower or a map
// event, or as a map event's own custom route. Layout: the runner, the
// route flags, a settings byte (bit 0: route steps do not wait for the
// character's movement, bit 1: events move while events run), then
// commands to the end: code, argument count (0-3) and each argument, a
// selector byte picking a literal (4 raw bytes), a small number or an ID
// from a table of the ranges a route rewrites.
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "data/records/game_info.h"
#include "fuzz_byte_reader.h"
#include "fuzz_entry.h"
#include "map/map_state.h"
#include "map_fuzz_game.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kFrames = 300;
constexpr size_t kMostCommands = 96;
constexpr int kArgumentCounts = 4;
constexpr uint8_t kRawArgument = 0;
constexpr uint8_t kFirstSmallArgument = 16;
constexpr int32_t kArguments[] = {1'100'003, 1'100'000, 9'190'001, 1'600'001, 2'000'000, 1'000'053,
                                  -1,        -7,        300,       100'000,   std::numeric_limits<int32_t>::max(),
                                  std::numeric_limits<int32_t>::min(), -2, 5, 8, 1};

enum Runner : uint8_t { kPlayer, kFollower, kEventForced, kEventOwn, kRunnerCount };

Game_Character& Target(Runner runner) {
  switch (runner) {
    case kPlayer: return gPlayer;
    case kFollower: return gPlayer.followers[2];
    default: return gMapState.events.at(0);
  }
}

std::vector<uint8_t> Seed(Runner runner, uint8_t flags, int firstCode, int lastCode) {
  std::vector<uint8_t> bytes = {runner, flags, 0};
  for (int code = firstCode; code <= lastCode; ++code) {
    bytes.push_back(static_cast<uint8_t>(code));
    bytes.push_back(2);
    // Small arguments: 1 and 2 (selectors 17 and 18), then a table entry.
    bytes.push_back(static_cast<uint8_t>(kFirstSmallArgument + 1 + code % 3));
    bytes.push_back(static_cast<uint8_t>(1 + code % 15));
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  MapFuzzGameFolder();
  FuzzByteReader in{data, size};
  const auto runner = static_cast<Runner>(in.Byte() % kRunnerCount);
  const uint8_t flags = in.Byte();
  const uint8_t settings = in.Byte();
  MoveRoute route;
  route.routeFlags = flags;
  while (in.More() && route.commands.size() < kMostCommands) {
    MoveRouteCommand& command = route.commands.emplace_back();
    command.code = in.Byte();
    const int count = in.Byte() % kArgumentCounts;
    for (int i = 0; i < count; ++i) command.args.push_back(in.Value(kArguments, kRawArgument, kFirstSmallArgument));
  }

  ResetGameInfo();
  gGameInfo.settingBytes[kSettingByteMovementMode] = 8;
  gGameInfo.settingBytes[kSettingByteEightDirections] = 8;
  gSystemState = SystemState();
  gSystemState.systemValue50 = settings & 1;
  gSystemState.eventByteFlag = (settings >> 1) & 1;
  gRuntimeState.scene = 1;
  GameRandom(kGameRandomSet, 77);
  gMapState = MapState();
  gPlayer = Game_Player();
  if (!MapState::SetupMap(gMapState, 0)) return 0;
  Game_Character::MoveTo(gPlayer, 6, 4, 1);
  Game_Player::GatherFollowers(gPlayer);

  Game_Character& target = Target(runner);
  if (runner == kEventOwn) {
    target.route = route;
    target.routeIndex = 0;
    target.movementType = kMovementCustomRoute;
    target.moveFrequency = 0;
  } else {
    target.savedRoute = target.route;
    target.route = route;
    target.routeForced = 1;
    target.routeIndex = 0;
  }
  Game_Character::ValidateMoveRoute(target);
  for (int i = 0; i < kFrames && gRuntimeState.scene == 1; ++i) {
    MapState::Update(gMapState);
    Game_Player::Update(gPlayer, 0, 1);
    Game_Player::Update(gPlayer, 1, 0);
  }
  gMapState = MapState();
  gPlayer = Game_Player();
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const char* names[kRunnerCount] = {"player", "follower", "event-forced", "event-own"};
  for (uint8_t runner = 0; runner < kRunnerCount; ++runner) {
    WriteSeed(dir, std::string(names[runner]) + "-moves", Seed(static_cast<Runner>(runner), 0, 0, 27));
    WriteSeed(dir, std::string(names[runner]) + "-settings", Seed(static_cast<Runner>(runner), 2, 28, 60));
  }
  WriteSeed(dir, "repeat-all", Seed(kEventForced, 3, 0, 255));
}
