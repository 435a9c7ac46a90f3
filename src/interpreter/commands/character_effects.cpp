// Command 290's character effects, the map zoom and the characters drawn
// through the mask screen: state the characters' frame step and the map
// drawing read over the following frames.
#include "interpreter/commands/character_effects.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "interpreter/commands/command_text.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "map/character_math.h"
#include "map/game_character.h"
#include "map/game_event.h"
#include "map/game_player.h"
#include "map/character_chip_view.h"
#include "map/map_state.h"

namespace {

// Positions of ints in the line. Family 1 names its character in int 3, and the mask range starts
// at int 3 too. Int 2 carries the frames, and ints 5 to 7 carry the effect's values.
constexpr size_t kDurationArg = 2;
constexpr size_t kCharacterArg = 3;
constexpr size_t kFirstArg = 3;
constexpr size_t kLastArg = 4;
constexpr size_t kValue1Arg = 5;
constexpr size_t kValue2Arg = 6;
constexpr size_t kValue3Arg = 7;

// Effect numbers of family 1. The colour cycle's mode is effect - kColourCycle, so effect 2 gives
// mode 0 and effect 3 gives mode 1.
enum : int32_t {
  kFlash = 0,
  kShake = 1,
  kColourCycle = 2,
  kColourCycleMode1 = 3,
  kOpacity = 4,
  kFrame = 5,
  kHeight = 6,
  kPixelMove = 7,
  kAnimateAlways = 8,
  kGraphic = 50,
  kOverlay = 51,
};

// Colours of the character effects: each component -100..100, stored
// + 100 in one byte of a packed colour.
constexpr int32_t kMostComponent = 100;
// The zoom percent at which a new zoom takes its start centre from its own target centre instead
// of easing from the old one.
constexpr int32_t kNeutralZoom = 100;

// The value an eased change shows with left of duration frames to go:
// target - (target - start) x left / duration, in 64 bits.
int32_t Eased(int32_t target, int32_t start, int32_t left, int32_t duration) {
  // Example: target 255, start 0, 10 of 40 frames left gives 255 - 2550 / 40 = 255 - 63 = 192.
  // With no frames left it gives the target. A duration of 0 is divided as 1.
  return SaturateToInt32(int64_t{target} - (int64_t{target} - start) * left / std::max(1, duration));
}

// Packs ints 5, 6 and 7, each clamped to -100..100 and shifted to 0..200, with int 5 highest.
// Example: (100, 0, -100) becomes 200, 100 and 0, which packs to 200 x 65536 + 100 x 256 + 0 =
// 13132800.
int32_t PackedColour(EventInterpreter& interpreter, const EventLine& line) {
  int32_t colour = 0;
  for (size_t k = 0; k < 3; ++k) {
    const int32_t component = std::clamp(interpreter.ResolveNumber(ArgAt(line, kValue1Arg + k)), -kMostComponent,
                                         kMostComponent);
    colour = colour * 256 + component + kMostComponent;
  }
  return colour;
}

// Characters without a chip view are skipped.
void RefreshChipView(Game_Character& c) {
  if (c.chipView.view != nullptr) CharacterChipView::RefreshGraphic(*c.chipView.view);
}

}  // namespace

// Writes only the fields of the chosen effect. A character that FindCharacter does not return
// leaves everything unchanged.
void ApplyCharacterEffect(EventInterpreter& interpreter, const EventLine& line, int32_t effect) {
  Game_Character* found = interpreter.FindCharacter(ArgAt(line, kCharacterArg));
  if (found == nullptr) return;
  Game_Character& c = *found;
  switch (effect) {
    case kFlash:
      c.flashColor = PackedColour(interpreter, line);
      // The flash restarts with its countdown full: frames left equals duration, both taken from
      // int 2 unclamped.
      c.flashDuration = c.flashFramesLeft = interpreter.ResolveNumber(ArgAt(line, kDurationArg));
      break;
    case kShake:
      c.shakeAmpX = interpreter.ResolveNumber(ArgAt(line, kValue1Arg));
      c.shakeAmpY = interpreter.ResolveNumber(ArgAt(line, kValue2Arg));
      c.shakeCount = interpreter.ResolveNumber(ArgAt(line, kValue3Arg));
      // The period is at least 1. The starting phase of twice the period is computed in 64 bits
      // and saturated, so a huge period cannot overflow.
      c.shakePeriod = std::max(1, interpreter.ResolveNumber(ArgAt(line, kDurationArg)));
      c.shakePhase = SaturateToInt32(int64_t{2} * c.shakePeriod);
      break;
    case kColourCycle:
    case kColourCycleMode1:
      c.colorCycleColor = PackedColour(interpreter, line);
      c.colorCyclePeriod = interpreter.ResolveNumber(ArgAt(line, kDurationArg));
      c.colorCyclePhase = 0;
      c.colorCycleMode = effect - kColourCycle;
      break;
    case kOpacity: {
      // The change starts from the opacity shown now; one of 0 frames or
      // fewer applies at once.
      c.opacityStart = Eased(c.opacityTarget, c.opacityStart, c.opacityFramesLeft, c.opacityDuration);
      c.opacityTarget = interpreter.ResolveNumber(ArgAt(line, kValue1Arg));
      // The duration is at least 0. Frames left and duration start equal, so Eased first shows the
      // new start. Example: a fade from 0 to 255 with 10 of 40 frames left restarts from 192.
      c.opacityFramesLeft = c.opacityDuration = std::max(0, interpreter.ResolveNumber(ArgAt(line, kDurationArg)));
      break;
    }
    case kFrame: c.frameOverride = interpreter.ResolveNumber(ArgAt(line, kValue1Arg)); break;
    case kHeight: c.heightOffset = interpreter.ResolveNumber(ArgAt(line, kValue1Arg)); break;
    case kPixelMove:
      Game_Character::MoveByPixels(c, interpreter.ResolveNumber(ArgAt(line, kValue1Arg)),
                                   interpreter.ResolveNumber(ArgAt(line, kValue2Arg)));
      break;
    // Int 5 is taken as written, without ResolveNumber, and clamped to 0 or 1.
    case kAnimateAlways: c.animateAlways = std::clamp(ArgAt(line, kValue1Arg), 0, 1); break;
    case kGraphic:
    case kOverlay: {
      // Only characters with an id of 0 or above refresh page 1, before the new graphic or overlay
      // is set.
      if (c.id >= 0) c.RefreshPage(1);
      // String 0 is expanded with its display codes as well.
      const std::string text = ExpandForEvent(interpreter, StringAt(line, 0), false);
      if (effect == kGraphic) {
        Game_Character::SetGraphic(c, text);
      } else {
        Game_Character::SetOverlayChip(c, text, interpreter.ResolveNumber(ArgAt(line, kValue1Arg)));
      }
      RefreshChipView(c);
      break;
    }
    default: break;
  }
}

