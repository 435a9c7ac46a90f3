// Tiny movies written with FFmpeg's libraries (bit-exact flags, so the
// bytes repeat): 64 x 48 pixels, 25 frames a second, each frame one solid
// colour that names its index (MovieFrameColour), or a picture drawn for
// each frame, with a sine sound track.
#pragma once

#include <functional>
#include <string>

#include "builder/image_gen.h"

enum class MovieKind {
  kOgv,  // Theora and Vorbis
  kMp4,  // MPEG-4 part 2 and AAC
  kMpg,  // MPEG-1 video and MP2
  kAvi,  // MPEG-4 part 2 and PCM
};

struct MovieOptions {
  MovieKind kind = MovieKind::kMp4;
  int width = 64;
  int height = 48;
  int frames = 10;
  int fps = 25;
  int gop = 4;               // a key frame every this many frames
  double toneHz = 440.0;     // 0: no sound track
  double toneLevel = 0.5;
  int channels = 2;          // of the sound track
  int soundRate = 48000;     // samples a second of the sound track
  // Set: frame i shows picture(i) (width x height, alpha ignored) in place
  // of its solid colour.
  std::function<ImageRgba(int)> picture;
};

struct MovieColour {
  int r, g, b;
};
// The colour of frame i.
MovieColour MovieFrameColour(int i);
// The file extension of a kind, without the dot.
const char* MovieExtension(MovieKind kind);

// Writes the movie; false with the reason (an encoder missing by name, say).
bool WriteMovie(const std::string& path, const MovieOptions& options, std::string* error);
