// Any bytes as the picture list of a save: bytes 0-1 the save's version,
// byte 2 flags (bit 0: the strings are already UTF-8; bit 1: the graphics
// are made again), the rest the list, read into a fresh manager over a
// small game folder (two images and a window frame). Every picture read
// must write, read back and write again to the same bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/picture_save_writer.h"
#include "builder/png_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/save_stream.h"
#include "fuzz_entry.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_save.h"

namespace {

// Byte 0 is the low half of the version and byte 1 the high half, so {142, 0} reads as 142 and
// {0xFF, 0xFF} as -1. Byte 2 is the flags.
constexpr size_t kHeaderBytes = 3;
constexpr uint8_t kFlagUtf8 = 1;
constexpr uint8_t kFlagRecreate = 2;

// The picture is written twice, first in a pass begun with true and then in one begun with false.
// Only what Written() holds after the second pass is returned. It is copied out so the stream can
// be loaded again.
std::vector<uint8_t> Write(const Picture& picture) {
  gSaveStream.BeginPass(true);
  WritePicture(picture);
  gSaveStream.BeginPass(false);
  WritePicture(picture);
  const std::string_view bytes = gSaveStream.Written();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// This is the inverse of the header read in the entry point, low byte first: version 142 gives
// {142, 0, flags} and 300 gives {44, 1, flags}.
std::vector<uint8_t> WithHeader(int version, uint8_t flags, const std::vector<uint8_t>& list) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8), flags};
  bytes.insert(bytes.end(), list.begin(), list.end());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempGameFolder folder("vesk-fuzz-picture-save");
  // Reports are captured, never waited for.
  static ReaderCapture capture;
  static bool written = false;
  // The three images are written once per process, into a folder that lives for the whole process.
  if (!written) {
    folder.WriteFile("Data/pic/a.png", PngWriter().Write(MakeSolidImage(16, 8, ColourRgba{200, 10, 10, 255})));
    folder.WriteFile("Data/pic/b.png", PngWriter().Write(MakeSolidImage(4, 4, ColourRgba{10, 200, 10, 255})));
    folder.WriteFile("Data/win.png", PngWriter().Write(MakeSolidImage(12, 12, ColourRgba{10, 10, 200, 128})));
    written = true;
  }
  // The prefix is set again on every input, before the size check, so the pictures always resolve
  // their files under this folder.
  gPathPrefix = folder.Path() + "/Data/";
  if (size < kHeaderBytes) return 0;
  // The cast to int16_t makes high bytes of 0x80 or more give a negative version.
  const auto version = static_cast<int16_t>(data[0] | (data[1] << 8));
  const uint8_t flags = data[2];

  gSaveStream.LoadBytes(std::vector<uint8_t>(data + kHeaderBytes, data + size));
  gSaveStream.version = version;
  gSaveStream.utf8 = (flags & kFlagUtf8) != 0 ? 1 : 0;
  PictureManager manager;
  // Only a list that reads fully is checked. Each picture must write, read back as the current
  // version with UTF-8 strings, and write to the same bytes. Any mismatch aborts, which the fuzzer
  // reports as a crash.
  if (manager.ReadAllPictures((flags & kFlagRecreate) != 0)) {
    for (const Picture& picture : manager.pictures) {
      const std::vector<uint8_t> first = Write(picture);
      gSaveStream.LoadBytes(first);
      gSaveStream.version = kSaveDataVersion;
      gSaveStream.utf8 = 1;
      Picture again;
      if (!ReadPicture(again, false) || Write(again) != first) std::abort();
    }
  }
  // The image cache, release lists and captured reports are cleared so that no input sees what the
  // last one left.
  gPictureImageCache.Clear();
  gPictureReleaseNames.clear();
  gPictureReleaseOwners.clear();
  gSaveStream.Release();
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  SavedPicture image = SavedImagePicture(1, "pic/a.png");
  image.divisionsX = 4;
  image.divisionsY = 2;
  SavedPicture filtered = SavedImagePicture(2, "pic/b.png");
  // The three filters hold five, five and two values.
  filtered.filters = {{2, 8, 0, 0, 0}, {3, 0, 0, 0, 0}, {1, 2}};
  SavedPicture cut = SavedImagePicture(3, "pic/a.png");
  cut.cut = {1, 2, 5, 1, 3};
  SavedPicture shot = SavedImagePicture(6, "<SCREENSHOT>");
  shot.sourceKind = 2;
  const std::vector<SavedPicture> pictures = {
      image, filtered, cut, SavedWindowPicture(4, "win.png", 80, 40), SavedWindowPicture(5, "<SQUARE>", 30, 20),
      shot, SavedTextPicture(7, "\\c[2]text"), SavedTextPicture(8, std::string("\x93\xfa\x96\x7b", 4))};
  // Each version gets three seeds from the same eight pictures: one with graphics made again, one
  // with UTF-8 strings, and one whose list is cut in half.
  for (const int version : {104, 115, 117, 124, 129, 137, 142}) {
    const std::vector<uint8_t> list = WritePictureSaveList(pictures, version);
    const std::string name = "v" + std::to_string(version);
    WriteSeed(dir, name + "-recreate", WithHeader(version, kFlagRecreate, list));
    WriteSeed(dir, name + "-utf8", WithHeader(version, kFlagUtf8, list));
    // The half is rounded down: a list of 101 bytes keeps 50.
    const std::vector<uint8_t> half(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() / 2));
    WriteSeed(dir, name + "-cut", WithHeader(version, kFlagRecreate, half));
  }
  // These are two bare list bytes, all zero or all 0xFF, at version 142 with no flags.
  WriteSeed(dir, "empty", WithHeader(142, 0, {0, 0}));
  WriteSeed(dir, "negative", WithHeader(142, 0, {0xFF, 0xFF}));
}
