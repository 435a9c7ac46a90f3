// Picture image loading: the shared cache rows, the cells, divisions larger
// than the image, movies, the screen captures, the reports, the quiet
// names, the picture's own copies and files served from an archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "builder/archive_layer_switch.h"
#include "builder/archive_writer.h"
#include "builder/kit_image_loader.h"
#include "builder/movie_writer.h"
#include "builder/png_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "data/text_conversion.h"
#include "kit/kit_file_source.h"
#include "kit/kit_handles.h"
#include "kit/movie/kit_movie.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"
#include "support/picture_fixture.h"

namespace {

class presentation_picture_cache : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // Every test starts with a 100 x 50 image at "pic/a.png" under the data folder.
    WriteImage("pic/a.png", MakeSolidImage(100, 50, ColourRgba{10, 20, 30, 255}));
  }
};

TEST_F(presentation_picture_cache, ShowsOfOneKeyShareARowAndOtherDivisionsMakeAnother) {
  Picture first;
  Picture second;
  Picture third;
  ASSERT_TRUE(LoadPictureImage(first, 2, 2, "pic/a.png"));
  ASSERT_TRUE(LoadPictureImage(second, 2, 2, "pic/a.png"));
  ASSERT_TRUE(LoadPictureImage(third, 1, 1, "pic/a.png"));
  // A row is keyed by name and divisions: the two 2 x 2 shows share one row, and the 1 x 1 show
  // makes the second.
  ASSERT_EQ(gPictureImageCache.Size(), 2u);
  // Sharing a row means sharing its handles: both pictures get the same image and the same cell
  // handles.
  EXPECT_EQ(first.image, second.image);
  EXPECT_EQ(first.cells, second.cells);
  EXPECT_NE(third.image, first.image);
  EXPECT_EQ(gPictureImageCache.names[0], "pic/a.png");
  // A still image loaded through the plain path leaves its row with a use mark of 0 and kind 0.
  EXPECT_EQ(gPictureImageCache.useMarks[0], 0);
  EXPECT_EQ(gPictureImageCache.kinds[0], 0);
  EXPECT_EQ(third.cells.size(), 1u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(presentation_picture_cache, A100x50ImageCut3x2HasCellsOf33x25) {
  Picture p;
  // The values set in advance show what loading moves aside: the old width and height and the old
  // cells.
  p.width = 7;
  p.height = 8;
  p.cells = {91, 92};
  ASSERT_TRUE(LoadPictureImage(p, 3, 2, "pic/a.png"));
  ASSERT_EQ(p.cells.size(), 6u);
  // Cells use integer division: 100 / 3 = 33 and 50 / 2 = 25, so the right-hand pixel is in no
  // cell.
  for (const int32_t cell : p.cells) EXPECT_EQ(SizeOf(cell), std::make_pair(33, 25));
  EXPECT_EQ(p.width, 33);
  EXPECT_EQ(p.height, 25);
  // The old width of 7 and height of 8 become the start values, and the new size is one cell.
  EXPECT_EQ(p.widthStart, 7);
  EXPECT_EQ(p.heightStart, 8);
  EXPECT_EQ(p.previousCells, (std::vector<int32_t>{91, 92}));
  EXPECT_EQ(p.imageWidth, 100);
  EXPECT_EQ(p.imageHeight, 50);
  EXPECT_EQ(p.divisionsX, 3);
  EXPECT_EQ(p.divisionsY, 2);
  // Loading resets the shape fields to kind -1, filled.
  EXPECT_EQ(p.shapeKind, -1);
  EXPECT_EQ(p.shapeFilled, 1);
  EXPECT_EQ(gPictureImageCache.cellWidths[0], 33);
  EXPECT_EQ(gPictureImageCache.cellHeights[0], 25);
}

TEST_F(presentation_picture_cache, DivisionsLargerThanTheImageReportOnceAndGiveOneCell) {
  Picture first;
  Picture second;
  ASSERT_TRUE(LoadPictureImage(first, 200, 1, "pic/a.png"));
  ASSERT_EQ(reports.size(), 1u);
  // The report carries the requested divisions and the real image size.
  EXPECT_EQ(reports[0].first, "分割数が画像サイズより大きすぎます！ 横200分割 縦1分割  サイズX=100 Y=50");
  EXPECT_NE(reports[0].second.find("処理地点"), std::string::npos);
  EXPECT_EQ(reports[0].third, "");
  // With more divisions than pixels, the picture falls back to a single cell of the whole image.
  EXPECT_EQ(first.divisionsX, 1);
  EXPECT_EQ(first.divisionsY, 1);
  ASSERT_EQ(first.cells.size(), 1u);
  EXPECT_EQ(SizeOf(first.cells[0]), std::make_pair(100, 50));
  // The row keeps the requested key: the next show is a hit.
  EXPECT_EQ(gPictureImageCache.divisionsX[0], 200);
  // A hit gives no second report, and the picture takes the requested 200 from the row instead of
  // the 1 that the first load set.
  ASSERT_TRUE(LoadPictureImage(second, 200, 1, "pic/a.png"));
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(gPictureImageCache.Size(), 1u);
  EXPECT_EQ(second.divisionsX, 200);
  EXPECT_EQ(second.cells, first.cells);
}

TEST_F(presentation_picture_cache, ARequestOf10000CellsOrMoreMakesNothing) {
  WriteImage("big.png", MakeSolidImage(200, 200, ColourRgba{}));
  Picture p;
  // 100 x 100 = 10000 cells is refused without a report, and the copy path refuses it too.
  EXPECT_FALSE(LoadPictureImage(p, 100, 100, "big.png"));
  // 65536 x 65536 is 2^32, past the range of a 32-bit int; it is refused as well, not wrapped to a
  // small count.
  EXPECT_FALSE(LoadPictureImage(p, 65536, 65536, "big.png"));
  EXPECT_FALSE(LoadPictureImageCopy(p, 100, 100, "big.png"));
  EXPECT_EQ(gPictureImageCache.Size(), 0u);
  EXPECT_TRUE(reports.empty());
  // 99 x 101 = 9999 cells is below the limit and loads. Each cell is 200 / 99 = 2 by 200 / 101 = 1
  // pixels.
  EXPECT_TRUE(LoadPictureImage(p, 99, 101, "big.png"));
  EXPECT_EQ(p.cells.size(), 9999u);
}

// Records the movie calls; images of 8 x 8 pixels answer the start as
// movies do.
struct MovieRecorder {
  std::vector<std::string> calls;
  // Install replaces the start, seek and volume calls in the shared movie call table with
  // recording lambdas. The recorder must outlive any load made after Install, because the lambdas
  // capture this.
  void Install() {
    PictureMovieCalls& kit = PictureMovieKit();
    kit.start = [this](int image, int type, int flag) {
      calls.push_back("start " + std::to_string(type) + " " + std::to_string(flag));
      // The answer depends only on size: any 8 x 8 image counts as a movie (0) and any other size
      // as a still (-1).
      return PictureTest::SizeOf(image) == std::make_pair(8, 8) ? 0 : -1;
    };
    kit.seek = [this](int, int ms) {
      calls.push_back("seek " + std::to_string(ms));
      return 0;
    };
    kit.setVolume = [this](int volume, int) {
      calls.push_back("volume " + std::to_string(volume));
      return 0;
    };
  }
};

TEST_F(presentation_picture_cache, AMovieStartsOnceAndItsLoopIsFoundAnywhereInThePath) {
  // "_LOOP" is in the folder name, not the file name, and the loop is still found.
  WriteImage("clips_LOOP.d/clip.png", MakeSolidImage(8, 8, ColourRgba{}));
  MovieRecorder recorder;
  recorder.Install();
  gSystemState.soundVolumes[0] = 50;
  Picture first;
  ASSERT_TRUE(LoadPictureImage(first, 1, 1, "clips_LOOP.d/clip.png"));
  // A movie start is followed by a seek to 0 and a second start, then the volume is set from the
  // first sound volume.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start 1 0", "seek 0", "start 1 0", "volume 8750"}));
  EXPECT_EQ(first.movieLoop, 1);
  EXPECT_EQ(first.moviePosition, 0);
  EXPECT_EQ(first.movieState, 1);
  // The row records that the movie loops.
  EXPECT_EQ(gPictureImageCache.kinds[0], kPictureCacheLoops);
  // A hit neither restarts the movie nor touches the movie fields.
  recorder.calls.clear();
  Picture second;
  second.movieVolume = 30;
  ASSERT_TRUE(LoadPictureImage(second, 1, 1, "clips_LOOP.d/clip.png"));
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(second.movieLoop, 1);
  // The second picture keeps its own volume of 30, and its position stays -1.
  EXPECT_EQ(second.moviePosition, -1);
  EXPECT_EQ(second.movieVolume, 30);
  // A still image is started once, answers -1 and loops nowhere.
  recorder.calls.clear();
  Picture still;
  ASSERT_TRUE(LoadPictureImage(still, 1, 1, "pic/a.png"));
  // A still is started once, answers -1 and is neither sought nor given a volume.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start 1 0"}));
  EXPECT_EQ(still.movieLoop, 0);
  EXPECT_EQ(still.movieState, -1);
}

TEST_F(presentation_picture_cache, AMovieFileIsStartedAndKeptAsAMovieRow) {
  MovieOptions options;
  options.kind = MovieKind::kOgv;
  std::string error;
  folder.MakeFolder("Data/movies");
  // The movie is written under Data/ and loaded by its name relative to that folder.
  ASSERT_TRUE(WriteMovie(folder.PathOf("Data/movies/intro_loop.ogv"), options, &error)) << error;
  Picture p;
  ASSERT_TRUE(LoadPictureImage(p, 2, 2, "movies/intro_loop.ogv"));
  // The picture's image is the 64 x 48 movie itself.
  EXPECT_EQ(SizeOf(p.image), std::make_pair(64, 48));
  EXPECT_EQ(p.isMovie, 1);
  EXPECT_EQ(p.movieLoop, 1);
  EXPECT_EQ(p.moviePosition, 0);
  EXPECT_EQ(p.movieState, 1);
  // The row is marked both as a movie and as looping; the loop comes from "_loop" in the
  // lower-case name.
  EXPECT_EQ(gPictureImageCache.kinds[0], kPictureCacheMovie | kPictureCacheLoops);
  EXPECT_EQ(KitGetMovieState(p.image), 1);
  ASSERT_EQ(p.cells.size(), 4u);
  // The 2 x 2 cells of the movie are 64 / 2 by 48 / 2 = 32 x 24.
  EXPECT_EQ(SizeOf(p.cells[3]), std::make_pair(32, 24));
  EXPECT_TRUE(reports.empty());
  // The movie handle is deleted here so that it does not outlive the test.
  KitDeleteHandle(p.image);
}

TEST_F(presentation_picture_cache, TestPlayReadsStillsWholeAndKnowsMoviesInAnyCase) {
  // Movie bytes in memory make no image: only the upper-cased extension
  // test sends a lower-case movie name to the movie loader.
  MovieOptions options;
  options.kind = MovieKind::kAvi;
  std::string error;
  ASSERT_TRUE(WriteMovie(folder.PathOf("Data/clip.avi"), options, &error)) << error;
  // clip.png holds the AVI's bytes, so only its name differs from clip.avi.
  folder.WriteFile("Data/clip.png", folder.ReadFile("Data/clip.avi"));
  WriteImage("still.png", MakeSolidImage(4, 4, ColourRgba{}));
  gTestPlay = 1;
  Picture movie;
  // With test play on, the ".avi" name is still sent to the movie loader.
  ASSERT_TRUE(LoadPictureImage(movie, 1, 1, "clip.avi"));
  EXPECT_EQ(movie.isMovie, 1);
  EXPECT_EQ(KitGetMovieState(movie.image), 1);
  Picture still;
  EXPECT_TRUE(LoadPictureImage(still, 1, 1, "still.png"));
  EXPECT_EQ(SizeOf(still.image), std::make_pair(4, 4));
  EXPECT_TRUE(reports.empty());
  Picture disguised;
  // The same movie bytes under a ".png" name are read as a still and fail with a report.
  EXPECT_FALSE(LoadPictureImage(disguised, 1, 1, "clip.png"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].second.find("画像データにできませんでした"), std::string::npos);
  gTestPlay = 0;
  Picture plain;
  // With test play off, the plain path loads the still and cuts it into 2 x 2 cells.
  EXPECT_TRUE(LoadPictureImage(plain, 2, 2, "still.png"));
  EXPECT_EQ(plain.cells.size(), 4u);
  KitDeleteHandle(movie.image);
}

// The plain files of the game, but every size the kit asks for is a lie.
class LyingSizeSource : public KitFileSource {
 public:
  explicit LyingSizeSource(int64_t size) : size_(size) {}
  KitStreamHandle Open(std::string_view path) override { return plain_->Open(path); }
  int Close(KitStreamHandle stream) override { return plain_->Close(stream); }
  // Every size query answers the fixed value, whatever the real file length.
  int64_t Tell(KitStreamHandle) override { return size_; }
  int Seek(KitStreamHandle stream, int64_t offset, int origin) override {
    // A negative size also makes every seek fail; otherwise seeks go to the real file.
    return size_ < 0 ? -1 : plain_->Seek(stream, offset, origin);
  }
  size_t Read(void* destination, size_t itemSize, size_t itemCount, KitStreamHandle stream) override {
    return plain_->Read(destination, itemSize, itemCount, stream);
  }

 private:
  std::shared_ptr<KitFileSource> plain_ = KitMakePlainFileSource();
  int64_t size_;
};

TEST_F(presentation_picture_cache, AFileSizeThatCannotBeReadWholeIsAnImageThatCannotBeMade) {
  gTestPlay = 1;
  // -1 cannot be a size, and 2^40 bytes cannot be read into memory whole. Each must end in the
  // "could not make image data" report.
  for (const int64_t size : {int64_t{-1}, int64_t{1} << 40}) {
    // Reports are cleared on each pass so that each size must give its own single report.
    KitSetFileSource(std::make_shared<LyingSizeSource>(size));
    reports.clear();
    Picture p;
    EXPECT_FALSE(LoadPictureImage(p, 1, 1, "pic/a.png")) << size;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].second.find("画像データにできませんでした"), std::string::npos);
  }
  // nullptr puts the default file source back for the tests that follow.
  KitSetFileSource(nullptr);
}

