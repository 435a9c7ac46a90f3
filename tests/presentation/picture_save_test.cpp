// The picture part of a save: the bytes written, the rows of each save
// version, what reading makes again, and damaged lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "builder/picture_save_writer.h"
#include "data/database/database_services.h"
#include "data/save_stream.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_save.h"
#include "presentation/system_state.h"
#include "support/picture_fixture.h"

namespace {

// Bytes from text: hexadecimal bytes, and "00*24" for 24 zero bytes.
std::vector<uint8_t> Hex(const std::string& text) {
  // Tokens are split on whitespace. The part before '*' is parsed as a hexadecimal byte and the
  // part after it as a decimal repeat count. Without a star, substr(0, npos) takes the whole token
  // and the count is 1. For example, "FF*12" appends twelve 0xFF bytes.
  std::vector<uint8_t> bytes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const size_t star = token.find('*');
    const auto value = static_cast<uint8_t>(std::stoul(token.substr(0, star), nullptr, 16));
    const size_t count = star == std::string::npos ? 1 : std::stoul(token.substr(star + 1));
    bytes.insert(bytes.end(), count, value);
  }
  return bytes;
}

// The picture of the golden bytes: number 7, anchor 1, "pic/a.png", x
// 10.75, y -3.5, 2 x 1 divisions, pattern 2, opacity 255, blend 1, idle,
// duration 30, zoom 150.9 x 100, angle 450, tint (-254, 0, 254), shown by
// common event 12 line 10, one blur filter, source kind -1, the rest as
// constructed. Its rows, written by hand from the layout:
constexpr const char* kGoldenHead =  // every version
    "07 00 00 00  00  00  01 00  00  00  0A 00  70 69 63 2F 61 2E 70 6E 67 00 "
    "0A 00 00 00  FD FF FF FF  02 00 00 00  01 00 00 00 "
    "02 00 00 00  FF 00 00 00  01 00 00 00  FF FF FF FF  1E 00 00 00 "
    "96 00 00 00  64 00 00 00  C2 01 00 00 "
    "02 FF FF FF  00 00 00 00  FE 00 00 00  00*12 ";
// The first two words, 64 64 64 00, are 6579300 twice: the default tone target and start.
constexpr const char* kGoldenEffects =  // 105: kinds 1, 2, 4
    "64 64 64 00  64 64 64 00  00*8  00*24  00*24 64 00 00 00 64 00 00 00 ";
constexpr const char* kGoldenScrollAndCorners =  // 107, 114
    "00  00  00  00*32 ";
constexpr const char* kGoldenBlink = "00*16 ";                 // 115
constexpr const char* kGoldenBeatAndAnimation = "00*20  00*24 ";  // 116, 117
constexpr const char* kGoldenOrigins =  // 115
    "FF FF FF FF  0C 00 00 00  0A 00 00 00  FF*12 ";
// Near the end is the filter list: count 1, value count 5, then 2, 8, 0, 0, 0. After it comes a
// zero word, source kind −1 (FF FF FF FF) and 20 zero bytes.
constexpr const char* kGoldenShapeToEnd =  // 118, 129, 135, 137
    "FF FF FF FF  FF FF FF FF  01 00 00 00 "
    "00*24  64 00 00 00  64 00 00 00  64 00 00 00  64 00 00 00  00*8  00*16  00*4  00*16 "
    "FF FF FF FF  FF FF FF FF  00 00 00 00  64 00 00 00  64 00 00 00 "
    "01 00 00 00  05 00 00 00  02 00 00 00  08 00 00 00  00*12 "
    "00 00 00 00  FF FF FF FF  00*20";

// The golden part is built once and cached in a function-local static.
const std::vector<uint8_t>& GoldenBytes() {
  static const std::vector<uint8_t> bytes =
      Hex(std::string(kGoldenHead) + kGoldenEffects + kGoldenScrollAndCorners + kGoldenBlink +
          kGoldenBeatAndAnimation + kGoldenOrigins + kGoldenShapeToEnd);
  return bytes;
}

