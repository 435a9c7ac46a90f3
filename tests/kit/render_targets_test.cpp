// Draw targets, screen copies, soft images and PNG / JPEG saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "headless_fixture.h"
#include "kit/file/kit_file_path.h"
#include "kit/kit_handles.h"
#include "kit/kit_present.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "render_test_support.h"

namespace {

// The back buffer's rectangle [x, x + w) x [y, y + h).
ImageRgba BackBufferRect(int x, int y, int w, int h) {
  ImageRgba out;
  out.width = w;
  out.height = h;
  for (int j = 0; j < h; ++j) {
    const uint8_t* row = KitBackBuffer().At(x, y + j);
    out.pixels.insert(out.pixels.end(), row, row + w * 4);
  }
  return out;
}

// Colours, translucent and fully transparent pixels (with colour kept).
ImageRgba AlphaSample() {
  ImageRgba img = MakeCheckerImage(7, 5, 2, ColourRgba{250, 10, 20, 255}, ColourRgba{5, 100, 200, 128});
  SetPixel(img, 0, 0, ColourRgba{1, 2, 3, 0});
  SetPixel(img, 6, 4, ColourRgba{90, 91, 92, 1});
  SetPixel(img, 3, 2, ColourRgba{255, 255, 255, 254});
  return img;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh temporary folder made the current folder (the game folder) for
// the test's lifetime.
class ScopedGameFolder {
 public:
  ScopedGameFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk_kit_targets_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    oldKitFolder_ = KitGetCurrentFolder();
    std::filesystem::current_path(dir_);
    KitSetCurrentFolder(dir_.string());
  }
  ~ScopedGameFolder() {
    KitSetCurrentFolder(oldKitFolder_);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_, old_;
  std::string oldKitFolder_;
};

class kit_targets : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    ResetKitDrawing(32, 24);
    KitSetSamplingMode(0);
  }
};

TEST_F(kit_targets, SetGetAndClear) {
  EXPECT_EQ(KitGetDrawTarget(), kKitBackBufferTarget);
  const int withAlpha = KitCreateRenderTarget(4, 3, 1);
  const int opaque = KitCreateRenderTarget(4, 3, 0);
  ASSERT_GE(withAlpha, 1);
  ASSERT_GE(opaque, 1);
  EXPECT_EQ(Pixels(withAlpha).pixels, std::vector<uint8_t>(4 * 3 * 4, 0));
  EXPECT_EQ(Pixels(opaque).pixels[3], 255);

  // Draws land in the current target only; clearing gives that target's black.
  KitSetDrawTarget(withAlpha);
  EXPECT_EQ(KitGetDrawTarget(), withAlpha);
  KitDrawRectangle(0, 0, 4, 3, KitMakeColor(10, 20, 30), 1);
  EXPECT_EQ(Pixels(withAlpha).pixels[0], 10);
  EXPECT_EQ(KitBackBuffer().At(0, 0)[0], 0);
  KitClearDrawTarget();
  EXPECT_EQ(Pixels(withAlpha).pixels, std::vector<uint8_t>(4 * 3 * 4, 0));

  KitSetDrawTarget(opaque);
  KitDrawRectangle(0, 0, 4, 3, KitMakeColor(10, 20, 30), 1);
  KitClearDrawTarget();
  const ImageRgba cleared = Pixels(opaque);
  for (size_t i = 0; i < cleared.pixels.size(); ++i) EXPECT_EQ(cleared.pixels[i], i % 4 == 3 ? 255 : 0);

  // An unknown handle leaves the target as it is.
  KitSetDrawTarget(987654);
  EXPECT_EQ(KitGetDrawTarget(), opaque);

  // The back buffer clears to opaque black.
  KitSetDrawTarget(kKitBackBufferTarget);
  KitDrawRectangle(0, 0, 32, 24, KitMakeColor(200, 200, 200), 1);
  KitClearDrawTarget();
  EXPECT_EQ(KitBackBuffer().At(31, 23)[0], 0);
  EXPECT_EQ(KitBackBuffer().At(31, 23)[3], 255);

  // Deleting the current target returns drawing to the back buffer.
  KitSetDrawTarget(opaque);
  KitDeleteHandle(opaque);
  EXPECT_EQ(KitGetDrawTarget(), kKitBackBufferTarget);
  KitDrawRectangle(0, 0, 1, 1, KitMakeColor(7, 8, 9), 1);
  EXPECT_EQ(KitBackBuffer().At(0, 0)[0], 7);
}

