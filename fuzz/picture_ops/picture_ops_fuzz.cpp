// Any bytes as a sequence of picture operations with arbitrary int32
// arguments and names, run over a small game folder on the headless kit:
// shows of single numbers, small ranges and (once per input) any range,
// four-point and text shows, moves, four-point moves, erases, delayed
// forms, frame updates of the whole list and property reads, range effects,
// copies and moves over small ranges and (once per input) any range,
// picture texts, the renewal of a file's pictures and the reloads of all
// picture graphics, between changes of the map scroll, the mouse, the
// frame step, the data version, the test-play flags, the software drawing
// mode and the watched numbers. After each operation the list is drawn in
// all four layers on a small back buffer and measured. Reports are
// captured, never waited for.
//
// Each operation is one byte, then its arguments: an int is a tag byte (a
// value from a table of edge values, a small number, or four raw bytes to
// follow), a name a tag byte (a name from a table, or a length and raw
// bytes).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "builder/png_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "fuzz_entry.h"
#include "interpreter/event_interpreter.h"
#include "kit/render/kit_render.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_four_point.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_property.h"
#include "presentation/pictures/picture_range.h"
#include "presentation/pictures/picture_show_range.h"
#include "presentation/pictures/picture_update.h"
#include "presentation/pictures/picture_upkeep.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"

