// The system strings: texts of the live game, whatever store they are
// reached through.
#include <string>
#include <string_view>

#include "data/files/start_paths.h"
#include "interpreter/event_location.h"
#include "interpreter/system_values.h"
#include "kit/kit_input.h"
#include "map/game_player.h"
#include "presentation/key_names.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"

namespace {

// The encoded form of a literal backslash in internal texts.
constexpr std::string_view kEncodedBackslash = "\x01\x02\x01";

// The pad type names by the kit's pad type number.
constexpr const char* kPadTypeNames[] = {
    "UNKNOWN",         "XBOX_360",         "XBOX_ONE",       "PS_DUAL_SHOCK_3", "PS_DUAL_SHOCK_4",
    "PS_DUAL_SENSE",   "SWITCH_JOY_CON_L", "SWITCH_JOY_CON_R", "SWITCH_PRO_CON", "SWITCH_HORI_PAD",
};
constexpr const char* kUnknownPadTypeName = "?????";

constexpr int kFirstKeyName = 1;
constexpr int kFirstButtonName = 4;
constexpr int kPlayerImage = 10;
constexpr int kFirstChoiceItem = 40;

// Character images: 10 the player, 11-15 followers 1-5.
Game_Character* PartyMember(int index) {
  if (index == kPlayerImage) return &gPlayer;
  const int follower = index - kPlayerImage - 1;
  if (follower >= 0 && follower < kFollowerCount) return &gPlayer.followers[static_cast<size_t>(follower)];
  return nullptr;
}

std::string FirstPadName() {
  if (KitGetPadCount() <= 0) return std::string();
  const char* name = KitGetPadName(kKitFirstPad);
  return name != nullptr ? std::string(name) : std::string();
}

std::string FirstPadTypeName() {
  if (KitGetPadCount() <= 0) return std::string();
  const int type = KitGetPadType(kKitFirstPad);
  if (type < 0 || type >= static_cast<int>(std::size(kPadTypeNames))) return kUnknownPadTypeName;
  return kPadTypeNames[type];
}

}  // namespace

std::string NormaliseCharacterImageName(std::string_view text) {
  // One pass: a "/" written for a backslash never forms a new encoded
  // backslash, so replacing left to right equals replacing the first one
  // again and again.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    size_t step = 1;
    if (text.substr(i, kEncodedBackslash.size()) == kEncodedBackslash) {
      c = '/';
      step = kEncodedBackslash.size();
    }
    if (!(c == '/' && !out.empty() && out.back() == '/')) out.push_back(c);
    i += step;
  }
  return out;
}

std::string ReadSystemString(const VariableStore& /*store*/, int index) {
  const SystemState& live = gSystemState;
  switch (index) {
    case 1:
    case 2:
    case 3: return PadButtonName(index - kFirstKeyName, true);
    case 4:
    case 5:
    case 6: return PadButtonName(index - kFirstButtonName, false);
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return PartyMember(index)->graphicName;
    case 20: return gProxy;
    case 21: return gProxyPort;
    case 25: return gRuntimeState.messageRequest.lastText;
    case 26:
    case 27: return live.systemStrings[index - 26];
    case 30:
    case 31: return live.codeTexts[index - 30];
    case 33: return live.bgmFileName;
    case 34: return live.bgsFileName;
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49: return gRuntimeState.choiceRequest.itemTexts[static_cast<size_t>(index - kFirstChoiceItem)];
    case 52: return gDataFolder;
    case 54: return gRuntimeState.lastErrorText;
    case 55: return TraceEventCall(gRuntimeState.gRunningInterpreter, false);
    case 70: return FirstPadName();
    case 71: return FirstPadTypeName();
    default: return std::string();
  }
}

void ApplySystemString(VariableStore& /*store*/, int index, std::string_view text) {
  SystemState& live = gSystemState;
  switch (index) {
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: Game_Character::SetGraphic(*PartyMember(index), NormaliseCharacterImageName(text)); break;
    case 20: gProxy = std::string(text); break;
    case 21: gProxyPort = std::string(text); break;
    case 26:
    case 27: live.systemStrings[index - 26] = std::string(text); break;
    case 30:
      // Raised also for an unchanged text: the layer reloads at its next check.
      gRuntimeState.panoramaFlag = 1;
      live.codeTexts[0] = std::string(text);
      break;
    case 31:
      gRuntimeState.fogFlag = 1;
      live.codeTexts[1] = std::string(text);
      break;
    default:
      break;
  }
}
