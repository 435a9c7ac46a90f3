// Any bytes as a small map scene drawn by SceneManager::DrawScene for a
// few frames into a 160 x 120 back buffer: the map's size, looping, cells
// and flags, the images from a pool of hostile sizes (a base tileset 1
// pixel wide or 4096 high, autotiles narrower than a chip or without rows,
// sheets narrower than their columns, panoramas of 1 x 1 and larger than
// the screen), zoom, scroll, shake, the screen scale, software mode, the
// tile mode with picture-tile lists of unequal lengths, panorama and fog
// numbers, texts and blends, and a few characters. A negative cell ends the
// program through the exit seam, which the capture keeps from exiting.
//
// Layout: a header of setting bytes, then fields; a field is one selector
// byte giving a value from a table of edges or the next four bytes.
#include <limits>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "builder/png_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "fuzz_byte_reader.h"
#include "fuzz_entry.h"
#include "kit/render/kit_render.h"
#include "map/game_event.h"
#include "map/map_state.h"
#include "presentation/graphic_cache.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/run/scene_manager.h"

namespace {

// Back buffer size, also assigned to the screen size in each run; sky.png and fog.png are written
// at exactly this size, and huge.png at 2 * 160 + 3 by 2 * 120 + 1, that is 323 x 241, so it is
// larger than the screen on both axes.
constexpr int kBackWidth = 160;
constexpr int kBackHeight = 120;
// Assigned to gChipSize each run; the tile, autotile, character and shadow images are built from
// it, and narrow.png uses half of it (8 pixels).
constexpr int kChip = 16;
// SetUpMap takes the width as 1 + shape % 12 and the height as 1 + (shape / 12) % 12, so a map is
// 1 to 12 cells on each side; for example, shape byte 0x29 = 41 gives width 1 + 5 = 6 and height 1
// + 3 = 4.
constexpr int kMaxSide = 12;
// Event count is byte % 5, so 0 to 4 events.
constexpr int kMaxEvents = 4;
// Flag count is byte % 49, so 0 to 48 tile flags.
constexpr int kMaxFlags = 48;
// Frame count is 1 + byte % 4, so every input draws 1 to 4 frames.
constexpr int kMaxFrames = 4;
// Text length is byte % 33; the text can come out shorter when the input ends first.
constexpr size_t kMaxTextBytes = 32;
// Both are indices into gSystemDb.contents, which the entry point resizes to kScrollImageType + 1
// entries so that both exist.
constexpr int kShadowType = 9;
constexpr int kScrollImageType = 13;

// The two int32 extremes are included so that sums and products downstream can reach the limits of
// int.
constexpr int32_t kEdges[] = {0,       1,        -1,      2,        100,     -100,    150,     200,
                              10000,   50,       255,     -99999,   8,       -8,      999,     5000,
                              std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
constexpr uint8_t kEdgeCount = sizeof kEdges / sizeof kEdges[0];
// Cell values: empty, chips, autotiles in every shape, picture-tile
// markers and the hostile ones.
constexpr int32_t kCells[] = {100000, 0,  1,      2,       7,       15,      200000,  201234,
                              344444, 399999, 3200000, 3300000, 104444, -5, 2147483647, 5000000};
// SetUpMap maps a pick at or above this count to kCells[0], not to a remainder.
constexpr uint8_t kCellCount = sizeof kCells / sizeof kCells[0];
// A flag is picked as kFlags[byte % 8].
constexpr int32_t kFlags[] = {0, 0x10, 0x100, 0x110, 0x40, 0xF, 0x80, 0x200};
constexpr uint8_t kFlagCount = sizeof kFlags / sizeof kFlags[0];

// Pictures by name below the data folder; "missing.png" is not written.
const char* const kImageNames[] = {"base.png", "base1.png",  "tall.png",   "auto.png",   "narrow.png",
                                   "norows.png", "chara.png", "thin.png",  "single$.png", "shadow.png",
                                   "sky.png",   "tiny.png",   "huge.png",   "fog.png",    "missing.png"};
// Image() takes a byte modulo this count, so every byte names some picture; for example, 14 and 29
// both give "missing.png".
constexpr uint8_t kImageCount = sizeof kImageNames / sizeof kImageNames[0];

// Builds the folder and its PNGs once per process, because the function-local statics are
// initialised on the first call only. It returns the folder path with a trailing slash, which the
// entry point stores in gExeFolder.
const std::string& ImageFolder() {
  static const TempGameFolder folder("vesk-fuzz-map-draw");
  static const bool written = [] {
    const PngWriter png(1);
    // Every picture goes under "Data/", matching the gDataFolder the entry point sets, so
    // gPathPrefix resolves to this folder.
    const auto write = [&](const char* name, const ImageRgba& image) {
      folder.WriteFile(std::string("Data/") + name, png.Write(image));
    };
    write("base.png", MakeNumberedTiles(kChip, kChip, 8, 2));
    write("base1.png", MakeSolidImage(1, 1, {9, 9, 9, 255}));
    write("tall.png", MakeNumberedTiles(kChip, kChip, 8, 256));
    write("auto.png", MakeAutotileImage(kChip, 4));
    write("narrow.png", MakeAutotileImage(kChip / 2, 1));
    write("norows.png", MakeSolidImage(3 * kChip, 1, {0, 0, 200, 255}));
    write("chara.png", MakeCharacterSheet(kChip, kChip * 3 / 2, 6, 4));
    write("thin.png", MakeCharacterSheet(1, 2, 3, 4));
    write("single$.png", MakeCharacterSheet(20, 30, 1, 1));
    write("shadow.png", MakeShadowSheet(kChip, kChip / 2, 6, 4));
    write("sky.png", MakeVerticalGradient(kBackWidth, kBackHeight, {40, 80, 200, 255}, {200, 220, 255, 255}));
    write("tiny.png", MakeSolidImage(1, 1, {255, 0, 0, 128}));
    write("huge.png", MakeCheckerImage(2 * kBackWidth + 3, 2 * kBackHeight + 1, 7, {0, 0, 0, 255}, {255, 255, 255, 90}));
    write("fog.png", MakeCheckerImage(kBackWidth, kBackHeight, 8, {255, 255, 255, 160}, {0, 0, 0, 0}));
    return true;
  }();
  (void)written;
  // Initialised after the images are written and returned by reference, so the string stays valid
  // for the whole process.
  static const std::string path = folder.Path() + "/";
  return path;
}

// Fields from the input: a selector byte below the edge count picks an
// edge, 0xFF takes the next four bytes, any other gives a small number.
class FieldReader {
 public:
  FieldReader(const uint8_t* data, size_t size) : in_{data, size} {}
  uint8_t Byte() { return in_.Byte(); }
  // Reads one field: a selector byte, and sometimes the bytes after it, as described above.
  int32_t Int() { return in_.Value(kEdges, 0xFF, kEdgeCount); }
  std::string Image() { return kImageNames[Byte() % kImageCount]; }
  // Takes the bytes as they are, including control and NUL bytes. For example, a length byte of 40
  // asks for 40 % 33 = 7 bytes.
  std::string Text() {
    const size_t length = Byte() % (kMaxTextBytes + 1);
    std::string text;
    for (size_t i = 0; i < length && in_.More(); ++i) text += static_cast<char>(Byte());
    return text;
  }

 private:
  FuzzByteReader in_;
};

// Reads in a fixed order: the shape byte, the loop bits, one byte per cell, the flag count and
// flags, three image names, then eight ints. The seed encoder writes the same order, so any change
// here must be mirrored there. gMapState is replaced first so that nothing from an earlier input
// remains.
void SetUpMap(FieldReader& r) {
  const uint8_t shape = r.Byte();
  const int width = 1 + shape % kMaxSide;
  const int height = 1 + (shape / kMaxSide) % kMaxSide;
  const uint8_t bits = r.Byte();
  gMapState = MapState();
  gMapState.mapNumber = 0;
  // Only bits 0 and 1 are used; a value of 3 loops both axes.
  gMapState.loopX = bits & 1;
  gMapState.loopY = (bits >> 1) & 1;
  MapDef& def = gMapState.mapDef;
  def.properties.width = width;
  def.properties.height = height;
  // The layers must be sized before the loop below, which reads one byte for each cell in them;
  // the seed encoder writes three layers of width * height cells.
  def.ResizeLayers();
  for (auto& layer : def.layers) {
    for (auto& column : layer) {
      for (int32_t& cell : column) {
        const uint8_t pick = r.Byte();
        cell = pick < kCellCount ? kCells[pick] : kCells[0];
      }
    }
  }
  // The seed writes 40, which stays 40.
  const int flagCount = r.Byte() % (kMaxFlags + 1);
  for (int i = 0; i < flagCount; ++i) gMapState.tileFlags.push_back(kFlags[r.Byte() % kFlagCount]);
  // Keeps tileTags the same length as tileFlags, all zero.
  gMapState.tileTags.assign(gMapState.tileFlags.size(), 0);
  gMapState.baseTileImageName = r.Image();
  gMapState.autotileImageNames[0] = r.Image();
  gMapState.autotileImageNames[1] = r.Image();
  gMapState.scrollX = r.Int();
  gMapState.scrollY = r.Int();
  gMapState.shakeOffsetX = r.Int();
  gMapState.shakeOffsetY = r.Int();
  // The encoder's zoom, 100, centreY and 0 fill viewZoom, viewZoomX, viewZoomY and animationFrame,
  // in that order.
  gMapState.viewZoom = r.Int();
  gMapState.viewZoomX = r.Int();
  gMapState.viewZoomY = r.Int();
  gMapState.animationFrame = r.Int();
}

// The bytes each event uses vary: bit 0 of the look byte adds an int and bit 4 adds an image byte,
// so one flipped bit shifts every field after it.
void SetUpEvents(FieldReader& r) {
  const int count = r.Byte() % (kMaxEvents + 1);
  gMapState.events.assign(static_cast<size_t>(count), Game_Event());
  for (Game_Event& e : gMapState.events) {
    e.graphicName = r.Image();
    const uint8_t look = r.Byte();
    e.graphicIndex = (look & 1) != 0 ? r.Int() : -1;
    // Bits 1 to 2 give -1 to 2, and bit 3 gives eight directions. For example, look 0x08 gives
    // chipKind (4 % 4) - 1 = -1 with eightDirections set, while 0x14 gives (10 % 4) - 1 = 1, no
    // eight directions and an overlay.
    e.chipKind = static_cast<int16_t>((look >> 1) % 4 - 1);
    e.eightDirections = (look >> 3) & 1;
    // Facing is always 1 to 9; a byte of 3 gives 4.
    e.facing = static_cast<int16_t>(1 + r.Byte() % 9);
    e.pattern = static_cast<int16_t>(r.Int());
    e.opacity = static_cast<int16_t>(r.Int());
    e.blendMode = static_cast<int16_t>(r.Int());
    e.heightOffset = r.Int();
    e.drawX = r.Int();
    e.drawY = r.Int();
    // Integer division truncates toward zero: drawX 100 gives x 1, and -100 gives -1.
    e.x = e.drawX / 64;
    e.y = e.drawY / 64;
    // Byte % 3 == 0 gives 255, anything else gives 0; the seed writes 1, so 0.
    e.options = {static_cast<uint8_t>(r.Byte() % 3 == 0 ? 255 : 0)};
    if ((look >> 4) & 1) {
      e.overlayNames = {r.Image()};
      e.overlayChanged = 1;
    }
  }
}

// Mode byte: bit 0 doubles the screen scale, bit 1 turns on software mode, bit 2 sets the shadow
// setting, bit 6 sets the panorama flag and bit 7 sets the fog flag. systemValue121 is (mode >> 3)
// % 3 over bits 3 to 7, so 0x08 and 0x20 both give 1; bit 5 also sets systemValue122.
void SetUpScene(FieldReader& r) {
  const uint8_t mode = r.Byte();
  gScreenScale = (mode & 1) != 0 ? 2 : 1;
  gSoftMode = (mode >> 1) & 1;
  gGameInfo.settingBytes[kSettingByteShadows] = (mode >> 2) & 1;
  gSystemState.systemValue121 = (mode >> 3) % 3;
  gSystemState.systemValue122 = (mode >> 5) & 1;
  // The C++ remainder keeps the sign of the dividend, so this ranges from -3 to 3: -1 stays -1, -2
  // stays -2, and INT_MIN gives 0.
  gSystemState.panoramaSettings[0] = r.Int() % 4;
  // The panorama text comes right after the panorama number; the hostile seed's 29-byte text is
  // read whole, since 29 % 33 = 29.
  gSystemState.codeTexts[0] = r.Text();
  gRuntimeState.panoramaFlag = (mode >> 6) & 1;
  gSystemState.fogSettings[0] = r.Int() % 4;
  // The encoder's fogBlend and fogOpacity land in fogSettings[3] and [4].
  gSystemState.fogSettings[3] = r.Int();
  gSystemState.fogSettings[4] = r.Int();
  gSystemState.codeTexts[1] = r.Text();
  gRuntimeState.fogFlag = (mode >> 7) & 1;
  // The seed writes 1 and 0 here.
  gSystemState.layerValues[1] = r.Int();
  gSystemState.layerValues[2] = r.Int();
  // Picture tiles: names, frame counts and intervals of unequal lengths.
  const uint8_t lists = r.Byte();
  // Bits 0 to 1, 2 to 3 and 4 to 5 give the lengths of the three lists (0 to 3 each),
  // independently, so they can differ; bit 6 marks the layer cache dirty. For example, the
  // picture-tiles seed's 0x76 gives 2 names, 1 frame count, 3 intervals and dirty.
  for (int i = 0; i < lists % 4; ++i) gSystemState.tilesetOverrides.imageNames.push_back(r.Image());
  for (int i = 0; i < (lists >> 2) % 4; ++i) gSystemState.tileOverrideLists.frameCounts.push_back(r.Int());
  for (int i = 0; i < (lists >> 4) % 4; ++i) gSystemState.tileOverrideLists.frameIntervals.push_back(r.Int());
  gRuntimeState.gLayerCacheDirty = (lists >> 6) & 1;
}

// Found by fuzzing: a picture-tile range so far left that a cell's
// screen column times the chip size passed the least int.
constexpr uint8_t kPictureColumnPastTheLeastInt[] = {
    0x29, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x06, 0x07, 0x08,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x50, 0x30, 0x01, 0x23, 0x3E,
    0x0B, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x03, 0x04, 0x00, 0x00, 0x00, 0x00, 0x09, 0x04,
    0x10, 0x00, 0x02, 0x06, 0x08, 0x00, 0x01, 0x0A, 0x01, 0x00, 0x04, 0x04,
    0x01, 0x08, 0x14, 0x03, 0x01, 0x04, 0x01, 0x0C, 0x07, 0x06, 0x01, 0x06,
    0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x00,
    0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
    0x04, 0x00, 0x00, 0x00, 0x00, 0x06, 0x04, 0x09, 0x00, 0x02, 0x06, 0x08,
    0x01, 0x01, 0x08, 0x00, 0x00, 0x04, 0x04, 0x01, 0x08, 0x14, 0x03, 0x01,
    0x04, 0x01, 0x0C, 0x07, 0x06, 0x01, 0x06, 0xDC, 0xFF, 0x00, 0x02, 0x00,
    0x0A, 0x00, 0x01, 0x00, 0x00, 0x03,
};

// Found by fuzzing: a zoomed scroll layer with a zoom centre so far off
// that an edge's product passed 64 bits.
constexpr uint8_t kLayerEdgePast64Bits[] = {
    0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x01,
    0x06, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x00, 0x01,
    0x29, 0x03, 0x01, 0x02, 0x03, 0x06, 0x07, 0x01, 0x00, 0x00, 0x00, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x26, 0x00,
};

// Found by fuzzing: a picture-tile range whose columns both saturated at
// the least int, so the skip list's walk down from the last column passed
// below it.
constexpr uint8_t kSkipWalkBelowTheLeastInt[] = {
    0x29, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x06, 0x07, 0x08,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x50, 0x30, 0x01, 0x2E, 0x5C,
    0x0B, 0x3A, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x21,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x10,
    0x82, 0xC5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01,
    0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x03, 0x04,
    0x00, 0x00, 0x00, 0x00, 0x09, 0x04, 0xF0, 0xFF, 0xFD, 0xF9, 0x08, 0x0C,
    0x07, 0x06, 0x01, 0x06, 0xDC, 0xFF, 0x00, 0x02, 0x00, 0x0A, 0x00, 0x01,
    0x00, 0x00, 0x03,
};

// Found by fuzzing: a character showing the tile chip of the largest int.
constexpr uint8_t kTileChipOfTheLargestInt[] = {
    0x29, 0x00, 0x01, 0x02, 0x03, 0x06, 0x07, 0x08, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0xFF, 0x00, 0xAC, 0xD6, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x04, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x04, 0x00, 0x00,
    0x00, 0x00, 0x04, 0x04, 0x09, 0x00, 0x02, 0x06, 0x08, 0x01, 0x01, 0x0A,
    0x00, 0x00, 0x04, 0x04, 0x01, 0x08, 0x14, 0x03, 0x01, 0x04, 0x01, 0x0C,
    0x07, 0x06, 0x01, 0x06, 0x04, 0x00, 0x00, 0x01, 0x31, 0x0A, 0x00, 0x01,
    0x10, 0x00, 0x03,
};

// Found by fuzzing: a zoom centre so far off that the picture range's
// first row saturated at the least int, whose offset was its negation.
constexpr uint8_t kRangeStartAtTheLeastInt[] = {
    0x29, 0x00, 0x01, 0x02, 0x03, 0x15, 0x06, 0x07, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00,
    0x10, 0x00, 0x00, 0x3D, 0x00, 0x03, 0x04, 0x00, 0x00, 0x00, 0x00, 0x04,
    0x04, 0x09, 0x00, 0x02, 0x06, 0x08, 0x01, 0x01, 0x0A, 0x00, 0x00, 0x04,
    0x04, 0x01, 0x08, 0x14, 0x03, 0x01, 0x04, 0x01, 0x0C, 0x07, 0x06, 0x01,
    0x06, 0x04, 0x00, 0x03,
};

}  // namespace

// Resets every global the drawing reads before reading any input, so no state carries over between
// inputs. Then it builds the map, events and scene from the fields, draws 1 to 4 frames, and
// resets the map and the cache again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Lives for the whole process and is cleared at the end of each run.
  static ReaderCapture capture;
  gExeFolder = ImageFolder();
  gDataFolder = "Data/";
  gPathPrefix = gExeFolder + gDataFolder;
  ResetGameInfo();
  gChipSize = kChip;
  gFrameStep = 1;
  gScreenWidth = kBackWidth;
  gScreenHeight = kBackHeight;
  ResetKitDrawing(kBackWidth, kBackHeight);
  // The graphic cache is emptied before and after each run, so pictures are loaded from the folder
  // for each input.
  gGraphicCache = GraphicCache();
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  gRuntimeState.scene = 1;
  gSystemState = SystemState();
  gSystemDb = Database();
  // Sized to 14 entries so that indices 9 and 13 both exist; the shadow row and the four
  // scroll-image rows come from pictures written by ImageFolder.
  gSystemDb.contents.resize(kScrollImageType + 1);
  gSystemDb.contents[kShadowType] = MakeNamedRowsContent({"shadow.png"});
  gSystemDb.contents[kScrollImageType] = MakeNamedRowsContent(
      {"sky.png", "fog.png", "tiny.png", "huge.png"}, {{8, 0, 2}, {-8, 4, 0}, {1, 1, 1}, {-3, 5, -2}});