void StartMapZoom(EventInterpreter& interpreter, const EventLine& line) {
  MapState& map = gMapState;
  // The zoom is at least 1 percent and the frames are at least 0. Zero frames make Eased return
  // the target at once.
  const int32_t zoom = std::max(1, interpreter.ResolveNumber(ArgAt(line, kValue3Arg)));
  const int32_t frames = std::max(0, interpreter.ResolveNumber(ArgAt(line, kDurationArg)));
  const int32_t centreX = interpreter.ResolveNumber(ArgAt(line, kValue1Arg));
  const int32_t centreY = interpreter.ResolveNumber(ArgAt(line, kValue2Arg));
  const int32_t left = map.viewZoomFramesLeft;
  const int32_t duration = map.viewZoomDuration;
  // The zoom shown now, taken from the ease in progress. Example: a zoom from 100 to 200 over 20
  // frames with 5 left gives 200 - 100 x 5 / 20 = 175, and the new ease starts from 175.
  const int32_t current = Eased(map.viewZoomTarget, map.viewZoomStart, left, duration);
  // A zoom from 100 % does not pan: it starts at its own centre.
  if (current == kNeutralZoom) {
    map.viewZoomStartX = centreX;
    map.viewZoomStartY = centreY;
  } else {
    // The centre shown now, eased with the same frames as the zoom, so the pan carries on from
    // where it is drawn.
    map.viewZoomStartX = Eased(map.viewZoomTargetX, map.viewZoomStartX, left, duration);
    map.viewZoomStartY = Eased(map.viewZoomTargetY, map.viewZoomStartY, left, duration);
  }
  map.viewZoomStart = current;
  map.viewZoomTargetX = centreX;
  map.viewZoomTargetY = centreY;
  map.viewZoomTarget = zoom;
  map.viewZoomFramesLeft = map.viewZoomDuration = frames;
}

// The id range is inclusive and may be given in either order. Ids outside it keep their flag.
void MarkCharactersForMask(EventInterpreter& interpreter, const EventLine& line, bool on) {
  const int32_t first = interpreter.ResolveNumber(ArgAt(line, kFirstArg));
  const int32_t last = interpreter.ResolveNumber(ArgAt(line, kLastArg));
  const int32_t low = std::min(first, last);
  const int32_t high = std::max(first, last);
  const uint8_t flag = on ? 1 : 0;
  const auto inRange = [&](int32_t id) { return id >= low && id <= high; };
  for (size_t k = 0; k < gPlayer.followers.size(); ++k) {
    // Follower k has the id kFirstFollowerId - k, so follower ids count down from the first.
    if (inRange(kFirstFollowerId - static_cast<int32_t>(k))) gPlayer.followers[k].maskFlag = flag;
  }
  if (inRange(kPlayerCharacterId)) gPlayer.maskFlag = flag;
  // -1: the map event this interpreter runs.
  const int32_t running = inRange(-1) ? interpreter.mapEventId : -1;
  for (Game_Event& event : gMapState.events) {
    // The running map event is matched by its own id, and only when -1 lies in the range and the
    // interpreter's map event id is 0 or above.
    if (inRange(event.id) || (running >= 0 && event.id == running)) event.maskFlag = flag;
  }
}
