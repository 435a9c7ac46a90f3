// The move-route interpreters: one frame of a forced route of any character
// (Game_Character::StepMoveRoute) or of a map event's own custom route
// (Game_Event::StepMoveRoute), and the check of a route just given.
//
// Each command's arguments are rewritten first: "this event" IDs become the
// character's own. Turn and setting commands run in a loop; the first move
// ends the frame's run, and the index advances when the move started (or is
// to be skipped), so a blocked move is tried again next frame.
#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/records/game_info.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "map/game_character.h"
#include "map/game_event.h"
#include "map/map_reports.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/start_globals.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

namespace {

// Route flags (setting byte 5).
constexpr uint8_t kRepeatRoute = 0x01;
constexpr uint8_t kSkipBlockedMoves = 0x02;

// Route codes.
constexpr int kFirstStepCode = 0;        // 0-7: steps 2, 4, 6, 8, 1, 3, 7, 9
constexpr int kLastStepCode = 7;
constexpr int kFirstFaceCode = 8;        // 8-15: face 2, 4, 6, 8, 1, 3, 7, 9
constexpr int kLastFaceCode = 15;
constexpr int kRandomStep = 16;
constexpr int kStepTowardPlayer = 17;
constexpr int kStepAwayFromPlayer = 18;
constexpr int kStepForward = 19;
constexpr int kStepBackward = 20;
constexpr int kJump = 21;
constexpr int kTurnClockwise = 22;
constexpr int kTurnCounterclockwise = 23;
constexpr int kTurnRandomly = 24;
constexpr int kFaceRandomly = 25;
constexpr int kFacePlayer = 26;
constexpr int kFaceAwayFromPlayer = 27;
constexpr int kAssignVariable = 28;
constexpr int kSetMoveSpeed = 29;
constexpr int kSetFrequency = 30;
constexpr int kSetAnimationSpeed = 31;
constexpr int kIdleAnimationOn = 32;
constexpr int kIdleAnimationOff = 33;
constexpr int kWalkAnimationOn = 34;
constexpr int kWalkAnimationOff = 35;
constexpr int kDirectionFixOn = 36;
constexpr int kDirectionFixOff = 37;
constexpr int kPassThroughOn = 38;
constexpr int kPassThroughOff = 39;
constexpr int kDrawOnTopOn = 40;
constexpr int kDrawOnTopOff = 41;
constexpr int kSetGraphic = 44;
constexpr int kSetOpacity = 45;
constexpr int kPlaySoundEffect = 46;
constexpr int kWait = 47;
constexpr int kHalfTileSteps = 48;
constexpr int kWholeTileSteps = 49;
constexpr int kStopPattern0 = 50;
constexpr int kStopPattern1 = 51;
constexpr int kStopPattern2 = 52;
constexpr int kStepTowardCharacter = 53;
constexpr int kStepTowardPoint = 54;
constexpr int kAddToVariable = 55;
constexpr int kStopPattern3 = 56;
constexpr int kStopPattern4 = 57;
constexpr int kSetHeightOffset = 58;

constexpr int kStepDirections[] = {kDirectionDown,     kDirectionLeft,      kDirectionRight,  kDirectionUp,
                                   kDirectionDownLeft, kDirectionDownRight, kDirectionUpLeft, kDirectionUpRight};
// Code 25 by the movement direction mode: draw & 7 (mode 8) or & 3 (mode 4).
constexpr int kRandomFacings[] = {kDirectionUp,       kDirectionRight,     kDirectionLeft,   kDirectionDown,
                                  kDirectionDownLeft, kDirectionDownRight, kDirectionUpLeft, kDirectionUpRight};
constexpr int kEightWayMode = 8;
constexpr int kFourWayMode = 4;

// The character graphics of code 44: System DB type 8, field 0.
constexpr int kCharacterGraphicType = 8;
constexpr int kCharacterGraphicField = 0;
constexpr int32_t kOpaque = 255;
// Code 46 plays with a fade of 5 from the start, without tag.
constexpr int kSoundEffectFade = 5;
constexpr int kSoundEffectTag = -1;
// From this data version the stop-pattern codes show the pattern at once.
constexpr int kStopPatternShownVersion = 306;

// "This event" IDs made absolute: self variables 1,000,000 + id x 10 + slot
// and properties 9,100,000 + id x 10 + item.
constexpr int64_t kSelfVariableBase = 1'000'000;
constexpr int64_t kEventInfoBase = 9'100'000;
constexpr int32_t kSlotsPerEvent = 10;

constexpr const char* kCommonSelfRefused = "[動作指定]ではコモンセルフ変数を利用できません。";
constexpr const char* kSelfRefusedForParty = "[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。";
constexpr const char* kFollowerSpeedRefused =
    "[動作指定]ﾃｽﾄ専用ｴﾗｰ(初回のみ): 隊列ON時に仲間に対して「移動速度の設定」はできません(主人公の速度が使われます)。";

bool IsTurnCode(int code) {
  return (code >= kFirstFaceCode && code <= kLastFaceCode) || (code >= kTurnClockwise && code <= kFaceAwayFromPlayer);
}

bool IsMoveCode(int code) {
  return code <= kLastStepCode || (code >= kRandomStep && code <= kJump) || code == kStepTowardCharacter ||
         code == kStepTowardPoint;
}

int32_t WrapToInt32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

bool InParty(const Game_Character& c) { return c.isPlayer != 0 || c.isFollower != 0; }

// Names the character and the command in a report.
std::string CommandDetail(const Game_Character& c, size_t index, int code) {
  return FormatMapMessage("character %d, route command %d (code %d)",
                          {c.id, static_cast<int64_t>(index), static_cast<int64_t>(code)});
}

// The first two arguments of a command as the codes read them, rewritten;
// a missing argument reads 0. The event's own route reports every common
// self variable it meets.
struct Arguments {
  int32_t first = 0;
  int32_t second = 0;
};

int32_t Rewrite(const Game_Character& c, int32_t v) {
  if (ThisEventSelfIds.Contains(v)) {
    return InParty(c) ? 0 : WrapToInt32(kSelfVariableBase + static_cast<int64_t>(c.id) * kSlotsPerEvent + v % kSlotsPerEvent);
  }
  if (ThisEventInfoIds.Contains(v)) {
    return WrapToInt32(kEventInfoBase + static_cast<int64_t>(c.id) * kSlotsPerEvent + v % kSlotsPerEvent);
  }
  if (ThisCommonSelfIds.Contains(v)) return 0;
  return v;
}

Arguments RewriteArguments(const Game_Character& c, const MoveRouteCommand& command, size_t index, bool reportCommonSelf) {
  if (reportCommonSelf) {
    for (int32_t v : command.args) {
      if (ThisCommonSelfIds.Contains(v)) {
        ReportMapError(LocalizeMessage(kCommonSelfRefused), CommandDetail(c, index, command.code));
      }
    }
  }
  Arguments a;
  if (!command.args.empty()) a.first = Rewrite(c, command.args[0]);
  if (command.args.size() > 1) a.second = Rewrite(c, command.args[1]);
  return a;
}

int32_t Read(int32_t id) { return gVariableStore.GetVariable(id); }

// Face d as a turn code does: a 4-direction character takes the part of a
// diagonal that is not its opposite horizontal.
int TurnTarget(const Game_Character& c, int d) {
  if (c.eightDirections != 0) return d;
  switch (d) {
    case kDirectionDownLeft: return c.facing == kDirectionRight ? kDirectionLeft : kDirectionDown;
    case kDirectionDownRight: return c.facing == kDirectionLeft ? kDirectionRight : kDirectionDown;
    case kDirectionUpLeft: return c.facing == kDirectionRight ? kDirectionLeft : kDirectionUp;
    case kDirectionUpRight: return c.facing == kDirectionLeft ? kDirectionRight : kDirectionUp;
    default: return d;
  }
}

void FaceTo(Game_Character& c, int d) { c.facing = static_cast<int16_t>(TurnTarget(c, d)); }

void FaceRandomly(Game_Character& c) {
  const int mode = CharacterSettingByte(kSettingByteMovementMode);
  if (mode == kEightWayMode) {
    FaceTo(c, kRandomFacings[GameRandom(kGameRandomDraw, 0) & 7]);
  } else if (mode == kFourWayMode) {
    FaceTo(c, kRandomFacings[GameRandom(kGameRandomDraw, 0) & 3]);
  }
}

// A turn under directionFix does nothing; a turn that changes the facing
// restarts the count since the last move, one that keeps it does not.
void ApplyTurn(Game_Character& c, int code) {
  if (c.directionFix != 0) return;
  const int16_t facing = c.facing;
  const int32_t framesSinceMove = c.framesSinceMove;
  if (code >= kFirstFaceCode && code <= kLastFaceCode) {
    FaceTo(c, kStepDirections[code - kFirstFaceCode]);
  } else if (code == kTurnClockwise) {
    Game_Character::TurnClockwise(c);
  } else if (code == kTurnCounterclockwise) {
    Game_Character::TurnCounterclockwise(c);
  } else if (code == kTurnRandomly) {
    if ((GameRandom(kGameRandomDraw, 0) & 1) != 0) {
      Game_Character::TurnCounterclockwise(c);
    } else {
      Game_Character::TurnClockwise(c);
    }
  } else if (code == kFaceRandomly) {
    FaceRandomly(c);
  } else if (code == kFacePlayer) {
    Game_Character::FaceTowardPlayer(c);
  } else if (code == kFaceAwayFromPlayer) {
    Game_Character::FaceAwayFromPlayer(c);
  }
  c.framesSinceMove = c.facing != facing ? 0 : framesSinceMove;
}

void SetStopPattern(Game_Character& c, int16_t pattern) {
  c.stopPattern = pattern;
  if (gDataVersion >= kStopPatternShownVersion) c.pattern = pattern;
}

void ApplySetting(Game_Character& c, int code, const Arguments& a) {
  switch (code) {
    case kAssignVariable:
      gVariableStore.SetVariable(a.first, Read(a.second));
      gMapState.refreshRequested = 1;
      return;
    case kAddToVariable:
      gVariableStore.SetVariable(a.first, WrapToInt32(static_cast<int64_t>(Read(a.first)) + Read(a.second)));
      gMapState.refreshRequested = 1;
      return;
    case kSetMoveSpeed: c.moveSpeed = static_cast<int16_t>(a.first); return;
    case kSetFrequency: c.moveFrequency = static_cast<int16_t>(a.first); return;
    case kSetAnimationSpeed: c.animSpeed = static_cast<int16_t>(a.first); return;
    case kIdleAnimationOn: c.idleAnimation = 1; return;
    case kIdleAnimationOff: c.idleAnimation = 0; return;
    case kWalkAnimationOn: c.walkAnimation = 1; return;
    case kWalkAnimationOff: c.walkAnimation = 0; return;
    case kDirectionFixOn: c.directionFix = 1; return;
    case kDirectionFixOff: c.directionFix = 0; return;
    case kPassThroughOn: c.passThrough = 1; return;
    case kPassThroughOff: c.passThrough = 0; return;
    case kDrawOnTopOn: c.drawOnTop = 1; return;
    case kDrawOnTopOff: c.drawOnTop = 0; return;
    case kSetGraphic:
      Game_Character::SetGraphic(c, gSystemDb.ReadString(kCharacterGraphicType, Read(a.first), kCharacterGraphicField));
      return;
    case kSetOpacity: {
      const int32_t opacity = Read(a.first);
      c.opacity = static_cast<int16_t>(opacity < 0 ? 0 : opacity > kOpaque ? kOpaque : opacity);
      return;
    }
    case kPlaySoundEffect:
      PlaySoundEntry(gSoundManager, kSoundSe, Read(a.first), kSoundEffectFade, 0, kSoundEffectTag);
      return;
    case kWait: c.routeWait = Read(a.first); return;
    case kHalfTileSteps: c.stepSize = 1; return;
    case kWholeTileSteps: c.stepSize = 2; return;
    case kStopPattern0: SetStopPattern(c, 0); return;
    case kStopPattern1: SetStopPattern(c, 1); return;
    case kStopPattern2: SetStopPattern(c, 2); return;
    case kStopPattern3: SetStopPattern(c, 3); return;
    case kStopPattern4: SetStopPattern(c, 4); return;
    case kSetHeightOffset: c.heightOffset = Read(a.first); return;
    default: return;  // 42, 43 and 59-255 do nothing
  }
}

// The move of a code; false for codes 53 and 54 when nothing is left to do.
bool Move(Game_Character& c, Game_Event* event, int code, const Arguments& a) {
  if (code <= kLastStepCode) {
    const int d = kStepDirections[code - kFirstStepCode];
    if (event != nullptr) {
      Game_Event::MoveInDirection(*event, d, true);
    } else {
      Game_Character::MoveInDirection(c, d, true);
    }
    return true;
  }
  switch (code) {
    case kRandomStep:
      if (event != nullptr) {
        Game_Event::MoveRandom(*event);
      } else {
        Game_Character::MoveRandom(c);
      }
      return true;
    case kStepTowardPlayer:
      if (event != nullptr) {
        Game_Event::MoveTowardPlayer(*event);
      } else {
        Game_Character::MoveTowardPlayer(c);
      }
      return true;
    case kStepAwayFromPlayer: Game_Character::MoveAwayFromPlayer(c); return true;
    case kStepForward:
      if (event != nullptr) {
        Game_Event::MoveForward(*event);
      } else {
        Game_Character::MoveInDirection(c, c.facing, false);
      }
      return true;
    case kStepBackward: Game_Character::MoveBackward(c); return true;
    case kJump: Game_Character::Jump(c, Read(a.first), Read(a.second)); return true;
    case kStepTowardCharacter: return Game_Character::MoveTowardTarget(c, true, Read(a.first), 0);
    case kStepTowardPoint: return Game_Character::MoveTowardTarget(c, false, Read(a.first), Read(a.second));
    default: return true;
  }
}

// The end of a route: a repeating route starts again; otherwise a forced
// route gives the page route back (with its place in it).
void EndRoute(Game_Character& c) {
  if ((c.route.routeFlags & kRepeatRoute) != 0) {
    c.routeIndex = 0;
    return;
  }
  if (c.routeForced != 0) {
    c.routeForced = 0;
    c.route = c.savedRoute;
    c.routeIndex = c.savedRouteIndex;
    c.savedRoute.commands.clear();
  }
  c.framesSinceMove = 0;
}

// event: the event's own route (its steps, one turn a frame, the common
// self report); null: a forced route of any character.
void RunRoute(Game_Character& c, Game_Event* event) {
  const bool gated = event != nullptr || gSystemState.systemValue50 == 0;
  if (gated && (c.jumpFrames >= 1 || Game_Character::IsMoving(c))) return;
  for (;;) {
    if (c.routeWait >= 1) return;
    const size_t count = c.route.commands.size();
    // An index outside the route (from a save) ends it like its end.
    if (c.routeIndex < 0 || static_cast<size_t>(c.routeIndex) >= count) {
      EndRoute(c);
      return;
    }
    const size_t index = static_cast<size_t>(c.routeIndex);
    const MoveRouteCommand& command = c.route.commands[index];
    const int code = command.code;
    const Arguments a = RewriteArguments(c, command, index, event != nullptr);
    if (IsTurnCode(code)) {
      ApplyTurn(c, code);
      ++c.routeIndex;
      if (event != nullptr) return;
      continue;
    }
    if (!IsMoveCode(code)) {
      ApplySetting(c, code, a);
      ++c.routeIndex;
      continue;
    }
    const bool moved = Move(c, event, code, a);
    if ((code == kStepTowardCharacter || code == kStepTowardPoint) && !moved) {
      ++c.routeIndex;
      return;
    }
    const bool skip = (c.route.routeFlags & kSkipBlockedMoves) != 0;
    if (event != nullptr) {
      if (skip || Game_Character::IsMoving(c) || c.jumpFrames >= 1) ++c.routeIndex;
      return;
    }
    if (skip) {
      ++c.routeIndex;
    } else if (Game_Character::IsMoving(c)) {
      ++c.routeIndex;
      c.moving = 1;
    } else {
      c.moving = 0;
      if (c.jumpFrames >= 1) ++c.routeIndex;
    }
    return;
  }
}

}  // namespace

