// A byte stream decoded into a sequence of kit drawing calls with arbitrary
// arguments on a small back buffer, render targets and sub-images. Each
// input starts from the same images (made with the game builder's image
// generator) and ends by drawing every live image onto the back buffer, so
// whatever an operation wrote is read back once.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "builder/seed_corpus_writer.h"
#include "fuzz_entry.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"

namespace {

// Caps the operations per input at 256, however long the input is.
constexpr int kMaxOps = 256;

// Operation codes: one byte each, followed by its arguments.
enum Op : uint8_t {
  // Each code is its enum position, 0 to 25. kOpCount is 26 and only counts the codes.
  kSetTarget, kClear, kBlend, kTint, kSampling, kDraw, kRegion, kStretched, kStretchedF,
  kRotatedF, kRotatedAtFast, kRotatedAt, kQuad, kTiled, kTransition, kRect, kLine, kEllipse,
  kTriangle, kSubImage, kRenderTarget, kDelete, kCopyScreen, kFilter, kMask, kSoft, kOpCount
};

// Hands out the input's bytes in order. Past the end every byte reads as 0, so an operation cut
// short still gets all of its arguments.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  // At the end it returns 0 without moving, which keeps Done true.
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int Int16() {
    const int lo = Byte(), hi = Byte();
    // Little-endian and signed: the bytes 0xFE 0xFF make 0xFFFE, which is -2.
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
  }
  // An int argument: mostly 16-bit values, the extremes standing for the
  // ends of the int range that callers pass unclamped.
  int Int() {
    // 32767 and -32768 become INT_MAX and INT_MIN, and 32766 and -32767 become plus and minus two
    // billion. Every other value passes as it is, so 100 stays 100.
    const int v = Int16();
    if (v == 32767) return std::numeric_limits<int>::max();
    if (v == -32768) return std::numeric_limits<int>::min();
    if (v == 32766) return 2000000000;
    if (v == -32767) return -2000000000;
    return v;
  }
  // A coordinate-like float: quarters of a pixel, with the extremes standing
  // for the values callers must survive (NaN, infinity, very large).
  double Float() {
    // -32768 becomes NaN, 32767 infinity and -32767 1e30. Any other value counts quarters, so raw
    // 10 gives 2.5 and raw -4 gives -1.
    const int v = Int16();
    if (v == -32768) return std::numeric_limits<double>::quiet_NaN();
    if (v == 32767) return std::numeric_limits<double>::infinity();
    if (v == -32767) return 1e30;
    return v / 4.0;
  }
  // A handle: one of the input's images, -1, -2 or a stray number.
  int Handle(const std::vector<int>& live) {
    const uint8_t b = Byte();
    // A byte below 0xF0 picks from the live list by remainder: with 7 images, byte 9 picks
    // live[2].
    if (b < 0xF0 && !live.empty()) return live[b % live.size()];
    if (b == 0xF0) return -1;
    if (b == 0xF1) return kKitBackBufferTarget;
    // Bytes from 0xF2 on, and bytes below 0xF0 when live is empty, give b times 7919, so 0xF2
    // gives 1916398.
    return b * 7919;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Every input draws on a 64 by 48 back buffer.
void ResetKit() { ResetKitDrawing(64, 48); }

void RunOp(Reader& in, std::vector<int>& images, std::vector<int>& masks, std::vector<int>& softs) {
  // Taking the byte modulo 26 lets every byte name an operation: 26 is kSetTarget again, and 255
  // leaves 255 - 9 * 26 = 21, which is kDelete.
  const uint8_t op = in.Byte() % kOpCount;
  switch (op) {
    case kSetTarget: KitSetDrawTarget(in.Handle(images)); break;
    case kClear: KitClearDrawTarget(); break;
    // The mode byte goes into a local first because C++ leaves the order of a call's argument
    // evaluation unspecified. Two reads inside one call could take the bytes in either order. m %
    // 13 - 1 spans -1 to 11.
    case kBlend: { const int m = in.Byte(); KitSetBlendMode(m % 13 - 1, in.Int()); break; }
    case kTint: { const int r = in.Int(), g = in.Int(); KitSetDrawTint(r, g, in.Int()); break; }
    case kSampling: KitSetSamplingMode(in.Byte() % 4 - 1); break;
    case kDraw: {
      // Arguments are read into locals in a fixed order, as in every case here, so that each input
      // always takes its bytes the same way.
      const int x = in.Int(), y = in.Int(), h = in.Handle(images);
      KitDrawImage(x, y, h, in.Byte() & 1);
      break;
    }
    case kRegion: {
      const int dx = in.Int(), dy = in.Int(), sx = in.Int(), sy = in.Int(), w = in.Int(),
                h = in.Int(), img = in.Handle(images), flags = in.Byte();
      // The flag byte's bits 0, 1 and 2 become the three booleans; bits above them are ignored.
      KitDrawImageRegion(dx, dy, sx, sy, w, h, img, flags & 1, (flags >> 1) & 1, (flags >> 2) & 1);
      break;
    }
    case kStretched: {
      const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int(), h = in.Handle(images);
      KitDrawImageStretched(x1, y1, x2, y2, h, in.Byte() & 1);
      break;
    }
    case kStretchedF: {
      const double x1 = in.Float(), y1 = in.Float(), x2 = in.Float(), y2 = in.Float();
      const int h = in.Handle(images);
      KitDrawImageStretchedF(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                             static_cast<float>(y2), h, in.Byte() & 1);
      break;
    }
    case kRotatedF: {
      // Scale is raw / 64 and angle is raw / 256, so raw 64 gives scale 1.0 and raw 256 gives
      // angle 1.0. NaN and infinity pass through.
      const double x = in.Float(), y = in.Float(), scale = in.Float() / 16, angle = in.Float() / 64;
      const int h = in.Handle(images), flags = in.Byte();
      KitDrawImageRotatedF(static_cast<float>(x), static_cast<float>(y), scale, angle, h, flags & 1,
                           (flags >> 1) & 1, (flags >> 2) & 1);
      break;
    }
    case kRotatedAtFast:
    case kRotatedAt: {
      const double x = in.Float(), y = in.Float(), cx = in.Float(), cy = in.Float();
      const double sx = in.Float() / 16, sy = in.Float() / 16, angle = in.Float() / 64;
      const int h = in.Handle(images), flags = in.Byte();
      if (op == kRotatedAtFast) {
        // The fast form takes int coordinates. Casting NaN, infinity or an out-of-range double to
        // int is undefined, so non-finite values become 0 and fmod keeps the rest within 40000
        // pixels of zero before the cast.
        KitDrawImageRotatedAtFast(static_cast<int>(std::isfinite(x) ? std::fmod(x, 40000.0) : 0),
                                  static_cast<int>(std::isfinite(y) ? std::fmod(y, 40000.0) : 0),
                                  static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(sx),
                                  static_cast<float>(sy), static_cast<float>(angle), h, flags & 1,
                                  (flags >> 1) & 1, (flags >> 2) & 1);
      } else {
        KitDrawImageRotatedAt(static_cast<float>(x), static_cast<float>(y), static_cast<float>(cx),
                              static_cast<float>(cy), sx, sy, angle, h, flags & 1, (flags >> 1) & 1,
                              (flags >> 2) & 1);
      }
      break;
    }
    case kQuad: {
      float c[8];
      // The eight floats are read in order as four corner points, x before y.
      for (float& v : c) v = static_cast<float>(in.Float());
      const int h = in.Handle(images);
      KitDrawImageQuadF(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], h, in.Byte() & 1);
      break;
    }
    case kTiled: {
      const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int(), ox = in.Int(),
                oy = in.Int();
      const double scale = in.Float() / 16, angle = in.Float() / 64;
      const int h = in.Handle(images);
      KitDrawImageTiled(x1, y1, x2, y2, ox, oy, scale, angle, h, in.Byte() & 1);
      break;
    }
    case kTransition: {
      const int x = in.Int(), y = in.Int(), img = in.Handle(images), rule = in.Handle(images);
      const int border = in.Int(), soft = in.Int();
      KitDrawBlendTransition(x, y, img, in.Byte() & 1, rule, border, soft);
      break;
    }
    case kRect: {
      const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int(), c = in.Int();
      // The unsigned multiply wraps, spreading small inputs over all 32 bits of the colour: 1
      // gives 2654435761.
      KitDrawRectangle(x1, y1, x2, y2, static_cast<unsigned>(c) * 2654435761u, in.Byte() & 1);
      break;
    }
    case kLine: {
      const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int(), c = in.Int();
      // The last byte gives -2 to 37, which includes negative and zero values.
      KitDrawLineSegment(x1, y1, x2, y2, static_cast<unsigned>(c) * 2654435761u, in.Byte() % 40 - 2);
      break;
    }
    case kEllipse: {
      const int cx = in.Int(), cy = in.Int(), rx = in.Int(), ry = in.Int(), c = in.Int();
      const int fill = in.Byte();
      // Bit 0 of the byte is one flag, and the remaining bits pass on as a number from 0 to 127.
      KitDrawEllipse(cx, cy, rx, ry, static_cast<unsigned>(c) * 2654435761u, fill & 1, fill >> 1);
      break;
    }
    case kTriangle: {
      int v[6];
      for (int& k : v) k = in.Int();
      const int c = in.Int();
      KitDrawTriangleShape(v[0], v[1], v[2], v[3], v[4], v[5], static_cast<unsigned>(c) * 2654435761u,
                           in.Byte() & 1);
      break;
    }
    case kSubImage: {
      const int x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
      const int sub = KitCreateSubImage(x, y, w, h, in.Handle(images));
      // Only a non-negative handle is kept, and a kept handle can then be picked by any later
      // operation.
      if (sub >= 0) images.push_back(sub);
      break;
    }
    case kRenderTarget: {
      // Sizes stay small so an input cannot make the run slow.
      const int w = in.Byte() % 80 - 4, h = in.Byte() % 80 - 4;
      const int t = KitCreateRenderTarget(w, h, in.Byte() & 1);
      if (t >= 0) images.push_back(t);
      break;
    }
    // The deleted handle stays in images, so later operations and the final read-back are still
    // handed it.
    case kDelete: KitDeleteHandle(in.Handle(images)); break;
    case kCopyScreen: {
      const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();
      KitCopyScreenToImage(x1, y1, x2, y2, in.Handle(images));
      break;
    }
    case kFilter: {
      const int img = in.Handle(images), kind = in.Byte() % 9;
      int p[5];
      for (int& v : p) v = in.Int();
      KitFilterImage(img, kind, p[0], p[1], p[2], p[3], p[4]);
      break;
    }
    case kMask: {
      // One byte picks among six mask operations; only the fill, enable and draw choices read
      // further bytes.
      const int which = in.Byte() % 6;
      if (which == 0) KitCreateMaskBuffer();
      if (which == 1) KitDeleteMaskBuffer();
      if (which == 2) KitFillMaskBuffer(in.Byte() % 3);
      if (which == 3) KitEnableMaskBuffer(in.Byte() & 1);
      if (which == 4) {
        const int x = in.Int(), y = in.Int();
        // Nothing here adds to masks, so this picks the one starting mask.
        const int m = masks.empty() ? -1 : masks[in.Byte() % masks.size()];
        KitDrawMaskImage(x, y, m, in.Byte() % 3);
      }
      if (which == 5) KitDeleteAllMasks();
      break;
    }
    case kSoft: {
      const int which = in.Byte() % 3;
      if (which == 0) {
        // Sizes run from -4 to 75, as for render targets.
        const int s = KitCreateSoftImage(in.Byte() % 80 - 4, in.Byte() % 80 - 4);
        if (s >= 0) softs.push_back(s);
      } else {
        // -1 when no soft image was made yet, so copies and conversions also get a missing handle.
        const int s = softs.empty() ? -1 : softs[in.Byte() % softs.size()];
        if (which == 1) {
          const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();
          KitCopyScreenToSoftImage(x1, y1, x2, y2, s, in.Int(), in.Int());
        } else {
          // A soft image reaches the drawing calls only through this conversion, and the new
          // handle joins images.
          const int img = KitCreateImageFromSoftImage(s);
          if (img >= 0) images.push_back(img);
        }
      }
      break;
    }
    default: break;
  }
}

// Appends little-endian 16-bit values to a seed.
struct SeedWriter {
  // Builds seeds in the layout that Reader reads back.
  std::vector<uint8_t> bytes;
  SeedWriter& Op(Op op) { bytes.push_back(op); return *this; }
  SeedWriter& B(int v) { bytes.push_back(static_cast<uint8_t>(v)); return *this; }
  // Writes the low byte first, matching Int16: I(-2) writes 0xFE 0xFF, which reads back as -2.
  SeedWriter& I(int v) {
    bytes.push_back(static_cast<uint8_t>(v & 255));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 255));
    return *this;
  }
  // Rounds to quarter pixels: F(2.5) writes raw 10. F(1.5 * 16) writes 96, which kRotatedF's
  // division turns into scale 1.5.
  SeedWriter& F(double v) { return I(static_cast<int>(std::lround(v * 4))); }
};

