// Movies as images: each of the four builder movies shows its frames on the
// kit clock, pauses, seeks, changes speed, ends at its length, feeds its
// sub-images and its sound (which plays on when its channel count changes
// mid-stream); still images and movie bytes in memory are no movies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/movie_writer.h"
#include "builder/png_writer.h"
#include "builder/temp_game_folder.h"
#include "kit/file/kit_file_path.h"
#include "kit/movie/kit_movie.h"
#include "render_test_support.h"
#include "sound_test_support.h"

namespace {

class kit_sound_movies : public SoundKitTest {
 protected:
  TempGameFolder folder{"vesk-movies"};
};

// The colour at the image's centre is frame i's (within 16 a channel).
::testing::AssertionResult ShowsFrame(int h, int i) {
  const ImageRgba image = Pixels(h);
  if (image.width == 0) return ::testing::AssertionFailure() << "no pixels";
  const size_t at = (static_cast<size_t>(image.height / 2) * static_cast<size_t>(image.width) +
                     static_cast<size_t>(image.width / 2)) * 4;
  const MovieColour c = MovieFrameColour(i);
  const int got[3] = {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
  const int want[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k) {
    if (std::abs(got[k] - want[k]) > 16) {
      return ::testing::AssertionFailure() << "frame " << i << " wants " << want[0] << "," << want[1] << ","
                                           << want[2] << " but shows " << got[0] << "," << got[1] << "," << got[2];
    }
  }
  return ::testing::AssertionSuccess() << "alpha " << int{image.pixels[at + 3]};
}

TEST_F(kit_sound_movies, EachKindPlaysOnTheClock) {
  KitSetCurrentFolder(folder.Path());
  for (MovieKind kind : {MovieKind::kOgv, MovieKind::kMp4, MovieKind::kMpg, MovieKind::kAvi}) {
    const std::string name = std::string("clip.") + MovieExtension(kind);
    SCOPED_TRACE(name);
    MovieOptions options;
    options.kind = kind;
    std::string error;
    ASSERT_TRUE(WriteMovie(folder.PathOf(name), options, &error)) << error;
    const int h = KitLoadImage(name.c_str(), 0);
    ASSERT_GT(h, 0);
    int w = 0, ht = 0;
    KitGetImageSize(h, &w, &ht);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(ht, 48);
    EXPECT_TRUE(ShowsFrame(h, 0));
    EXPECT_EQ(KitGetMovieState(h), 0);  // stopped at 0
    EXPECT_EQ(KitGetMoviePosition(h), 0);
    const int cell = KitCreateSubImage(16, 12, 32, 24, h);

    ASSERT_EQ(KitStartMovie(h, 1, 0), 0);
    Advance(200);
    EXPECT_EQ(KitGetMoviePosition(h), 200);
    EXPECT_EQ(KitGetMovieState(h), 1);
    EXPECT_TRUE(ShowsFrame(h, 5));
    EXPECT_TRUE(ShowsFrame(cell, 5));  // the cell shares the pixels

    KitPauseMovie(h);
    Advance(100);
    EXPECT_EQ(KitGetMoviePosition(h), 200);
    EXPECT_EQ(KitGetMovieState(h), 0);
    KitSeekMovie(h, 120);
    EXPECT_EQ(KitGetMoviePosition(h), 120);
    EXPECT_TRUE(ShowsFrame(h, 3));
    EXPECT_EQ(KitGetMovieState(h), 0);  // the seek keeps the pause

    KitSetMovieSpeed(h, 2.0);
    KitStartMovie(h, 1, 0);
    Advance(100);
    EXPECT_EQ(KitGetMoviePosition(h), 320);
    EXPECT_TRUE(ShowsFrame(h, 8));

    Advance(500);
    const int count = KitGetMovieFrameCount(h);
    const int frameTime = KitGetMovieFrameTime(h);
    EXPECT_EQ(KitGetMovieState(h), 0);
    const int length = KitGetMoviePosition(h);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(frameTime, 40000);
    EXPECT_LE(std::abs(static_cast<long>(count) * frameTime / 1000 - length), 24);
    EXPECT_TRUE(ShowsFrame(h, 9));  // the last frame stays

    // At its end a start plays again from 0.
    KitSetMovieSpeed(h, 1.0);
    KitStartMovie(h, 1, 0);
    Advance(40);
    EXPECT_EQ(KitGetMoviePosition(h), 40);
    // A reload opens the file again, stopped at 0 with its first frame.
    EXPECT_EQ(KitReloadImage(name.c_str(), h, 0), 0);
    EXPECT_EQ(KitGetMovieState(h), 0);
    EXPECT_EQ(KitGetMoviePosition(h), 0);
    EXPECT_TRUE(ShowsFrame(h, 0));
    KitDeleteHandle(h);
    EXPECT_EQ(KitGetMovieState(h), -1);
    KitDeleteHandle(cell);
  }
}

TEST_F(kit_sound_movies, TheSoundIsMixedAndVolumeZeroSilencesIt) {
  KitSetCurrentFolder(folder.Path());
  MovieOptions options;
  options.kind = MovieKind::kAvi;  // PCM: the tone as written
  options.frames = 25;
  std::string error;
  ASSERT_TRUE(WriteMovie(folder.PathOf("tone.avi"), options, &error)) << error;
  const int h = KitLoadImage("tone.avi", 0);
  ASSERT_GT(h, 0);
  KitStartMovie(h, 1, 0);
  KitPresent();
  std::vector<float> out = Render(300);
  EXPECT_GT(MaxAbs(out), 0.4f);
  KitSetMovieVolume(0, h);
  out = Render(200);
  EXPECT_EQ(MaxAbs(out, 48), 0.0f);
  KitSetMovieVolume(20000, h);  // clamped to full
  out = Render(200);
  EXPECT_GT(MaxAbs(out), 0.4f);
  KitPauseMovie(h);
  out = Render(100);
  EXPECT_EQ(MaxAbs(out, 48), 0.0f);
}

// Sound at a rate too low to be real sound (each sample would become dozens
// of output frames) leaves the movie silent; rates from 1000 a second play,
// a frame larger than one conversion taken in pieces.
TEST_F(kit_sound_movies, SoundBelowTheLowestRatePlaysSilent) {
  KitSetCurrentFolder(folder.Path());
  // declared: the rate the file's header claims in place of the written
  // one (0: as written); a claim of 1 a second would turn each packet of
  // 1024 samples into some 49 million output frames.
  const struct {
    int rate;
    uint32_t declared;
    bool heard;
  } cases[] = {{500, 0, false}, {48000, 1, false}, {1000, 0, true}, {8000, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    SCOPED_TRACE(c.declared);
    MovieOptions options;
    options.kind = MovieKind::kAvi;  // PCM at any rate
    options.frames = 25;
    options.soundRate = c.rate;
    options.toneHz = 100.0;
    const std::string name = "rate" + std::to_string(c.rate) + "_" + std::to_string(c.declared) + ".avi";
    std::string error;
    ASSERT_TRUE(WriteMovie(folder.PathOf(name), options, &error)) << error;
    if (c.declared != 0) {
      // The sound stream's format chunk (the second "strf"): tag, channel
      // count, then the samples a second, little-endian.
      std::vector<uint8_t> bytes = folder.ReadFile(name);
      const std::string text(bytes.begin(), bytes.end());
      const size_t video = text.find("strf");
      const size_t sound = text.find("strf", video + 4);
      ASSERT_NE(sound, std::string::npos);
      for (size_t k = 0; k < 4; ++k) bytes[sound + 12 + k] = static_cast<uint8_t>(c.declared >> (8 * k));
      folder.WriteFile(name, bytes);
    }
    const int h = KitLoadImage(name.c_str(), 0);
    ASSERT_GT(h, 0);
    KitStartMovie(h, 1, 0);
    std::vector<float> heard;
    for (int frame = 0; frame < 10; ++frame) {
      KitPresent();
      const std::vector<float> out = Render(40);
      heard.insert(heard.end(), out.begin(), out.end());
    }
    EXPECT_EQ(KitGetMovieState(h), 1);  // the pictures play on
    if (c.heard) {
      EXPECT_GT(MaxAbs(heard), 0.2f);
    } else {
      EXPECT_EQ(MaxAbs(heard), 0.0f);
    }
    KitDeleteHandle(h);
  }
}

TEST_F(kit_sound_movies, SoundThatTurnsFromStereoToMonoPlaysOn) {
  KitSetCurrentFolder(folder.Path());
  // Two MPEG program streams played back to back: the sound track of the
  // second half has one channel where the first had two.
  MovieOptions options;
  options.kind = MovieKind::kMpg;
  options.frames = 10;
  std::string error;
  ASSERT_TRUE(WriteMovie(folder.PathOf("stereo.mpg"), options, &error)) << error;
  options.channels = 1;
  ASSERT_TRUE(WriteMovie(folder.PathOf("mono.mpg"), options, &error)) << error;
  std::vector<uint8_t> bytes = folder.ReadFile("stereo.mpg");
  const std::vector<uint8_t> mono = folder.ReadFile("mono.mpg");
  bytes.insert(bytes.end(), mono.begin(), mono.end());
  folder.WriteFile("turns.mpg", bytes);
  const int h = KitLoadImage("turns.mpg", 0);
  ASSERT_GT(h, 0);
  KitStartMovie(h, 1, 0);
  std::vector<float> heard;
  for (int frame = 0; frame < 20; ++frame) {
    KitPresent();
    const std::vector<float> out = Render(40);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  KitPresent();
  EXPECT_EQ(KitGetMovieState(h), 0);  // played to its end
  // The stereo half, then the mono half (48 frames a millisecond).
  const size_t half = heard.size() / 2;
  EXPECT_GT(MaxAbs(std::vector<float>(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(half))), 0.2f);
  EXPECT_GT(MaxAbs(std::vector<float>(heard.begin() + static_cast<std::ptrdiff_t>(half) + 48 * 2 * 100, heard.end())), 0.2f);
  KitDeleteHandle(h);
}

TEST_F(kit_sound_movies, StillImagesAndMovieBytesAreNoMovies) {
  KitSetCurrentFolder(folder.Path());
  const std::vector<uint8_t> png = PngWriter().Write(std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4, PngPixelKind::kRgba8);
  const int still = KitCreateImageFromMemory(png.data(), png.size());
  ASSERT_GT(still, 0);
  EXPECT_EQ(KitStartMovie(still, 1, 0), -1);
  EXPECT_EQ(KitPauseMovie(still), -1);
  EXPECT_EQ(KitSeekMovie(still, 10), -1);
  EXPECT_EQ(KitGetMovieState(still), -1);
  EXPECT_EQ(KitGetMoviePosition(still), -1);
  EXPECT_EQ(KitSetMovieVolume(100, still), -1);
  EXPECT_EQ(KitStartMovie(0, 1, 0), -1);
  EXPECT_EQ(KitStartMovie(-1, 1, 0), -1);

  MovieOptions options;
  std::string error;
  ASSERT_TRUE(WriteMovie(folder.PathOf("clip.mp4"), options, &error)) << error;
  const std::vector<uint8_t> bytes = folder.ReadFile("clip.mp4");
  EXPECT_EQ(KitCreateImageFromMemory(bytes.data(), bytes.size()), -1);
  // A movie name whose bytes are no movie, and a missing one.
  folder.WriteFile("junk.ogv", std::vector<uint8_t>(500, 7));
  EXPECT_EQ(KitLoadImage("junk.ogv", 0), -1);
  EXPECT_EQ(KitLoadImage("missing.avi", 0), -1);
}

}  // namespace
