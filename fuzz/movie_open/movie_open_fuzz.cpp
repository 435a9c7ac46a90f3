// Bytes written as a movie file with each of the four extensions, opened
// with KitLoadImage, started, advanced five frames, sought and deleted.
#include <cstdio>
#include <fstream>

#include "builder/movie_writer.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "fuzz_entry.h"
#include "kit/file/kit_file_path.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/movie/kit_movie.h"
#include "kit/render/kit_render.h"

namespace {

// Built once: headless mode is forced before the kit starts, and the current folder is set so the
// bare names below open inside this folder.
TempGameFolder& Folder() {
  static TempGameFolder folder("vesk-fuzz-movie");
  static const bool started = [] {
    KitHeadlessForce(true);
    KitInitialize();
    KitSetCurrentFolder(folder.Path());
    return true;
  }();
  (void)started;
  return folder;
}

}  // namespace

// The same bytes go under each extension in turn, so each loader the extension selects sees them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TempGameFolder& folder = Folder();
  const std::vector<uint8_t> bytes(data, data + size);
  for (const char* ext : {"ogv", "mp4", "mpg", "avi"}) {
    const std::string name = std::string("input.") + ext;
    folder.WriteFile(name, bytes);
    const int h = KitLoadImage(name.c_str(), 0);
    // A handle of zero or less means the file was not opened; the rest is skipped for that
    // extension.
    if (h <= 0) continue;
    KitStartMovie(h, 1, 0);
    for (int frame = 0; frame < 5; ++frame) {
      // Each of the five frames advances the headless clock by 40000 and presents.
      KitHeadlessAdvanceClock(40000);
      KitPresent();
    }
    KitSeekMovie(h, 100);
    KitGetMoviePosition(h);
    KitDeleteHandle(h);
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  TempGameFolder scratch("vesk-movie-seeds");
  for (MovieKind kind : {MovieKind::kOgv, MovieKind::kMp4, MovieKind::kMpg, MovieKind::kAvi}) {
    MovieOptions options;
    options.kind = kind;
    options.width = 32;
    options.height = 16;
    options.frames = 6;
    const std::string name = std::string("seed.") + MovieExtension(kind);
    std::string error;
    // A kind that cannot be written is reported and skipped; the other kinds still get seeds.
    if (!WriteMovie(scratch.PathOf(name), options, &error)) {
      std::fprintf(stderr, "movie_open seeds: %s\n", error.c_str());
      continue;
    }
    // Each seed is named by its extension.
    WriteSeed(dir, MovieExtension(kind), scratch.ReadFile(name));
  }
}
