/*
 * Draws demo pixel art into RGBA images: character sheets of 6 by 4 cells, portrait faces, item
 * icons, window pieces, a sky and a looping cave picture. All figure drawing goes through Cell,
 * which clips to a rectangle of the sheet and can mirror it. Small colour helpers clamp every
 * channel to 0..255. Each figure is painted back to front from rectangles, corner-cut blobs and
 * ellipses. Figures, icons and the arrow end with an ink ring around their opaque pixels. The
 * frame-based pictures take all motion from the frame index, so a loop's last frame leads into its
 * first.
 */
#include "builder/demo_art.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Fully transparent: the ground of every sheet, and what Cell::Get returns outside the cell.
constexpr ColourRgba kClear{0, 0, 0, 0};
constexpr ColourRgba kInk{28, 20, 30, 255};
constexpr ColourRgba kWhite{255, 255, 255, 255};

ColourRgba Rgb(int r, int g, int b, int a = 255) {
  // Clamping keeps tints in range: Shade at 115 percent of a 240 channel gives 255 instead of
  // wrapping to a small byte.
  const auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  return {c(r), c(g), c(b), c(a)};
}

// Scales red, green and blue with integer division and keeps alpha, so 200 at 82 percent becomes
// 164.
ColourRgba Shade(ColourRgba c, int percent) {
  return Rgb(c.r * percent / 100, c.g * percent / 100, c.b * percent / 100, c.a);
}

// Moves each channel, alpha included, percentB of the way from a to b: 100 towards 200 at 35 gives
// 135.
ColourRgba Mix(ColourRgba a, ColourRgba b, int percentB) {
  const auto m = [&](int x, int y) { return x + (y - x) * percentB / 100; };
  return Rgb(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
}

// Drawing into one cell of a sheet: coordinates are the cell's own, and
// `mirror` flips them left to right.
struct Cell {
  // The image drawn into; Cell never allocates or frees it.
  ImageRgba* image;
  // Offsets from cell coordinates to image coordinates: cell x maps to left + x, or to left +
  // width - 1 - x when mirrored.
  int left;
  int top;
  int width;
  int height;
  // Set by the draw functions from the View, so one left-facing drawing also serves for the right.
  bool mirror = false;

  // Clips to the cell rather than the image, so a shape spilling past its edge never paints the
  // neighbouring cell.
  void Put(int x, int y, ColourRgba c) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    SetPixel(*image, left + (mirror ? width - 1 - x : x), top + y, c);
  }
  // Uses the same clipping and mirroring as Put, so Outline reads back exactly what was drawn.
  ColourRgba Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kClear;
    return PixelAt(*image, left + (mirror ? width - 1 - x : x), top + y);
  }
  // A zero or negative width or height draws nothing.
  void Rect(int x0, int y0, int w, int h, ColourRgba c) const {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) Put(x, y, c);
    }
  }
  // A rectangle with its four corners cut: a rounded blob.
  void Round(int x0, int y0, int w, int h, ColourRgba c) const {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        // Only the four corner pixels are skipped, so a 3 by 3 blob becomes a plus sign.
        const bool cornerX = x == x0 || x == x0 + w - 1;
        const bool cornerY = y == y0 || y == y0 + h - 1;
        if (!(cornerX && cornerY)) Put(x, y, c);
      }
    }
  }
  // Tests every pixel of the cell against (dx/rx)^2 + (dy/ry)^2 <= 1, multiplied out in integers.
  // With cx2 = 48, the centre falls between pixels 23 and 24, which both get dx = ±1.
  void Ellipse(int cx2, int cy2, int rx2, int ry2, ColourRgba c) const {
    // Centre and radii in half pixels, so even sizes centre exactly.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const long dx = 2 * x + 1 - cx2;
        const long dy = 2 * y + 1 - cy2;
        if (dx * dx * ry2 * ry2 + dy * dy * rx2 * rx2 <= static_cast<long>(rx2) * rx2 * ry2 * ry2) Put(x, y, c);
      }
    }
  }
  // A dark outline around every opaque pixel: the figure reads on any ground.
  void Outline(ColourRgba ink) const {
    // Solidity is captured before any ink is added, so new outline pixels never count as solid and
    // the ring stays one pixel wide.
    std::vector<bool> solid(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) solid[static_cast<size_t>(y * width + x)] = Get(x, y).a > 128;
    }
    const auto at = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < width && y < height && solid[static_cast<size_t>(y * width + x)];
    };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Only fully transparent pixels take ink. Translucent ones with alpha 1..128 are neither
        // solid nor painted over.
        if (at(x, y) || Get(x, y).a != 0) continue;
        // Only the four direct neighbours count, so the pixel diagonal to a rectangle's corner
        // stays clear.
        if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) Put(x, y, ink);
      }
    }
  }
};

// --- People -----------------------------------------------------------

enum class Hair { kShort, kLong, kSpiky, kBun };
enum class Hat { kNone, kHelmet, kStraw, kHood, kCap };
enum class Held { kNone, kSpear, kLantern, kPick, kStaff };

// The appearance of one person. A cape with zero alpha means no cape, and hatColour matters only
// when hat is set.
struct Look {
  ColourRgba skin{240, 196, 160, 255};
  ColourRgba hair{90, 60, 40, 255};
  Hair hairStyle = Hair::kShort;
  ColourRgba top{60, 110, 200, 255};
  ColourRgba bottom{70, 60, 60, 255};
  ColourRgba shoes{60, 40, 30, 255};
  Hat hat = Hat::kNone;
  ColourRgba hatColour{};
  Held held = Held::kNone;
  ColourRgba cape{0, 0, 0, 0};
  // Chooses legs 4, body 8 and head 13 in DrawPerson, instead of 6, 11 and 14.
  bool small = false;  // a child: shorter, with a bigger head for its size
  bool robe = false;   // a long coat down to the feet
};

// The facing of a sheet cell: 0 down, 1 left, 2 right, 3 up, and the four
// diagonals as a straight view leaning to one side.
struct View {
  // Only 0, 1 and 3 occur; the right-facing side view is 1 with mirror set.
  int straight;  // 0 down, 1 side, 3 up
  bool mirror;   // the side view looks right; down/up views lean right
  int lean;      // -1, 0, 1: the face turned that way
};

// Columns 0-2 show rows 0-3 as down, left, right (the left view mirrored) and up. Columns 3-5 give
// down then up, each turned -1 and 1. Any row past 3 takes the last case.
View ViewOf(int row, bool diagonal) {
  if (!diagonal) {
    switch (row) {
      case 0: return {0, false, 0};
      case 1: return {1, false, 0};
      case 2: return {1, true, 0};
      default: return {3, false, 0};
    }
  }
  switch (row) {
    case 0: return {0, false, -1};
    case 1: return {0, false, 1};
    case 2: return {3, false, -1};
    default: return {3, false, 1};
  }
}

