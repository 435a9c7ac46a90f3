// The kit's drawing operations (every one but text): draw targets, draw
// state, images, shapes, masks, filters and captures. All coordinates are
// output pixels; every draw is clipped to the current draw target only.
// Handles are the kit's handles; -1 and unknown handles are harmless no-ops.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Draw targets -------------------------------------------------------
// -2 is the back buffer; any image handle may be a target.
constexpr int kKitBackBufferTarget = -2;
int KitSetDrawTarget(int h);
int KitGetDrawTarget();
// Black: (0, 0, 0, 255) on opaque targets, (0, 0, 0, 0) on alpha targets.
int KitClearDrawTarget();

// ---- Draw state ---------------------------------------------------------
enum KitBlendMode : int {
  kKitBlendNone = 0,
  kKitBlendAlpha = 1,
  kKitBlendAdd = 2,
  kKitBlendSubtract = 3,
  kKitBlendMultiply = 4,
  kKitBlendInvertedSource = 10,
  kKitBlendAlphaMultiply = 11,
};
int KitSetBlendMode(int mode, int value);
void KitGetBlendMode(int* mode, int* value);
int KitSetDrawTint(int r, int g, int b);
// 0 nearest; 1 and 2 bilinear.
int KitSetSamplingMode(int mode);
int KitGetSamplingMode();
// 0x00RRGGBB, each component clamped to 0..255.
unsigned int KitMakeColor(int r, int g, int b);

// ---- Image drawing ------------------------------------------------------
int KitDrawImage(int x, int y, int img, int trans);
int KitDrawImageRegion(int dx, int dy, int sx, int sy, int w, int h, int img, int trans,
                       int flipX, int flipY);
int KitDrawImageStretched(int x1, int y1, int x2, int y2, int img, int trans);
int KitDrawImageStretchedF(float x1, float y1, float x2, float y2, int img, int trans);
int KitDrawImageRotatedF(float x, float y, double scale, double angle, int img, int trans,
                         int flipX, int flipY);
int KitDrawImageRotatedAtFast(int x, int y, float cx, float cy, float sx, float sy,
                              float angle, int img, int trans, int flipX, int flipY);
int KitDrawImageRotatedAt(float x, float y, float cx, float cy, double sx, double sy,
                          double angle, int img, int trans, int flipX, int flipY);
int KitDrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, int img, int trans);
int KitDrawImageTiled(int x1, int y1, int x2, int y2, int ox, int oy, double scale,
                      double angle, int img, int trans);
int KitDrawBlendTransition(int x, int y, int img, int trans, int rule, int border,
                           int softness);

// ---- Shapes -------------------------------------------------------------
int KitDrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int fill);
int KitDrawLineSegment(int x1, int y1, int x2, int y2, unsigned int colour, int thickness);
int KitDrawEllipse(int cx, int cy, int rx, int ry, unsigned int colour, int fill,
                   int thickness);
int KitDrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, unsigned int colour,
                         int fill);

// ---- Images -------------------------------------------------------------
int KitLoadImage(const char* path, int flags);
int KitCreateImageFromMemory(const void* bytes, size_t count, int a = 0, int b = 0, int c = 1,
                             int d = 0);
// Lowers the largest image (in pixels) the kit decodes or makes, for
// harnesses that must not spend seconds on one legal but huge image; the
// game keeps the full limit. Never raises it.
void KitSetImagePixelLimitForTest(int64_t pixels);
int KitReloadImage(const char* path, int h, int flags);
int KitReloadImageFromMemory(const void* bytes, size_t count, int h, int a = 0, int b = 0,
                             int c = 1, int d = 0);
int KitLoadBlendImage(const char* path);
int KitCreateSubImage(int x, int y, int w, int h, int src);
int KitCreateRenderTarget(int w, int h, int alpha);
int KitCreateBlankImage(int w, int h, int flags);
int KitGetImageSize(int h, int* w, int* ht);
int KitGetImageCount();
int KitDeleteAllImages();

// ---- Captures and saves -------------------------------------------------
int KitCopyScreenToImage(int x1, int y1, int x2, int y2, int img);
int KitCreateSoftImage(int w, int h);
int KitCopyScreenToSoftImage(int x1, int y1, int x2, int y2, int soft, int dx = 0, int dy = 0);
int KitCreateImageFromSoftImage(int soft);
int KitDeleteAllSoftImages();
int KitSaveImagePng(int img, int x1, int y1, int x2, int y2, const char* name, int level);
int KitSaveScreenJpeg(int x1, int y1, int x2, int y2, const char* path, int quality,
                      int flag);

// ---- Masks --------------------------------------------------------------
int KitCreateMaskBuffer();
int KitDeleteMaskBuffer();
int KitFillMaskBuffer(int v);
int KitEnableMaskBuffer(int on);
int KitLoadMaskImage(const char* path);
// The same from a file image in memory (copied).
int KitCreateMaskImageFromMemory(const void* bytes, size_t count);
int KitGetMaskImageSize(int* w, int* h, int mask);
int KitDrawMaskImage(int x, int y, int mask, int mode);
int KitDeleteAllMasks();

// ---- Filters ------------------------------------------------------------
enum KitFilterKind : int {
  kKitFilterBlur = 1,
  kKitFilterHsb = 5,
  kKitFilterInvert = 6,
  kKitFilterLevels = 7,
};
int KitFilterImage(int img, int kind, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0,
                   int p5 = 0);
