// Command 281: moves the map view by a distance or back to the player, or
// locks and unlocks its following of the player. The map state carries the
// scroll out over the following frames.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr size_t kWordArg = 1;
constexpr size_t kXArg = 2;
constexpr size_t kYArg = 3;

enum : int32_t { kByDistance = 0, kBackToPlayer = 1, kLock = 2, kUnlock = 3 };
constexpr int32_t kSpeedShift = 4;
constexpr int32_t kWaitBit = 1 << 8;
constexpr int32_t kPixelsBit = 1 << 9;
// Quarter pixels per pixel.
constexpr int64_t kQuarters = 4;

int32_t ClampToInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

bool EventInterpreter::ScrollScreen(EventLine& line) {
  const int32_t word = ArgAt(line, kWordArg);
  const int32_t operation = word & 0xF;
  int64_t dx = 0;
  int64_t dy = 0;
  switch (operation) {
    case kByDistance: {
      const int64_t y = ResolveNumber(ArgAt(line, kYArg));
      const int64_t x = ResolveNumber(ArgAt(line, kXArg));
      const int64_t unit = (word & kPixelsBit) != 0 ? kQuarters : kQuarters * gChipSize;
      dx = x * unit;
      dy = y * unit;
      break;
    }
    case kBackToPlayer: {
      // The scroll a transfer to the player's place would give.
      const int scale = std::max(1, static_cast<int>(gScreenScale));
      const int32_t tx = TransferScroll(gPlayer.x, gChipSize, gScreenWidth / scale, MapState::Width(gMapState),
                                        gSystemState.systemValue131, gMapState.loopX != 0);
      const int32_t ty = TransferScroll(gPlayer.y, gChipSize, gScreenHeight / scale, MapState::Height(gMapState),
                                        gSystemState.systemValue132, gMapState.loopY != 0);
      dx = static_cast<int64_t>(tx) - gMapState.scrollX;
      dy = static_cast<int64_t>(ty) - gMapState.scrollY;
      break;
    }
    case kLock: gSystemState.scrollFlag = 1; return true;
    case kUnlock: gSystemState.scrollFlag = 0; return true;
    default: return true;
  }
  MapState::StartScroll(gMapState, ClampToInt32(dx), ClampToInt32(dy), (word >> kSpeedShift) & 0xF);
  waitingForScroll = (word & kWaitBit) != 0 ? 1 : 0;
  return true;
}