Picture GoldenPicture() {
  Picture p;
  p.number = 7;
  p.anchor = 1;
  p.fileName = "pic/a.png";
  p.xTarget = 10.75;
  p.yTarget = -3.5;
  p.divisionsX = 2;
  p.pattern = 2;
  p.opacity = 255;
  p.blendMode = 1;
  p.framesLeft = -1;
  p.duration = 30;
  p.zoomX = 150.9;
  p.angle = 450;
  p.tint[0] = -254;
  p.tint[2] = 254;
  p.shownByCommonEvent = 12;
  p.shownAtLine = 10;
  p.filters = {{2, 8, 0, 0, 0}};
  p.sourceKind = -1;
  return p;
}

// The same picture as GoldenPicture, described for the builder. x, y and zoom are whole numbers
// here because the save stores only the truncated values.
SavedPicture GoldenDescription() {
  SavedPicture p = SavedImagePicture(7, "pic/a.png");
  p.anchor = 1;
  p.x = 10;
  p.y = -3;
  p.divisionsX = 2;
  p.pattern = 2;
  p.blendMode = 1;
  p.duration = 30;
  p.zoomX = 150;
  p.angle = 450;
  p.tint = {-254, 0, 254};
  p.shownBy = {-1, 12, 10};
  p.filters = {{2, 8, 0, 0, 0}};
  return p;
}

// The picture's part as the runtime writes it: the measuring pass, then
// the writing pass.
std::vector<uint8_t> Written(const Picture& picture) {
  // A measuring pass and then a writing pass over the same picture. The test checks that both
  // passes end at the same position, so a length measured first always matches the bytes written.
  gSaveStream.BeginPass(true);
  WritePicture(picture);
  const int32_t measured = gSaveStream.position;
  gSaveStream.BeginPass(false);
  WritePicture(picture);
  EXPECT_EQ(gSaveStream.position, measured);
  const std::string_view bytes = gSaveStream.Written();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void LoadSave(const std::vector<uint8_t>& bytes, int version, int utf8 = 1) {
  gSaveStream.LoadBytes(bytes);
  gSaveStream.version = static_cast<int16_t>(version);
  // A utf8 value of 0 marks the save's text as being in the data code page, which
  // TextInTheDataCodePageIsConverted relies on.
  gSaveStream.utf8 = utf8;
}

// A picture read alone from the part of a save of the version.
Picture ReadOne(const std::vector<uint8_t>& bytes, int version, bool recreate = false) {
  LoadSave(bytes, version);
  Picture p;
  // Besides succeeding, the read must consume exactly the given bytes and must not set the overrun
  // flag.
  EXPECT_TRUE(ReadPicture(p, recreate));
  EXPECT_EQ(gSaveStream.position, static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(gSaveStream.overrun, 0);
  return p;
}

// The save versions at which the picture layout gains rows, plus 142. Versions 137 and 142 write
// the same 457 bytes.
constexpr int kGateVersions[] = {104, 105, 107, 114, 115, 116, 117, 118, 129, 135, 137, 142};

class presentation_picture_save : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // A 100 × 50 solid image and a 30 × 30 window image, so the tests can check the sizes that
    // recreation measures.
    WriteImage("pic/a.png", MakeSolidImage(100, 50, ColourRgba{10, 20, 30, 255}));
    WriteImage("win.png", MakeSolidImage(30, 30, ColourRgba{1, 1, 1, 255}));
  }
  // The numbers of the live list.
  static std::vector<int32_t> Numbers() {
    std::vector<int32_t> numbers;
    for (const Picture& p : gPictureManager.pictures) numbers.push_back(p.number);
    return numbers;
  }
};

// The runtime writer and the builder must each produce the hand-written 457 bytes.
TEST_F(presentation_picture_save, TheGoldenPictureIsWrittenByteForByte) {
  ASSERT_EQ(GoldenBytes().size(), 457u);
  EXPECT_EQ(Written(GoldenPicture()), GoldenBytes());
  EXPECT_EQ(WritePictureSavePart(GoldenDescription(), 142), GoldenBytes());
}

TEST_F(presentation_picture_save, OlderGoldensHoldOnlyTheirRows) {
  EXPECT_EQ(WritePictureSavePart(GoldenDescription(), 104), Hex(kGoldenHead));
  EXPECT_EQ(WritePictureSavePart(GoldenDescription(), 115),
            Hex(std::string(kGoldenHead) + kGoldenEffects + kGoldenScrollAndCorners + kGoldenBlink + kGoldenOrigins));
  // A version 104 read sees only the head, so shownByCommonEvent keeps its default of −1.
  const Picture p = ReadOne(Hex(kGoldenHead), 104);
  EXPECT_EQ(p.number, 7);
  EXPECT_EQ(p.duration, 30);
  EXPECT_EQ(p.tint[2], 254);
  EXPECT_EQ(p.shownByCommonEvent, -1);
}