// A made image holds no pixels until it is first used, and then holds
// exactly what a filled one would: drawn as a source, drawn into through a
// sub-image, or read.
TEST_F(kit_targets, MadeImagesTakeTheirPixelsAtFirstUse) {
  auto storeOf = [](int h) { return KitHandles().FindAs<KitImage>(KitHandleKind::kImage, h)->store; };
  const int screenSized = KitCreateBlankImage(1280, 960, 0);
  ASSERT_GE(screenSized, 1);
  EXPECT_TRUE(storeOf(screenSized)->PixelsPending());
  EXPECT_TRUE(storeOf(screenSized)->pixels.empty());
  int w = 0, h = 0;
  KitGetImageSize(screenSized, &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);

  // A transparent one drawn over a red back buffer leaves it red; an
  // opaque one draws black.
  const int clear = KitCreateRenderTarget(4, 4, 1);
  const int opaque = KitCreateRenderTarget(4, 4, 0);
  KitDrawRectangle(0, 0, 32, 24, KitMakeColor(200, 0, 0), 1);
  KitDrawImage(0, 0, clear, 1);
  EXPECT_EQ(KitBackBuffer().At(1, 1)[0], 200);
  KitDrawImage(0, 0, opaque, 0);
  EXPECT_EQ(KitBackBuffer().At(1, 1)[0], 0);
  EXPECT_EQ(KitBackBuffer().At(1, 1)[3], 255);

  // Drawn into through a sub-image made while the parent had no pixels.
  const int parent = KitCreateRenderTarget(4, 4, 1);
  const int sub = KitCreateSubImage(1, 1, 2, 2, parent);
  ASSERT_GE(sub, 1);
  KitSetDrawTarget(sub);
  KitDrawRectangle(0, 0, 10, 10, KitMakeColor(0, 0, 255), 1);
  KitSetDrawTarget(kKitBackBufferTarget);
  const ImageRgba all = Pixels(parent);
  ASSERT_EQ(all.pixels.size(), 4u * 4 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
      EXPECT_EQ(all.pixels[(y * 4 + x) * 4 + 2], inside ? 255 : 0) << x << "," << y;
      EXPECT_EQ(all.pixels[(y * 4 + x) * 4 + 3], inside ? 255 : 0) << x << "," << y;
    }
  }

  // A store filled with a colour at once holds it in every pixel.
  KitPixelStore grey;
  grey.Resize(3, 2, 7, 8, 9, 10);
  ASSERT_EQ(grey.pixels.size(), 3u * 2 * 4);
  for (size_t i = 0; i < grey.pixels.size(); ++i) EXPECT_EQ(grey.pixels[i], 7 + i % 4) << i;
}

TEST_F(kit_targets, SubImageTargetClipsToItsRectangle) {
  const int rt = KitCreateRenderTarget(8, 8, 0);
  const int sub = KitCreateSubImage(2, 3, 4, 2, rt);
  ASSERT_GE(sub, 1);
  KitSetDrawTarget(sub);
  KitDrawRectangle(-100, -100, 100, 100, KitMakeColor(255, 0, 0), 1);
  const ImageRgba all = Pixels(rt);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(all.pixels[(y * 8 + x) * 4], inside ? 255 : 0) << x << "," << y;
    }
  }
}

TEST_F(kit_targets, PrivateCopyReproducesAnAlphaImage) {
  const ImageRgba source = AlphaSample();
  const int image = LoadGeneratedImage(source);
  ASSERT_GE(image, 1);
  // Whatever state the caller left, the copy sequence sets its own.
  KitSetBlendMode(2, 77);
  KitSetDrawTint(30, 40, 50);
  const int remembered = KitGetDrawTarget();
  const int copy = KitCreateRenderTarget(source.width, source.height, 1);
  ASSERT_GE(copy, 1);
  KitSetDrawTarget(copy);
  KitSetBlendMode(0, 255);
  KitSetDrawTint(255, 255, 255);
  KitDrawImage(0, 0, image, 1);
  KitSetDrawTarget(remembered);
  EXPECT_EQ(KitGetDrawTarget(), kKitBackBufferTarget);
  EXPECT_EQ(Pixels(copy).pixels, source.pixels);
  // The copy draws like the original onto the screen.
  KitSetBlendMode(1, 200);
  KitDrawImage(1, 1, image, 1);
  const ImageRgba fromOriginal = BackBufferRect(1, 1, source.width, source.height);
  KitClearDrawTarget();
  KitDrawImage(1, 1, copy, 1);
  EXPECT_EQ(BackBufferRect(1, 1, source.width, source.height).pixels, fromOriginal.pixels);
}