// A person standing on the bottom of the cell, facing `view`, at walking
// step `step` (-1, 0 standing, 1).
void DrawPerson(const Cell& base, const Look& look, const View& view, int step) {
  // Builds upward from the feet. For an adult standing in a 32-pixel cell: feet 31, legTop 26,
  // bodyTop 15, headTop 3. A step lifts body and head one pixel, to 14 and 2, while the legs stay
  // put.
  Cell c = base;
  c.mirror = view.mirror;
  const int w = c.width;
  const int h = c.height;
  const int cx = w / 2;
  const int feet = h - 1;
  const int bob = step != 0 ? 1 : 0;
  const int legLength = look.small ? 4 : 6;
  const int bodyHeight = look.small ? 8 : 11;
  const int headSize = look.small ? 13 : 14;
  const int legTop = feet - legLength + 1;
  const int bodyTop = legTop - bodyHeight - bob;
  const int headTop = bodyTop - headSize + 2;
  const ColourRgba skinDark = Shade(look.skin, 82);
  const ColourRgba topDark = Shade(look.top, 75);
  const ColourRgba hairDark = Shade(look.hair, 75);
  const bool side = view.straight == 1;
  const bool back = view.straight == 3;

  // A cape hangs behind the body.
  if (look.cape.a != 0 && !back) c.Rect(cx - 6, bodyTop + 1, 12, bodyHeight + legLength - 2, Shade(look.cape, 80));

  // Legs and shoes; a step moves one foot forward and the other back.
  if (!look.robe) {
    // The side view spreads the legs 2 pixels apart along x. The front and back views instead
    // shorten one leg by a pixel: step -1 lifts the left leg, step 1 the right.
    if (side) {
      const int spread = step == 0 ? 0 : 2;
      c.Rect(cx - 2 - spread, legTop, 3, legLength, look.bottom);
      c.Rect(cx - 1 + spread, legTop, 3, legLength, Shade(look.bottom, 85));
      c.Rect(cx - 3 - spread, feet - 1, 4, 2, look.shoes);
      c.Rect(cx - 2 + spread, feet - 1, 4, 2, Shade(look.shoes, 85));
    } else {
      const int leftLift = step < 0 ? 1 : 0;
      const int rightLift = step > 0 ? 1 : 0;
      c.Rect(cx - 4, legTop, 3, legLength - leftLift, look.bottom);
      c.Rect(cx + 1, legTop, 3, legLength - rightLift, look.bottom);
      c.Rect(cx - 4, feet - 1 - leftLift, 3, 2, look.shoes);
      c.Rect(cx + 1, feet - 1 - rightLift, 3, 2, look.shoes);
    }
  }

  // The body, a belt, and the arms that swing with the step.
  const int bodyBottom = look.robe ? feet - 1 : legTop + 1;
  if (side) {
    c.Round(cx - 4, bodyTop, 9, bodyBottom - bodyTop + 1, look.top);
    c.Rect(cx + 2, bodyTop + 1, 2, bodyBottom - bodyTop - 1, topDark);
    // The single visible arm moves two pixels forward or back with the step, in the body's darker
    // shade with a skin hand at its end.
    const int swing = step * 2;
    c.Rect(cx - 1 + swing, bodyTop + 2, 3, bodyHeight - 4, topDark);
    c.Rect(cx - 1 + swing, bodyTop + bodyHeight - 2, 3, 2, look.skin);
    if (look.robe) c.Rect(cx - 4, feet - 1, 9, 2, look.shoes);
  } else {
    c.Round(cx - 6, bodyTop, 12, bodyBottom - bodyTop + 1, look.top);
    c.Rect(cx - 6, bodyTop + bodyHeight - 3, 12, 1, Shade(look.bottom, 70));
    if (!back) c.Rect(cx - 1, bodyTop + 1, 2, 3, Mix(look.top, kWhite, 35));
    // The arms swing opposite each other: step -1 lowers the left arm one pixel and raises the
    // right.
    const int leftSwing = step < 0 ? 1 : step > 0 ? -1 : 0;
    c.Rect(cx - 8, bodyTop + 1 + leftSwing, 2, bodyHeight - 4, topDark);
    c.Rect(cx + 6, bodyTop + 1 - leftSwing, 2, bodyHeight - 4, topDark);
    c.Rect(cx - 8, bodyTop + bodyHeight - 3 + leftSwing, 2, 2, look.skin);
    c.Rect(cx + 6, bodyTop + bodyHeight - 3 - leftSwing, 2, 2, look.skin);
    if (look.robe) c.Rect(cx - 6, feet - 1, 12, 2, Shade(look.top, 60));
  }
  // In the back view the cape goes on after body and arms and covers them; in the other views it
  // was drawn first, behind.
  if (look.cape.a != 0 && back) c.Rect(cx - 6, bodyTop + 1, 12, bodyHeight + legLength - 3, look.cape);

  // The head: skin, then hair over it by the view.
  const int hx = cx - headSize / 2;
  // The head's last row lands on bodyTop, over the body's top row, so head and body join with no
  // gap.
  c.Round(hx, headTop, headSize, headSize - 1, look.skin);
  c.Rect(hx + 1, headTop + headSize - 3, headSize - 2, 1, skinDark);
  // For an adult this is headTop + 9, in the lower half of the head, under the fringe drawn below.
  const int eyeY = headTop + headSize / 2 + 2;
  if (back) {
    c.Round(hx, headTop, headSize, headSize - 2, look.hair);
    c.Rect(hx + 3, headTop + 3, headSize - 6, 1, hairDark);
    if (look.hairStyle == Hair::kLong) c.Rect(hx + 1, headTop + headSize - 3, headSize - 2, 5, look.hair);
    if (look.hairStyle == Hair::kBun) c.Round(cx - 3, headTop - 3, 6, 5, hairDark);
  } else if (side) {
    // Profile looking left: the face on the left, hair at the back.
    c.Round(hx + headSize / 2 + 1, headTop, headSize / 2 - 1, headSize - 3, look.hair);
    c.Rect(hx, headTop, headSize, 4, look.hair);
    c.Rect(hx + 1, headTop + 4, 4, 1, look.hair);
    c.Rect(hx + 3, eyeY, 1, 2, kInk);
    c.Put(hx - 1, eyeY + 2, look.skin);
    c.Rect(hx + 1, eyeY + 4, 2, 1, Shade(look.skin, 60));
    c.Rect(hx + headSize / 2 - 1, eyeY, 2, 2, skinDark);  // the ear
    if (look.hairStyle == Hair::kLong) c.Rect(hx + headSize - 5, headTop + 4, 5, headSize + 2, look.hair);
    if (look.hairStyle == Hair::kBun) c.Round(hx + headSize - 3, headTop + 2, 5, 5, hairDark);
    if (look.hairStyle == Hair::kSpiky) {
      for (int i = 0; i < 4; ++i) c.Put(hx + 3 + i * 3, headTop - 1, look.hair);
    }
  } else {
    // Facing the viewer, maybe turned a little to one side.
    const int lean = view.lean;
    c.Rect(hx, headTop, headSize, 5, look.hair);
    c.Rect(hx, headTop + 4, 2, 5, look.hair);
    c.Rect(hx + headSize - 2, headTop + 4, 2, 5, look.hair);
    c.Rect(hx + 3 + lean, headTop + 4, 3, 1, look.hair);
    // The lean shifts the eyes, mouth and a fringe lock one pixel. With cx 16 the eyes sit at 13
    // and 18, or at 12 and 17 for lean -1.
    const int eyeL = cx - 3 + lean;
    const int eyeR = cx + 2 + lean;
    c.Rect(eyeL, eyeY, 1, 2, kInk);
    c.Rect(eyeR, eyeY, 1, 2, kInk);
    c.Put(eyeL - 1, eyeY + 2, Mix(look.skin, Rgb(255, 120, 120), 40));
    c.Put(eyeR + 1, eyeY + 2, Mix(look.skin, Rgb(255, 120, 120), 40));
    c.Rect(cx - 1 + lean, eyeY + 3, 2, 1, Shade(look.skin, 60));
    if (look.hairStyle == Hair::kLong) {
      c.Rect(hx - 1, headTop + 3, 2, headSize + 2, look.hair);
      c.Rect(hx + headSize - 1, headTop + 3, 2, headSize + 2, look.hair);
    }
    if (look.hairStyle == Hair::kBun) c.Round(cx - 3, headTop - 3, 6, 5, hairDark);
    if (look.hairStyle == Hair::kSpiky) {
      for (int i = 0; i < 5; ++i) c.Put(hx + 1 + i * 3, headTop - 1, look.hair);
    }
  }

  // Headwear over the hair.
  switch (look.hat) {
    case Hat::kNone: break;
    case Hat::kHelmet:
      c.Round(hx - 1, headTop - 1, headSize + 2, 6, look.hatColour);
      c.Rect(hx - 1, headTop + 4, headSize + 2, 1, Shade(look.hatColour, 70));
      c.Rect(cx - 1, headTop - 3, 2, 3, Rgb(200, 40, 40));
      break;
    case Hat::kStraw:
      c.Rect(hx - 3, headTop + 3, headSize + 6, 2, look.hatColour);
      c.Round(hx + 2, headTop - 2, headSize - 4, 6, look.hatColour);
      c.Rect(hx + 2, headTop + 2, headSize - 4, 1, Rgb(170, 50, 40));
      break;
    case Hat::kHood:
      c.Round(hx - 1, headTop - 2, headSize + 2, 7, look.hatColour);
      // Facing the viewer, the hood hangs two side flaps and leaves the face open. From the side
      // or the back it fills a block, as tall as the head in the back view.
      if (!back && !side) {
        c.Rect(hx - 1, headTop + 4, 2, 8, look.hatColour);
        c.Rect(hx + headSize - 1, headTop + 4, 2, 8, look.hatColour);
      } else {
        c.Rect(hx - 1, headTop, headSize + 2, back ? headSize - 2 : 6, look.hatColour);
      }
      c.Put(cx, headTop - 4, look.hatColour);
      c.Rect(cx - 1, headTop - 3, 3, 1, look.hatColour);
      break;
    case Hat::kCap:
      c.Round(hx, headTop - 1, headSize, 5, look.hatColour);
      if (!back) c.Rect(side ? hx - 3 : hx + 2, headTop + 3, side ? 5 : headSize - 4, 1, Shade(look.hatColour, 70));
      break;
  }

  // What the person carries, in the hand at the front.
  const int handX = side ? cx - 1 : cx + 6;
  const int handY = bodyTop + bodyHeight - 3;
  switch (look.held) {
    case Held::kNone: break;
    case Held::kSpear:
      // Spear and staff reach above the head. With headTop 3 the spearhead starts at row -6, and
      // Put clips the rows above the cell.
      c.Rect(side ? cx - 4 : cx + 8, headTop - 6, 1, feet - headTop + 5, Rgb(120, 80, 40));
      c.Rect(side ? cx - 5 : cx + 7, headTop - 9, 3, 3, Rgb(210, 215, 225));
      break;
    case Held::kLantern:
      c.Rect(handX, handY + 2, 1, 2, kInk);
      c.Round(handX - 2, handY + 4, 5, 5, Rgb(255, 210, 90));
      c.Put(handX, handY + 6, Rgb(255, 250, 220));
      break;
    case Held::kPick:
      c.Rect(handX, handY - 6, 1, 9, Rgb(120, 80, 40));
      c.Rect(handX - 3, handY - 7, 7, 2, Rgb(170, 175, 185));
      break;
    case Held::kStaff:
      c.Rect(side ? cx - 4 : cx + 8, headTop - 2, 1, feet - headTop + 1, Rgb(130, 90, 50));
      c.Round(side ? cx - 6 : cx + 6, headTop - 5, 5, 4, Rgb(120, 220, 255));
      break;
  }
  // Drawn last, so the ring also surrounds held items, hats and the cape.
  c.Outline(kInk);
}

