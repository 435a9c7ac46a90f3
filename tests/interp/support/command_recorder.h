// Recorders in place of the neighbours the media, save and download
// commands hand their work to (interpreter/commands/command_services.h):
// each call is kept with its arguments, so a test reads exactly what a line
// asked for. MediaCommandTest installs them around every test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/pictures/picture_args.h"
#include "support/interpreter_fixture.h"

struct RecordedCall {
  std::string name;
  // Sound: kind, row and the rest in call order; pictures: first and last
  // (the picture's number for the one-picture operations), then the
  // erase's or range operation's ints; saves: slot, ID, value.
  std::vector<int32_t> ints;
  // The file name, text, save name or URL.
  std::string text;
  PictureArgs args;
  bool window = false;
  // Downloads: the target, the form body, and the flags in the order text
  // only, post, convert, waits.
  std::string target;
  std::string body;
  std::vector<bool> flags;
};

// What the recorders answer.
struct RecorderAnswers {
  int playSoundByName = 7;
  bool saveGame = true;
  bool loadSaveFile = true;
  int32_t readSaveVariable = 0;
  std::string readSaveStringVariable;
  bool startDownload = true;
  // Runs inside the recorded LoadSaveFile (a fake load).
  void (*onLoad)() = nullptr;
};

extern std::vector<RecordedCall> gRecordedCalls;
extern RecorderAnswers gRecorderAnswers;

// The recorded calls of one name.
std::vector<RecordedCall> CallsNamed(const std::string& name);

class MediaCommandTest : public InterpreterTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Forgets the calls so far and runs the script on a fresh interpreter
  // (common event 0) for one frame.
  void RunScript(const EventScript& script);
  EventInterpreter interpreter;
};