TEST_F(kit_targets, CopyScreenAfterPresentSeesTheLastFrame) {
  Open(32, 24);
  KitSetDrawTarget(kKitBackBufferTarget);
  KitClearDrawTarget();
  KitDrawRectangle(4, 4, 20, 12, KitMakeColor(10, 200, 30), 1);
  KitDrawLineSegment(0, 23, 31, 0, KitMakeColor(255, 255, 0), 1);
  const ImageRgba frame = BackBufferRect(0, 0, 32, 24);
  ASSERT_EQ(KitPresent(), 0);
  // An event command copies the screen between frames.
  const int blank = KitCreateBlankImage(32, 24, 0);
  ASSERT_GE(blank, 1);
  ASSERT_EQ(KitCopyScreenToImage(0, 0, 32, 24, blank), 0);
  EXPECT_EQ(Pixels(blank).pixels, frame.pixels);

  // The rectangle's top-left corner lands on the image's top-left; the parts
  // outside the screen or the image are skipped, the rest keep their places.
  const int small = KitCreateBlankImage(8, 8, 0);
  ASSERT_EQ(KitCopyScreenToImage(28, -2, 40, 6, small), 0);
  const ImageRgba part = Pixels(small);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t* got = &part.pixels[(y * 8 + x) * 4];
      if (x < 4 && y >= 2) {
        const uint8_t* want = KitBackBuffer().At(28 + x, y - 2);
        EXPECT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(want, want + 4)) << x << "," << y;
      } else {
        EXPECT_EQ(got[0] + got[1] + got[2], 0) << x << "," << y;
      }
    }
  }
  // An empty rectangle writes nothing.
  const ImageRgba before = Pixels(small);
  KitCopyScreenToImage(10, 10, 10, 20, small);
  KitCopyScreenToImage(40, 40, 60, 60, small);
  EXPECT_EQ(Pixels(small).pixels, before.pixels);
}

TEST_F(kit_targets, CopyIntoAViewOfTheTargetItselfDoesNotSmear) {
  // Rows of red 10, 20, 30, 40 copied one row down into a view of the same
  // target: each row takes the row above as it was before the copy.
  const int rt = KitCreateRenderTarget(4, 4, 0);
  KitSetDrawTarget(rt);
  for (int y = 0; y < 4; ++y) KitDrawRectangle(0, y, 4, y + 1, KitMakeColor(10 * (y + 1), 0, 0), 1);
  const int lower = KitCreateSubImage(0, 1, 4, 3, rt);
  ASSERT_EQ(KitCopyScreenToImage(0, 0, 4, 3, lower), 0);
  const ImageRgba got = Pixels(rt);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(got.pixels[static_cast<size_t>(y) * 16], y == 0 ? 10 : 10 * y) << y;
  KitSetDrawTarget(kKitBackBufferTarget);
}