TEST_F(presentation_picture_cache, ScreenshotRowsShowTheCaptureAndOutliveTheirRow) {
  ScreenCapture& capture = gSystemState.screenCapture;
  capture.shotImage = LoadGeneratedImage(MakeSolidImage(64, 48, ColourRgba{}));
  capture.mapShotImage = LoadGeneratedImage(MakeSolidImage(64, 48, ColourRgba{}));
  Picture shot;
  Picture mapShot;
  // The special names take the capture images as they are, without loading a file.
  ASSERT_TRUE(LoadPictureImage(shot, 2, 1, "<SCREENSHOT>"));
  ASSERT_TRUE(LoadPictureImage(mapShot, 1, 1, "<MAP_SCREENSHOT>"));
  EXPECT_EQ(shot.image, capture.shotImage);
  EXPECT_EQ(mapShot.image, capture.mapShotImage);
  EXPECT_EQ(shot.cells.size(), 2u);
  // Two cuts across the 64-pixel capture give a width of 32.
  EXPECT_EQ(shot.width, 32);
  Picture plain;
  ASSERT_TRUE(LoadPictureImage(plain, 1, 1, "pic/a.png"));

  // A purge-style delete takes the cells but leaves the captures.
  for (size_t row = 0; row < gPictureImageCache.Size(); ++row) gPictureImageCache.DeleteRowHandles(row);
  EXPECT_TRUE(IsImage(capture.shotImage));
  EXPECT_TRUE(IsImage(capture.mapShotImage));
  EXPECT_FALSE(IsImage(shot.cells[0]));
  EXPECT_FALSE(IsImage(plain.image));
  // Erasing a row shifts the later rows down and shrinks every parallel list by one.
  gPictureImageCache.EraseRow(0);
  EXPECT_EQ(gPictureImageCache.Size(), 2u);
  EXPECT_EQ(gPictureImageCache.names[0], "<MAP_SCREENSHOT>");
  EXPECT_EQ(gPictureImageCache.handles.size(), 2u);
  EXPECT_EQ(gPictureImageCache.cellHeights.size(), 2u);
}