// The stored position and zoom come back truncated: 10.75 as 10, −3.5 as −3 and 150.9 as 150.
// Rewriting the read picture gives the golden bytes again.
TEST_F(presentation_picture_save, TheGoldenBytesReadBackAsWholeNumbers) {
  const Picture p = ReadOne(GoldenBytes(), 142);
  EXPECT_EQ(p.number, 7);
  EXPECT_EQ(p.fileName, "pic/a.png");
  EXPECT_EQ(p.xTarget, 10.0);
  EXPECT_EQ(p.yTarget, -3.0);
  EXPECT_EQ(p.zoomX, 150.0);
  EXPECT_EQ(p.angle, 450);
  EXPECT_EQ(p.tint[0], -254);
  EXPECT_EQ(p.shownByCommonEvent, 12);
  EXPECT_EQ(p.shownOnMap, -1);
  EXPECT_EQ(p.filters, (std::vector<std::vector<int32_t>>{{2, 8, 0, 0, 0}}));
  EXPECT_EQ(p.sourceKind, -1);
  EXPECT_EQ(p.anchorStart, 1);
  EXPECT_EQ(p.movieRestorePending, 1);
  EXPECT_EQ(p.loadFailed, 0);
  // Read without its graphics, nothing was made.
  EXPECT_EQ(p.image, 0);
  EXPECT_EQ(p.graphicsReleased, 1);
  EXPECT_EQ(Written(p), GoldenBytes());
}

TEST_F(presentation_picture_save, OlderSavesHoldFewerRows) {
  // Each entry is a version and its expected part length. Each step is the previous length plus
  // the rows that version gains, for example 94 + 72 = 166 at 105.
  const std::pair<int, size_t> lengths[] = {{104, 94},  {105, 166}, {107, 167}, {114, 201}, {115, 241}, {116, 261},
                                            {117, 285}, {118, 297}, {129, 381}, {135, 401}, {137, 457}, {142, 457}};
  for (const auto& [version, length] : lengths) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = WritePictureSavePart(GoldenDescription(), version);
    EXPECT_EQ(bytes.size(), length);
    const Picture p = ReadOne(bytes, version);
    EXPECT_EQ(p.shownByCommonEvent, version >= 115 ? 12 : -1);
    EXPECT_EQ(p.filters.size(), version >= 137 ? 1u : 0u);
    EXPECT_EQ(p.sourceKind, version >= 137 ? -1 : 0);
    EXPECT_EQ(p.movieRestorePending, version >= 135 ? 1 : 0);
    EXPECT_EQ(p.anchorStart, version >= 137 ? 1 : 0);
  }
}

// The tone, focus and corner values are written into the description, but a version 104 read keeps
// the constructed defaults because 104 has no effect rows.
TEST_F(presentation_picture_save, AVersion104SaveKeepsTheEffectDefaults) {
  SavedPicture saved = GoldenDescription();
  saved.tone = {1, 2, 3, 4};
  saved.focus = {1, 2, 3, 4, 5, 6, 7, 8};
  saved.cornerX = {9, 9, 9, 9};
  const Picture p = ReadOne(WritePictureSavePart(saved, 104), 104);
  EXPECT_EQ(p.toneTarget, 6579300);
  EXPECT_EQ(p.toneStart, 6579300);
  EXPECT_EQ(p.focusTargetZoom, 100);
  EXPECT_EQ(p.focusStartZoom, 100);
  EXPECT_EQ(p.cornerX[0], 0.0);
  // The same at 105: each group in its own stored order.
  const Picture q = ReadOne(WritePictureSavePart(saved, 105), 105);
  EXPECT_EQ(q.toneTarget, 1);
  EXPECT_EQ(q.toneStart, 2);
  EXPECT_EQ(q.toneLeft, 3);
  EXPECT_EQ(q.toneLength, 4);
  // The focus row runs targetX, startX, then two more values, then left (5), length (6), target
  // zoom (7) and start zoom (8).
  EXPECT_EQ(q.focusTargetX, 1);
  EXPECT_EQ(q.focusStartX, 2);
  EXPECT_EQ(q.focusLeft, 5);
  EXPECT_EQ(q.focusLength, 6);
  EXPECT_EQ(q.focusTargetZoom, 7);
  EXPECT_EQ(q.focusStartZoom, 8);
}

