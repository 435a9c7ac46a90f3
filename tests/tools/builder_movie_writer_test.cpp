// The builder's movie writer: each kind repeats its bytes and opens in the
// kit as a 64 x 48 movie of 10 frames at 40 ms.
#include <gtest/gtest.h>

#include <string>

#include "builder/movie_writer.h"
#include "builder/temp_game_folder.h"
#include "kit/file/kit_file_path.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/movie/kit_movie.h"
#include "kit/render/kit_render.h"

namespace {

TEST(tools_builder_movie_writer, EachKindRoundTripsThroughTheKit) {
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  ASSERT_EQ(KitInitialize(), 0);
  TempGameFolder folder("vesk-movie-writer");
  KitSetCurrentFolder(folder.Path());
  for (MovieKind kind : {MovieKind::kOgv, MovieKind::kMp4, MovieKind::kMpg, MovieKind::kAvi}) {
    const std::string name = std::string("m.") + MovieExtension(kind);
    SCOPED_TRACE(name);
    MovieOptions options;
    options.kind = kind;
    std::string error;
    ASSERT_TRUE(WriteMovie(folder.PathOf(name), options, &error)) << error;
    const auto first = folder.ReadFile(name);
    ASSERT_TRUE(WriteMovie(folder.PathOf(name), options, &error)) << error;
    EXPECT_EQ(folder.ReadFile(name), first);  // bit-exact flags: the same bytes
    const int h = KitLoadImage(name.c_str(), 0);
    ASSERT_GT(h, 0);
    int w = 0, ht = 0;
    KitGetImageSize(h, &w, &ht);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(ht, 48);
    EXPECT_EQ(KitGetMovieFrameCount(h), 10);
    EXPECT_EQ(KitGetMovieFrameTime(h), 40000);
    KitDeleteHandle(h);
  }
  KitHeadlessResetAll();
}

}  // namespace