TEST_F(presentation_picture_cache, MissingAndUnmadeFilesAreReportedInBothLanguages) {
  // A file that exists but holds no image reaches the second report.
  folder.WriteFile("Data/bad.png", std::string("not an image"));
  const std::string missing = gPathPrefix + "gone.png";
  const std::string bad = gPathPrefix + "bad.png";
  for (const int language : {0, 1}) {
    gMessageLanguage = language;
    reports.clear();
    Picture p;
    EXPECT_FALSE(LoadPictureImage(p, 1, 1, "gone.png"));
    // The check reports a missing file the same way the load does, so two of the three reports are
    // about gone.png.
    EXPECT_FALSE(CheckPictureFile("gone.png"));
    EXPECT_FALSE(LoadPictureImage(p, 1, 1, "bad.png"));
    // The check only asks whether the file exists, so bad.png passes it without a report.
    EXPECT_TRUE(CheckPictureFile("bad.png"));
    ASSERT_EQ(reports.size(), 3u);
    const std::string title = language == 0 ? "【ピクチャ表示】ファイル読み込みエラー" : "[Picture display] File Read Error";
    for (const CapturedReport& report : reports) {
      EXPECT_EQ(report.first, title);
      EXPECT_NE(report.third.find(language == 0 ? "処理地点" : "Process mark"), std::string::npos) << report.third;
    }
    // The English text has two spaces after "find".
    EXPECT_EQ(reports[0].second, language == 0 ? missing + " が見つかりません" : "Cannot find  " + missing);
    EXPECT_EQ(reports[1].second, reports[0].second);
    EXPECT_EQ(reports[2].second,
              language == 0 ? bad + " を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。"
                            : "Loaded " + bad + " but could not convert to image data. Suspect insufficient memory.");
    // A failed load leaves the picture with no image.
    EXPECT_EQ(p.image, 0);
  }
  EXPECT_EQ(gPictureImageCache.Size(), 0u);
}

