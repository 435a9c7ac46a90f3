/*
 * Runs scripts for the command tests: Run starts a fresh interpreter on the script, while
 * RunPrepared makes the script common event 0, speeds up the common events and then runs it.
 */
#include "support/command_fixture.h"

void CommandTest::Run(const EventScript& script, int frames) {
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  RunFrames(interpreter, frames);
}

int32_t CommandTest::RunPrepared(const EventScript& script) {
  SetCommonEvent(0, script);
  SpeedUpCommonEvents();
  // This is read after the speed-up pass, so it is the value the pass set.
  const int32_t code = gCommonEvents[0].lines[0].args[0];
  EventInterpreter interpreter;
  interpreter.lines = LineSource::CommonEvent(0);
  interpreter.commonEventId = 0;
  RunFrames(interpreter);
  return code;
}

std::vector<std::string> CommandTest::TakeReportMessages() {
  std::vector<std::string> messages;
  for (const CapturedReport& report : TakeReports()) messages.push_back(report.line1);
  return messages;
}
