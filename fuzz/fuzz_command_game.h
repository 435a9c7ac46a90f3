// What the fuzz targets that run event commands share: the headless kit,
// started once, the game folder the commands run in, a fresh game scene
// and the frames an interpreter runs in it.
#pragma once

#include <string>

#include "data/files/start_paths.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "kit/file/kit_file_path.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

// Starts the headless kit with a small screen; every later call does
// nothing.
inline void StartHeadlessKitOnce() {
  static const bool started = [] {
    KitHeadlessForce(true);
    gScreenWidth = 320;
    gScreenHeight = 240;
    KitSetScreenMode(gScreenWidth, gScreenHeight, 32, 60);
    KitInitialize();
    return true;
  }();
  (void)started;
}

// The game's folder, its data prefix and the kit's current folder become
// game, so that every name a command gives is taken below it.
inline void EnterGameFolder(const std::string& game) {
  gExeFolder = game + "/";
  gPathPrefix = gExeFolder;
  KitSetCurrentFolder(game);
}

// A fresh runtime state in the game scene, a fresh system state, map 0
// with no events, an empty variable store, one frame per step and no load
// by an event pending.
inline void ResetGameScene() {
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  gRuntimeState.scene = 1;
  gSystemState = SystemState();
  gMapState = MapState();
  gMapState.mapNumber = 0;
  gVariableStore = VariableStore();
  gFrameStep = 1;
  gLoadedByEvent = 0;
}

// Runs the interpreter for the given frames of the game scene, each with
// the frame's line count at 0.
inline void RunGameFrames(EventInterpreter& interpreter, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    gRuntimeState.scene = 1;
    gRuntimeState.gFrameLineCount = 0;
    EventInterpreter::RunFrame(interpreter);
  }
}