void Game_Character::StepMoveRoute(Game_Character& c) { RunRoute(c, nullptr); }

void Game_Event::StepMoveRoute(Game_Event& event) { RunRoute(event, &event); }

void Game_Character::ValidateMoveRoute(const Game_Character& c) {
  // Shown once per run of the program.
  static bool followerSpeedReported = false;
  const std::vector<MoveRouteCommand>& commands = c.route.commands;
  for (size_t i = 0; i < commands.size(); ++i) {
    const MoveRouteCommand& command = commands[i];
    for (int32_t v : command.args) {
      if (ThisEventSelfIds.Contains(v) && InParty(c)) {
        ReportMapError(LocalizeMessage(kSelfRefusedForParty), CommandDetail(c, i, command.code));
      }
      if (ThisCommonSelfIds.Contains(v)) {
        ReportMapError(LocalizeMessage(kCommonSelfRefused), CommandDetail(c, i, command.code));
      }
      if (gTestPlay != 0 && c.isFollower != 0 && gSystemState.followerFlag != 0 && command.code == kSetMoveSpeed &&
          !followerSpeedReported) {
        followerSpeedReported = true;
        ReportMapError(LocalizeMessage(kFollowerSpeedRefused), CommandDetail(c, i, command.code));
      }
    }
  }
}
