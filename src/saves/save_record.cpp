/*
 * Gives SaveRecord its construction, copy, move and reset, each ending with Link so the variables'
 * systemState points at this record's own system and never at the record copied or moved from. The
 * system state is copied even in moves, and a new or blanked record has restoredFromSave 0.
 */
#include "saves/save_record.h"

#include <utility>

SaveRecord::SaveRecord() {
  Link();
  system.restoredFromSave = 0;
}

SaveRecord::SaveRecord(const SaveRecord& other)
    : map(other.map),
      system(other.system),
      variables(other.variables),
      player(other.player),
      pictures(other.pictures),
      variableDb(other.variableDb),
      replay(other.replay) {
  // The copied variables still point at other.system; relinking points them here.
  Link();
}

SaveRecord::SaveRecord(SaveRecord&& other) noexcept
    : map(std::move(other.map)),
      system(other.system),
      variables(std::move(other.variables)),
      player(std::move(other.player)),
      pictures(std::move(other.pictures)),
      variableDb(std::move(other.variableDb)),
      replay(std::move(other.replay)) {
  Link();
  // The moved-from record is relinked too, so its variables keep addressing its own system.
  other.Link();
}

SaveRecord& SaveRecord::operator=(const SaveRecord& other) {
  if (this == &other) return *this;
  map = other.map;
  system = other.system;
  variables = other.variables;
  player = other.player;
  pictures = other.pictures;
  variableDb = other.variableDb;
  replay = other.replay;
  Link();
  return *this;
}

SaveRecord& SaveRecord::operator=(SaveRecord&& other) noexcept {
  if (this == &other) return *this;
  map = std::move(other.map);
  system = other.system;
  variables = std::move(other.variables);
  player = std::move(other.player);
  pictures = std::move(other.pictures);
  variableDb = std::move(other.variableDb);
  replay = std::move(other.replay);
  Link();
  other.Link();
  return *this;
}

void SaveRecord::Blank() {
  map = MapState();
  system = SystemState();
  system.restoredFromSave = 0;
  variables = VariableStore();
  player = Game_Player();
  pictures.Clear(false);
  variableDb = Database();
  Link();
}
