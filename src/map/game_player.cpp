#include "map/game_player.h"

#include <string>

#include "data/records/game_info.h"
#include "interpreter/stand_in_call_log.h"
#include "presentation/system_state.h"
#include "shell/input_state.h"
#include "shell/runtime_state.h"

Game_Player gPlayer{Game_Character::BuiltBeforeMain{}};

namespace {

// The step history a gathering leaves: every follower stands on the player.
constexpr size_t kGatheredHistoryLength = 100;
constexpr int kEightWayMode = 8;
constexpr int kFourWayMode = 4;

}  // namespace

Game_Player::Game_Player() {
  MakeFollowers();
  options[0] = static_cast<uint8_t>(gSystemState.systemValue36);
}

static_assert(kFollowerCount == 5, "one follower built before main per entry");
Game_Player::Game_Player(BuiltBeforeMain tag)
    : Game_Character(tag),
      followers{{Game_Character(tag), Game_Character(tag), Game_Character(tag), Game_Character(tag),
                 Game_Character(tag)}} {
  MakeFollowers();
}

void Game_Player::MakeFollowers() {
  isPlayer = 1;
  slideAllowed = 1;
  for (size_t k = 0; k < followers.size(); ++k) {
    Game_Character& follower = followers[k];
    follower = *static_cast<Game_Character*>(this);
    follower.isPlayer = 0;
    follower.slideAllowed = 0;
    follower.id = kFirstFollowerId - static_cast<int32_t>(k);
    follower.passThrough = 1;
    follower.isFollower = 1;
  }
}

void Game_Player::Update(Game_Player& player, int inputStep, int movementStep) {
  RecordStandInCall("Game_Player::Update(" + std::to_string(inputStep) + "," + std::to_string(movementStep) + ")");
  if (inputStep != 0 && !IsMoving(player) && gRuntimeState.messageRequest.windowOpen == 0) {
    const int mode = CharacterSettingByte(kSettingByteMovementMode);
    const int d = mode == kEightWayMode ? gInput.eightWay : mode == kFourWayMode ? gInput.fourWay : kDirectionNone;
    if (d != kDirectionNone) MoveInDirection(player, d, player.directionFix == 0);
  }
  if (movementStep == 0) return;
  Game_Character::Update(player);
  // The followers replay the history; it keeps its length.
  if (player.historyRecorded != 0 && player.singleStepMode == 0 && !player.stepHistory.empty()) {
    player.stepHistory.pop_back();
  }
  player.historyRecorded = 0;
  player.pixelHistoryPushed = 0;
}

void Game_Player::GatherFollowers(Game_Player& player) {
  for (Game_Character& follower : player.followers) {
    follower.x = player.x;
    follower.y = player.y;
    follower.drawX = player.drawX;
    follower.drawY = player.drawY;
    follower.subX = player.subX;
    follower.subY = player.subY;
  }
  player.stepHistory.assign(kGatheredHistoryLength, 0);
  player.pixelHistoryX.clear();
  player.pixelHistoryY.clear();
}

void Game_Player::FollowCamera(Game_Player&, int32_t, int32_t) {}