TEST_F(presentation_picture_cache, ReportedPathsAreCutAtACharacterBoundary) {
  // Three-byte characters: byte 250 of the full path falls inside one.
  std::string name;
  while ((gPathPrefix + name).size() < 300) name += "画";
  Picture p;
  EXPECT_FALSE(LoadPictureImage(p, 1, 1, name));
  ASSERT_EQ(reports.size(), 1u);
  const std::string suffix = " が見つかりません";
  const std::string& line = reports[0].second;
  ASSERT_GT(line.size(), suffix.size());
  const std::string path = line.substr(0, line.size() - suffix.size());
  // The reported path is cut to at most 250 bytes. When byte 250 falls inside a character, that
  // character is dropped whole, so 248 to 250 bytes are left.
  EXPECT_LE(path.size(), 250u);
  EXPECT_GT(path.size(), 247u);
  EXPECT_TRUE(IsValidUtf8(path));
  // The cut keeps the start of the full path unchanged.
  EXPECT_EQ(path, (gPathPrefix + name).substr(0, path.size()));
}

TEST_F(presentation_picture_cache, QuietNamesFailWithoutAReportAndOtherSpecialNamesAreNoImage) {
  Picture p;
  // An empty name and "<<ERROR>>" fail on both load paths without a report, and the check fails an
  // empty name quietly too.
  EXPECT_FALSE(LoadPictureImage(p, 1, 1, ""));
  EXPECT_FALSE(LoadPictureImage(p, 1, 1, "<<ERROR>>"));
  EXPECT_FALSE(LoadPictureImageCopy(p, 1, 1, ""));
  EXPECT_FALSE(LoadPictureImageCopy(p, 1, 1, "<<ERROR>>"));
  EXPECT_FALSE(CheckPictureFile(""));
  EXPECT_TRUE(reports.empty());
  // Special strings are no files: the check lets them pass.
  EXPECT_TRUE(CheckPictureFile("<<ERROR>>"));
  EXPECT_TRUE(CheckPictureFile("<SQUARE>"));
  EXPECT_TRUE(reports.empty());
  // "<SQUARE>" passes the check but is no image to the loader, which reports it.
  EXPECT_FALSE(LoadPictureImage(p, 1, 1, "<SQUARE>"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].second.find("画像データにできませんでした"), std::string::npos);
  // None of the failed special names left a row behind.
  EXPECT_EQ(gPictureImageCache.Size(), 0u);
}