// In a version 115 save the origins follow the blink row directly. Version 117 places the beat and
// animation rows before the origins, so the same description is read back from a different layout.
TEST_F(presentation_picture_save, AVersion115SaveHasTheOriginsButNoBeatOrAnimation) {
  SavedPicture saved = GoldenDescription();
  saved.shift = {1, 2, 3, 4, 5, 6};
  saved.blink = {11, 12, 13, 14};
  saved.beat = {21, 22, 23, 24, 25};
  saved.animation = {31, 32, 33, 34, 35, 36};
  saved.movedBy = {41, 42, 43};
  const std::vector<uint8_t> bytes = WritePictureSavePart(saved, 115);
  const Picture p = ReadOne(bytes, 115);
  EXPECT_EQ(p.shiftTargetX, 1);
  EXPECT_EQ(p.shiftTargetY, 2);
  EXPECT_EQ(p.shiftStartX, 3);
  EXPECT_EQ(p.shiftStartY, 4);
  EXPECT_EQ(p.shiftLeft, 5);
  EXPECT_EQ(p.shiftLength, 6);
  EXPECT_EQ(p.blinkColour, 11);
  EXPECT_EQ(p.blinkMode, 14);
  EXPECT_EQ(p.beatZoomX, 0);
  EXPECT_EQ(p.animFirst, 0);
  EXPECT_EQ(p.shownAtLine, 10);
  EXPECT_EQ(p.movedByMapEvent, 41);
  EXPECT_EQ(p.movedAtLine, 43);
  // At 117 the beat and the animation come before the origins.
  const Picture q = ReadOne(WritePictureSavePart(saved, 117), 117);
  EXPECT_EQ(q.beatPause, 25);
  EXPECT_EQ(q.animPattern, 36);
  EXPECT_EQ(q.movedByCommonEvent, 42);
}

TEST_F(presentation_picture_save, OlderTextPicturesAreUpgraded) {
  // The upgrader is applied only to text pictures from saves older than 125. A version 125 save
  // reads "Hello" unchanged.
  SetSavedTextUpgrader([](std::string text) { return "upgraded " + text; });
  const SavedPicture saved = SavedTextPicture(4, "Hello");
  const Picture old = ReadOne(WritePictureSavePart(saved, 124), 124);
  EXPECT_EQ(old.layout.sourceText, "upgraded Hello");
  EXPECT_TRUE(old.fileName.empty());
  EXPECT_EQ(old.loadFailed, 0);
  const Picture current = ReadOne(WritePictureSavePart(saved, 125), 125);
  EXPECT_EQ(current.layout.sourceText, "Hello");
}

TEST_F(presentation_picture_save, TextInTheDataCodePageIsConverted) {
  // "日本" in code page 932.
  const SavedPicture saved = SavedTextPicture(4, std::string("\x93\xfa\x96\x7b", 4));
  // Passing utf8 = 0 makes ReadAllPictures convert the code-page bytes to UTF-8.
  LoadSave(WritePictureSaveList({saved}, 142), 142, 0);
  ASSERT_TRUE(gPictureManager.ReadAllPictures(false));
  ASSERT_EQ(gPictureManager.pictures.size(), 1u);
  EXPECT_EQ(gPictureManager.pictures[0].layout.sourceText, "日本");
}

// A screenshot source with sourceKind 2 is marked failed and released, and the release records the
// name with the picture's number 3 as its owner.
TEST_F(presentation_picture_save, ScreenshotsAndNamelessImagesAreReleasedOnLoad) {
  SavedPicture shot = SavedImagePicture(3, "<SCREENSHOT>");
  shot.sourceKind = 2;
  const Picture p = ReadOne(WritePictureSavePart(shot, 142), 142);
  EXPECT_EQ(p.loadFailed, 1);
  EXPECT_EQ(p.graphicsReleased, 1);
  EXPECT_EQ(p.image, 0);
  EXPECT_EQ(gPictureReleaseNames.at("<SCREENSHOT>"), 1);
  EXPECT_EQ(gPictureReleaseOwners.at("<SCREENSHOT>"), 3);
  // The map screenshot of an older save has no source kind: it is kept.
  SavedPicture mapShot = SavedImagePicture(4, "<MAP_SCREENSHOT>");
  mapShot.sourceKind = 1;
  // At version 137 the map screenshot's source kind is read and the picture is marked failed. At
  // 135 the source kind is not stored and reads as 0, so the picture is kept.
  EXPECT_EQ(ReadOne(WritePictureSavePart(mapShot, 137), 137).loadFailed, 1);
  EXPECT_EQ(ReadOne(WritePictureSavePart(mapShot, 135), 135).loadFailed, 0);
  const Picture nameless = ReadOne(WritePictureSavePart(SavedImagePicture(5, ""), 142), 142);
  EXPECT_EQ(nameless.loadFailed, 1);
  // Two release names are recorded over the whole test.
  EXPECT_EQ(gPictureReleaseNames.size(), 2u);
}

