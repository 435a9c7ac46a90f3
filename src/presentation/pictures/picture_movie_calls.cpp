/*
 * Gathers the kit's movie operations into one replaceable set of calls, built from the kit on
 * first use and shared by every caller.
 */
#include "presentation/pictures/picture_movie_calls.h"

#include "kit/movie/kit_movie.h"

namespace {

PictureMovieCalls KitCalls() {
  return PictureMovieCalls{KitStartMovie,      KitSeekMovie,       KitSetMovieVolume,
                           KitPauseMovie,      KitSetMovieSpeed,   KitGetMoviePosition,
                           KitGetMovieState,   KitGetMovieFrameCount, KitGetMovieFrameTime};
}

}  // namespace

PictureMovieCalls& PictureMovieKit() {
  static PictureMovieCalls calls = KitCalls();
  return calls;
}

// Assigns into the same static object, so any reference taken from PictureMovieKit earlier sees
// the restored kit calls.
void ResetPictureMovieCalls() { PictureMovieKit() = KitCalls(); }
