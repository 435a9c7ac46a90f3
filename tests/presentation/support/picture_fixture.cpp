/*
 * Gives each picture test a fresh world and reads kit images back for it. SetUp resets the kit's
 * drawing to 64 x 48, wipes the picture, map, input, debug and save globals, points the executable
 * folder and path prefix at a temporary game folder, and collects runtime error reports into
 * `reports`. TearDown detaches that handler first, runs the same resets, and clears the paths. The
 * static helpers query kit images by handle for their size and pixels. RecordMovieCalls swaps the
 * kit's movie-changing calls for recorders.
 */
#include "support/picture_fixture.h"

#include <atomic>

#include "builder/kit_image_loader.h"
#include "builder/png_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database_services.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/save_stream.h"
#include "interpreter/event_interpreter.h"
#include "kit/kit_file_source.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "map/map_state.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "runtime/debug_text_state.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"

namespace {

// The kit's drawing is reset to this size both before and after every test.
constexpr int kScreenWidth = 64;
constexpr int kScreenHeight = 48;

// Runs in both SetUp and TearDown, so a test neither inherits an earlier test's pictures, globals
// or hooks nor leaves its own behind.
void ResetPictureState() {
  gPictureManager = PictureManager();
  gPictureImageCache = PictureImageCache();
  gPictureReleaseNames.clear();
  gPictureReleaseOwners.clear();
  // The kit is reset with the pictures: font handles of an earlier test
  // name fonts it no longer has.
  gFontCache = FontCache();
  gSystemState = SystemState();
  gTestPlay = 0;
  gFrameStep = 1;
  gMapState = MapState();
  ResetGameInfo();
  gInput.mouseX = gInput.mouseY = 0;
  gInput.confirmPressed = 0;
  gRunningMapEventId = gRunningCommonEventId = -1;
  gRunningLine = 0;
  gDebugText.clear();
  gDebugTextChanged = false;
  gDebugWindowOpen = 0;
  gSaveStream = SaveStream();
  gStepLog = StepLog();
  ClearStepHooks();
  // The lambdas RecordMovieCalls installs hold a reference to a vector owned by one test, so the
  // movie calls are reset here on every SetUp and TearDown.
  ResetPictureMovieCalls();
  SetSavedTextUpgrader(nullptr);
  KitSetFileSource(nullptr);
}

}  // namespace

// Each lambda captures `calls` by reference, so the vector must outlive every movie call made
// while the recorders are installed. std::to_string prints a double with six decimals, which is
// why a rate of 1.5 is logged as "speed 1.500000".
void RecordMovieCalls(std::vector<std::string>& calls) {
  PictureMovieCalls& kit = PictureMovieKit();
  kit.start = [&calls](int, int, int) {
    calls.push_back("start");
    return 0;
  };
  kit.seek = [&calls](int, int ms) {
    calls.push_back("seek " + std::to_string(ms));
    return 0;
  };
  kit.setVolume = [&calls](int volume, int) {
    calls.push_back("volume " + std::to_string(volume));
    return 0;
  };
  kit.setSpeed = [&calls](int, double rate) {
    calls.push_back("speed " + std::to_string(rate));
    return 0;
  };
  kit.pause = [&calls](int) {
    calls.push_back("pause");
    return 0;
  };
}

void PictureTest::SetUp() {
  ResetKitDrawing(kScreenWidth, kScreenHeight);
  ResetPictureState();
  gMessageLanguage = 0;
  // The trailing slash lets the data prefix be built by plain concatenation: folder + "/Data/".
  gExeFolder = folder.Path() + "/";
  gPathPrefix = gExeFolder + "Data/";
  folder.MakeFolder("Data");
  // The handler captures `this`, which is why TearDown removes it before anything else.
  SetRuntimeErrorHandler([this](bool, std::string_view first, std::string_view second, std::string_view third) {
    reports.push_back(CapturedReport{std::string(first), std::string(second), std::string(third)});
  });
}

void PictureTest::TearDown() {
  SetRuntimeErrorHandler(nullptr);
  ResetPictureState();
  ResetKitDrawing(kScreenWidth, kScreenHeight);
  gExeFolder.clear();
  gPathPrefix.clear();
  // Message language is 0 during a test and is left at 1 afterwards.
  gMessageLanguage = 1;
}

void PictureTest::WriteImage(std::string_view name, const ImageRgba& image) const {
  folder.WriteFile("Data/" + std::string(name), PngWriter().Write(image));
}

std::pair<int, int> PictureTest::SizeOf(int image) {
  int width = -1;
  int height = -1;
  // A non-zero result from KitGetImageSize means the handle is no image; both sizes are then -1,
  // whatever the call wrote.
  if (KitGetImageSize(image, &width, &height) != 0) return {-1, -1};
  return {width, height};
}

// Relies on SizeOf giving width -1 for every handle that is not an image.
bool PictureTest::IsImage(int image) { return SizeOf(image).first >= 0; }

ColourRgba PictureTest::ImagePixel(int image, int x, int y) {
  KitSurfaceView view;
  // An unresolved handle or out-of-range coordinate gives transparent black instead of reading
  // through the view.
  if (!KitResolveImage(image, view) || x < 0 || y < 0 || x >= view.width || y >= view.height) return {0, 0, 0, 0};
  const uint8_t* pixel = view.At(x, y);
  return ColourRgba{pixel[0], pixel[1], pixel[2], pixel[3]};
}

void PictureTest::SetDataVersion(int version) {
  // The version is narrowed to 16 bits, so it must lie within int16_t's range.
  gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
}
