// The movie operations over image handles, and the movie library's place in
// the kit: the loader KitLoadImage hands movie names to, and the update of
// every movie at each present.
#include <algorithm>
#include <vector>

#include "kit/audio/audio_output.h"
#include "kit/audio/audio_present.h"
#include "kit/audio/audio_trace.h"
#include "kit/kit_log.h"
#include "kit/movie/kit_movie.h"
#include "kit/movie/movie_player.h"
#include "kit/render/kit_render_objects.h"

namespace {

// Looks the number up as an image handle; a still image, an unknown number or a handle of another
// kind gives null, and each movie call below then answers -1.
KitMoviePlayer* FindMovie(int image) {
  KitImage* img = KitHandles().FindAs<KitImage>(KitHandleKind::kImage, image);
  // Every movie behind an image is one of ours.
  return img && img->movie ? static_cast<KitMoviePlayer*>(img->movie.get()) : nullptr;
}

// Every playing movie decodes up to its position before the frame is shown.
void UpdateMovies() {
  // Without usable audio no movie is updated, its picture included.
  if (!KitAudioUsable()) return;
  // The players are gathered first and updated after ForEach returns, so no Update runs inside the
  // handle table's walk.
  std::vector<KitMoviePlayer*> movies;
  KitHandles().ForEach(KitHandleKind::kImage, [&](KitObject* object) {
    auto* img = static_cast<KitImage*>(object);
    if (img->movie) movies.push_back(static_cast<KitMoviePlayer*>(img->movie.get()));
  });
  for (KitMoviePlayer* movie : movies) movie->Update();
}

std::unique_ptr<KitImageMovie> LoadMovie(const char* path, std::shared_ptr<KitPixelStore> store,
                                         std::string* reason) {
  // Each load registers UpdateMovies as a present listener before opening the movie, so loaded
  // movies are updated at presents.
  KitAudioAddPresentListener(UpdateMovies);
  return KitMoviePlayer::Open(path, std::move(store), reason);
}

// A movie call: the mix up to the clock, then the movie up to it.
KitMoviePlayer* Prepare(int image) {
  if (!KitAudioUsable()) return nullptr;
  // Catching the mix up first brings the sound to the clock; Update then decodes the picture to
  // the position, so a query sees the current state rather than the one at the last present.
  KitAudioCatchUp();
  KitMoviePlayer* movie = FindMovie(image);
  if (movie) movie->Update();
  return movie;
}

// The comma expression installs the loader during this file's static initialisation; the flag
// itself is only true.
[[maybe_unused]] const bool gLoaderInstalled = (KitSetMovieLoader(LoadMovie), true);

}  // namespace

int KitStartMovie(int image, int type, int unused) {
  KitTraceLine trace("KitStartMovie");
  trace.Handle(image).Int(type).Int(unused);
  // type and unused are only traced; the movie plays once whatever they are.
  KitMoviePlayer* movie = Prepare(image);
  if (!movie) return static_cast<int>(trace.Result(-1));
  movie->Start();
  return static_cast<int>(trace.Result(0));
}

int KitPauseMovie(int image) {
  KitTraceLine trace("KitPauseMovie");
  trace.Handle(image);
  KitMoviePlayer* movie = Prepare(image);
  if (!movie) return static_cast<int>(trace.Result(-1));
  movie->Pause();
  return static_cast<int>(trace.Result(0));
}

int KitSeekMovie(int image, int ms) {
  KitTraceLine trace("KitSeekMovie");
  trace.Handle(image).Int(ms);
  KitMoviePlayer* movie = Prepare(image);
  if (!movie) return static_cast<int>(trace.Result(-1));
  movie->Seek(ms);
  return static_cast<int>(trace.Result(0));
}

int KitGetMoviePosition(int image) {
  KitTraceLine trace("KitGetMoviePosition");
  trace.Handle(image);
  KitMoviePlayer* movie = Prepare(image);
  // PositionMs drops the fraction of a millisecond.
  return static_cast<int>(trace.Result(movie ? movie->PositionMs() : -1));
}

int KitGetMovieState(int image) {
  KitTraceLine trace("KitGetMovieState");
  trace.Handle(image);
  KitMoviePlayer* movie = Prepare(image);
  return static_cast<int>(trace.Result(movie ? (movie->Playing() ? 1 : 0) : -1));
}

// The volume comes before the image here, unlike the other calls, and the trace logs them in that
// order.
int KitSetMovieVolume(int volume, int image) {
  KitTraceLine trace("KitSetMovieVolume");
  trace.Int(volume).Handle(image);
  KitMoviePlayer* movie = Prepare(image);
  if (!movie) return static_cast<int>(trace.Result(-1));
  movie->SetVolume(volume);
  return static_cast<int>(trace.Result(0));
}

int KitSetMovieSpeed(int image, double rate) {
  KitTraceLine trace("KitSetMovieSpeed");
  trace.Handle(image).Real(rate);
  KitMoviePlayer* movie = Prepare(image);
  if (!movie) return static_cast<int>(trace.Result(-1));
  movie->SetSpeed(rate);
  return static_cast<int>(trace.Result(0));
}

int KitGetMovieFrameCount(int image) {
  KitTraceLine trace("KitGetMovieFrameCount");
  trace.Handle(image);
  KitMoviePlayer* movie = Prepare(image);
  return static_cast<int>(trace.Result(movie ? movie->FrameCount() : -1));
}

int KitGetMovieFrameTime(int image) {
  KitTraceLine trace("KitGetMovieFrameTime");
  trace.Handle(image);
  KitMoviePlayer* movie = Prepare(image);
  return static_cast<int>(trace.Result(movie ? movie->FrameTimeUs() : -1));
}
