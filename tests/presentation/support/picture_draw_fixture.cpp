/*
 * Builds the world that picture drawing tests run in, and the pictures they draw. SetUp and
 * TearDown both reset the global picture manager, image cache, map state and mask screen, and set
 * the soft and smoothing modes to 0. SetUp then points gPictureDrawTrace at the fixture's own
 * trace, so every traced kit call lands there; the reset in TearDown clears that pointer again.
 * Every picture maker starts from RestingPicture and fills in only the fields its kind needs. Show
 * copies a picture into the live list, and TakeTrace and TracedCalls read the trace.
 */
#include "support/picture_draw_fixture.h"

#include <algorithm>

#include "builder/kit_image_loader.h"
#include "kit/render/kit_render.h"
#include "map/map_state.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture_draw_calls.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/game_ini.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

namespace {

// The frame image is cut into three rows of three pieces.
constexpr int kPieceRows = 3;

// Resets every global that the drawing reads, so no state carries over from one test to the next.
// The trace pointer is nulled here too.
void ResetPictureWorld() {
  gPictureManager = PictureManager();
  gPictureImageCache = PictureImageCache();
  gMapState = MapState();
  gMaskScreen = MaskScreen();
  gSoftMode = 0;
  gSmoothingMode = 0;
  gPictureDrawTrace = nullptr;
}

}  // namespace

void PictureDrawTest::SetUp() {
  TextRenderTest::SetUp();
  SetDataVersion(306);
  ResetPictureWorld();
  // Comes after the reset, which nulls this pointer, so tracing is on only for the test's
  // lifetime.
  gPictureDrawTrace = &trace;
}

void PictureDrawTest::TearDown() {
  ResetPictureWorld();
  // Tests may switch to scale 2, so the default screen is put back for whatever runs next.
  SetScreen(640, 480, 1);
  TextRenderTest::TearDown();
}

// Both screen globals hold output pixels: 320 x 240 at scale 2 gives 640 x 480, and the kit's
// drawing is reset to that size.
void PictureDrawTest::SetScreen(int width, int height, int scale) {
  gScreenWidth = width * scale;
  gScreenHeight = height * scale;
  gScreenScale = scale;
  ResetKitDrawing(gScreenWidth, gScreenHeight);
}

Picture PictureDrawTest::RestingPicture(int32_t number, double x, double y) {
  Picture p;
  p.number = number;
  p.graphicsReleased = 0;
  p.loadFailed = 0;
  p.xTarget = p.xStart = x;
  p.yTarget = p.yStart = y;
  p.opacity = p.opacityStart = 255;
  // A framesLeft of -1 and a duration of 1 mean that no transition is running.
  p.framesLeft = -1;
  p.duration = 1;
  return p;
}

Picture PictureDrawTest::ImagePicture(int32_t number, int image, int32_t width, int32_t height, double x, double y) {
  Picture p = RestingPicture(number, x, y);
  p.image = image;
  p.cells = {image};
  p.width = p.widthStart = width;
  p.height = p.heightStart = height;
  p.imageWidth = width;
  p.imageHeight = height;
  p.fileName = "image.png";
  return p;
}

Picture PictureDrawTest::WindowPicture(int32_t number, int frame, int32_t width, int32_t height, double x, double y) {
  Picture p = RestingPicture(number, x, y);
  int frameWidth = 0;
  int frameHeight = 0;
  KitGetImageSize(frame, &frameWidth, &frameHeight);
  // This is integer division: a 48-pixel frame gives 16-pixel pieces, and any pixels beyond three
  // pieces are dropped. Cells are pushed row by row, so index 4 is the centre and 0, 2, 6 and 8
  // are the corners.
  const int w = frameWidth / kPieceRows;
  const int h = frameHeight / kPieceRows;
  for (int row = 0; row < kPieceRows; ++row) {
    for (int column = 0; column < kPieceRows; ++column) p.cells.push_back(KitCreateSubImage(column * w, row * h, w, h, frame));
  }
  p.image = frame;
  p.isWindow = 1;
  p.shapeKind = -1;
  // Width and height hold the size of one piece, while the requested window size goes into
  // divisionsX and divisionsY.
  p.width = p.widthStart = w;
  p.height = p.heightStart = h;
  p.divisionsX = width;
  p.divisionsY = height;
  p.fileName = "frame.png";
  return p;
}

Picture PictureDrawTest::ShapePicture(int32_t number, int kind, int32_t parameter, int32_t filled, int32_t width,
                                      int32_t height, double x, double y) {
  Picture p = RestingPicture(number, x, y);
  p.isWindow = 1;
  p.shapeKind = kind;
  p.shapeParameter = parameter;
  p.shapeFilled = filled;
  // As with windows, the shape's size goes into the divisions and not into width and height.
  p.divisionsX = width;
  p.divisionsY = height;
  p.fileName = "<SQUARE>";
  return p;
}

Picture PictureDrawTest::TextPicture(int32_t number, std::string_view text, double x, double y) {
  Picture p = RestingPicture(number, x, y);
  p.isText = 1;
  p.layout.sourceText = std::string(text);
  p.layout.showAll = 1;
  // The measured size becomes both the current size and the start size.
  MeasureText(p.layout, p.width, p.height);
  p.widthStart = p.width;
  p.heightStart = p.height;
  return p;
}

Picture& PictureDrawTest::Show(const Picture& picture) {
  std::vector<Picture>& list = gPictureManager.pictures;
  // Inserts before the first picture whose number is equal or higher, so the list stays sorted and
  // a duplicate number goes ahead of the existing one. The returned reference lasts only until the
  // vector changes again.
  const auto at = std::find_if(list.begin(), list.end(), [&](const Picture& p) { return p.number >= picture.number; });
  const auto inserted = list.insert(at, picture);
  gPictureManager.RebuildIndex();
  return *inserted;
}

std::vector<std::string> PictureDrawTest::TakeTrace() {
  std::vector<std::string> taken;
  // The swap leaves the trace empty, so the next TracedCalls sees only the later calls.
  taken.swap(trace);
  return taken;
}

std::vector<std::string> PictureDrawTest::TracedCalls(std::string_view prefix) {
  std::vector<std::string> calls;
  for (const std::string& line : trace) {
    // An empty prefix matches every line.
    if (line.compare(0, prefix.size(), prefix) == 0) calls.push_back(line);
  }
  return calls;
}
