// Runs the whole player (RunPlayer) in a forked child inside a game folder,
// one process per run, because start-up enters the game folder once and
// fills process-wide state. The child reports facts back in a file: the
// boxes it showed, its exit codes and whatever the caller's probe adds.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "support/subprocess_run.h"

using ChildFacts = std::map<std::string, std::string>;

struct PlayerChildOptions {
  std::vector<std::string> arguments;
  // Environment for the child (VESK_HEADLESS=1 is always set).
  std::vector<std::pair<std::string, std::string>> environment;
  // Runs in the child before RunPlayer (install hooks and seams).
  std::function<void(ChildFacts&)> beforeRun;
  // Runs in the child when the program ends, before the facts are sent.
  std::function<void(ChildFacts&)> atEnd;
  // False: the exit seam returns (the codes are recorded) and the child
  // ends when RunPlayer returns.
  bool exitAtFirstCall = true;
  // The child is killed after this many seconds (a hang is a failure).
  unsigned timeoutSeconds = 60;
};

struct PlayerChildResult {
  bool exited = false;     // ended through exit, not a signal
  int exitCode = -1;
  int signal = 0;
  ChildFacts facts;
  std::vector<PlatformMessageBoxRequest> boxes;
  std::vector<int> exitCodes;  // every call of the exit seam
  std::string standardError;
  // What the sanitizers or a crash wrote, if anything.
  bool SanitizerReported() const;
};

PlayerChildResult RunPlayerInChild(const std::string& gameFolder, const PlayerChildOptions& options);

// The back buffer's pixel at (x, y) as "rrggbb" in lower-case hex, for a
// fact the child sends.
std::string PixelHex(int x, int y);

// The reports of a Game_ErrorLog.txt, each as its lines (each line of the
// log ends in CR CR LF, each report in a line of 20 "-").
std::vector<std::vector<std::string>> SplitErrorLog(const std::string& log);
