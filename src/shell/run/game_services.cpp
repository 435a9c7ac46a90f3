#include "shell/run/game_services.h"

#include <string>

#include "data/records/game_info.h"
#include "interpreter/stand_in_call_log.h"
#include "kit/kit_window.h"
#include "shell/runtime_state.h"

void UpdateWindowTitle(int step) {
  RecordStandInCall("UpdateWindowTitle(" + std::to_string(step) + ")");
  if (gGameInfo.strings.size() > static_cast<size_t>(kGameStringTitle)) {
    KitSetWindowTitle(gGameInfo.strings[kGameStringTitle].c_str());
  }
}

void UpdateTitleAndInfo() { RecordStandInCall("UpdateTitleAndInfo"); }
void OpenDebugTextWindow() { RecordStandInCall("OpenDebugTextWindow"); }
void CloseDebugTextWindow() { RecordStandInCall("CloseDebugTextWindow"); }
void OnGraphicsRestored() {
  RecordStandInCall("OnGraphicsRestored");
  // The screen-sized transition images and the rule image are made again;
  // a pending common event is kept.
  gRuntimeState.CreateTransitionBuffers();
  gRuntimeState.LoadTransitionRule(kReloadTransitionRule, 0, 0);
}
