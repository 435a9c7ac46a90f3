// Any bytes as a list of pictures in every state a save or an event can
// leave them in, laid out and drawn in all four layers and measured, on a
// small back buffer. Byte 0 sets the scene: the screen scale, the data
// version, map looping and the mask screen; byte 1 the map scroll. Each
// picture then takes its kind and its fields from the bytes: a field is
// one selector byte giving either a value from a table of edges (0, 1, -1,
// 100, 3600, the int32 limits, ...) or the next four bytes as they stand.
// Images come from a small pool: tiny cells, a frame too small to cut and
// one of 9 x 9.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/truetype_writer.h"
#include "data/records/game_info.h"
#include "fuzz_entry.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "map/map_state.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/text_code_expansion.h"
#include "runtime/game_ini.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kBackWidth = 128;
constexpr int kBackHeight = 96;
constexpr size_t kPicturesPerInput = 12;
constexpr size_t kMaxTextBytes = 24;
constexpr int kKinds = 12;  // image, four-point, window, shapes 0-7 (6 and 7 unknown), text

constexpr int32_t kEdges[] = {0,       1,      -1,      2,         100,       -100,      255,
                              3600,    1800,   -100000, 100000,    1000000,   -1000000,  16,
                              std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
constexpr uint8_t kEdgeCount = sizeof kEdges / sizeof kEdges[0];
constexpr int32_t kLayerNumbers[] = {-100001, -100000, -99999, -1, 0, 99999, 100000, 7};

class FieldReader {
 public:
  FieldReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint8_t Peek() const { return at_ < size_ ? data_[at_] : 0; }
  int32_t Int() {
    const uint8_t selector = Byte();
    if (selector < kEdgeCount) return kEdges[selector];
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(raw);
  }
  // Positions and zooms: three more selectors give values no int32 has.
  double Real() {
    switch (Peek()) {
      case 0xFF:
        Byte();
        return 1e300;
      case 0xFE:
        Byte();
        return -1e300;
      case 0xFD:
        Byte();
        return 0.5;
      default:
        return Int();
    }
  }
  bool Done() const { return at_ >= size_; }
  std::string Text(size_t most) {
    std::string text;
    const size_t count = Byte() % (most + 1);
    for (size_t i = 0; i < count && !Done(); ++i) text.push_back(static_cast<char>(Byte()));
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Images shared by every input: made once, never deleted.
struct ImagePool {
  ImagePool() {
    ResetKitDrawing(kBackWidth, kBackHeight);
    folder.WriteFile("face.ttf", TrueTypeWriter::MakeTestFace().Build());
    KitAddPrivateFont(folder.PathOf("face.ttf"));
    ResetGameInfo();
    for (int slot = 0; slot < kGameFontSlots; ++slot) gGameInfo.strings[kGameStringFirstFontFace + slot] = "Vesk Test Face";
    ChooseFontFaces();
    cellSheet = LoadGeneratedImage(MakeNumberedTiles(3, 2, 2, 2));
    for (int i = 0; i < 4; ++i) cells.push_back(KitCreateSubImage(i % 2 * 3, i / 2 * 2, 3, 2, cellSheet));
    const int tinyFrame = LoadGeneratedImage(MakeSolidImage(2, 2, ColourRgba{9, 9, 9, 128}));
    tiny = {tinyFrame};
    const int frame = LoadGeneratedImage(MakeNumberedTiles(3, 3, 3, 3));
    for (int i = 0; i < 9; ++i) nine.push_back(KitCreateSubImage(i % 3 * 3, i / 3 * 3, 3, 3, frame));
  }
  TempGameFolder folder{"vesk-fuzz-picture-draw"};
  ReaderCapture capture;
  int cellSheet = -1;
  std::vector<int> cells;
  std::vector<int> tiny;
  std::vector<int> nine;
};

void FillEffects(FieldReader& r, Picture& p) {
  int32_t* const fields[] = {
      &p.flashColour,      &p.flashLength,      &p.flashLeft,        &p.swellColour,     &p.swellLength,
      &p.swellLeft,        &p.toneTarget,       &p.toneStart,        &p.toneLength,      &p.toneLeft,
      &p.shiftTargetX,     &p.shiftStartX,      &p.shiftTargetY,     &p.shiftStartY,     &p.shiftLength,
      &p.shiftLeft,        &p.shakeX,           &p.shakeY,           &p.shakeCount,      &p.shakeHalf,
      &p.shakeLeft,        &p.focusTargetX,     &p.focusStartX,      &p.focusTargetY,    &p.focusStartY,
      &p.focusTargetZoom,  &p.focusStartZoom,   &p.focusLength,      &p.focusLeft,       &p.blinkColour,
      &p.blinkPeriod,      &p.blinkPhase,       &p.blinkMode,        &p.beatZoomX,       &p.beatZoomY,
      &p.beatCounter,      &p.beatHalf,         &p.animStep,         &p.animPattern,     &p.axisShiftTargetX,
      &p.axisShiftStartX,  &p.axisShiftTargetY, &p.axisShiftStartY,  &p.axisShiftLength, &p.axisShiftLeft,
      &p.extraZoomTargetX, &p.extraZoomStartX,  &p.extraZoomTargetY, &p.extraZoomStartY, &p.extraZoomLength,
      &p.extraZoomLeft,    &p.extraAngleTarget, &p.extraAngleStart,  &p.extraAngleLength, &p.extraAngleLeft,
      &p.extraOpacityTarget, &p.extraOpacityStart, &p.extraOpacityLength, &p.extraOpacityLeft,
  };
  // A bit mask chooses which effects run, so most inputs keep most at rest.
  const uint8_t groups = r.Byte();
  if (groups == 0) return;
  for (int32_t* field : fields) *field = r.Int();
  p.effect11Active = groups & 1;
  p.effect12Active = (groups >> 1) & 1;
  p.effect13Active = (groups >> 2) & 1;
}

Picture MakePicture(FieldReader& r, const ImagePool& pool) {
  Picture p;
  p.graphicsReleased = 0;
  const uint8_t head = r.Byte();
  const int kind = (head & 0x0F) % kKinds;
  p.number = (head & 0x80) != 0 ? r.Int() : kLayerNumbers[(head >> 4) & 7];
  p.xTarget = r.Real();
  p.xStart = r.Real();
  p.yTarget = r.Real();
  p.yStart = r.Real();
  p.zoomX = r.Real();
  p.zoomXStart = r.Real();
  p.zoomY = r.Real();
  p.zoomYStart = r.Real();
  p.angle = r.Int();
  p.angleStart = r.Int();
  p.opacity = r.Int();
  p.opacityStart = r.Int();
  p.framesLeft = r.Int();
  p.duration = r.Int();
  p.anchor = static_cast<int16_t>(r.Int());
  p.anchorStart = static_cast<int16_t>(r.Int());
  p.width = p.widthStart = r.Int();
  p.height = p.heightStart = r.Int();
  p.pattern = r.Int();
  p.blendMode = r.Int();
  const uint8_t flags = r.Byte();
  p.erasing = flags & 1;
  p.scrollLinked = (flags >> 1) & 1;
  p.showOptionBit9 = (flags >> 2) & 1;
  p.nearestSampling = (flags >> 3) & 1;
  p.cutOut = (flags >> 4) & 1;
  p.rangeFlag = static_cast<int32_t>(flags >> 5) - 1;
  for (int i = 0; i < 3; ++i) {
    p.tint[i] = r.Int();
    p.tintStart[i] = r.Int();
  }
  if (p.cutOut != 0) {
    p.cutX = r.Int();
    p.cutY = r.Int();
    p.cutWidth = r.Int();
    p.cutHeight = r.Int();
  }
  FillEffects(r, p);
  switch (kind) {
    case 0:
      p.cells = pool.cells;
      break;
    case 1:
      p.cells = pool.cells;
      p.fourPoint = 1;
      for (int i = 0; i < 4; ++i) {
        p.cornerX[i] = r.Real();
        p.cornerXStart[i] = r.Real();
        p.cornerY[i] = r.Real();
        p.cornerYStart[i] = r.Real();
      }
      break;
    case 2:
      p.isWindow = 1;
      p.cells = (flags & 0x80) != 0 ? pool.tiny : pool.nine;
      p.divisionsX = r.Int();
      p.divisionsY = r.Int();
      break;
    case kKinds - 1:
      p.isText = 1;
      p.layout.sourceText = r.Text(kMaxTextBytes);
      p.layout.showAll = 1;
      break;
    default:  // shapes 0-7: 6 and 7 are no shape
      p.isWindow = 1;
      p.shapeKind = kind - 3;
      p.shapeParameter = r.Int();
      p.shapeFilled = r.Int();
      p.divisionsX = r.Int();
      p.divisionsY = r.Int();
      break;
  }
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ImagePool pool;
  FieldReader r(data, size);
  const uint8_t scene = r.Byte();
  const uint8_t scroll = r.Byte();
  gScreenScale = (scene & 1) != 0 ? 2 : 1;
  gScreenWidth = kBackWidth;
  gScreenHeight = kBackHeight;
  gChipSize = 16;
  gSoftMode = (scene >> 1) & 1;
  const int16_t versions[] = {229, 230, 305, 306};
  gGameInfo.settingValues[kSettingValueDataVersion] = versions[(scene >> 2) & 3];
  gMapState.loopX = (scene >> 4) & 1;
  gMapState.loopY = (scene >> 5) & 1;
  gMapState.mapDef.properties.width = (scene >> 6) == 3 ? 0 : 3 + (scene >> 6);
  gMapState.mapDef.properties.height = 2 + (scroll & 3);
  gMapState.scrollX = static_cast<int8_t>(scroll) * 37;
  gMapState.scrollY = -static_cast<int8_t>(scroll) * 23;
  gMaskScreen.on = (scroll >> 7) & 1;

  gPictureManager = PictureManager();
  while (!r.Done() && gPictureManager.pictures.size() < kPicturesPerInput) {
    const Picture p = MakePicture(r, pool);
    auto& list = gPictureManager.pictures;
    auto at = list.begin();
    while (at != list.end() && at->number < p.number) ++at;
    if (at != list.end() && at->number == p.number) {
      *at = p;
    } else {
      list.insert(at, p);
    }
  }
  KitClearDrawTarget();
  for (int frame = 0; frame < 2; ++frame) {
    DrawPicturesBelowMap();
    for (int layer = -1; layer <= 1; ++layer) DrawPictureLayer(layer);
    DrawPictureLayer(3);
    for (Picture& p : gPictureManager.pictures) DrawPicture(p, false);
  }
  gPictureManager = PictureManager();
  pool.capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  // Written with the same field rule: the selector 0xF0 is followed by four
  // raw bytes; below 16 it picks an edge value. A head byte holds the kind
  // in its low four bits and the layer's number in the next three.
  struct Seed {
    std::vector<uint8_t> bytes;
    void Edge(uint8_t index) { bytes.push_back(index); }
    void Int(int32_t v) {
      bytes.push_back(0xF0);
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void Byte(uint8_t b) { bytes.push_back(b); }
    // A resting picture of the kind and number at (x, y), zoom 100, w x h.
    void Picture(int kind, int32_t number, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t flags) {
      Byte(static_cast<uint8_t>(kind | 0x80));
      Int(number);
      Int(x), Int(x), Int(y), Int(y);
      for (int i = 0; i < 4; ++i) Edge(4);  // zooms 100
      Edge(0), Edge(0), Edge(6), Edge(6);     // angles 0, opacity 255
      Edge(2), Edge(1);                       // at rest, duration 1
      Edge(0), Edge(0);                       // anchors
      Int(w), Int(h);                         // cell size
      Edge(1), Edge(0);                       // pattern 1, blend 0
      Byte(flags);
      for (int i = 0; i < 6; ++i) Edge(0);  // neutral colour
    }
  };
  const auto write = [&](const std::string& name, const Seed& seed) { WriteSeed(dir, name, seed.bytes); };
  Seed images;
  images.Byte(0);
  images.Byte(0);
  images.Picture(0, -5, 4, 4, 3, 2, 0x20);
  images.Byte(0);
  images.Picture(1, 5, 0, 0, 3, 2, 0x20);
  images.Byte(0);
  for (int i = 0; i < 16; ++i) images.Int(i * 5);
  write("image-and-four-point", images);
  Seed windows;
  windows.Byte(1);
  windows.Byte(0x80);
  windows.Picture(2, 1, 2, 2, 3, 3, 0x44);
  windows.Byte(0);
  windows.Int(40), windows.Int(30);
  windows.Picture(2, 100000, 2, 2, 0, 0, 0xC4);
  windows.Byte(0);
  windows.Int(4), windows.Int(3);
  write("windows-tiled-and-tiny", windows);
  Seed shapes;
  shapes.Byte(0x3C);
  shapes.Byte(0x05);
  for (int kind = 3; kind < 11; ++kind) {
    shapes.Picture(kind, kind, 10 * kind - 30, 5, 0, 0, 0x22);
    shapes.Byte(0);
    shapes.Int(kind == 7 || kind == 8 ? 999000 : 1), shapes.Edge(1), shapes.Int(30), shapes.Int(20);
  }
  write("every-shape", shapes);
  Seed extremes;
  extremes.Byte(0xFF);
  extremes.Byte(0x7F);
  extremes.Picture(7, -100000, std::numeric_limits<int32_t>::min(), 0, 0, 0, 0x2F);
  extremes.Byte(0);
  extremes.Int(999000), extremes.Edge(1), extremes.Edge(14), extremes.Edge(14);
  extremes.Picture(0, 1, 5, 5, 3, 2, 0xFF);
  for (int i = 0; i < 4; ++i) extremes.Edge(15);  // cut-out at the limits
  extremes.Byte(7);
  for (int i = 0; i < 59; ++i) extremes.Edge(static_cast<uint8_t>(i % kEdgeCount));
  write("extremes", extremes);
  Seed text;
  text.Byte(0x0C);
  text.Byte(0);
  text.Picture(kKinds - 1, 3, 8, 8, 0, 0, 0x20);
  text.Byte(0);
  const std::string words = ExpandTextCodes("Pictures\\c[2]!", -1, -1, 0, false);
  text.Byte(static_cast<uint8_t>(words.size()));
  for (const char c : words) text.Byte(static_cast<uint8_t>(c));
  write("text", text);
}