TEST_F(presentation_picture_save, AWindowKeepsItsSizeInTheDivisions) {
  // For a window, the divisions hold the window's size (200 × 100). The image is cut into 9 cells;
  // the cache records 3 divisions across, so the 30-pixel image gives cells 10 wide.
  const Picture window = ReadOne(WritePictureSavePart(SavedWindowPicture(2, "win.png", 200, 100), 142), 142, true);
  EXPECT_EQ(window.divisionsX, 200);
  EXPECT_EQ(window.divisionsY, 100);
  EXPECT_EQ(window.cells.size(), 9u);
  EXPECT_EQ(window.width, 10);
  EXPECT_EQ(window.graphicsReleased, 0);
  EXPECT_EQ(gPictureImageCache.divisionsX[0], 3);
  // A shape is drawn: nothing to load.
  const Picture shape = ReadOne(WritePictureSavePart(SavedWindowPicture(3, "<SQUARE>", 50, 40), 142), 142, true);
  EXPECT_EQ(shape.graphicsReleased, 0);
  EXPECT_EQ(shape.image, 0);
  EXPECT_EQ(shape.divisionsX, 50);
  EXPECT_EQ(gPictureImageCache.Size(), 1u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(presentation_picture_save, RecreatingMakesTheGraphicsAgain) {
  SavedPicture image = SavedImagePicture(1, "pic/a.png");
  image.divisionsX = 2;
  SavedPicture text = SavedTextPicture(2, "text");
  SavedPicture cut = SavedImagePicture(3, "pic/a.png");
  cut.divisionsX = 2;
  cut.cut = {1, 5, 20, 6, 70};
  // With recreation, systemValue11 becomes the text picture's layout speed (77). Without it, the
  // speed stays 240 and the cache stays empty.
  gSystemState.systemValue11 = 77;
  const std::vector<uint8_t> bytes = WritePictureSaveList({image, text, cut}, 142);

  LoadSave(bytes, 142);
  ASSERT_TRUE(gPictureManager.ReadAllPictures(false));
  ASSERT_EQ(gPictureManager.pictures.size(), 3u);
  EXPECT_EQ(gPictureManager.pictures[0].image, 0);
  EXPECT_EQ(gPictureManager.pictures[0].graphicsReleased, 1);
  EXPECT_EQ(gPictureManager.pictures[1].layout.speed, 240.0);
  EXPECT_EQ(gPictureImageCache.Size(), 0u);

  // Clear(true) empties the live list before the same bytes are read again, this time recreating
  // the graphics.
  gPictureManager.Clear(true);
  LoadSave(bytes, 142);
  ASSERT_TRUE(gPictureManager.ReadAllPictures(true));
  const Picture& shown = gPictureManager.pictures[0];
  EXPECT_NE(shown.image, 0);
  EXPECT_EQ(shown.graphicsReleased, 0);
  // The 100 × 50 image split two ways across gives two cells, each 50 wide.
  EXPECT_EQ(shown.cells.size(), 2u);
  EXPECT_EQ(shown.width, 50);
  EXPECT_EQ(shown.widthStart, 50);
  EXPECT_EQ(shown.heightStart, 50);
  const Picture& measured = gPictureManager.pictures[1];
  EXPECT_EQ(measured.graphicsReleased, 0);
  EXPECT_EQ(measured.layout.speed, 77.0);
  EXPECT_GT(measured.width, 0);
  EXPECT_GT(measured.height, 0);
  EXPECT_EQ(measured.widthStart, measured.width);
  EXPECT_EQ(measured.heightStart, measured.height);
  // The cut-out clamps the cell size after the last row.
  const Picture& clamped = gPictureManager.pictures[2];
  EXPECT_EQ(clamped.image, shown.image);
  EXPECT_EQ(clamped.width, 20);
  EXPECT_EQ(clamped.widthStart, 20);
  EXPECT_EQ(clamped.height, 50);
  EXPECT_EQ(gPictureImageCache.Size(), 1u);
}

// Filters are applied only when the graphics are recreated. The picture then draws from a private
// image, and sharedImage stays the cached original, which is left unchanged.
TEST_F(presentation_picture_save, EachFilterReadIsAppliedToAPictureWithAnImage) {
  SavedPicture saved = SavedImagePicture(1, "pic/a.png");
  saved.filters = {{2, 8, 0, 0, 0}, {3, 0, 0, 0, 0}};
  const std::vector<uint8_t> bytes = WritePictureSavePart(saved, 142);
  // Without an image the list is read and nothing is filtered.
  const Picture bare = ReadOne(bytes, 142, false);
  EXPECT_EQ(bare.privateImage, -1);
  EXPECT_EQ(bare.filters.size(), 2u);
  const Picture p = ReadOne(bytes, 142, true);
  EXPECT_EQ(p.filters.size(), 2u);
  ASSERT_NE(p.privateImage, -1);
  EXPECT_EQ(p.image, p.privateImage);
  EXPECT_EQ(p.sharedImage, gPictureImageCache.handles.at(0));
  // Blurred (no change on a solid image), then inverted.
  EXPECT_EQ(ImagePixel(p.image, 50, 25), (ColourRgba{245, 235, 225, 255}));
  EXPECT_EQ(ImagePixel(p.sharedImage, 50, 25), (ColourRgba{10, 20, 30, 255}));
}

// Each filter entry is read back as exactly five values. A short entry is padded with zeros, a
// long one is cut to its first five, and an empty one becomes five zeros.
TEST_F(presentation_picture_save, FilterEntriesOfOtherLengthsAreKeptAsFive) {
  SavedPicture saved = SavedImagePicture(1, "pic/a.png");
  saved.filters = {{1, 2, 3}, {1, 2, 3, 4, 5, 6, 7}, {}};
  const Picture p = ReadOne(WritePictureSavePart(saved, 142), 142);
  EXPECT_EQ(p.filters,
            (std::vector<std::vector<int32_t>>{{1, 2, 3, 0, 0}, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}}));
}

TEST_F(presentation_picture_save, FilterCountsBeyondTheBytesLeftAreDamage) {
  // Counting back from the end of the golden part: 28 bytes for the final words, 24 for the value
  // count and its five values, then 4 for the filter count itself.
  const size_t filterCountAt = GoldenBytes().size() - 28 - 24 - 4;
  const size_t valueCountAt = filterCountAt + 4;
  for (const auto& [at, value] : std::vector<std::pair<size_t, uint32_t>>{
           {filterCountAt, 0x7FFFFFFF}, {filterCountAt, 0xFFFFFFFF}, {valueCountAt, 0x40000000},
           {valueCountAt, 0xFFFFFFFE}}) {
    std::vector<uint8_t> bytes = GoldenBytes();
    // The replacement count is patched in little-endian order, low byte first.
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    LoadSave(bytes, 142);
    Picture p;
    // Each of these counts is larger than the bytes left after it. The read must fail, set the
    // overrun flag and leave the filter list empty.
    EXPECT_FALSE(ReadPicture(p, false)) << at << " " << value;
    EXPECT_EQ(gSaveStream.overrun, 1);
    EXPECT_TRUE(p.filters.empty());
  }
}

// With 0 × 0 divisions no cells are made and the start size is the whole 100 × 50 image. With
// 100000 × 100000 divisions no image is kept and no cells are made, and the cache still holds one
// entry.
TEST_F(presentation_picture_save, HostileDivisionsMakeNoCellsAndDivideByNothing) {
  SavedPicture none = SavedImagePicture(1, "pic/a.png");
  none.divisionsX = 0;
  none.divisionsY = 0;
  const Picture p = ReadOne(WritePictureSavePart(none, 142), 142, true);
  EXPECT_TRUE(p.cells.empty());
  EXPECT_EQ(p.widthStart, 100);
  EXPECT_EQ(p.heightStart, 50);
  SavedPicture many = SavedImagePicture(2, "pic/a.png");
  many.divisionsX = 100000;
  many.divisionsY = 100000;
  const Picture q = ReadOne(WritePictureSavePart(many, 142), 142, true);
  EXPECT_EQ(q.image, 0);
  EXPECT_TRUE(q.cells.empty());
  EXPECT_EQ(gPictureImageCache.Size(), 1u);
}

TEST_F(presentation_picture_save, TheCountDecidesWhatTheListBecomes) {
  gPictureManager.pictures.emplace_back().number = 9;
  gPictureManager.RebuildIndex();
  // A count of 0 empties the list.
  LoadSave({0, 0}, 142);
  EXPECT_TRUE(gPictureManager.ReadAllPictures(false));
  EXPECT_TRUE(gPictureManager.pictures.empty());
  // A negative count and one byte are damage; the list stays.
  gPictureManager.pictures.emplace_back().number = 9;
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0xFF, 0xFF}, std::vector<uint8_t>{1}}) {
    LoadSave(bytes, 142);
    EXPECT_FALSE(gPictureManager.ReadAllPictures(false));
    EXPECT_EQ(gSaveStream.overrun, 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{9}));
  }
}