// --- Animals and things ----------------------------------------------

// A ginger cat with a white chest and a striped tail, standing on the
// cell's bottom; on four legs that alternate with the step.
void DrawCat(const Cell& base, const View& view, int step) {
  // Mirroring comes from the view, as for people. The side view draws the cat facing left and
  // mirrors it for the right-facing row.
  Cell c = base;
  c.mirror = view.mirror;
  const ColourRgba fur{235, 150, 60, 255};
  const ColourRgba stripe = Shade(fur, 70);
  const ColourRgba belly{250, 240, 225, 255};
  const int cx = c.width / 2;
  const int feet = c.height - 1;
  // In the side view a step raises body, tail and head one pixel; only the legs stay on the
  // ground.
  if (view.straight == 1) {
    // Side view looking left: head on the left, tail up at the back.
    const int lift = step != 0 ? 1 : 0;
    c.Round(cx - 8, feet - 10 - lift, 17, 8, fur);
    for (int x = cx - 4; x < cx + 8; x += 3) c.Rect(x, feet - 10 - lift, 1, 3, stripe);
    c.Rect(cx - 6, feet - 4 - lift, 8, 2, belly);
    // Equal to step; the front and back legs of each side move opposite ways by that many pixels.
    const int a = step == 0 ? 0 : step;
    c.Rect(cx - 7 + a, feet - 3, 2, 4, fur);
    c.Rect(cx - 3 - a, feet - 3, 2, 4, stripe);
    c.Rect(cx + 3 + a, feet - 3, 2, 4, fur);
    c.Rect(cx + 6 - a, feet - 3, 2, 4, stripe);
    // The tail rises from the back end of the body, ringed by two stripe rows.
    c.Rect(cx + 8, feet - 16 - lift, 2, 8, fur);
    c.Rect(cx + 8, feet - 14 - lift, 2, 1, stripe);
    c.Rect(cx + 8, feet - 11 - lift, 2, 1, stripe);
    // The head is drawn after the body and overlaps its front end; the ears stand above it.
    c.Round(cx - 13, feet - 17 - lift, 10, 9, fur);
    c.Rect(cx - 13, feet - 20 - lift, 2, 3, fur);
    c.Rect(cx - 7, feet - 20 - lift, 2, 3, fur);
    c.Put(cx - 12, feet - 19 - lift, Rgb(255, 170, 170));
    c.Rect(cx - 11, feet - 14 - lift, 1, 2, Rgb(40, 120, 40));
    c.Put(cx - 14, feet - 12 - lift, Rgb(255, 140, 150));
    c.Rect(cx - 12, feet - 11 - lift, 3, 2, belly);
  } else {
    const bool back = view.straight == 3;
    const int lean = view.lean;
    // Body behind the head (down) or in front of it (up), legs, tail.
    const int leftLift = step < 0 ? 1 : 0;
    const int rightLift = step > 0 ? 1 : 0;
    // Legs go over the body's bottom rows, white in front and fur-coloured from behind. The lifted
    // leg starts one row higher.
    c.Round(cx - 6, feet - 12, 12, 12, fur);
    c.Rect(cx - 5, feet - 3 - leftLift, 3, 3, back ? fur : belly);
    c.Rect(cx + 2, feet - 3 - rightLift, 3, 3, back ? fur : belly);
    if (back) {
      // From behind, stripes run every third row across the back, and the tail stands up in front
      // of the body.
      for (int y = feet - 11; y < feet - 2; y += 3) c.Rect(cx - 4, y, 8, 1, stripe);
      c.Rect(cx - 1 + lean, feet - 22, 2, 12, fur);
      c.Rect(cx - 1 + lean, feet - 19, 2, 1, stripe);
      c.Rect(cx - 1 + lean, feet - 15, 2, 1, stripe);
    } else {
      c.Rect(cx + 6, feet - 6, 4, 2, fur);
      c.Rect(cx + 8, feet - 10, 2, 5, fur);
      c.Rect(cx - 3, feet - 9, 6, 5, belly);
    }
    // The head sits one row higher from behind, over the raised tail's base.
    const int headTop = back ? feet - 22 : feet - 21;
    c.Round(cx - 7 + lean, headTop, 14, 11, fur);
    c.Rect(cx - 7 + lean, headTop - 3, 3, 3, fur);
    c.Rect(cx + 4 + lean, headTop - 3, 3, 3, fur);
    if (!back) {
      c.Put(cx - 6 + lean, headTop - 2, Rgb(255, 170, 170));
      c.Put(cx + 5 + lean, headTop - 2, Rgb(255, 170, 170));
      c.Rect(cx - 4 + lean, headTop + 4, 2, 2, Rgb(40, 120, 40));
      c.Rect(cx + 2 + lean, headTop + 4, 2, 2, Rgb(40, 120, 40));
      c.Rect(cx - 2 + lean, headTop + 7, 4, 3, belly);
      c.Put(cx - 1 + lean, headTop + 7, Rgb(255, 140, 150));
      c.Put(cx + lean, headTop + 7, Rgb(255, 140, 150));
      c.Rect(cx - 6 + lean, headTop, 1, 2, stripe);
      c.Rect(cx - 1 + lean, headTop, 2, 2, stripe);
    } else {
      c.Rect(cx - 3 + lean, headTop + 1, 6, 1, stripe);
      c.Rect(cx - 2 + lean, headTop + 4, 4, 1, stripe);
    }
  }
  c.Outline(kInk);
}

