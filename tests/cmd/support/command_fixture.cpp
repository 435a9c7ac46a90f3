#include "support/command_fixture.h"

void CommandTest::Run(const EventScript& script, int frames) {
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  RunFrames(interpreter, frames);
}

std::vector<std::string> CommandTest::TakeReportMessages() {
  std::vector<std::string> messages;
  for (const CapturedReport& report : TakeReports()) messages.push_back(report.line1);
  return messages;
}