TEST_F(presentation_picture_cache, APicturesOwnCopyIsOutsideTheCache) {
  Picture p;
  p.width = 5;
  p.cells = {81};
  p.shapeKind = 2;
  // The copy loads the whole 100 x 50 image for this picture alone and adds no row to the cache.
  ASSERT_TRUE(LoadPictureImageCopy(p, 3, 2, "pic/a.png"));
  EXPECT_EQ(gPictureImageCache.Size(), 0u);
  EXPECT_EQ(SizeOf(p.image), std::make_pair(100, 50));
  ASSERT_EQ(p.cells.size(), 6u);
  EXPECT_EQ(SizeOf(p.cells[5]), std::make_pair(33, 25));
  // Like the cached path, the copy moves the old cells and width aside and resets the shape kind.
  EXPECT_EQ(p.previousCells, (std::vector<int32_t>{81}));
  EXPECT_EQ(p.widthStart, 5);
  EXPECT_EQ(p.width, 33);
  EXPECT_EQ(p.height, 25);
  EXPECT_EQ(p.shapeKind, -1);
  EXPECT_EQ(p.divisionsX, 3);
  // Too many divisions: the report, then one cell of the whole image.
  Picture wide;
  // 101 divisions across 100 pixels give the same single report and the fall-back to one
  // whole-image cell of width 100.
  ASSERT_TRUE(LoadPictureImageCopy(wide, 101, 1, "pic/a.png"));
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(wide.divisionsX, 1);
  EXPECT_EQ(wide.width, 100);
  // A "<<" name is a file of the game folder, the two characters kept.
  folder.WriteFile("<<own.png", PngWriter().Write(MakeSolidImage(6, 4, ColourRgba{})));
  Picture own;
  ASSERT_TRUE(LoadPictureImageCopy(own, 1, 1, "<<own.png"));
  EXPECT_EQ(SizeOf(own.image), std::make_pair(6, 4));
  // A screenshot name is no file here.
  Picture shot;
  EXPECT_FALSE(LoadPictureImageCopy(shot, 1, 1, "<SCREENSHOT>"));
}