// A wooden chest with iron bands, closed, or open with its gold showing
// (the up-facing row); emptied, it stands open with nothing inside.
void DrawChest(const Cell& c, int row, bool emptied = false) {
  // Gold comes from kDemoChestGold, so the open chest and its closed lock share one colour.
  const ColourRgba wood{165, 100, 45, 255};
  const ColourRgba band{110, 110, 125, 255};
  const ColourRgba gold = kDemoChestGold;
  const int cx = c.width / 2;
  const int feet = c.height - 1;
  // Rows 1 and 2 are side views, 16 pixels wide; the others are 22.
  const bool side = row == 1 || row == 2;
  const int half = side ? 8 : 11;
  c.Rect(cx - half, feet - 11, 2 * half, 12, wood);
  c.Rect(cx - half, feet - 1, 2 * half, 1, Shade(wood, 60));
  // Darker plank lines every 6 pixels, stopping short of the right edge.
  for (int x = cx - half + 4; x < cx + half - 2; x += 6) c.Rect(x, feet - 11, 1, 11, Shade(wood, 80));
  c.Rect(cx - half, feet - 7, 2 * half, 2, band);
  // Only row 3 shows the chest open; a closed chest gets a lid and, in front views, a lock.
  if (row == 3) {
    // Open: the lid stands up behind, the inside shows gold.
    c.Rect(cx - half, feet - 22, 2 * half, 10, Shade(wood, 85));
    c.Rect(cx - half, feet - 19, 2 * half, 2, band);
    c.Rect(cx - half + 2, feet - 12, 2 * half - 4, 4, Rgb(60, 35, 20));
    if (emptied) {
      // The bare floor of the box and its back wall in shadow.
      c.Rect(cx - half + 2, feet - 14, 2 * half - 4, 2, Rgb(40, 22, 12));
    } else {
      c.Round(cx - 6, feet - 14, 12, 4, gold);
      c.Put(cx - 3, feet - 14, kWhite);
      c.Put(cx + 2, feet - 13, kWhite);
    }
  } else {
    c.Round(cx - half, feet - 17, 2 * half, 7, Shade(wood, 115));
    c.Rect(cx - half, feet - 14, 2 * half, 2, band);
    // The lock shows only in row 0's front view, not on the back (row 3 never reaches here).
    if (!side) {
      c.Rect(cx - 2, feet - 11, 4, 5, gold);
      c.Put(cx, feet - 9, kInk);
    }
  }
  c.Outline(kInk);
}

// A signpost: a board on a post with lines of writing on its face; its
// back shows braces; from the side only the board's edge.
void DrawSign(const Cell& c, int row) {
  const ColourRgba wood{190, 140, 80, 255};
  const ColourRgba post{120, 80, 40, 255};
  const int cx = c.width / 2;
  const int feet = c.height - 1;
  // The post is drawn first; the board then covers its top.
  c.Rect(cx - 1, feet - 12, 3, 13, post);
  // Side rows show only a 4-pixel edge of the board, with a darker left column.
  if (row == 1 || row == 2) {
    c.Rect(cx - 2, feet - 26, 4, 15, wood);
    c.Rect(cx - 2, feet - 26, 1, 15, Shade(wood, 80));
  } else {
    c.Round(cx - 12, feet - 26, 24, 15, wood);
    c.Rect(cx - 12, feet - 13, 24, 1, Shade(wood, 70));
    if (row == 0) {
      for (int line = 0; line < 3; ++line) {
        const int y = feet - 23 + line * 4;
        for (int x = cx - 9; x < cx + 9 - (line == 2 ? 6 : 0); ++x) {
          // Five and seven share no factor, so exactly one pixel in every seven along a line is
          // skipped, like a word gap. The third line ends 6 pixels short.
          if ((x * 5 + line) % 7 != 0) c.Put(x, y, Rgb(70, 45, 25));
        }
      }
    } else {
      c.Rect(cx - 10, feet - 20, 20, 2, Shade(wood, 75));
    }
  }
  c.Outline(kInk);
}

// The save crystal: a tall cut gem over a soft halo; its three patterns
// glow dim, bright and brightest.
void DrawCrystal(const Cell& c, int pattern) {
  const int cx = c.width / 2;
  const int feet = c.height - 1;
  // The three patterns map to glow 1, 0 and 2, so the middle column is dimmest. Halo alpha is 50 +
  // 40·glow: 90, 50 or 130.
  const int glow = pattern == 1 ? 0 : pattern == 2 ? 2 : 1;
  const ColourRgba halo = Rgb(120, 200, 255, 50 + 40 * glow);
  // Arguments are in half pixels: the centre is at (cx, feet - 16), and the radii are 11 + glow by
  // 15 + glow pixels.
  c.Ellipse(2 * cx, 2 * (feet - 16), 22 + 2 * glow, 30 + 2 * glow, halo);
  // A translucent shadow ellipse 9 by 2 pixels, centred half a pixel above the bottom row.
  c.Ellipse(2 * cx, 2 * feet - 2, 18, 4, Rgb(20, 40, 80, 120));
  const int top = feet - 30;
  const int mid = feet - 18;
  const ColourRgba face = Rgb(70 + 30 * glow, 160 + 25 * glow, 240, 255);
  const ColourRgba light = Rgb(190 + 25 * glow, 240, 255, 255);
  const ColourRgba dark = Rgb(40, 90 + 20 * glow, 190, 255);
  for (int y = top; y <= feet - 3; ++y) {
    // The half width grows from 0 at top to 7 at mid, then shrinks back to 0 at feet - 3: a
    // diamond taller below than above.
    const int half = y < mid ? (y - top) * 7 / (mid - top) : (feet - 3 - y) * 7 / (feet - 3 - mid);
    // The left third of each row is light and the right third dark, which gives the gem a lit face
    // and a shaded face.
    for (int x = cx - half; x <= cx + half; ++x) c.Put(x, y, x < cx - half / 3 ? light : x > cx + half / 3 ? dark : face);
  }
  c.Rect(cx - 5, feet - 2, 11, 2, Rgb(110, 110, 125));
  c.Put(cx - 2, top + 5, kWhite);
  c.Put(cx - 3, top + 7, kWhite);
  if (glow == 2) {
    c.Put(cx + 6, top + 2, kWhite);
    c.Put(cx - 8, mid + 4, kWhite);
  }
}

// --- Sheets ---------------------------------------------------------------

struct Character {
  // The file name within the sheet folder; DemoCharacterNames and DemoCharacterSheet add the
  // "CharaChip/" prefix.
  const char* name;
  // Picks the drawing function in DemoCharacterSheet; look is read only for kPerson, and by LookOf
  // for faces.
  enum Kind { kPerson, kCat, kChest, kOpenChest, kSign, kCrystal } kind;
  Look look;
};

