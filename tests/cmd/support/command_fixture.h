// The interpreter's fixture with what the command tests share: one line (or
// list) run as common event 0 by an interpreter of its own, and the
// reports' first lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "support/interpreter_fixture.h"

class CommandTest : public InterpreterTest {
 protected:
  // Runs the script's lines as an own list (no speed-up pass) for a frame.
  void Run(const EventScript& script, int frames = 1);
  // Makes the script common event 0, runs the speed-up pass over the
  // common events and then common event 0 for a frame; the code the pass
  // gave its first line.
  int32_t RunPrepared(const EventScript& script);
  // The first lines of the reports since the last call, which forgets them.
  std::vector<std::string> TakeReportMessages();
};
