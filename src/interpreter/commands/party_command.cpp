// Command 270: the party shown on the map. Member 1 is the player, members
// 2-6 its five followers; a member is present while its character has a
// graphic, and the graphic file name is the member's identity.
#include <algorithm>
#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "interpreter/commands/command_text.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"
#include "map/game_player.h"
#include "presentation/system_state.h"

namespace {

// Int slots of a 270 line: 1 the option word, 2 the member number, and 3 the operand that names
// the graphic when bit 8 of the word is set.
constexpr size_t kWordArg = 1;
constexpr size_t kMemberArg = 2;
constexpr size_t kNameVariableArg = 3;

// Six members: the player plus its five followers.
constexpr int32_t kMemberCount = 1 + kFollowerCount;
// The party-wide sub-operation sits in bits 4-7 of the word; the operation itself is in bits 0-3.
constexpr int32_t kSubShift = 4;
constexpr int32_t kNameFromVariableBit = 1 << 8;

enum : int32_t { kRemove = 0, kInsert = 1, kReplace = 2, kRemoveByName = 3, kPartyWide = 4 };
enum : int32_t {
  kCloseGaps = 0,
  kEmptyAll = 1,
  kGather = 2,
  kSingleStep = 3,
  kTrail = 4,
  kHide = 5,
  kShow = 6,
  kRemember = 7,
  kRestore = 8,
  kFollowersOn = 9,
  kFollowersOff = 10,
};

// Member 1-6.
Game_Character& Member(int32_t number) {
  // No range check here: callers pass only 1 to kMemberCount, so member 2 is follower index 0 and
  // member 6 is index 4.
  return number == 1 ? static_cast<Game_Character&>(gPlayer) : gPlayer.followers[static_cast<size_t>(number - 2)];
}

void SetName(int32_t number, const std::string& name) { Game_Character::SetGraphic(Member(number), name); }

// The followers take the player's shadow number, reloaded at the next draw.
void RefreshFollowerShadows() {
  const auto shadow = static_cast<uint8_t>(gSystemState.systemValue36 & 0xFF);
  for (Game_Character& follower : gPlayer.followers) {
    // A follower without options gets one so that index 0 exists; only the low byte of system
    // value 36 is stored there.
    if (follower.options.empty()) follower.options.resize(1);
    follower.options[0] = shadow;
    follower.appliedShadow = -1;
  }
}

// A member number outside 1-6 is reported; false then.
bool CheckMemberNumber(int32_t number) {
  if (number < 1) {
    ReportRuntimeError(true, LocalizeMessage("キャラ操作エラー：「0」人目以下の値が指定されました"),
                       LocalizeMessage("この指定は「1」人目以上でなければなりません"), AppendErrorLocation());
    return false;
  }
  if (number > kMemberCount) {
    ReportRuntimeError(true, LocalizeMessage("キャラ操作エラー：「7」人目以上の値が指定されました"),
                       LocalizeMessage("この指定は「6」人目以下でなければなりません"), AppendErrorLocation());
    return false;
  }
  return true;
}

void CloseGaps() {
  // place is the next slot to fill and never exceeds number, so a name only ever moves to a lower
  // member. Example: with only members 1 and 4 present, 1 stays, 4's name goes to 2, and 4 is
  // emptied.
  int32_t place = 1;
  for (int32_t number = 1; number <= kMemberCount; ++number) {
    Game_Character& member = Member(number);
    if (member.graphicName.empty()) continue;
    if (number != place) {
      const std::string name = member.graphicName;
      SetName(place, name);
      SetName(number, "");
    }
    ++place;
  }
}

// Sub-operation values 11-15 do nothing.
void OperateWholeParty(int32_t sub) {
  switch (sub) {
    case kCloseGaps: CloseGaps(); break;
    case kEmptyAll:
      for (int32_t number = 1; number <= kMemberCount; ++number) SetName(number, "");
      break;
    case kGather: Game_Player::GatherFollowers(gPlayer); break;
    case kSingleStep:
    case kTrail:
      // 3 turns single-step mode on and 4 turns it off (trailing); both clear lastSingleStep.
      gPlayer.singleStepMode = sub == kSingleStep ? 1 : 0;
      gPlayer.lastSingleStep = 0;
      break;
    case kHide:
    case kShow:
      for (int32_t number = 1; number <= kMemberCount; ++number) Member(number).opacity = sub == kShow ? 255 : 0;
      break;
    case kRemember: {
      std::vector<std::string>& names = gSystemState.partyStrings;
      // Always exactly six entries in member order, with empty names included.
      names.resize(kMemberCount);
      for (int32_t number = 1; number <= kMemberCount; ++number) {
        names[static_cast<size_t>(number - 1)] = Member(number).graphicName;
      }
      break;
    }
    case kRestore: {
      // A copy: setting a graphic never touches the list, but the names
      // must be read before any member changes.
      const std::vector<std::string> names = gSystemState.partyStrings;
      for (int32_t number = 1; number <= kMemberCount; ++number) {
        const auto index = static_cast<size_t>(number - 1);
        // When the stored list is shorter than six, the members it lacks are emptied.
        SetName(number, index < names.size() ? names[index] : std::string());
      }
      break;
    }
    case kFollowersOn: gSystemState.followerFlag = 1; break;
    case kFollowersOff: gSystemState.followerFlag = 0; break;
    default: break;
  }
}

}  // namespace

bool EventInterpreter::OperateParty(EventLine& line) {
  // Runs for every 270 line before the word is checked, so even ignored lines refresh the shadows.
  RefreshFollowerShadows();
  const int32_t word = ArgAt(line, kWordArg);
  // Example: word 0x24 gives operation 4 and sub-operation 2, which gathers the followers.
  const int32_t operation = word & 0xF;
  if (operation > kPartyWide) return true;
  if (operation == kPartyWide) {
    OperateWholeParty((word >> kSubShift) & 0xF);
    return true;
  }
  int32_t number = 0;
  // Removal by name needs no member number; a bad number is reported and the line ends with
  // nothing changed.
  if (operation != kRemoveByName) {
    number = ResolveNumber(ArgAt(line, kMemberArg));
    if (!CheckMemberNumber(number)) return true;
  }
  if (operation == kRemove) {
    SetName(number, "");
    return true;
  }
  std::string name = StringAt(line, 0);
  // With bit 8 set, the operand is read as a string reference; if that yields kNoStringText, it is
  // first resolved as a number and that value is read as the reference.
  if ((word & kNameFromVariableBit) != 0) {
    const int32_t operand = ArgAt(line, kNameVariableArg);
    name = ResolveString(operand);
    if (name == kNoStringText) name = ResolveString(ResolveNumber(operand));
  }
  name = NormaliseVariableFileName(std::move(name));
  switch (operation) {
    case kInsert:
      // Walks down from member 5 so that each name moves before it is overwritten, and member 6's
      // name is pushed off. Example: inserting at 2 moves 5 to 6, 4 to 5, 3 to 4 and 2 to 3, then
      // writes 2.
      for (int32_t i = kMemberCount - 1; i >= number; --i) {
        const std::string moved = Member(i).graphicName;
        SetName(i + 1, moved);
      }
      SetName(number, name);
      break;
    case kReplace: SetName(number, name); break;
    case kRemoveByName:
      // Every member with that name is emptied, not just the first.
      for (int32_t i = 1; i <= kMemberCount; ++i) {
        if (Member(i).graphicName == name) SetName(i, "");
      }
      break;
    default: break;
  }
  return true;
}
