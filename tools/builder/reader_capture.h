// Captures what the data readers would show or do to the running program:
// message boxes, runtime error reports and the program's end. While one is
// alive nothing waits for a user and nothing exits.
#pragma once

#include <string>
#include <vector>

#include "builder/message_box_recorder.h"

class ReaderCapture {
 public:
  ReaderCapture();
  ~ReaderCapture();
  ReaderCapture(const ReaderCapture&) = delete;
  ReaderCapture& operator=(const ReaderCapture&) = delete;

  // Forgets everything captured so far.
  void Clear();

  MessageBoxRecorder boxes;
  std::vector<std::string> reports;  // the first line of each report
  std::vector<bool> reportFlushes;
  std::vector<int> exitCodes;
};