TEST_F(presentation_picture_cache, FilesAreServedFromAnArchive) {
  ArchiveSourceFile file;
  file.path = "Pic/Packed.png";
  file.bytes = PngWriter().Write(MakeSolidImage(12, 6, ColourRgba{}));
  // The archive holds one PNG of 12 x 6 under a mixed-case path.
  const ArchivePackResult packed = PackArchive({file}, ArchiveWriterOptions{});
  ASSERT_TRUE(packed.ok) << packed.error;
  folder.WriteFile("Data.vesk", packed.bytes);
  // From here on, files are looked up in the archive in the game folder.
  SwitchOnArchiveLayer(folder.Path());
  for (const int testPlay : {0, 1}) {
    gTestPlay = testPlay;
    // The cache is cleared on each pass so that both passes really read from the archive.
    gPictureImageCache.Clear();
    Picture p;
    // Windows-style names find the file too.
    EXPECT_TRUE(CheckPictureFile("pic\\packed.png"));
    ASSERT_TRUE(LoadPictureImage(p, 2, 3, "Pic/Packed.png")) << testPlay;
    EXPECT_EQ(SizeOf(p.image), std::make_pair(12, 6));
    // Cut 2 x 3, the 12 x 6 image gives cells of 12 / 2 = 6 by 6 / 3 = 2.
    EXPECT_EQ(p.width, 6);
    EXPECT_EQ(p.height, 2);
  }
  EXPECT_TRUE(reports.empty());
  // Stopping the archive layer and restoring the default source keeps later tests on plain files.
  ArchiveLayerTerminate();
  KitSetFileSource(nullptr);
}

}  // namespace