// A picture saved with loadFailed set is dropped, while its bytes are still consumed so the
// position ends at the end of the list. The negative number −4 is kept, and the survivors keep
// their saved order.
TEST_F(presentation_picture_save, FailedPicturesAreDroppedAndTheRestKeepTheirOrder) {
  SavedPicture erased = SavedImagePicture(2, "pic/a.png");
  erased.loadFailed = 1;
  const std::vector<uint8_t> bytes = WritePictureSaveList(
      {SavedImagePicture(-4, "pic/a.png"), erased, SavedTextPicture(3, "t"), SavedImagePicture(8, "pic/a.png")},
      142);
  LoadSave(bytes, 142);
  ASSERT_TRUE(gPictureManager.ReadAllPictures(false));
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{-4, 3, 8}));
  EXPECT_EQ(gPictureManager.count, 3);
  EXPECT_EQ(gPictureManager.keys[30], 8);
  EXPECT_EQ(gSaveStream.position, static_cast<int32_t>(bytes.size()));
}

// Numbers must strictly increase: a descending pair (5, 3) and a repeated pair (4, 4) both fail,
// and the list from before the read is left in place.
TEST_F(presentation_picture_save, NumbersOutOfOrderAreADamagedList) {
  for (const std::vector<int32_t>& numbers : {std::vector<int32_t>{5, 3}, std::vector<int32_t>{4, 4}}) {
    gPictureManager.pictures.clear();
    gPictureManager.pictures.emplace_back().number = 1;
    LoadSave(WritePictureSaveList({SavedImagePicture(numbers[0], "a"), SavedImagePicture(numbers[1], "b")}, 142),
             142);
    EXPECT_FALSE(gPictureManager.ReadAllPictures(false));
    EXPECT_EQ(gSaveStream.overrun, 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1}));
  }
}

