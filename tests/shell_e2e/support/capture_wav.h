// Reads what a headless run mixed into its VESK_AUDIO_CAPTURE file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "builder/temp_game_folder.h"

// The left channel of the captured 16-bit stereo WAV "capture.wav" in the
// folder, as floats.
inline std::vector<float> ReadCapture(const TempGameFolder& folder) {
  const std::vector<uint8_t> wav = folder.ReadFile("capture.wav");
  constexpr size_t kHeader = 44;
  std::vector<float> left;
  for (size_t at = kHeader; at + 4 <= wav.size(); at += 4) {
    const auto sample = static_cast<int16_t>(wav[at] | (wav[at + 1] << 8));
    left.push_back(static_cast<float>(sample) / 32768.0f);
  }
  return left;
}