// Builds the list anew on each call; its order is the order of DemoCharacterNames, and its first
// entry is LookOf's fallback.
std::vector<Character> Characters() {
  std::vector<Character> list;
  const auto person = [&](const char* name, Look look) { list.push_back({name, Character::kPerson, look}); };
  Look hero;
  hero.hair = Rgb(230, 170, 60);
  hero.hairStyle = Hair::kSpiky;
  hero.top = Rgb(40, 110, 210);
  hero.bottom = Rgb(60, 60, 90);
  hero.cape = Rgb(200, 40, 50);
  person("Hero.png", hero);
  Look companion;
  companion.hair = Rgb(140, 60, 160);
  companion.hairStyle = Hair::kLong;
  companion.top = Rgb(240, 240, 245);
  companion.bottom = Rgb(120, 70, 160);
  companion.robe = true;
  companion.held = Held::kStaff;
  person("Companion.png", companion);
  Look vesk;
  vesk.skin = Rgb(225, 180, 140);
  vesk.hair = Rgb(235, 235, 240);
  vesk.hairStyle = Hair::kLong;
  vesk.top = Rgb(40, 130, 90);
  vesk.robe = true;
  vesk.hat = Hat::kHood;
  vesk.hatColour = Rgb(30, 95, 70);
  person("Vesk.png", vesk);
  Look villager;
  villager.hair = Rgb(200, 80, 40);
  villager.hairStyle = Hair::kBun;
  villager.top = Rgb(230, 200, 80);
  villager.bottom = Rgb(150, 90, 60);
  person("Villager.png", villager);
  Look guard;
  guard.top = Rgb(150, 155, 170);
  guard.bottom = Rgb(70, 70, 90);
  guard.hat = Hat::kHelmet;
  guard.hatColour = Rgb(180, 185, 200);
  guard.held = Held::kSpear;
  person("Guard.png", guard);
  // A copy of the guard, so helmet and spear carry over and only the colours and cape change.
  Look duty = guard;
  duty.top = Rgb(170, 40, 50);
  duty.cape = Rgb(40, 50, 130);
  duty.hatColour = Rgb(220, 190, 80);
  person("GuardOnDuty.png", duty);
  Look child;
  child.hair = Rgb(60, 40, 30);
  child.top = Rgb(240, 110, 150);
  child.bottom = Rgb(80, 120, 200);
  child.hat = Hat::kCap;
  child.hatColour = Rgb(250, 220, 60);
  child.small = true;
  person("Child.png", child);
  Look farmer;
  farmer.skin = Rgb(205, 150, 110);
  farmer.hair = Rgb(120, 120, 120);
  farmer.top = Rgb(90, 150, 60);
  farmer.bottom = Rgb(70, 90, 160);
  farmer.hat = Hat::kStraw;
  farmer.hatColour = Rgb(240, 215, 120);
  person("Farmer.png", farmer);
  Look miner;
  miner.skin = Rgb(200, 150, 120);
  miner.hair = Rgb(40, 30, 30);
  miner.top = Rgb(140, 90, 50);
  miner.bottom = Rgb(60, 50, 40);
  miner.hat = Hat::kHelmet;
  miner.hatColour = Rgb(240, 200, 40);
  miner.held = Held::kPick;
  person("Miner.png", miner);
  Look lamplighter;
  lamplighter.hair = Rgb(30, 30, 40);
  lamplighter.hairStyle = Hair::kLong;
  lamplighter.top = Rgb(60, 60, 120);
  lamplighter.bottom = Rgb(40, 40, 60);
  lamplighter.hat = Hat::kHood;
  lamplighter.hatColour = Rgb(90, 70, 140);
  lamplighter.held = Held::kLantern;
  person("Lamplighter.png", lamplighter);
  // The non-person kinds get a default Look, which their drawing functions never read.
  list.push_back({"Cat.png", Character::kCat, {}});
  list.push_back({"Chest.png", Character::kChest, {}});
  list.push_back({"ChestOpen.png", Character::kOpenChest, {}});
  list.push_back({"Sign.png", Character::kSign, {}});
  list.push_back({"Crystal.png", Character::kCrystal, {}});
  return list;
}

// --- Faces ------------------------------------------------------------------

// A head-and-shoulders portrait of a look in a size x size cell, on a
// round backdrop of `backdrop`.
void DrawFace(const Cell& c, const Look& look, ColourRgba backdrop) {
  // Only the width is read, so the cell must be square. For 48, the backdrop circle is centred at
  // 24 with radius 22.
  const int s = c.width;
  // Fills the whole cell in the darker backdrop first, so the corners outside the circle stay
  // opaque.
  c.Rect(0, 0, s, s, Shade(backdrop, 60));
  // Half-pixel arguments: s and s - 4 give centre s/2 and radius s/2 - 2 in pixels.
  c.Ellipse(s, s, s - 4, s - 4, backdrop);
  const int cx = s / 2;
  // Shoulders.
  c.Round(cx - 17, s - 11, 34, 12, look.top);
  c.Rect(cx - 3, s - 11, 6, 3, look.skin);
  if (look.cape.a != 0) {
    c.Rect(cx - 17, s - 9, 5, 9, look.cape);
    c.Rect(cx + 12, s - 9, 5, 9, look.cape);
  }
  // Head.
  const int top = 7;
  // The face is drawn before the hair, so the fringe and the side locks cover its top and sides.
  c.Round(cx - 12, top, 24, 28, look.skin);
  c.Rect(cx - 13, top + 12, 2, 6, Shade(look.skin, 85));
  c.Rect(cx + 11, top + 12, 2, 6, Shade(look.skin, 85));
  // Hair.
  c.Round(cx - 13, top - 2, 26, 10, look.hair);
  c.Rect(cx - 13, top + 4, 3, 10, look.hair);
  c.Rect(cx + 10, top + 4, 3, 10, look.hair);
  c.Rect(cx - 6, top + 7, 8, 2, look.hair);
  if (look.hairStyle == Hair::kLong) {
    c.Rect(cx - 15, top + 4, 4, 30, look.hair);
    c.Rect(cx + 11, top + 4, 4, 30, look.hair);
  }
  if (look.hairStyle == Hair::kBun) c.Round(cx - 5, top - 6, 10, 7, Shade(look.hair, 80));
  if (look.hairStyle == Hair::kSpiky) {
    for (int i = 0; i < 6; ++i) c.Rect(cx - 12 + i * 5, top - 4, 2, 3, look.hair);
  }
  switch (look.hat) {
    case Hat::kNone: break;
    case Hat::kHelmet:
      c.Round(cx - 14, top - 4, 28, 11, look.hatColour);
      c.Rect(cx - 14, top + 6, 28, 2, Shade(look.hatColour, 70));
      break;
    case Hat::kStraw:
      c.Rect(cx - 20, top + 3, 40, 3, look.hatColour);
      c.Round(cx - 10, top - 6, 20, 10, look.hatColour);
      c.Rect(cx - 10, top + 1, 20, 2, Rgb(170, 50, 40));
      break;
    case Hat::kHood:
      c.Round(cx - 16, top - 5, 32, 12, look.hatColour);
      c.Rect(cx - 16, top + 5, 5, 28, look.hatColour);
      c.Rect(cx + 11, top + 5, 5, 28, look.hatColour);
      break;
    case Hat::kCap:
      c.Round(cx - 13, top - 4, 26, 9, look.hatColour);
      c.Rect(cx - 16, top + 4, 20, 2, Shade(look.hatColour, 75));
      break;
  }
  // Eyes with a light, brows, cheeks and a smile.
  const int eyeY = top + 15;
  for (int side = -1; side <= 1; side += 2) {
    // Side -1 gives ex = cx - 7 and side 1 gives cx + 5. For 48, the eyes span 17-19 and 29-31,
    // each five pixels from the centre 24.
    const int ex = cx + side * 5 - (side < 0 ? 2 : 0);
    c.Rect(ex, eyeY, 3, 4, kInk);
    c.Put(ex + 1, eyeY, kWhite);
    c.Rect(ex, eyeY - 3, 3, 1, Shade(look.hair, 70));
    c.Rect(ex + (side < 0 ? -1 : 1), eyeY + 5, 3, 1, Mix(look.skin, Rgb(255, 110, 110), 45));
  }
  c.Rect(cx - 3, top + 23, 6, 1, Shade(look.skin, 55));
  c.Put(cx - 4, top + 22, Shade(look.skin, 55));
  c.Put(cx + 3, top + 22, Shade(look.skin, 55));
  c.Put(cx, top + 19, Shade(look.skin, 80));
}

// Looks up a character by file name without the folder. An unknown name gets the first entry's
// look, the hero's, which Characters always provides.
const Look& LookOf(const std::vector<Character>& list, const char* name) {
  for (const Character& character : list) {
    if (std::string(character.name) == name) return character.look;
  }
  return list.front().look;
}

