// The running game the interpreter and command benchmarks work in, and a
// common event or a list of lines run through one interpreter to its end.
#pragma once

#include <cstddef>
#include <vector>

#include "builder/reader_capture.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "runtime/runtime_state.h"

// Reports are captured for the rest of the program; the System DB has the
// 24 types of a game (type 14 sizes the normal variables), there are
// commonEvents common events, an empty variable store, map 0 and the game
// scene.
inline void SetUpBenchGame(size_t commonEvents, size_t normalVariables) {
  static ReaderCapture capture;
  constexpr size_t kSystemTypes = 24;
  constexpr size_t kNormalVariableType = 14;
  gSystemDb.contents.assign(kSystemTypes, DatabaseTypeContent());
  gSystemDb.contents[kNormalVariableType].entries.assign(normalVariables, DatabaseDataEntry());
  ResizeCommonEvents(gCommonEvents, commonEvents);
  gVariableStore = VariableStore();
  gMapState.mapNumber = 0;
  gRuntimeState.scene = 1;
}

// Runs common event id through one interpreter until it ends; every frame
// starts with the frame's line count at 0, as the map step starts it.
inline void RunCommonEventToEnd(int32_t id) {
  EventInterpreter interpreter;
  interpreter.lines = LineSource::CommonEvent(id);
  interpreter.commonEventId = id;
  while (!interpreter.lines.IsNone()) {
    gRuntimeState.gFrameLineCount = 0;
    EventInterpreter::RunFrame(interpreter);
  }
}

// Puts the lines into common event 0 and runs them through one interpreter
// to their end.
inline void RunLinesToEnd(const std::vector<EventLine>& lines) {
  gCommonEvents[0].lines = lines;
  RunCommonEventToEnd(0);
}
