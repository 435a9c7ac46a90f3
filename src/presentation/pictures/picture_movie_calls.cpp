#include "presentation/pictures/picture_movie_calls.h"

#include "kit/movie/kit_movie.h"

namespace {

PictureMovieCalls KitCalls() { return PictureMovieCalls{KitStartMovie, KitSeekMovie, KitSetMovieVolume}; }

}  // namespace

PictureMovieCalls& PictureMovieKit() {
  static PictureMovieCalls calls = KitCalls();
  return calls;
}

void ResetPictureMovieCalls() { PictureMovieKit() = KitCalls(); }