// --- The window skin ------------------------------------------------------

constexpr ColourRgba kPanelTop{40, 52, 110, 242};
constexpr ColourRgba kPanelBottom{18, 22, 58, 242};
constexpr ColourRgba kPanelBorder{236, 226, 190, 255};
constexpr ColourRgba kPanelShade{12, 12, 30, 255};

// A panel: a rounded double border round a vertical blue gradient.
void DrawPanel(ImageRgba& image) {
  const int w = image.width;
  const int h = image.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The distance to the nearest border picks the ring: 0 shade, 1 and 2 border with 2 darker,
      // 3 shade again, and inside that the gradient.
      const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      const int cornerX = std::min(x, w - 1 - x);
      const int cornerY = std::min(y, h - 1 - y);
      // Leaves six pixels clear at each corner: those with x and y distances summing to 0, 1 or 2.
      if (cornerX + cornerY < 3) continue;  // rounded corners stay clear
      // Runs from kPanelTop on row 0 to kPanelBottom on the last row; the h > 1 test avoids
      // dividing by zero for a one-row panel.
      ColourRgba c = Mix(kPanelTop, kPanelBottom, h > 1 ? y * 100 / (h - 1) : 0);
      // Sums 3 and 4 carry the outer shade and border diagonally round the cut corners, so the
      // rings close.
      if (edge == 0 || (cornerX + cornerY == 3)) {
        c = kPanelShade;
      } else if (edge == 1 || edge == 2 || cornerX + cornerY == 4) {
        c = edge == 2 ? Shade(kPanelBorder, 75) : kPanelBorder;
      } else if (edge == 3) {
        c = kPanelShade;
      }
      SetPixel(image, x, y, c);
    }
  }
}

}  // namespace

// Each name is a character's file name prefixed with "CharaChip/", in Characters order, as
// DemoCharacterSheet expects.
std::vector<std::string> DemoCharacterNames() {
  std::vector<std::string> names;
  for (const Character& character : Characters()) names.emplace_back(std::string("CharaChip/") + character.name);
  return names;
}

// Six columns by four rows of cells. An unknown name still gets a sheet of full size, fully
// transparent.
ImageRgba DemoCharacterSheet(const std::string& name, int cellWidth, int cellHeight) {
  constexpr int kColumns = 6;
  constexpr int kRows = 4;
  ImageRgba sheet = MakeSolidImage(cellWidth * kColumns, cellHeight * kRows, kClear);
  const std::vector<Character> list = Characters();
  const Character* found = nullptr;
  for (const Character& character : list) {
    if (name == std::string("CharaChip/") + character.name) found = &character;
  }
  if (found == nullptr) return sheet;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell cell{&sheet, column * cellWidth, row * cellHeight, cellWidth, cellHeight};
      // Columns 0-2 and 3-5 each cycle through patterns 0, 1, 2, which give steps -1, 0 and 1.
      const int pattern = column % 3;
      const View view = ViewOf(row, column >= 3);
      const int step = pattern - 1;
      switch (found->kind) {
        case Character::kPerson: DrawPerson(cell, found->look, view, step); break;
        case Character::kCat: DrawCat(cell, view, step); break;
        // In the diagonal columns, the chest and sign use their front form for rows 0-1 and their
        // back form (the chest open) for rows 2-3.
        case Character::kChest: DrawChest(cell, column >= 3 ? (row < 2 ? 0 : 3) : row); break;
        // Emptied, it stands open whichever way it faces.
        case Character::kOpenChest: DrawChest(cell, 3, true); break;
        case Character::kSign: DrawSign(cell, column >= 3 ? (row < 2 ? 0 : 3) : row); break;
        case Character::kCrystal: DrawCrystal(cell, pattern); break;
      }
    }
  }
  return sheet;
}

// A 96-pixel square with a 2 by 2 grid of 48-pixel faces: Vesk top left, Villager top right, Guard
// bottom left, Farmer bottom right.
ImageRgba DemoFaceSheet() {
  constexpr int kCell = 48;
  ImageRgba sheet = MakeSolidImage(2 * kCell, 2 * kCell, kClear);
  const std::vector<Character> list = Characters();
  const std::pair<const char*, ColourRgba> faces[] = {{"Vesk.png", Rgb(120, 190, 150)},
                                                      {"Villager.png", Rgb(240, 200, 140)},
                                                      {"Guard.png", Rgb(140, 160, 210)},
                                                      {"Farmer.png", Rgb(190, 220, 120)}};
  for (int i = 0; i < 4; ++i) {
    // Index i goes to column i % 2 and row i / 2.
    const Cell cell{&sheet, (i % 2) * kCell, (i / 2) * kCell, kCell, kCell};
    DrawFace(cell, LookOf(list, faces[i].first), faces[i].second);
  }
  return sheet;
}

ImageRgba DemoChildFace() {
  constexpr int kCell = 48;
  ImageRgba face = MakeSolidImage(kCell, kCell, kClear);
  const std::vector<Character> list = Characters();
  DrawFace(Cell{&face, 0, 0, kCell, kCell}, LookOf(list, "Child.png"), Rgb(250, 180, 200));
  return face;
}

// Numbers 1 to 7 pick the drawn items; any other number gives the heart.
ImageRgba DemoIcon(int number, int size) {
  ImageRgba icon = MakeSolidImage(size, size, kClear);
  const Cell c{&icon, 0, 0, size, size};
  const int s = size;
  const int m = s / 2;
  switch (number) {
    case 1:  // a sword, point up and to the right
      // One light and one dark pixel per row make a two-pixel blade on the diagonal. The guard
      // crosses it on the opposite diagonal near the grip.
      for (int i = 0; i < s - 8; ++i) {
        c.Put(6 + i, s - 7 - i, Rgb(230, 235, 245));
        c.Put(7 + i, s - 7 - i, Rgb(150, 160, 180));
      }
      for (int i = 0; i < 7; ++i) c.Put(3 + i, s - 10 + i, Rgb(220, 180, 60));
      c.Rect(2, s - 5, 4, 3, Rgb(120, 70, 40));
      break;
    case 2:  // a red potion
      // The centre in half pixels is (s/2, s/2 + 3), so the bottle's body sits below the middle
      // under a neck at the top.
      c.Ellipse(s, s + 6, s - 6, s - 8, Rgb(220, 40, 60));
      c.Rect(m - 2, 3, 4, 6, Rgb(200, 220, 240));
      c.Rect(m - 3, 2, 6, 2, Rgb(150, 100, 60));
      c.Put(m - 4, m + 1, kWhite);
      break;
    case 3:  // a clock
      c.Ellipse(s, s, s - 4, s - 4, Rgb(250, 245, 230));
      c.Rect(m, 6, 1, m - 5, kInk);
      c.Rect(m, m, m - 5, 1, kInk);
      break;
    case 4:  // a gold coin
      c.Ellipse(s, s, s - 4, s - 4, Rgb(240, 190, 40));
      c.Ellipse(s, s, s - 10, s - 10, Rgb(255, 220, 90));
      c.Rect(m - 1, m - 4, 2, 8, Rgb(200, 150, 30));
      break;
    case 5:  // a shield with a cross
      c.Round(4, 3, s - 8, s - 9, Rgb(60, 90, 200));
      // The last four rows narrow by 2 pixels on each side per row, which brings the shield to a
      // point.
      for (int y = s - 6; y < s - 2; ++y) c.Rect(4 + (y - s + 7) * 2, y, s - 8 - (y - s + 7) * 4, 1, Rgb(60, 90, 200));
      c.Rect(m - 1, 5, 2, s - 10, Rgb(240, 220, 90));
      c.Rect(7, m - 3, s - 14, 2, Rgb(240, 220, 90));
      break;
    case 6:  // a green gem
      for (int y = 4; y < s - 3; ++y) {
        // The gem's top five rows widen from half width 3 to 7. From row 9, where the half width
        // is exactly 8, it shrinks to 0 near the bottom.
        const int half = y < 9 ? 3 + (y - 4) : (s - 4 - y) * 8 / (s - 13);
        c.Rect(m - half, y, 2 * half, 1, y < 9 ? Rgb(150, 250, 170) : Rgb(40, 190, 90));
      }
      break;
    case 7:  // a key
      c.Ellipse(14, 14, 10, 10, Rgb(240, 200, 60));
      // Writing kClear replaces the gold, which punches a hole in the bow. The final outline then
      // rings the hole as well.
      c.Ellipse(14, 14, 4, 4, kClear);
      c.Rect(10, 6, s - 13, 2, Rgb(240, 200, 60));
      c.Rect(s - 6, 8, 2, 4, Rgb(240, 200, 60));
      c.Rect(s - 10, 8, 2, 3, Rgb(240, 200, 60));
      break;
    default:  // a heart
      // Two circles form the lobes, and a triangle below them narrows to nothing at row s - 3.
      c.Ellipse(m, m - 2, m - 3, m - 3, Rgb(230, 50, 80));
      c.Ellipse(s + m, m - 2, m - 3, m - 3, Rgb(230, 50, 80));
      for (int y = m - 2; y < s - 3; ++y) {
        const int half = (s - 3 - y) * (m - 2) / (m - 1);
        c.Rect(m - half, y, 2 * half, 1, Rgb(230, 50, 80));
      }
      c.Put(m - 5, m - 4, kWhite);
      break;
  }
  // Every icon gets the outline, including the hole in the key.
  c.Outline(kInk);
  return icon;
}