  FieldReader r(data, size);
  SetUpMap(r);
  SetUpEvents(r);
  SetUpScene(r);
  // The last field; the seeds end with 3, which gives 1 + 3 % 4 = 4 frames.
  const int frames = 1 + r.Byte() % kMaxFrames;
  {
    // Scoped so that the SceneManager is destroyed before the globals are reset below.
    SceneManager scene;
    // Truncates toward zero: a scrollX of -99999 gives -24999.
    scene.scrollPixelsX = gMapState.scrollX / 4;
    scene.scrollPixelsY = gMapState.scrollY / 4;
    for (int frame = 0; frame < frames; ++frame) {
      KitClearDrawTarget();
      scene.DrawScene();
      scene.UpdateScrollLayers();
      // Adding in uint32 and converting back lets INT32_MAX wrap to INT32_MIN without signed
      // overflow.
      gMapState.animationFrame = static_cast<int32_t>(static_cast<uint32_t>(gMapState.animationFrame) + 1u);
    }
  }
  gMapState = MapState();
  gGraphicCache = GraphicCache();
  capture.Clear();
  return 0;
}

// Each named scene is a Scene value that encode turns into the byte layout the Set-up functions
// read; the found inputs are written byte for byte as they are.
void VeskWriteSeedCorpus(const std::string& dir) {
  // Field bytes: a selector below the edge count picks an edge; 0xFF then
  // four raw bytes.
  const auto edge = [](int32_t value) -> uint8_t {
    for (uint8_t i = 0; i < kEdgeCount; ++i) {
      if (kEdges[i] == value) return i;
    }
    return 0;
  };
  // A value not in kCells encodes as index 0, which reads back as kCells[0].
  const auto cell = [](int32_t value) -> uint8_t {
    for (uint8_t i = 0; i < kCellCount; ++i) {
      if (kCells[i] == value) return i;
    }
    return 0;
  };
  // An unknown name encodes as index 0, "base.png".
  const auto image = [](const std::string& name) -> uint8_t {
    for (uint8_t i = 0; i < kImageCount; ++i) {
      if (name == kImageNames[i]) return i;
    }
    return 0;
  };
  struct Scene {
    int width = 6;
    int height = 4;
    uint8_t loop = 0;
    std::vector<int32_t> layer0;  // every cell, else grass
    int32_t upper = 100000;
    std::string base = "base.png";
    int32_t zoom = 100;
    int32_t centreY = 50;
    uint8_t mode = 0x04;  // shadows on
    int32_t panorama = 0;
    int32_t fog = -1;
    int32_t fogBlend = 0;
    int32_t fogOpacity = 255;
    std::string panoramaText;
    uint8_t lists = 0;
    int events = 2;
  };
  const auto encode = [&](const Scene& s) {
    std::vector<uint8_t> bytes;
    // The inverse of SetUpMap: 6 x 4 gives 5 + 3 * 12 = 41 = 0x29. The largest map, 12 x 12, gives
    // 143, which still fits in a byte.
    bytes.push_back(static_cast<uint8_t>((s.width - 1) + (s.height - 1) * kMaxSide));
    bytes.push_back(s.loop);
    const size_t cells = static_cast<size_t>(s.width * s.height);
    // Layer 0 takes layer0 and then 0 for the rest; layer 2 puts upper on every third cell; all
    // other cells are 100000.
    for (int layer = 0; layer < 3; ++layer) {
      for (size_t i = 0; i < cells; ++i) {
        if (layer == 0) bytes.push_back(cell(i < s.layer0.size() ? s.layer0[i] : 0));
        else bytes.push_back(cell(layer == 2 && i % 3 == 0 ? s.upper : 100000));
      }
    }
    bytes.push_back(40);
    // 40 flags: every multiple of 7 gets byte 1 (0x10), other multiples of 11 get byte 3 (0x110),
    // and the rest get byte 0.
    for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<uint8_t>(i % 7 == 0 ? 1 : i % 11 == 0 ? 3 : 0));
    bytes.push_back(image(s.base));
    bytes.push_back(image("auto.png"));
    bytes.push_back(image("narrow.png"));
    // Scroll X and Y, then shake X and Y.
    for (int32_t v : {0, 0, 0, 0}) bytes.push_back(edge(v));  // scroll, shake
    bytes.push_back(edge(s.zoom));
    bytes.push_back(edge(100));
    bytes.push_back(edge(s.centreY));
    bytes.push_back(edge(0));
    bytes.push_back(static_cast<uint8_t>(s.events));
    for (int e = 0; e < s.events; ++e) {
      bytes.push_back(image(e == 0 ? "chara.png" : "single$.png"));
      // Event 0 has look 0x08 and event 1 has look 0x14. Neither has bit 0 set, so no graphicIndex
      // field follows.
      bytes.push_back(static_cast<uint8_t>(e == 0 ? 0x08 : 0x14));
      bytes.push_back(static_cast<uint8_t>(1 + 2 * e));
      bytes.push_back(edge(1));
      bytes.push_back(edge(e == 0 ? 255 : 100));
      bytes.push_back(edge(e));
      bytes.push_back(edge(e == 0 ? 0 : 8));
      bytes.push_back(edge(e == 0 ? 100 : 200));
      bytes.push_back(edge(e == 0 ? 100 : 150));
      bytes.push_back(1);
      // Only event 1's look has bit 4, so only it is followed by an overlay image byte.
      if (e != 0) bytes.push_back(image("chara.png"));
    }
    bytes.push_back(s.mode);
    bytes.push_back(edge(s.panorama));
    // Written raw; the reader takes it modulo 33, so a text is read whole only if it is 32 bytes
    // or fewer.
    bytes.push_back(static_cast<uint8_t>(s.panoramaText.size()));
    bytes.insert(bytes.end(), s.panoramaText.begin(), s.panoramaText.end());
    bytes.push_back(edge(s.fog));
    bytes.push_back(edge(s.fogBlend));
    bytes.push_back(edge(s.fogOpacity));
    // An empty fog text.
    bytes.push_back(0);
    bytes.push_back(edge(1));
    bytes.push_back(edge(0));
    bytes.push_back(s.lists);
    for (int i = 0; i < s.lists % 4; ++i) bytes.push_back(image(i == 0 ? "base.png" : "tiny.png"));
    for (int i = 0; i < (s.lists >> 2) % 4; ++i) bytes.push_back(edge(2));
    for (int i = 0; i < (s.lists >> 4) % 4; ++i) bytes.push_back(edge(8));
    // The frame byte: 4 frames.
    bytes.push_back(3);
    return bytes;
  };
  Scene plain;
  plain.layer0 = {0, 1, 2, 200000, 201234, 344444};
  WriteSeed(dir, "plain", encode(plain));
  // The found inputs use the same layout; each was found by fuzzing, as its comment above says,
  // and is written as it is.
  WriteSeed(dir, "found-range-start-at-the-least-int",
            std::vector<uint8_t>(std::begin(kRangeStartAtTheLeastInt), std::end(kRangeStartAtTheLeastInt)));
  WriteSeed(dir, "found-tile-chip-of-the-largest-int",
            std::vector<uint8_t>(std::begin(kTileChipOfTheLargestInt), std::end(kTileChipOfTheLargestInt)));
  WriteSeed(dir, "found-picture-column-past-the-least-int",
            std::vector<uint8_t>(std::begin(kPictureColumnPastTheLeastInt), std::end(kPictureColumnPastTheLeastInt)));
  WriteSeed(dir, "found-layer-edge-past-64-bits",
            std::vector<uint8_t>(std::begin(kLayerEdgePast64Bits), std::end(kLayerEdgePast64Bits)));
  WriteSeed(dir, "found-skip-walk-below-the-least-int",
            std::vector<uint8_t>(std::begin(kSkipWalkBelowTheLeastInt), std::end(kSkipWalkBelowTheLeastInt)));
  Scene zoomed = plain;
  zoomed.zoom = 150;
  // Bit 5 sets systemValue122 and also makes systemValue121 (0x24 >> 3) % 3 = 1.
  zoomed.mode = 0x04 | 0x20;
  WriteSeed(dir, "zoomed-smooth", encode(zoomed));
  Scene doubled = plain;
  // A doubled screen scale with shadows.
  doubled.mode = 0x05;
  doubled.fog = 1;
  doubled.fogOpacity = 100;
  WriteSeed(dir, "doubled-fog", encode(doubled));
  for (int32_t blend : {-1, 1, 2, 8}) {
    Scene fog = plain;
    fog.fog = 1;
    fog.fogBlend = blend;
    // The name uses blend + 1, so -1 gives "fog-blend-0" and 8 gives "fog-blend-9".
    WriteSeed(dir, "fog-blend-" + std::to_string(blend + 1), encode(fog));
  }
  Scene pictures = plain;
  pictures.mode = 0x08;
  // 0x76: two names, one frame count, three intervals, and the dirty bit.
  pictures.lists = 0x02 | (0x01 << 2) | (0x03 << 4) | 0x40;
  pictures.layer0 = {100000, 104444, 0, 1, 2, 3300000};
  WriteSeed(dir, "picture-tiles", encode(pictures));
  // A zoom centre far above the screen in picture-tile mode: the drawn
  // range starts far above the map.
  Scene farCentre = pictures;
  farCentre.zoom = 50;
  // Stored in viewZoomY through the field order.
  farCentre.centreY = std::numeric_limits<int32_t>::max();
  WriteSeed(dir, "far-centre", encode(farCentre));
  // Found by fuzzing: a zoom centre at the least int, so the drawn range lies
  // past the greatest int and the character drawing then lowers its start
  // row to -1: the rows between are walked unless the walk keeps to the rows
  // that draw.
  Scene farBelow = pictures;
  farBelow.zoom = 1;
  farBelow.centreY = std::numeric_limits<int32_t>::min();
  WriteSeed(dir, "found-range-past-the-greatest-int", encode(farBelow));
  Scene negative = plain;
  // The -5 cell is the one that ends the program through the exit seam.
  negative.layer0 = {0, -5, 0};
  WriteSeed(dir, "negative-cell", encode(negative));
  Scene hostile = plain;
  hostile.base = "tall.png";
  hostile.loop = 3;
  hostile.zoom = -100;
  hostile.panorama = -2;
  hostile.panoramaText = "huge.png\r\n99999999999\n-8\n5000";
  // Software mode, shadows and the panorama flag.
  hostile.mode = 0x04 | 0x40 | 0x02;
  WriteSeed(dir, "hostile", encode(hostile));
}