namespace {

// RunOne takes the op byte modulo kOpCount (17), so every byte picks an operation: byte 20 gives
// 20 % 17 = 3, kShowAnyRange. The hard-coded inputs and OpWriter encode operations by these
// values, so reordering or inserting entries changes what those inputs run.
enum Op : uint8_t {
  kShow,
  kShow4Point,
  kShowText,
  kShowAnyRange,
  kMove,
  kMove4Point,
  kErase,
  kStep,
  kReadProperties,
  kSettings,
  kRange,
  kCopyAnyRange,
  kPictureText,
  kReloadFile,
  kReloadGraphics,
  kSoftMode,
  kWatch,
  kOpCount,
};

// A tag byte below kEdgeCount indexes this table. Its 26 entries leave tags 26 to 127 for the
// small numbers, so adding values shrinks that span, and the table must stay below kSmallBase.
constexpr int32_t kEdgeValues[] = {0,          1,         -1,      2,       3,         100,     255,
                                   -1000000,   10000,     99,      101,     65536,     0x1000000,
                                   6579300,    0x100,     0x10F,   0x200,   15,        32000,
                                   INT32_MIN,  INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, 1800, 3600, -3600};
// Bytes::Int compares the tag against this count, so tags 0 to 25 are table values.
constexpr uint8_t kEdgeCount = sizeof kEdgeValues / sizeof kEdgeValues[0];
// Tags from here up to kRawTag are small numbers around 0.
constexpr uint8_t kSmallBase = 0x40;
// Tags 0x80 to 0xFF are followed by four raw bytes, low byte first. OpWriter::Int always writes
// 0xFF, so FF 00 00 00 80 reads back as INT32_MIN.
constexpr uint8_t kRawTag = 0x80;

// A name tag below kNameCount (30 entries) returns the entry. Of these, only "pic/a.png",
// "pic/b.png", "win.png" and "x<SQUARE>" are written under Data/ on the first call; "missing.png"
// is not. OpWriter::Name also looks names up here, so a listed name costs one byte.
const char* const kNames[] = {
    "pic/a.png", "pic/b.png", "win.png", "missing.png", "<SQUARE>", "<SQUARE>FRAME", "<LINE>FRAME", "<CIRCLE>",
    "<TRI-UP>", "<TRI-SIDE>", "<GRADX-999-000>", "<GRADY-911-119>", "<GRADX-999-0000>", "<BOX>", "<square>",
    "x<SQUARE>", "<CUT/X1-9/Y0-5>pic/a.png", "<CUT/X10-50/Y0-20>", "<CUT/X", "<CUT/X1-2/Y3-4", "<CUT/X-5--9/Y9-1>b",
    "<SCREENSHOT>", "<MAP_SCREENSHOT>", "<SCREENSHOT>pic/a.png", "", "<<ERROR>>", "<<pic/a.png", "\\c[2]text",
    "line one\nline two\n\\i[1] and more", "<"};
// OpWriter writes 0xFF as the raw-name tag, so this count must stay below 255 for that tag to keep
// reading as raw.
constexpr uint8_t kNameCount = sizeof kNames / sizeof kNames[0];
// A raw name's length byte is taken modulo 96, so a length byte of 100 reads 4 bytes. Names passed
// to OpWriter::Name must be shorter than 96 bytes to read back whole.
constexpr size_t kMaxRawName = 96;
// ChangeSettings indexes this with (flags >> 2) % 5. Flags 3 give index 0, version 229; flags 16
// give index 4, version 312. ResetState restores 300.
constexpr int kDataVersions[] = {229, 230, 300, 311, 312};
// Range codes beside the effect kinds 0..255 a byte gives.
constexpr int32_t kRangeCodes[] = {15, 16, 1001, 1002, -1, 256, 300, INT32_MIN, INT32_MAX};
// RangeCode maps bytes 0 to 8 to these codes and byte n >= 9 to effect kind n - 9, so kinds 0 to
// 246 are reachable.
constexpr uint8_t kRangeCodeCount = sizeof kRangeCodes / sizeof kRangeCodes[0];
// The step operation runs 1 + byte % 8 updates, so it costs at most eight updates however the byte
// is set.
constexpr int kMaxStepsPerOp = 8;
// SmallRangeEnd adds span % 8, so a small range covers 1 to 8 numbers.
constexpr int kMaxSmallRange = 8;
// ReadProperties visits only the first 64 pictures of the list.
constexpr size_t kMaxPropertyReads = 64;
// A property from 0 to 24 is read once per picture. Any other value reads -1 through 24, which is
// 26 reads per picture.
constexpr int32_t kLastProperty = 24;

// Reads the input front to back. Past the end every byte reads as 0, so an operation cut short
// still runs, with zero tags (edge value 0, name "pic/a.png"), and the main loop then stops on
// Empty.
class Bytes {
 public:
  // Keeps the pointer without copying, so the buffer must outlive the reader.
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  // Worked tags: 0x05 gives 100, 0x1A (26) gives -38, 0x40 gives 0 and 0x7F gives 63.
  int32_t Int() {
    const uint8_t tag = U8();
    if (tag < kEdgeCount) return kEdgeValues[tag];
    // Small numbers run from 26 - 64 = -38 up to 127 - 64 = 63.
    if (tag < kRawTag) return static_cast<int32_t>(tag) - kSmallBase;
    uint32_t value = 0;
    // Raw bytes are little-endian: 01 00 00 00 gives 1.
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(U8()) << (8 * i);
    return static_cast<int32_t>(value);
  }
  // A tag below 30 picks a table name. Any other tag reads a length byte and then that many raw
  // bytes.
  std::string Name() {
    const uint8_t tag = U8();
    if (tag < kNameCount) return kNames[tag];
    const size_t length = U8() % kMaxRawName;
    std::string raw;
    // Stops at the end of input, so a raw name can be shorter than its length byte says.
    for (size_t i = 0; i < length && !Empty(); ++i) raw += static_cast<char>(U8());
    return raw;
  }
  // Reads 23 ints in a fixed order, then one byte for relative. OpWriter::Args writes the same
  // order, so the two must change together.
  PictureArgs Args() {
    PictureArgs a;
    a.divisionsX = Int();
    a.divisionsY = Int();
    a.x = Int();
    a.y = Int();
    for (int c = 0; c < 4; ++c) {
      a.cornerX[c] = Int();
      a.cornerY[c] = Int();
    }
    a.pattern = Int();
    a.opacity = Int();
    a.options = Int();
    a.blendMode = Int();
    a.duration = Int();
    a.zoomX = Int();
    a.zoomY = Int();
    a.angle = Int();
    a.anchor = Int();
    a.colour = Int();
    a.delay = Int();
    // Only the low bit counts, so 0x02 reads as false.
    a.relative = (U8() & 1) != 0;
    return a;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The last number of a small range from first, without overflowing.
int32_t SmallRangeEnd(int32_t first, uint8_t span) {
  // The sum is taken in int64 so it cannot wrap. First INT32_MAX with span 7 would be INT32_MAX +
  // 7 and is clamped below; first 10 with span 13 gives 10 + 5 = 15.
  const int64_t last = int64_t{first} + span % kMaxSmallRange;
  return static_cast<int32_t>(std::min<int64_t>(last, std::numeric_limits<int32_t>::max()));
}

// The pick byte is read even when the list is empty. In that case callers read no arguments, and
// the bytes that follow are taken as the next operation.
Picture* PickPicture(Bytes& in) {
  std::vector<Picture>& pictures = gPictureManager.pictures;
  const uint8_t pick = in.U8();
  if (pictures.empty()) return nullptr;
  // With three pictures, pick 7 selects index 7 % 3 = 1. The pointer is into the vector, so it is
  // used at once, before any call that could change the list.
  return &pictures[pick % pictures.size()];
}

// Reads four ints, a byte, a flag byte and three ints in that order. The seeds' kSettings
// sequences write Int x4, U8, U8, Int x3 to match.
void ChangeSettings(Bytes& in) {
  gMapState.scrollX = in.Int();
  gMapState.scrollY = in.Int();
  gInput.mouseX = in.Int();
  gInput.mouseY = in.Int();
  gInput.confirmPressed = in.U8() & 1;
  const uint8_t flags = in.U8();
  // Flags 3 turn on both test play and the debug window, and give version index 0.
  gTestPlay = flags & 1;
  gDebugWindowOpen = (flags >> 1) & 1;
  // The bits above the two flags are taken modulo the table size: (3 >> 2) % 5 = 0 gives 229.
  gGameInfo.settingValues[kSettingValueDataVersion] =
      static_cast<int16_t>(kDataVersions[(flags >> 2) % (sizeof kDataVersions / sizeof kDataVersions[0])]);
  gSystemState.systemValue11 = in.Int();
  gSystemState.systemValue123 = in.Int();
  gSystemState.soundVolumes[0] = in.Int();
}

// The results are discarded; the point is to run GetPictureProperty on each picture's current
// state.
void ReadProperties(Bytes& in) {
  const int32_t property = in.Int();
  std::vector<Picture>& pictures = gPictureManager.pictures;
  for (size_t i = 0; i < pictures.size() && i < kMaxPropertyReads; ++i) {
    if (property >= 0 && property <= kLastProperty) {
      // Property 10 reads one value per picture. Property -1 or 25 falls through to the full
      // sweep.
      GetPictureProperty(pictures[i], property);
    } else {
      for (int32_t n = -1; n <= kLastProperty; ++n) GetPictureProperty(pictures[i], n);
    }
  }
}

// A byte below the table's size picks a code beside the effect kinds; any
// other is an effect kind.
int32_t RangeCode(Bytes& in) {
  const uint8_t pick = in.U8();
  // Pick 4 gives -1, pick 12 gives kind 3 and pick 255 gives kind 246.
  return pick < kRangeCodeCount ? kRangeCodes[pick] : pick - kRangeCodeCount;
}

void ApplyRange(Bytes& in) {
  // The arguments are read into locals first because C++ leaves the order of call-argument
  // evaluation unspecified. Reading them inside the call would tie the byte-to-parameter mapping
  // to the compiler. The single in.Int() left in the call is the only read there, so its place is
  // fixed.
  const int32_t first = in.Int();
  // The span byte comes after the first number and before the code byte.
  const int32_t last = SmallRangeEnd(first, in.U8());
  const int32_t code = RangeCode(in);
  const int32_t a = in.Int();
  const int32_t b = in.Int();
  const int32_t c = in.Int();
  ApplyPictureRange(first, last, code, a, b, c, in.Int());
}

void RunOne(Bytes& in, bool& anyRangeUsed) {
  // The modulo makes every byte a valid operation, so the default case is never reached.
  switch (in.U8() % kOpCount) {
    case kShow: {
      const int32_t first = in.Int();
      const int32_t last = SmallRangeEnd(first, in.U8());
      const std::string name = in.Name();
      // Args is read into a local so that it is consumed before the trailing flag byte, for the
      // same order-of-evaluation reason.
      const PictureArgs args = in.Args();
      ShowPictures(first, last, name, args, (in.U8() & 1) != 0);
      break;
    }
    case kShow4Point: {
      const int32_t first = in.Int();
      const int32_t last = SmallRangeEnd(first, in.U8());
      const std::string name = in.Name();
      // The name is a local and Args is the only read inside the call, so the name bytes always
      // precede the argument bytes.
      ShowPictures4Point(first, last, name, in.Args());
      break;
    }
    case kShowText: {
      const int32_t first = in.Int();
      const int32_t last = SmallRangeEnd(first, in.U8());
      const std::string text = in.Name();
      ShowTextPictures(first, last, text, in.Args());
      break;
    }
    case kShowAnyRange: {
      // The list's limit bounds the walk; one such walk an input keeps the
      // time per input bounded.
      const int32_t first = in.Int();
      const int32_t last = in.Int();
      const std::string name = in.Name();
      const PictureArgs args = in.Args();
      // All but the last byte are read before this check, so a skipped second walk consumes the
      // same bytes. Its final flag byte is left unread, though, and becomes the next operation
      // byte.
      if (anyRangeUsed) break;
      anyRangeUsed = true;
      // The flag's low bit goes to ShowPictures' last parameter, which OpWriter::Show calls
      // window.
      ShowPictures(first, last, name, args, (in.U8() & 1) != 0);
      break;
    }
    case kMove:
      // The arguments are read only when a picture exists, after the pick byte.
      if (Picture* p = PickPicture(in)) MovePicture(*p, in.Args());
      break;
    case kMove4Point:
      if (Picture* p = PickPicture(in)) MovePicture4Point(*p, in.Args());
      break;
    case kErase:
      if (Picture* p = PickPicture(in)) {
        // The duration and delay go into locals so that the three ints bind to parameters in byte
        // order.
        const int32_t duration = in.Int();
        const int32_t delay = in.Int();
        ErasePicture(*p, duration, delay, in.Int());
      }
      break;
    case kStep: {
      // The frame step is 1 to 60: byte 59 gives 60, byte 60 wraps to 1.
      gFrameStep = 1 + in.U8() % 60;
      // OpWriter::Steps(4, 2) writes bytes 1 and 3, giving frame step 2 and four updates.
      const int steps = 1 + in.U8() % kMaxStepsPerOp;
      for (int i = 0; i < steps; ++i) UpdatePictures();
      break;
    }
    case kReadProperties: ReadProperties(in); break;
    case kSettings: ChangeSettings(in); break;
    case kRange: ApplyRange(in); break;
    case kCopyAnyRange: {
      // As the show over any range: bounded by the list's limit, once an
      // input.
      const int32_t first = in.Int();
      const int32_t last = in.Int();
      const int32_t source = in.Int();
      const bool move = (in.U8() & 1) != 0;
      // The flag is shared with kShowAnyRange, so one input gets one unbounded walk of either
      // kind, not one of each.
      if (anyRangeUsed) break;
      anyRangeUsed = true;
      // The ends are ordered first: Int(10), Int(-3) becomes -3..10. The source goes in as the
      // first extra argument, and the low bit chooses move over copy.
      ApplyPictureRange(std::min(first, last), std::max(first, last), move ? kRangeMove : kRangeCopy, source, 0, 0,
                        0);
      break;
    }
    // The returned text is discarded; only the lookup is exercised.
    case kPictureText: GetPictureTextByNumber(in.Int()); break;
    case kReloadFile: ReloadPicturesOfFile(in.Name()); break;
    // Only 0, 1 and 2 reach the reload.
    case kReloadGraphics: ReloadPictureGraphics(in.U8() % 3); break;
    case kSoftMode: gSoftMode = in.U8() & 1; break;
    case kWatch: {
      const int32_t number = in.Int();
      // The low bit chooses between adding and removing the number. ResetState empties the set
      // after each input.
      if ((in.U8() & 1) != 0) {
        gWatchedPictures.insert(number);
      } else {
        gWatchedPictures.erase(number);
      }
      break;
    }
    default: break;
  }
}

// The frame's drawing of the list as it stands, then its measuring.
void DrawAll() {
  // Draws in a fixed order: below the map, layers -1 to 1, and then every picture once more on its
  // own, whatever its layer.
  DrawPicturesBelowMap();
  for (int layer = -1; layer <= 1; ++layer) DrawPictureLayer(layer);
  for (Picture& p : gPictureManager.pictures) DrawPicture(p, false);
}

void ResetState() {
  // The manager is cleared with true before a fresh one is assigned over it.
  gPictureManager.Clear(true);
  // The state is reset so that each input starts from the same state whatever the previous input
  // left behind.
  gPictureManager = PictureManager();
  gPictureReleaseNames.clear();
  gPictureReleaseOwners.clear();
  gSystemState = SystemState();
  gMapState = MapState();
  gInput.mouseX = gInput.mouseY = 0;
  gInput.confirmPressed = 0;
  gTestPlay = 0;
  gDebugWindowOpen = 0;
  gDebugText.clear();
  gFrameStep = 1;
  gSoftMode = 0;
  gWatchedPictures.clear();
  // 300 is the version every input starts with, until a kSettings operation changes it.
  gGameInfo.settingValues[kSettingValueDataVersion] = 300;
}

// Writes inputs op by op for the seed corpus.
class OpWriter {
 public:
  // Every method returns *this so that a seed reads as one chain. Op writes the raw byte, which
  // RunOne reads modulo 17.
  OpWriter& Op(uint8_t op) { return U8(op); }
  OpWriter& U8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  // Always uses the raw tag, so every int costs five bytes and any value, including edge values,
  // reads back exactly: Int(1) writes FF 01 00 00 00.
  OpWriter& Int(int32_t value) {
    U8(0xFF);
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
  }
  OpWriter& Name(const std::string& name) {
    for (uint8_t i = 0; i < kNameCount; ++i) {
      // Table names go as their one-byte index, so "pic/a.png" is written as 0.
      if (name == kNames[i]) return U8(i);
    }
    // 0xFF is above the table size, so the reader takes the next byte as a length. That byte is
    // read modulo 96, so the name must be shorter than 96 bytes.
    U8(0xFF).U8(static_cast<uint8_t>(name.size()));
    for (const char c : name) U8(static_cast<uint8_t>(c));
    return *this;
  }
  // Mirrors Bytes::Args field by field, ending with the relative byte.
  OpWriter& Args(const PictureArgs& a) {
    Int(a.divisionsX).Int(a.divisionsY).Int(a.x).Int(a.y);
    for (int c = 0; c < 4; ++c) Int(a.cornerX[c]).Int(a.cornerY[c]);
    Int(a.pattern).Int(a.opacity).Int(a.options).Int(a.blendMode).Int(a.duration).Int(a.zoomX).Int(a.zoomY);
    Int(a.angle).Int(a.anchor).Int(a.colour).Int(a.delay);
    return U8(a.relative ? 1 : 0);
  }
  OpWriter& Show(int32_t number, const std::string& name, const PictureArgs& a, bool window = false) {
    // Span byte 0 makes a single-number show; the window flag ends the operation.
    return Op(kShow).Int(number).U8(0).Name(name).Args(a).U8(window ? 1 : 0);
  }
  // Codes found in kRangeCodes are written as their index: 1001 becomes 2. Any other code is
  // written as code + 9, so kind 23 becomes byte 32.
  OpWriter& Range(int32_t first, uint8_t span, int32_t code, int32_t a, int32_t b, int32_t c, int32_t d) {
    Op(kRange).Int(first).U8(span);
    bool special = false;
    for (uint8_t i = 0; i < kRangeCodeCount; ++i) {
      if (kRangeCodes[i] == code) {
        U8(i);
        special = true;
        break;
      }
    }
    // The cast keeps only the low byte, so only kinds 0 to 246 read back as the same kind.
    if (!special) U8(static_cast<uint8_t>(code + kRangeCodeCount));
    return Int(a).Int(b).Int(c).Int(d);
  }
  OpWriter& Steps(int steps, int frameStep = 1) {
    // Writes each value minus one so that the reader's 1 + byte % n gives it back. This holds for
    // frame steps 1 to 60 and steps 1 to 8: Steps(8, 60) writes 59 and 7.
    return Op(kStep).U8(static_cast<uint8_t>(frameStep - 1)).U8(static_cast<uint8_t>(steps - 1));
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Found by fuzzing: a delayed show of a file that exists over 10,002
// numbers, which once searched the folders for the file 10,002 times.
constexpr uint8_t kDelayedShowsOverLongRange[] = {
    0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x02, 0x00, 0x00,
    0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x0A,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x03, 0x00, 0x00,
    0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00,
    0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x64, 0x64, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x03, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64,
    0x64, 0x64, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF,
    0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00,
    0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x64, 0x64, 0x64, 0x00, 0xFF, 0x14, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x03, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x11, 0x27,
    0x00, 0x00, 0x00, 0xFF, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x3C, 0x54, 0x52,
    0x49, 0x2D, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00,
    0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x64, 0x64, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00,
    0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x05, 0x00, 0x00, 0x00,
    0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00, 0x00,
    0x00, 0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x64, 0x64, 0x00, 0xFF, 0x0A, 0x00,
    0x00, 0x00, 0x00, 0x07, 0x00, 0x07, 0x07, 0x01, 0x03,
};

// Found by fuzzing: a show of a missing file over the list's whole limit,
// which searched the folders for it once a picture.
constexpr uint8_t kMissingFileOverLongRange[] = {
    0xE0, 0xE0, 0x21, 0x21, 0xAF, 0xAF, 0xAF, 0xAF, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
};

// Found by fuzzing: shows of missing files over long ranges among other
// operations, which searched the folders once a picture.
constexpr uint8_t kMissingFileShowsMany[] = {
    0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x02, 0x00, 0x00,
    0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x0A,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x03, 0x00, 0x00,
    0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00,
    0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x64, 0x64, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x03, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x65,
    0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65,
    0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65,
    0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x64, 0x64,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x03, 0x00,
    0x00, 0x00, 0x00, 0x01, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x07, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x64, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x32, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00,
    0xFF, 0x32, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x14, 0x00, 0x00, 0x00, 0xFF, 0x64,
    0x00, 0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x64, 0x64, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x04, 0x05, 0x00, 0xFF, 0x01,
    0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0x25, 0x73, 0xE3, 0x81, 0xAB, 0xE6, 0x9B, 0xB8, 0xE3, 0x81, 0x8D,
    0xE8, 0xBE, 0xBC, 0xE3, 0x82, 0x81, 0xE3, 0x81, 0xBE, 0xE3, 0x81, 0x9B,
    0xE3, 0x82, 0x93, 0xE3, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
    0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
    0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
    0xCC, 0xCC, 0xCC, 0xCC, 0x00, 0x00, 0x00, 0xFF, 0x3F, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x05, 0x00, 0x00, 0x00, 0xFF,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x64, 0x00, 0x00, 0x00,
    0xFF, 0x64, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x2B,
    0x00, 0x00, 0x00, 0xFF, 0x64, 0x64, 0x64, 0x00, 0xFF, 0x0A, 0x00, 0x00,
    0x00, 0x00, 0x07, 0x00, 0x07, 0x07, 0x01, 0x03,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The statics outlive single inputs, so the folder and its images are made once for the whole
  // run.
  static TempGameFolder folder("vesk-fuzz-picture-ops");
  static ReaderCapture capture;
  static bool written = false;
  // On the first call, writes four images under Data/, one of them to a file literally named
  // "x<SQUARE>", and sets a 64 x 48 back buffer.
  if (!written) {
    const PngWriter png;
    folder.WriteFile("Data/pic/a.png", png.Write(MakeSolidImage(16, 8, ColourRgba{200, 10, 10, 255})));
    folder.WriteFile("Data/pic/b.png", png.Write(MakeSolidImage(4, 4, ColourRgba{10, 200, 10, 255})));
    folder.WriteFile("Data/win.png", png.Write(MakeSolidImage(12, 12, ColourRgba{10, 10, 200, 128})));
    folder.WriteFile("Data/x<SQUARE>", png.Write(MakeSolidImage(6, 6, ColourRgba{1, 1, 1, 255})));
    ResetKitDrawing(64, 48);
    ResetGameInfo();
    written = true;
  }
  // The paths are set again on every input, so each run looks in this folder.
  gExeFolder = folder.Path() + "/";
  gPathPrefix = gExeFolder + "Data/";
  Bytes in(data, size);
  // Reset for each input, so each input gets at most one unbounded range operation.
  bool anyRangeUsed = false;
  while (!in.Empty()) {
    // Each operation runs as a frame of the frame loop: a file found
    // missing is not searched for again within it, so a show over
    // thousands of numbers of a missing file searches the folders once.
    ArchiveBeginFrame();
    // Each operation is followed by a full draw, so every intermediate state is drawn.
    RunOne(in, anyRangeUsed);
    DrawAll();
    ArchiveEndFrame();
  }
  // The reset runs after the last operation, so nothing an input leaves behind reaches the next
  // one.
  ResetState();
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  // Default arguments, used wherever a seed needs no particular field.
  const PictureArgs plain;
  // The running player's sequence: a pattern past the cells, a missing
  // file, a delayed missing file, a range of 10,001 and a delayed move.
  OpWriter faults;
  // Op(kMove).U8(0) moves the first picture in list order. Steps(4, 2) runs four updates at frame
  // step 2.
  faults.Show(1, "pic/a.png", {.divisionsX = 2, .pattern = 3})
      .Show(2, "missing.png", plain)
      .Show(3, "pic/b.png", {.delay = 20})
      .Op(kShowAnyRange).Int(1).Int(10001).Name("pic/a.png").Args({.divisionsX = 2}).U8(0)
      .Op(kMove).U8(0).Args({.pattern = 5, .delay = 10})
      .Steps(8).Steps(4, 2);
  WriteSeed(dir, "faults", faults.Bytes());
  WriteSeed(dir, "found-missing-file-over-long-range",
            std::vector<uint8_t>(std::begin(kMissingFileOverLongRange), std::end(kMissingFileOverLongRange)));
  WriteSeed(dir, "found-missing-file-shows-many",
            std::vector<uint8_t>(std::begin(kMissingFileShowsMany), std::end(kMissingFileShowsMany)));
  WriteSeed(dir, "found-delayed-shows-over-long-range",
            std::vector<uint8_t>(std::begin(kDelayedShowsOverLongRange), std::end(kDelayedShowsOverLongRange)));

  OpWriter shapes;
  // Every table name is shown in turn at number 5 as a window, with 40 x 30 divisions.
  for (const char* name : kNames) shapes.Show(5, name, {.divisionsX = 40, .divisionsY = 30}, true);
  // Int(-1) lies outside 0 to 24, so each picture gets all 26 reads.
  shapes.Op(kReadProperties).Int(-1);
  WriteSeed(dir, "window-shapes", shapes.Bytes());

  OpWriter images;
  // The same names as plain images, with a 10-frame duration, before eight updates.
  for (const char* name : kNames) images.Show(6, name, {.divisionsX = 2, .divisionsY = 2, .duration = 10});
  images.Steps(8).Op(kReadProperties).Int(-1);
  WriteSeed(dir, "image-names", images.Bytes());

  OpWriter limits;
  // The kSettings part sets scroll (400, -80), mouse (5, 5), confirm on, and flags 3 for test
  // play, the debug window and version 229. It then sets 240, 1 and 100 for the two system values
  // and the volume. The last operation is the input's one walk, over the whole int32 range.
  limits.Show(1, "pic/a.png", {.divisionsX = 100, .divisionsY = 100})
      .Show(1, "pic/a.png", {.divisionsX = 65536, .divisionsY = 65536})
      .Show(1, "pic/a.png", {.divisionsX = 0, .divisionsY = -5})
      .Op(kSettings).Int(400).Int(-80).Int(5).Int(5).U8(1).U8(3).Int(240).Int(1).Int(100)
      .Show(1, "pic/a.png", {.divisionsX = 0, .divisionsY = -5, .options = 0x100})
      .Show(1, "pic/a.png", {.x = 5, .options = 0x100, .relative = true})
      .Op(kShowAnyRange).Int(INT32_MIN).Int(INT32_MAX).Name("<SQUARE>").Args(plain).U8(1);
  WriteSeed(dir, "limits", limits.Bytes());

  PictureArgs corners{.duration = 20};
  for (int c = 0; c < 4; ++c) {
    // Corners 0 to 3 become (0,0), (100,0), (0,50) and (100,50).
    corners.cornerX[c] = (c % 2) * 100;
    corners.cornerY[c] = (c / 2) * 50;
  }
  PictureArgs relativeCorners = corners;
  relativeCorners.relative = true;
  OpWriter fourPoint;
  // Int(4).U8(3) shows numbers 4 to 7. The settings flags 16 give version 312 with test play off.
  // Op(kMove).U8(1) picks the second picture in list order.
  fourPoint.Show(3, "pic/a.png", {.x = 10, .y = 20})
      .Op(kMove4Point).U8(0).Args(corners)
      .Steps(5)
      .Op(kMove4Point).U8(0).Args(relativeCorners)
      .Op(kShow4Point).Int(4).U8(3).Name("pic/b.png").Args(corners)
      .Op(kSettings).Int(0).Int(0).Int(50).Int(25).U8(0).U8(16).Int(1000000).Int(0).Int(100)
      .Op(kShow4Point).Int(4).U8(0).Name("pic/b.png").Args(relativeCorners)
      .Op(kMove).U8(1).Args({.x = 50, .y = 50, .duration = 4})
      .Op(kReadProperties).Int(-1).Steps(8);
  WriteSeed(dir, "four-point", fourPoint.Bytes());

  OpWriter text;
  // Int(100000).U8(2) covers numbers 100000 to 100002. The erases pick list indices 1 and 2, taken
  // modulo the list size.
  text.Op(kShowText).Int(100000).U8(2).Name("\\c[2]text").Args({.x = 100, .y = 50})
      .Op(kShowText).Int(100000).U8(0).Name("").Args({.x = 10, .relative = true})
      .Op(kMove).U8(0).Args({.pattern = 99, .duration = 3})
      .Op(kErase).U8(1).Int(10).Int(0).Int(0)
      .Op(kErase).U8(2).Int(0).Int(3).Int(0x1000000)
      .Steps(8).Steps(8).Op(kReadProperties).Int(10);
  WriteSeed(dir, "text", text.Bytes());

  OpWriter captures;
  // Shows at -100000, -5 and 7, then erases the first picture in list order.
  captures.Show(-100000, "<SCREENSHOT>", plain)
      .Show(-5, "<MAP_SCREENSHOT>", plain)
      .Show(7, "<CUT/X1-9/Y0-5>pic/a.png", {.divisionsX = 2})
      .Op(kErase).U8(0).Int(0).Int(0).Int(0)
      .Steps(2);
  WriteSeed(dir, "captures", captures.Bytes());

  // Every effect kind on a small range, then the range copies and moves,
  // the masks and the frame steps that run the effects.
  OpWriter effects;
  // Pictures at 1, 3 and 4. Span 4 below makes the effect ranges cover numbers 1 to 5.
  effects.Show(1, "pic/a.png", {.divisionsX = 2}).Show(3, "win.png", plain, true).Show(4, "<SQUARE>", plain);
  // Kinds 0 to 27 are written as bytes 9 to 36, each with the same four arguments.
  for (int32_t kind = 0; kind <= 27; ++kind) effects.Range(1, 4, kind, 150, -150, 3, 20);
  // Code 15 is written as index 0 and covers numbers 5 to 8. The range starting at INT32_MIN
  // covers INT32_MIN to INT32_MIN + 7.
  effects.Range(1, 4, 23, 20, 0, 0, 0).Range(1, 4, 26, -5, 300, 40, 300).Range(1, 4, 21, INT32_MIN, 0, 0, 0)
      .Steps(8)
      .Range(5, 3, 15, 1, 0, 0, 0)
      .Range(2, 2, 16, 3, 0, 0, 0)
      .Range(1, 7, 1001, 0, 0, 0, 0)
      .Steps(4)
      .Range(1, 7, 27, 0, 0, 0, 0)
      .Range(INT32_MIN, 7, 1002, 0, 0, 0, 0)
      .Op(kPictureText).Int(1).Op(kPictureText).Int(9);
  WriteSeed(dir, "effects", effects.Bytes());

  // Extreme values for every kind.
  OpWriter extremes;
  extremes.Show(1, "pic/b.png", plain);
  for (int32_t kind = 0; kind <= 27; ++kind) {
    // Span 0 limits each pass to number 1, with every argument at an int32 limit in both sign
    // patterns.
    extremes.Range(1, 0, kind, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX)
        .Range(1, 0, kind, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN);
  }
  // Eight updates at the largest frame step the reader allows.
  extremes.Steps(8, 60);
  WriteSeed(dir, "effect-extremes", extremes.Bytes());

  // A copy over every number, filtered pictures renewed and reloaded in the
  // software drawing mode, and watched delayed shows.
  OpWriter upkeep;
  // "<screenshot>" is not in the name table, so it is written raw. The copy from INT32_MIN to
  // INT32_MAX, with source 1 and the copy choice, is the input's only walk, since no other range
  // walk comes before it.
  upkeep.Show(1, "pic/a.png", {.divisionsX = 2})
      .Show(2, "<SCREENSHOT>", plain)
      .Range(1, 1, 24, 0, 0, 0, 0)
      .Op(kSoftMode).U8(1)
      .Show(5, "win.png", {.divisionsX = 50, .divisionsY = 20}, true)
      .Range(5, 0, 22, 90, 0, 0, 0)
      .Op(kReloadFile).Name("<screenshot>")
      .Op(kReloadGraphics).U8(0)
      .Op(kReloadGraphics).U8(1)
      .Op(kSettings).Int(0).Int(0).Int(0).Int(0).U8(0).U8(3).Int(0).Int(0).Int(100)
      .Op(kWatch).Int(3).U8(1)
      .Show(3, "pic/b.png", {.delay = 2})
      .Op(kSoftMode).U8(0)
      .Op(kCopyAnyRange).Int(INT32_MIN).Int(INT32_MAX).Int(1).U8(0)
      .Steps(4);
  WriteSeed(dir, "upkeep", upkeep.Bytes());
}