// One panel fills a square of three piece sizes; the border and corners fall in the outer pieces.
ImageRgba DemoWindowFrame(int pieceSize) {
  ImageRgba frame = MakeSolidImage(3 * pieceSize, 3 * pieceSize, kClear);
  DrawPanel(frame);
  return frame;
}

// Frames are stacked vertically in one image. glow runs 0..100 across them, and a single frame
// gets 0.
ImageRgba DemoChoiceCursor(int pieceSize, int frames) {
  const int w = 3 * pieceSize;
  const int h = 3 * pieceSize;
  ImageRgba cursor = MakeSolidImage(w, h * frames, kClear);
  for (int f = 0; f < frames; ++f) {
    const int glow = frames > 1 ? f * 100 / (frames - 1) : 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        // Skips three pixels at each corner, fewer than the panel's six.
        if (std::min(x, w - 1 - x) + std::min(y, h - 1 - y) < 2) continue;
        // The outer two-pixel ring goes from gold to white as glow rises. The inside is a
        // translucent fill with alpha 70..120.
        const ColourRgba c = edge < 2 ? Mix(Rgb(255, 230, 140), kWhite, glow) : Rgb(255, 240, 170, 70 + glow / 2);
        SetPixel(cursor, x, f * h + y, c);
      }
    }
  }
  return cursor;
}

// Frames stacked vertically, each a downward-pointing triangle moved down by drop pixels.
ImageRgba DemoNextArrow(int size, int frames) {
  ImageRgba arrow = MakeSolidImage(size, size * frames, kClear);
  for (int f = 0; f < frames; ++f) {
    // Rises then falls: 4 frames give drops 0, 1, 2, 1, so frame 3 leads back into frame 0.
    const int drop = f < frames / 2 ? f : frames - f;
    const Cell c{&arrow, 0, f * size, size, size};
    const int top = 3 + drop;
    const int half = size / 2 - 2;
    // Row y is 2 pixels narrower than row y - 1, which narrows the band to a point half + 1 rows
    // down.
    for (int y = 0; y < half + 1; ++y) c.Rect(size / 2 - half + y, top + y, 2 * (half - y), 1, Rgb(255, 220, 100));
    c.Rect(size / 2 - half + 1, top, 2 * half - 2, 1, Rgb(255, 250, 210));
    c.Outline(kInk);
  }
  return arrow;
}

ImageRgba DemoPanel(int width, int height) {
  ImageRgba panel = MakeSolidImage(width, height, kClear);
  DrawPanel(panel);
  return panel;
}

// A square landscape: a sky gradient, a sun, two zig-zag ridges and a border two pixels wide in
// the panel's border colour.
ImageRgba DemoWebPicture(int size) {
  ImageRgba picture = MakeSolidImage(size, size, kClear);
  const Cell c{&picture, 0, 0, size, size};
  for (int y = 0; y < size; ++y) c.Rect(0, y, size, 1, Mix(Rgb(90, 160, 240), Rgb(200, 230, 255), y * 100 / size));
  // Half-pixel arguments put the sun at three quarters across and one quarter down, with a radius
  // of size/10 pixels.
  c.Ellipse(size * 3 / 2, size / 2, size / 5, size / 5, Rgb(255, 220, 80));
  for (int x = 0; x < size; ++x) {
    // The near hill is a triangle wave with period size/2, and the far ridge one with period
    // size/3. The far ridge is drawn only from its crest down to the near hill.
    const int hill = size * 2 / 3 + std::abs((x % (size / 2)) - size / 4) / 2;
    c.Rect(x, hill, 1, size - hill, Rgb(70, 150, 70));
    const int far = size / 2 + std::abs((x % (size / 3)) - size / 6);
    c.Rect(x, far, 1, hill - far, Rgb(110, 120, 170));
  }
  c.Rect(0, 0, size, 2, kPanelBorder);
  c.Rect(0, size - 2, size, 2, kPanelBorder);
  c.Rect(0, 0, 2, size, kPanelBorder);
  c.Rect(size - 2, 0, 2, size, kPanelBorder);
  return picture;
}

