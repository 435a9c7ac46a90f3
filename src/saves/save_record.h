// The in-memory image of one save file: every part of the body, in file
// order. The variables are linked to the record's own system state, so
// system values read through them (24: the record holds its file's data)
// come from the save. Copies and moves take every part and link the copy's
// variables to the copy's own system state; the system state, which holds
// the main interpreter, is always copied.
#pragma once

#include "data/database/database.h"
#include "interpreter/variable_store.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/replay_recorder.h"

class SaveRecord {
 public:
  SaveRecord();
  SaveRecord(const SaveRecord& other);
  SaveRecord(SaveRecord&& other) noexcept;
  SaveRecord& operator=(const SaveRecord& other);
  SaveRecord& operator=(SaveRecord&& other) noexcept;
  ~SaveRecord() = default;

  // Points the variables at this record's own system state.
  void Link() { variables.systemState = &system; }
  // Every part but the replay log made fresh.
  void Blank();

  MapState map;
  SystemState system;
  VariableStore variables;
  Game_Player player;
  PictureManager pictures;
  Database variableDb;
  ReplayRecorder replay;
};
