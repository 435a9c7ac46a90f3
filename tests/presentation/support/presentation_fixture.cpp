/*
 * Builds each presentation test's world in a temporary game folder. SetUp points the path globals
 * at that folder, drops cached folder listings, and resets the kit to a 640 x 480 back buffer and
 * the graphic cache. It then collects runtime error reports into `reports`. The data-file helpers
 * write or remove a file and then forget cached listings, so later path lookups see the change.
 * AddPrivateFace writes and registers one TrueType file per call; TearDown unregisters all of them
 * before deleting the kit's fonts and resetting the caches.
 */
#include "support/presentation_fixture.h"

#include <algorithm>
#include <filesystem>

#include "builder/kit_image_loader.h"
#include "builder/png_writer.h"
#include "builder/truetype_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "kit/kit_surface.h"
#include "kit/text/kit_text.h"
#include "platform/fs/path_resolver.h"
#include "presentation/graphic_cache.h"
#include "presentation/text/font_cache.h"

namespace {

constexpr int kBackBufferWidth = 640;
constexpr int kBackBufferHeight = 480;

}  // namespace

void PresentationTest::SetUp() {
  gMessageLanguage = 0;
  gExeFolder = folder.Path() + "/";
  gDataFolder = "Data/";
  gPathPrefix = gExeFolder + gDataFolder;
  folder.MakeFolder("Data");
  // Forgotten after the data folder is made, so no stale listing from an earlier test hides it.
  PlatformForgetAllFolders();
  ResetKitDrawing(kBackBufferWidth, kBackBufferHeight);
  gGraphicCache = GraphicCache();
  SetRuntimeErrorHandler([this](bool, std::string_view l1, std::string_view l2, std::string_view l3) {
    reports.push_back({std::string(l1), std::string(l2), std::string(l3)});
  });
}

void PresentationTest::TearDown() {
  SetRuntimeErrorHandler(nullptr);
  // Each face registered by AddPrivateFace is removed by the path it was added under, before the
  // kit's fonts are deleted.
  for (const std::string& path : privateFaces) KitRemovePrivateFont(path);
  KitDeleteAllFonts();
  gFontCache = FontCache();
  gGraphicCache = GraphicCache();
  ResetKitDrawing(kBackBufferWidth, kBackBufferHeight);
}

void PresentationTest::WriteDataFile(std::string_view name, const std::vector<uint8_t>& bytes) const {
  folder.WriteFile("Data/" + std::string(name), bytes);
  // Without this, a folder listing cached before the write could keep the new file from being
  // found.
  PlatformForgetAllFolders();
}

void PresentationTest::WriteImage(std::string_view name, const ImageRgba& image) const {
  WriteDataFile(name, PngWriter().Write(image));
}

void PresentationTest::RemoveDataFile(std::string_view name) const {
  std::filesystem::remove(folder.PathOf("Data/" + std::string(name)));
  PlatformForgetAllFolders();
}

void PresentationTest::AddPrivateFace(const std::string& family, const std::u32string& fullWidth) {
  // The name comes from the count of faces so far, face0.ttf then face1.ttf, so faces in one test
  // never overwrite each other.
  const std::string name = "face" + std::to_string(privateFaces.size()) + ".ttf";
  folder.WriteFile(name, TrueTypeWriter::MakeBoxFace(family, fullWidth).Build());
  // On failure ASSERT_GT returns from this function before the path is recorded, so TearDown never
  // tries to remove a font that was not added.
  ASSERT_GT(KitAddPrivateFont(folder.PathOf(name)), 0) << family;
  privateFaces.push_back(folder.PathOf(name));
}

size_t PresentationTest::CountReports(std::string_view line1) const {
  // Only exact matches of the first line count; the second and third lines are ignored.
  return static_cast<size_t>(
      std::count_if(reports.begin(), reports.end(), [&](const CapturedReport& r) { return r.line1 == line1; }));
}

unsigned int PresentationTest::PixelAt(int x, int y) {
  const uint8_t* p = KitBackBuffer().At(x, y);
  // Takes the first three bytes as red, green and blue and drops the fourth; bytes 0x12, 0x34,
  // 0x56 give 0x123456.
  return (static_cast<unsigned int>(p[0]) << 16) | (static_cast<unsigned int>(p[1]) << 8) | p[2];
}

ImageRgba MakePositionImage(int width, int height, uint8_t blue) {
  ImageRgba image = MakeSolidImage(width, height, ColourRgba{});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts wrap each coordinate modulo 256: pixel (300, 5) has red 44 and green 5.
      SetPixel(image, x, y, ColourRgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), blue, 255});
    }
  }
  return image;
}