TEST_F(kit_targets, SoftImagesAreOpaqueCopies) {
  KitDrawRectangle(0, 0, 32, 24, KitMakeColor(50, 60, 70), 1);
  KitDrawRectangle(2, 2, 4, 4, KitMakeColor(255, 0, 0), 1);
  const int count = KitGetImageCount();
  const int soft = KitCreateSoftImage(6, 6);
  ASSERT_GE(soft, 1);
  EXPECT_EQ(KitGetImageCount(), count);  // soft images are not images
  // The screen rectangle (1, 1)-(5, 5) lands at (2, 2) in the soft image.
  ASSERT_EQ(KitCopyScreenToSoftImage(1, 1, 5, 5, soft, 2, 2), 0);
  const int img = KitCreateImageFromSoftImage(soft);
  ASSERT_GE(img, 1);
  EXPECT_EQ(KitGetImageCount(), count + 1);
  ImageRgba got = Pixels(img);
  ASSERT_EQ(got.width, 6);
  auto at = [&](int x, int y) { return &got.pixels[(y * 6 + x) * 4]; };
  EXPECT_EQ(at(0, 0)[0], 0);    // untouched: black
  EXPECT_EQ(at(2, 2)[0], 50);   // screen (1, 1)
  EXPECT_EQ(at(3, 3)[0], 255);  // screen (2, 2)
  EXPECT_EQ(at(4, 4)[0], 255);  // screen (3, 3)
  EXPECT_EQ(at(5, 5)[0], 50);   // screen (4, 4)
  for (size_t i = 3; i < got.pixels.size(); i += 4) EXPECT_EQ(got.pixels[i], 255);

  // The image is a copy: later copies into the soft image do not show.
  KitDrawRectangle(0, 0, 32, 24, KitMakeColor(9, 9, 9), 1);
  KitCopyScreenToSoftImage(0, 0, 32, 24, soft);
  EXPECT_EQ(Pixels(img).pixels, got.pixels);
  // Freeing the soft images leaves the image drawing.
  KitDeleteAllSoftImages();
  EXPECT_EQ(KitCopyScreenToSoftImage(0, 0, 4, 4, soft), -1);
  EXPECT_EQ(KitCreateImageFromSoftImage(soft), -1);
  EXPECT_EQ(Pixels(img).pixels, got.pixels);
  EXPECT_EQ(KitCreateSoftImage(0, 5), -1);
}

TEST_F(kit_targets, SoftImageOffsetsFarOutsideCopyNothing) {
  KitDrawRectangle(0, 0, 32, 24, KitMakeColor(50, 60, 70), 1);
  const int soft = KitCreateSoftImage(6, 6);
  ASSERT_GE(soft, 1);
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // Destination offsets whose distance to the source's corner is past an
  // int: no pixel of the source lands in the soft image.
  const int offsets[][2] = {{kMin, 0}, {0, kMin}, {kMin, kMin}, {kMax, 0}, {0, kMax}, {kMin + 3, kMax}};
  for (const auto& offset : offsets) {
    SCOPED_TRACE(std::to_string(offset[0]) + ", " + std::to_string(offset[1]));
    EXPECT_EQ(KitCopyScreenToSoftImage(0, 0, 32, 24, soft, offset[0], offset[1]), 0);
  }
  const int img = KitCreateImageFromSoftImage(soft);
  ASSERT_GE(img, 1);
  const ImageRgba got = Pixels(img);
  for (size_t i = 0; i < got.pixels.size(); i += 4) EXPECT_EQ(got.pixels[i], 0);
}

TEST_F(kit_targets, PngSaveReadsBackIdentical) {
  ScopedGameFolder folder;
  const ImageRgba source = AlphaSample();
  const int alpha = LoadGeneratedImage(source);
  ASSERT_EQ(KitSaveImagePng(alpha, 0, 0, source.width, source.height, "alpha.png", 6), 0);
  const int back = KitLoadImage((folder.Dir() / "alpha.png").c_str(), 0);
  ASSERT_GE(back, 1);
  EXPECT_EQ(Pixels(back).pixels, source.pixels);

  // A rectangle of an opaque render target, clipped to the image; opaque
  // images are written without alpha and read back opaque.
  const int rt = KitCreateRenderTarget(10, 8, 0);
  KitSetDrawTarget(rt);
  KitDrawRectangle(0, 0, 10, 8, KitMakeColor(20, 40, 60), 1);
  KitDrawRectangle(5, 4, 10, 8, KitMakeColor(200, 100, 0), 1);
  KitSetDrawTarget(kKitBackBufferTarget);
  ASSERT_EQ(KitSaveImagePng(rt, 3, 2, 50, 50, "part.png", 9), 0);
  const int part = KitLoadImage((folder.Dir() / "part.png").c_str(), 0);
  ASSERT_GE(part, 1);
  const ImageRgba got = Pixels(part);
  ASSERT_EQ(got.width, 7);
  ASSERT_EQ(got.height, 6);
  EXPECT_EQ(got.pixels[0], 20);
  EXPECT_EQ(got.pixels[(2 * 7 + 2) * 4], 200);  // rt (5, 4)
  const std::vector<uint8_t> bytes = ReadBytes(folder.Dir() / "part.png");
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(bytes[25], 2);  // IHDR colour type 2: RGB

  // An empty rectangle writes no file; an unknown image fails.
  EXPECT_EQ(KitSaveImagePng(rt, 4, 4, 4, 8, "empty.png", 6), -1);
  EXPECT_FALSE(std::filesystem::exists(folder.Dir() / "empty.png"));
  EXPECT_EQ(KitSaveImagePng(-1, 0, 0, 4, 4, "none.png", 6), -1);
  // Saving again replaces the file.
  ASSERT_EQ(KitSaveImagePng(rt, 0, 0, 2, 2, "part.png", 6), 0);
  int w = 0, h = 0;
  KitGetImageSize(KitLoadImage((folder.Dir() / "part.png").c_str(), 0), &w, &h);
  EXPECT_EQ(w, 2);
}

