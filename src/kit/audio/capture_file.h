// A 16-bit stereo 48 kHz WAV file written as the mix goes (bounded memory):
// the header's sizes are filled in when it is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class KitCaptureFile {
 public:
  ~KitCaptureFile() { Close(); }
  // False (and nothing written) when the file cannot be created.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  void Append(const float* frames, int count);
  void Close();

 private:
  std::FILE* file_ = nullptr;
  uint64_t dataBytes_ = 0;
};
