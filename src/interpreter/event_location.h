// Where the running event stands, for reports: the map event or common
// event and the line, with the chain of calls.
#pragma once

#include <string>

class EventInterpreter;

// "処理地点:【" and the running interpreter's ids and line (or the running
// mirrors while none runs), with its caller's call chain on one line.
std::string AppendErrorLocation();

// One entry per interpreter of a call chain, "Ev3 Common12 line5" (the line
// of an interpreter with a child is the call line): upward from the
// interpreter to its root, joined by " <- \r\n", or downward from its root
// through first children, joined by " -> \r\n". Empty for no interpreter.
std::string TraceEventCall(const EventInterpreter* interpreter, bool upward);

// " -->[", then "MapEv%d/" and "ｺﾓﾝ%d/" for the running map event and
// common event when there are, and "%d行]" with the running line: the
// place a debug line or a watch log line was written from (UTF-8).
std::string RunningLocationSuffix();