// Found by fuzzing: a screen copy into a soft image whose offsets lie
// farther from the screen's corner than an int reaches.
constexpr uint8_t kFarSoftImageOffsets[] = {
    0x0C, 0x08, 0x00, 0x0C, 0x00, 0x01, 0x01, 0x08, 0x00, 0x96, 0x00, 0x00,
    0x00, 0xB8, 0xB8, 0xB8, 0xB8, 0xB8, 0xB8, 0xB8, 0xB8, 0xB8, 0xB8, 0xB8,
    0xB8, 0xB8, 0xF5, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x18, 0xB8, 0xB8, 0xB8,
    0x00, 0x08, 0x15, 0x03, 0x07, 0x0A, 0x00, 0xF0, 0x20, 0x4E, 0x01, 0x19,
    0x19, 0x21, 0x19, 0x19, 0x19, 0x22, 0x10, 0x00, 0x80, 0x00, 0x80, 0xFF,
    0x7F, 0x3B, 0xFE, 0x7F, 0x09, 0x00, 0x01, 0x10, 0x00, 0xEA, 0x03, 0x00,
    0xFF, 0x7F, 0x28, 0x1E, 0x1E, 0x1E, 0x00, 0x09, 0x00, 0x00, 0x11, 0x00,
    0x80, 0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x7F, 0xFC, 0x7F, 0x03,
    0x00, 0x04, 0x12, 0x00, 0x80, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00, 0x88,
    0xFF, 0xFB, 0xFC, 0x70, 0x00, 0x64, 0x00, 0x14, 0x00, 0x50, 0xA3, 0x01,
    0x01, 0x04, 0x02, 0x00, 0x40, 0x00, 0x03, 0x00, 0x02, 0x00, 0x60, 0x00,
    0x4D, 0x00, 0x00, 0x01,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The kit is reset before the starting images are made.
  ResetKit();
  // The starting images, in handle order: 0 an opaque tile sheet, 1 an alpha
  // picture, 2 a grey rule ramp, 3 an alpha render target, 4 an opaque one,
  // 5 a sub-image of the sheet.
  std::vector<int> images = {
      LoadGeneratedImage(MakeNumberedTiles(8, 8, 3, 2)),
      LoadGeneratedImage(MakeAlphaRamp(12, 10, ColourRgba{200, 80, 40, 255})),
      LoadGeneratedImage(MakeHorizontalGradient(16, 8, ColourRgba{0, 0, 0, 255}, ColourRgba{255, 255, 255, 255})),
      KitCreateRenderTarget(24, 20, 1),
      KitCreateRenderTarget(20, 16, 0),
  };
  // Handle 5 is the 8 by 8 square that starts 8 pixels into the tile sheet.
  images.push_back(KitCreateSubImage(8, 0, 8, 8, images[0]));
  // The only mask an input can draw, because RunOp never adds masks.
  std::vector<int> masks = {LoadGeneratedMask(MakeCheckerImage(16, 12, 4, ColourRgba{0, 0, 0, 255},
                                                               ColourRgba{255, 255, 255, 255}))};
  std::vector<int> softs;
  Reader in(data, size);
  // Stops after 256 operations or when the bytes run out, whichever comes first.
  for (int n = 0; n < kMaxOps && !in.Done(); ++n) RunOp(in, images, masks, softs);
  // Read back what every surviving image holds.
  KitSetDrawTarget(kKitBackBufferTarget);
  // Blend mode 1 at full strength. A seed's kBlend byte 2 picks the same mode, since RunOp
  // subtracts 1.
  KitSetBlendMode(1, 255);
  for (size_t i = 0; i < images.size(); ++i) {
    // Four images to a row, 16 pixels apart across and 12 down, so image 5 lands at (16, 12).
    KitDrawImage(static_cast<int>(i % 4) * 16, static_cast<int>(i / 4) * 12, images[i], 1);
  }
  return 0;
}

