#include "map/game_event.h"

#include "interpreter/stand_in_call_log.h"
#include "shell/start_globals.h"

Game_Event::Game_Event(int32_t number, const MapEventDef& definition) : mapNumber(number), def(definition) {
  id = definition.id;
  erased = 0;
  startRequest = 0;
  passThrough = 1;
  MoveTo(*this, definition.x, definition.y, 0);
  // A definition without pages stands on its tile as it is.
  if (definition.pages.empty()) return;
  const EventPage& first = definition.pages.front();
  // Half a tile up or left of the place taken (clamped into the map).
  if ((first.route.options & kPageOptionHalfTileUp) != 0) --y;
  if ((first.route.options & kPageOptionHalfTileLeft) != 0) --x;
  drawX = x * gChipSize * 2;
  drawY = y * gChipSize * 2;
  graphicIndex = first.graphicIndex;
  SetGraphic(*this, first.graphicName);
  facing = pageFacing = first.direction;
  pattern = stopPattern = first.pattern;
  opacity = first.opacity;
  blendMode = first.blendMode;
}

void Game_Event::RefreshPage(int) { RecordStandInCall("Game_Event::RefreshPage"); }

void Game_Event::Update(Game_Event& event) { Game_Character::Update(event); }