// Truncating the list at every byte, with and without recreation, must always fail with overrun
// and leave the earlier list untouched. Only the complete bytes load.
TEST_F(presentation_picture_save, AListCutAtAnyByteIsDamaged) {
  const std::vector<uint8_t> whole = WritePictureSaveList(
      {GoldenDescription(), SavedWindowPicture(9, "win.png", 64, 32)}, 142);
  for (const bool recreate : {false, true}) {
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      gPictureManager.pictures.clear();
      gPictureManager.pictures.emplace_back().number = 1;
      LoadSave(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), 142);
      ASSERT_FALSE(gPictureManager.ReadAllPictures(recreate)) << cut;
      ASSERT_EQ(gSaveStream.overrun, 1) << cut;
      ASSERT_EQ(Numbers(), (std::vector<int32_t>{1})) << cut;
    }
  }
  LoadSave(whole, 142);
  EXPECT_TRUE(gPictureManager.ReadAllPictures(true));
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{7, 9}));
}

// The description with every row a save of the version lacks put back to
// the constructed values, as a reader of that save leaves the picture.
SavedPicture AsReadFrom(SavedPicture p, int version) {
  const SavedPicture fresh;
  if (version < 105) {
    p.tone = fresh.tone;
    p.shift = fresh.shift;
    p.focus = fresh.focus;
  }
  if (version < 107) p.scrollLinked = fresh.scrollLinked;
  if (version < 114) {
    p.showOptionBit9 = fresh.showOptionBit9;
    p.fourPoint = fresh.fourPoint;
    p.cornerX = fresh.cornerX;
    p.cornerY = fresh.cornerY;
  }
  if (version < 115) {
    p.blink = fresh.blink;
    p.shownBy = fresh.shownBy;
    p.movedBy = fresh.movedBy;
  }
  if (version < 116) p.beat = fresh.beat;
  if (version < 117) p.animation = fresh.animation;
  if (version < 118) p.shape = fresh.shape;
  if (version < 129) {
    p.axisShift = fresh.axisShift;
    p.extraZoom = fresh.extraZoom;
    p.extraAngle = fresh.extraAngle;
    p.nearestSampling = fresh.nearestSampling;
    p.extraOpacity = fresh.extraOpacity;
  }
  if (version < 135) p.movie = fresh.movie;
  if (version < 137) {
    p.filters = fresh.filters;
    p.rangeFlag = fresh.rangeFlag;
    p.sourceKind = fresh.sourceKind;
    p.cut = fresh.cut;
  }
  return p;
}