// Handle bytes follow Reader::Handle. In seeds[6], byte 3 picks the alpha render target. After the
// sub-image is pushed there are seven images, so byte 6 picks the sub-image. 0xF1 is the back
// buffer.
void VeskWriteSeedCorpus(const std::string& dir) {
  // Seeds follow the renderer's golden scenes at a small size; handles are
  // indices into the starting images above.
  std::vector<SeedWriter> seeds(9);
  // Tiles and chips with a tint.
  seeds[0].Op(kBlend).B(1).I(255).Op(kDraw).I(0).I(0).B(0).B(1).Op(kDraw).I(8).I(0).B(0).B(1)
      .Op(kTint).I(255).I(160).I(120).Op(kRegion).I(16).I(8).I(8).I(0).I(8).I(8).B(0).B(1)
      .Op(kDraw).I(30).I(10).B(1).B(1).Op(kTint).I(-5).I(300).I(255).Op(kDraw).I(40).I(20).B(5).B(1);
  // Pictures turned, both samplings.
  seeds[1].Op(kBlend).B(2).I(200).Op(kRotatedF).F(20).F(20).F(1.5 * 16).F(0.5 * 64).B(1).B(1)
      .Op(kSampling).B(2).Op(kRotatedAt).F(40).F(24).F(6).F(5).F(2 * 16).F(1 * 16).F(-1 * 64).B(1).B(7)
      .Op(kRotatedAtFast).F(50).F(30).F(0).F(0).F(16).F(16).F(3.1 * 64).B(0).B(1);
  // Four-point and tiled draws, nearest and bilinear.
  seeds[2].Op(kQuad).F(2).F(3).F(30).F(1).F(28).F(25).F(5).F(20).B(1).B(1).Op(kSampling).B(2)
      .Op(kQuad).F(32).F(3).F(60).F(8).F(56).F(40).F(36).F(30).B(0).B(1)
      .Op(kTiled).I(0).I(30).I(64).I(48).I(3).I(2).F(1.5 * 16).F(0.3 * 64).B(0).B(1);
  // Every blend mode over a gradient strip.
  seeds[3].Op(kDraw).I(0).I(0).B(2).B(0).Op(kDraw).I(16).I(0).B(2).B(0);
  // The byte written is the mode plus 1, undoing RunOp's subtraction: m = 5 writes 11 for mode 10
  // and draws at x = 45.
  for (int m = 0; m < 7; ++m) {
    const int modes[7] = {0, 1, 2, 3, 4, 10, 11};
    seeds[3].Op(kBlend).B(modes[m] + 1).I(170).Op(kDraw).I(m * 9).I(4).B(1).B(1);
  }
  // A mask scene.
  seeds[4].Op(kMask).B(0).Op(kMask).B(4).I(4).I(4).B(0).B(0).Op(kMask).B(3).B(1)
      .Op(kRect).I(0).I(0).I(64).I(48).I(1234).B(1).Op(kDraw).I(10).I(10).B(1).B(1)
      .Op(kMask).B(2).B(1).Op(kDraw).I(20).I(20).B(1).B(1);
  // A half-done rule transition, then a plain fade.
  seeds[5].Op(kBlend).B(2).I(255).Op(kTransition).I(0).I(0).B(0).B(2).I(128).I(64).B(1)
      .Op(kTransition).I(20).I(10).B(1).B(0xF0).I(100).I(32).B(1);
  // Shapes, render targets and sub-images.
  seeds[6].Op(kRect).I(2).I(2).I(20).I(12).I(777).B(0).Op(kLine).I(0).I(47).I(63).I(0).I(999).B(3)
      .Op(kEllipse).I(32).I(24).I(20).I(10).I(555).B(5).Op(kTriangle).I(5).I(40).I(30).I(20).I(60).I(45).I(321).B(1)
      .Op(kSetTarget).B(3).Op(kBlend).B(1).I(255).Op(kDraw).I(2).I(2).B(1).B(1)
      .Op(kSubImage).I(4).I(4).I(10).I(10).B(3).Op(kSetTarget).B(6).Op(kClear)
      .Op(kSetTarget).B(0xF1).Op(kCopyScreen).I(0).I(0).I(30).I(30).B(4).Op(kDelete).B(0);
  // Filters, soft images and far-out coordinates.
  seeds[7].Op(kFilter).B(1).B(1).I(8).I(150).I(0).I(0).I(0).Op(kFilter).B(0).B(5).I(0).I(120).I(-50).I(20).I(0)
      .Op(kFilter).B(3).B(7).I(10).I(240).I(150).I(0).I(255).Op(kSoft).B(0).B(40).B(30)
      .Op(kSoft).B(1).B(0).I(-20000).I(-5).I(20000).I(30).I(3).I(3).Op(kSoft).B(2).B(0)
      .Op(kStretched).I(-20000).I(-20000).I(20000).I(20000).B(1).B(1).Op(kStretchedF).I(-32768).I(0).I(10).I(10).B(1).B(0);
  // Arguments at both ends of the int range (16-bit 32767 and -32768 stand
  // for INT_MAX and INT_MIN): outlines, lines, ellipses, triangles, regions,
  // tiles, copies, sub-images and levels.
  constexpr int kMax = 32767, kMin = -32768;
  // I(kMax) writes 0xFF 0x7F, which Int turns into INT_MAX. kMax - 1 is 32766, which becomes
  // 2000000000.
  seeds[8].Op(kRect).I(kMin).I(kMin).I(kMax).I(kMax).I(5).B(0).Op(kLine).I(kMin).I(kMin).I(kMax).I(kMax - 1).I(9).B(1)
      .Op(kLine).I(kMin).I(3).I(kMax).I(40).I(9).B(0).Op(kEllipse).I(kMin).I(20).I(kMax).I(kMax).I(3).B(4)
      .Op(kTriangle).I(kMin).I(kMin).I(kMax).I(0).I(0).I(kMax).I(11).B(1)
      .Op(kRegion).I(kMax).I(kMin).I(kMin).I(kMax).I(kMax).I(kMax).B(0).B(7).Op(kDraw).I(kMin).I(kMax).B(1).B(1)
      .Op(kTiled).I(kMin).I(kMin).I(kMax).I(kMax).I(kMin).I(kMax).F(16).F(0).B(0).B(1)
      .Op(kCopyScreen).I(kMin).I(kMin).I(kMax).I(kMax).B(3).Op(kSubImage).I(kMax).I(kMax).I(kMax).I(kMax).B(0)
      .Op(kFilter).B(0).B(7).I(kMin).I(kMax).I(100).I(kMin).I(kMax);
  // Written as scene0 to scene8.
  for (size_t i = 0; i < seeds.size(); ++i) WriteSeed(dir, "scene" + std::to_string(i), seeds[i].bytes);
  // The found input is written byte for byte as its own seed.
  WriteSeed(dir, "found-far-soft-image-offsets",
            std::vector<uint8_t>(std::begin(kFarSoftImageOffsets), std::end(kFarSoftImageOffsets)));
}
