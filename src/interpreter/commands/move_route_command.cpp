// The move-route command (201): a character gets a forced route, which
// the route interpreter of the map runs from its first command at once;
// with the route's wait flag the interpreter waits until it has ended.
#include <utility>

#include "data/records/game_info.h"
#include "interpreter/commands/message_commands.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "map/game_character.h"
#include "presentation/system_state.h"

namespace {

// The route's flag byte: the interpreter waits until the route ends.
constexpr uint8_t kWaitForRouteFlag = 4;
// From this data version on a route's arguments pass the interpreter's
// resolution; before it the route is copied as written.
constexpr int kFirstResolvedRouteVersion = 230;

}  // namespace

bool SetMoveRoute(EventInterpreter& interpreter, const EventLine& line) {
  // A damaged line without a route gives none.
  if (line.routes.empty()) return true;
  const int32_t argument = ArgAt(line, 1);
  Game_Character* character = interpreter.FindCharacter(argument);
  if (character == nullptr) return true;
  // Copied before the page refresh, which may replace the list the line is
  // in.
  MoveRoute route = line.routes.front();
  // A map event applies its page first (the player and followers have
  // none).
  if (character->id >= 0) character->RefreshPage(1);
  if ((route.routeFlags & kWaitForRouteFlag) != 0) interpreter.awaitedCharacter = argument;
  if (gDataVersion >= kFirstResolvedRouteVersion) route = interpreter.ResolveMoveRoute(route, character->id);

  // The character's own route is kept to resume later, unless a forced
  // route already took its place.
  if (character->savedRoute.commands.empty()) {
    character->savedRoute = character->route;
    character->savedRouteIndex = character->routeIndex;
  }
  character->route = std::move(route);
  character->routeForced = 1;
  character->routeIndex = 0;
  character->savedFacing = 0;
  character->routeWait = 0;
  Game_Character::ValidateMoveRoute(*character);
  Game_Character::StepMoveRoute(*character);
  // Route steps that need not wait for the movement: a second step now.
  if (gSystemState.systemValue50 != 0) Game_Character::StepMoveRoute(*character);
  return true;
}