namespace {

// sin(2 pi phase / 1024) x 1024, by Bhaskara's rational form in integers:
// within 0.2 % of the sine, smooth enough for motion.
int SineQ(int phase) {
  // Folds any phase into 0..1023; -1 becomes 1023.
  const int p = ((phase % 1024) + 1024) % 1024;
  const int x = p % 512;  // the half wave, 512 units for pi
  const int64_t q = static_cast<int64_t>(x) * (512 - x);
  // At the quarter wave, x = 256, q is 65536, and the quotient is 16·1024·65536 / (4·262144) =
  // 1024. At x = 0 it is 0.
  const int value = static_cast<int>(16 * 1024 * q / (5 * 512 * 512 - 4 * q));
  return p < 512 ? value : -value;
}

// A small deterministic hash of two integers, 0..255.
int Noise(int x, int y) {
  // Unsigned arithmetic wraps modulo 2^32, so negative inputs hash as well; only the low 8 bits
  // are returned.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

}  // namespace

// Sizes under 16 and frame counts under 1 are raised to those minimums. The frame is wrapped into
// 0..n-1, negatives included.
ImageRgba DemoCaveMovieFrame(int width, int height, int frame, int frames) {
  const int w = std::max(16, width);
  const int h = std::max(16, height);
  const int n = std::max(1, frames);
  // A frame of -1 with 10 frames becomes 9.
  const int f = ((frame % n) + n) % n;
  ImageRgba picture = MakeSolidImage(w, h, kInk);
  const Cell c{&picture, 0, 0, w, h};
  // One whole swing of the lantern per loop, its flame flickering five
  // times as fast, so the last frame leads back into the first.
  const int swing = SineQ(1024 * f / n);
  // Both terms sum to at most 1536 in size, so the flicker spans about -1536..1536.
  const int flicker = SineQ(5 * 1024 * f / n) + SineQ(7 * 1024 * f / n) / 2;
  const int pivotX = w / 2;
  const int beam = 4;
  const int chain = h / 2;
  // The lantern swings up to w/6 to either side of the pivot.
  const int lanternX = pivotX + (w / 6) * swing / 1024;
  const int sideways = lanternX - pivotX;
  // Rises as it swings out, approximating the arc of a chain of length h/2. With w 64 and h 40 at
  // full swing: sideways 10, lanternY = 4 + 20 - 100/40 = 22.
  const int lanternY = beam + chain - sideways * sideways / (2 * chain);
  // The light radius varies by about ±3 pixels with the flicker.
  const int radius = h / 2 + 2 + 2 * flicker / 1024;
  // The lantern's own unit of size.
  const int u = std::max(1, h / 40);
  // The tunnel's rock, lit warm around the lantern and dark away from it.
  for (int y = beam; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Coarse noise over 3 by 3 blocks plus fine per-pixel noise, giving a grain of -20..30.
      const int grain = Noise(x / 3, y / 3) % 40 - 20 + Noise(x, y) % 12;
      // Two families of slanting lines, every 23rd and every 31st step, darkened as cracks.
      const bool crack = (x + 2 * y) % 23 == 0 || (3 * x - y + 400) % 31 == 0;
      ColourRgba rock = Rgb(78 + grain, 62 + grain, 50 + grain);
      if (crack) rock = Shade(rock, 55);
      const int dx = x - lanternX;
      const int dy = y - lanternY - 7 * u;
      const int d2 = dx * dx + dy * dy;
      // 256 at the glass centre, seven units below the cap, falling with distance squared to 0 at
      // the radius.
      const int light = std::max(0, radius * radius - d2) * 256 / (radius * radius);
      // Rock is dimmed to 60 percent far from the lantern and raised to 190 percent at the centre,
      // plus a warm tint; Rgb clamps the result.
      const ColourRgba lit = Rgb(rock.r * (60 + 130 * light / 256) / 100 + 70 * light / 256,
                                 rock.g * (60 + 130 * light / 256) / 100 + 40 * light / 256,
                                 rock.b * (60 + 130 * light / 256) / 100 + 5 * light / 256);
      c.Put(x, y, lit);
    }
  }
  // The beam it hangs from, and the chain in links.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < beam; ++y) c.Put(x, y, (x + y * 5) % 9 == 0 ? Rgb(80, 52, 28) : Rgb(118, 80, 42));
  }
  // 33 points on a straight line from pivot to lantern; every fourth is darker to mark a link.
  for (int s = 0; s <= 32; ++s) {
    const int x = pivotX + (lanternX - pivotX) * s / 32;
    const int y = beam + (lanternY - beam) * s / 32;
    c.Put(x, y, s % 4 == 0 ? Rgb(90, 90, 100) : Rgb(170, 170, 180));
  }
  // The lantern: an iron cap and base round amber glass with the flame.
  c.Rect(lanternX - 4 * u, lanternY, 9 * u, 2 * u, Rgb(50, 50, 58));
  c.Rect(lanternX - 5 * u, lanternY + 2 * u, 11 * u, 10 * u, Rgb(60, 55, 60));
  c.Rect(lanternX - 4 * u, lanternY + 3 * u, 9 * u, 8 * u, Rgb(250, 190, 90));
  c.Rect(lanternX - 5 * u, lanternY + 12 * u, 11 * u, 2 * u, Rgb(50, 50, 58));
  // The flame is 4 to 7 units tall as the flicker spans its range.
  const int flame = (4 + (flicker + 1536) / 1024) * u;
  // Doubled because Ellipse takes half pixels; the flame's foot is the bottom of the glass.
  const int flameFoot = 2 * (lanternY + 11 * u);
  c.Ellipse(2 * lanternX + 1, flameFoot - flame, 3 * u, flame, Rgb(255, 150, 40));
  c.Ellipse(2 * lanternX + 1, flameFoot - flame + u, 2 * u, flame - 2 * u, Rgb(255, 245, 200));
  // Dust drifting up through the light, each mote round the picture a
  // whole number of times per loop.
  for (int i = 0; i < 14; ++i) {
    // Fixed start points from Noise. Odd motes climb the picture twice per loop, even ones once.
    const int x0 = Noise(i, 7) * w / 256;
    const int y0 = Noise(i, 11) * h / 256;
    const int laps = 1 + i % 2;
    // y falls by laps·h over the n frames, a whole number of heights, so it wraps back to y0.
    const int y = ((y0 - laps * h * f / n) % h + h) % h;
    const int x = x0 + 3 * SineQ(1024 * f / n + i * 97) / 1024;
    const int dx = x - lanternX;
    const int dy = y - lanternY - 7 * u;
    const bool inLight = dx * dx + dy * dy < radius * radius;
    // Motes above the beam are skipped; an x outside the picture is clipped by Put.
    if (y >= beam) c.Put(x, y, inLight ? Rgb(255, 225, 160) : Rgb(120, 100, 80));
  }
  // Water dripping from the beam at the right, three drops a loop.
  const int period = std::max(1, n / 3);
  // With 30 frames the period is 10, and each drop falls from the beam with quadratic speed over
  // 10 frames before restarting.
  const int t = f % period;
  // t² over period² grows to just under 1, so the drop ends near h - 4.
  const int dropY = beam + t * t * (h - beam - 4) / (period * period);
  c.Rect(w - 14, dropY, 2, 3, Rgb(150, 200, 240));
  c.Put(w - 14, dropY, Rgb(230, 245, 255));
  return picture;
}

// A vertical blue gradient with clouds and birds. Clouds and birds are placed by Noise, so the
// picture is the same on every call.
ImageRgba DemoSky(int width, int height) {
  const int w = std::max(16, width);
  const int h = std::max(16, height);
  ImageRgba sky = MakeSolidImage(w, h, kClear);
  const Cell c{&sky, 0, 0, w, h};
  // y·100/h never reaches 100, so the bottom row stops just short of the lightest blue.
  for (int y = 0; y < h; ++y) c.Rect(0, y, w, 1, Mix(Rgb(60, 120, 215), Rgb(175, 210, 250), y * 100 / h));
  // Clouds of overlapping puffs, lit on top and grey below; the picture's
  // right edge joins its left, so the drift has no seam.
  const ColourRgba top = Rgb(252, 252, 255);
  const ColourRgba under = Rgb(205, 215, 235);
  for (int cloud = 0; cloud < 12; ++cloud) {
    // Twelve clouds spaced evenly across the width, each shifted right by up to w/24.
    const int cx = cloud * w / 12 + Noise(cloud, 1) % (w / 24 + 1);
    // Every third cloud sits lower, from row 40 down; the others lie in rows 6..25.
    const int cy = cloud % 3 == 2 ? 40 + Noise(cloud, 2) % std::max(1, h - 60) : 6 + Noise(cloud, 2) % 20;
    const int size = 6 + Noise(cloud, 3) % 7;
    for (int puff = 0; puff < 4; ++puff) {
      const int px = cx + (puff - 1) * size + Noise(cloud, 10 + puff) % 5;
      const int py = cy - (puff == 1 || puff == 2 ? size / 2 : 0);
      // The two outer puffs are a third smaller; the middle two are raised by half a size.
      const int r = size - (puff == 0 || puff == 3 ? size / 3 : 0);
      for (int y = py - r; y <= py + r; ++y) {
        for (int x = px - 2 * r; x <= px + 2 * r; ++x) {
          const int dx = x - px;
          const int dy = y - py;
          // An ellipse twice as wide as tall: dx² + 4·dy² <= 4·r² gives x radius 2r and y radius
          // r.
          if (dx * dx + 4 * dy * dy > 4 * r * r || y < 0 || y >= h) continue;
          // Wrapping x modulo w makes puffs past the right edge reappear on the left. Rows more
          // than r/3 below the puff centre take the grey underside.
          c.Put(((x % w) + w) % w, y, y > py + r / 3 ? under : top);
        }
      }
    }
  }
  // Birds: small dark chevrons here and there.
  for (int bird = 0; bird < 5; ++bird) {
    const int bx = Noise(bird, 40) * w / 256;
    const int by = 4 + Noise(bird, 41) % 24;
    for (int d = 0; d < 3; ++d) {
      // Bird x also wraps, and by - d stays at row 2 or lower, so every chevron lies inside the
      // picture.
      c.Put((bx - d + w) % w, by - d, Rgb(40, 50, 70));
      c.Put((bx + d) % w, by - d, Rgb(40, 50, 70));
    }
  }
  return sky;
}
