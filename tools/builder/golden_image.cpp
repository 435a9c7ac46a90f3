/*
 * Turns the kit's back buffer into an ImageRgba and compares a drawing with a PNG golden pixel by
 * pixel. When the environment asks for it, the golden is first written from the drawing. Goldens
 * are read back through libpng as four bytes per pixel. The result is a message, empty on a match,
 * that a test can print as it stands.
 */
#include "builder/golden_image.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "builder/png_writer.h"
#include "kit/kit_surface.h"

namespace {

constexpr int kBytesPerPixel = 4;

// Only the exact value "1" counts; an unset or empty variable, or any other value such as "true",
// leaves the golden untouched.
bool UpdateRequested() {
  const char* update = std::getenv("VESK_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Decodes with libpng itself, so the comparison does not lean on the
// kit's own decoder.
bool ReadPng(const std::string& path, ImageRgba& image) {
  std::ifstream in(path, std::ios::binary);
  // The whole file is read into memory; a missing or empty file gives no bytes and returns false
  // before libpng is called.
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.empty()) return false;
  png_image png;
  // The simplified libpng API needs the struct zeroed and its version set before begin_read.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) return false;
  // Setting RGBA after begin_read makes libpng convert any stored format to ImageRgba's layout, so
  // PNG_IMAGE_SIZE gives width * height * 4 bytes.
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace

ImageRgba BackBufferImage() {
  const KitPixelStore& back = KitBackBuffer();
  ImageRgba image;
  image.width = back.width;
  image.height = back.height;
  image.pixels = back.pixels;
  return image;
}

std::string CompareWithGolden(const std::string& path, const ImageRgba& drawn) {
  if (UpdateRequested()) {
    // Creating the directory first lets a golden under a new folder be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::vector<uint8_t> png = PngWriter(9).Write(drawn);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  ImageRgba golden;
  // After an update the golden is still read back from disk, so the check also proves the written
  // PNG decodes to the drawing.
  if (!ReadPng(path, golden)) return "missing or unreadable " + path + " (VESK_UPDATE_GOLDEN=1 writes it)";
  if (golden.width != drawn.width || golden.height != drawn.height) {
    return path + ": the golden is " + std::to_string(golden.width) + " x " + std::to_string(golden.height) +
           ", the drawing " + std::to_string(drawn.width) + " x " + std::to_string(drawn.height);
  }
  int differing = 0;
  int firstX = -1;
  int firstY = -1;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(drawn.width) + static_cast<size_t>(x)) * kBytesPerPixel;
      if (std::memcmp(&golden.pixels[at], &drawn.pixels[at], kBytesPerPixel) == 0) continue;
      // Every differing pixel is counted but only the first in row order is kept: differences at
      // (5, 0) and (2, 3) report (5, 0).
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (differing == 0) return "";
  return path + ": " + std::to_string(differing) + " pixels differ, the first at (" + std::to_string(firstX) + ", " +
         std::to_string(firstY) + ")";
}
