// The rasteriser shared by image draws and shapes: convex polygons by pixel
// centre coverage with the top-left rule, textured spans with nearest or
// bilinear sampling, and the row blend onto the draw target with the mask.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/render/kit_blend.h"
#include "kit/render/kit_render_objects.h"

struct KitPoint {
  double x = 0;
  double y = 0;
};

// Calls emit(y, x0, x1) for every row run [x0, x1) of pixels whose centres
// lie inside the convex polygon (3 or 4 corners in order, either winding),
// clipped to [0, clipW) x [0, clipH). A centre on an edge belongs to the
// polygon only for top and left edges, so polygons sharing an edge never
// cover a pixel twice nor leave a gap. Non-finite corners draw nothing.
void KitRasterConvex(const KitPoint* corners, int count, int clipW, int clipH,
                     const std::function<void(int, int, int)>& emit);

// The mask bytes for target pixels [x, x + n) of row y, or null when the
// draw is not masked. Parts outside the buffer pass (0).
const uint8_t* KitMaskRow(int x, int y, int n, std::vector<uint8_t>& scratch);

// Whether draws are masked now (the mask is on and exists).
bool KitMaskActive();

// Blends n source pixels onto target pixels (x .. x + n - 1, y), masked.
void KitBlendOntoTarget(const KitSurfaceView& target, int x, int y, const uint8_t* src, int n,
                        const KitBlendPass& pass);

// A scratch row of at least n pixels for the calling thread.
uint8_t* KitScratchRow(int n, int slot = 0);

// An inverse affine map from target pixel positions to source positions
// (in source pixels): u = u0 + ux * px + uy * py, v likewise.
struct KitAffine {
  double u0 = 0, ux = 1, uy = 0;
  double v0 = 0, vx = 0, vy = 1;
};
// The map that sends target points p[i] to source points s[i] (i = 0..2);
// false when the target triangle is degenerate.
bool KitSolveAffine(const KitPoint p[3], const KitPoint s[3], KitAffine& out);

struct KitTexture {
  KitSurfaceView view;   // the image (or sub-image) rectangle
  bool bilinear = false;
  bool wrap = false;     // tiled: positions taken modulo the image size
};

// Samples n pixels of target row y starting at column x into out (RGBA).
void KitSampleRow(const KitTexture& tex, const KitAffine& map, int x, int y, int n, uint8_t* out);

// Draws a textured convex polygon with one affine map.
void KitDrawTexturedConvex(const KitSurfaceView& target, const KitPoint* corners, int count,
                           const KitTexture& tex, const KitAffine& map, const KitBlendPass& pass);

// When the source shares its store with the target, a copy of the source
// (kept in scratch) so a draw never reads what it is writing.
KitSurfaceView KitDetachSource(const KitSurfaceView& src, const KitSurfaceView& target,
                               KitPixelStore& scratch);