// A picture with a distinct value in every saved field.
SavedPicture EveryFieldSet(int32_t number, std::string name) {
  SavedPicture p = SavedImagePicture(number, std::move(name));
  p.erasing = 1;
  p.anchor = 6;
  p.x = -17;
  p.y = 33;
  p.divisionsX = 4;
  p.divisionsY = 5;
  p.pattern = 3;
  p.opacity = 128;
  p.blendMode = 2;
  p.framesLeft = 12;
  p.duration = 40;
  p.zoomX = 75;
  p.zoomY = 250;
  p.angle = -900;
  p.tint = {1, 2, 3};
  p.tintStart = {4, 5, 6};
  p.tone = {7, 8, 9, 10};
  p.shift = {11, 12, 13, 14, 15, 16};
  p.focus = {17, 18, 19, 20, 21, 22, 23, 24};
  p.scrollLinked = 1;
  p.showOptionBit9 = 1;
  p.fourPoint = 1;
  p.cornerX = {25, 26, 27, 28};
  p.cornerY = {29, 30, 31, 32};
  p.blink = {33, 34, 35, 36};
  p.beat = {37, 38, 39, 40, 41};
  p.animation = {42, 43, 44, 45, 46, 47};
  p.shownBy = {48, 49, 50};
  p.movedBy = {51, 52, 53};
  p.shape = {2, 54, 0};
  p.axisShift = {55, 56, 57, 58, 59, 60};
  p.extraZoom = {61, 62, 63, 64, 65, 66};
  p.extraAngle = {67, 68, 69, 70};
  p.nearestSampling = 1;
  p.extraOpacity = {71, 72, 73, 74};
  p.movie = {75, 0, 1, 76, 77};
  p.filters = {{0, 78, 79, 80, 81}, {5, 1, 2, 3, 4}};
  p.rangeFlag = 1;
  p.cut = {1, 2, 300, 4, 500};
  return p;
}

// The list is read at each gate version and every picture is rewritten at 142. The result is
// compared with the description, after AsReadFrom drops the rows that the version lacks, also
// written at 142.
TEST_F(presentation_picture_save, RoundTripsAtEveryGateVersion) {
  const std::vector<SavedPicture> saved = {EveryFieldSet(-3, "pic/a.png"), SavedWindowPicture(0, "win.png", 90, 60),
                                           SavedWindowPicture(1, "<CIRCLE>", 40, 40), SavedTextPicture(2, "\\c[2]Hi"),
                                           EveryFieldSet(5, "pic/a.png")};
  for (const int version : kGateVersions) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = WritePictureSaveList(saved, version);
    // Clear(true) empties the live list before each version's read.
    gPictureManager.Clear(true);
    LoadSave(bytes, version);
    ASSERT_TRUE(gPictureManager.ReadAllPictures(false));
    EXPECT_EQ(gSaveStream.position, static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(gPictureManager.pictures.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
      EXPECT_EQ(Written(gPictureManager.pictures[i]), WritePictureSavePart(AsReadFrom(saved[i], version), 142)) << i;
    }
  }
}

}  // namespace