TEST_F(kit_targets, JpegSaveDecodesWithin40dB) {
  ScopedGameFolder folder;
  // A smooth scene: two gradients and a soft disc.
  const int ramp = LoadGeneratedImage(
      MakeHorizontalGradient(32, 24, ColourRgba{20, 60, 200, 255}, ColourRgba{230, 180, 40, 255}));
  KitDrawImage(0, 0, ramp, 0);
  KitSetBlendMode(1, 90);
  KitDrawEllipse(16, 12, 9, 7, KitMakeColor(255, 255, 255), 1, 0);
  KitSetBlendMode(0, 255);
  const ImageRgba screen = BackBufferRect(0, 0, 32, 24);
  for (int flag : {0, 1}) {
    const std::string name = "shot" + std::to_string(flag) + ".jpg";
    ASSERT_EQ(KitSaveScreenJpeg(0, 0, 32, 24, name.c_str(), 95, flag), 0);
    const int back = KitLoadImage((folder.Dir() / name).c_str(), 0);
    ASSERT_GE(back, 1) << name;
    const ImageRgba got = Pixels(back);
    ASSERT_EQ(got.pixels.size(), screen.pixels.size());
    double sq = 0;
    int n = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) {
      if (i % 4 == 3) continue;
      const double d = static_cast<double>(got.pixels[i]) - screen.pixels[i];
      sq += d * d;
      ++n;
    }
    const double mse = sq / n;
    const double psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
    if (flag == 0) {
      EXPECT_GE(psnr, 40.0) << name;
    } else {
      EXPECT_GE(psnr, 30.0) << name;  // chroma at half resolution
    }
  }
  // Rectangles are clipped to the target; nothing inside gives -1 and no file.
  EXPECT_EQ(KitSaveScreenJpeg(-10, -10, 4, 4, "corner.jpg", 95, 0), 0);
  int w = 0, h = 0;
  KitGetImageSize(KitLoadImage((folder.Dir() / "corner.jpg").c_str(), 0), &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(KitSaveScreenJpeg(40, 0, 50, 10, "outside.jpg", 95, 0), -1);
  EXPECT_FALSE(std::filesystem::exists(folder.Dir() / "outside.jpg"));
}

TEST_F(kit_targets, RelativeSaveNamesLandInTheGameFolder) {
  ScopedGameFolder folder;
  std::filesystem::create_directories(folder.Dir() / "Shots");
  const int img = LoadGeneratedImage(MakeSolidImage(3, 2, ColourRgba{1, 2, 3, 255}));
  ASSERT_EQ(KitSaveImagePng(img, 0, 0, 3, 2, "save.png", 6), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Dir() / "save.png"));
  // Game paths use backslashes and any letter case for existing folders.
  ASSERT_EQ(KitSaveScreenJpeg(0, 0, 8, 8, "Shots\\screen.jpg", 95, 0), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Dir() / "Shots" / "screen.jpg"));
  ASSERT_EQ(KitSaveScreenJpeg(0, 0, 8, 8, "SHOTS\\again.jpg", 95, 0), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Dir() / "Shots" / "again.jpg"));
  // The kit's current folder, not the process's, is where relative names go.
  std::filesystem::create_directories(folder.Dir() / "Game");
  KitSetCurrentFolder((folder.Dir() / "Game").string());
  ASSERT_EQ(KitSaveImagePng(img, 0, 0, 3, 2, "inside.png", 6), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Dir() / "Game" / "inside.png"));
  KitSetCurrentFolder(folder.Dir().string());
  // A folder that does not exist: -1, nothing created.
  EXPECT_EQ(KitSaveImagePng(img, 0, 0, 3, 2, "Missing/save.png", 6), -1);
  EXPECT_FALSE(std::filesystem::exists(folder.Dir() / "Missing"));
}

}  // namespace
