// The kit's movie calls that the pictures make, gathered so that a test can
// put recording replacements in their place. Every member starts as the kit's
// own operation; a test that replaces one restores the defaults with
// ResetPictureMovieCalls.
#pragma once

#include <functional>

struct PictureMovieCalls {
  std::function<int(int image, int type, int flag)> start;
  std::function<int(int image, int ms)> seek;
  std::function<int(int volume, int image)> setVolume;
  std::function<int(int image)> pause;
  std::function<int(int image, double rate)> setSpeed;
  std::function<int(int image)> position;  // ms
  std::function<int(int image)> state;     // 1 playing, 0 stopped, -1 no movie
  std::function<int(int image)> frameCount;
  std::function<int(int image)> frameTime;  // microseconds per frame
};

PictureMovieCalls& PictureMovieKit();
void ResetPictureMovieCalls();
