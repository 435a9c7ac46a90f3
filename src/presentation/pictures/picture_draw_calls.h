// The kit calls that picture drawing makes, each written to a trace while one
// is switched on, so that a test reads which state and draws a picture asked
// for (blend, tint, sampling, mask use, sub-images, images, shapes, text)
// beside the pixels they left. Each call goes on to the kit unchanged.
//
// A trace line is the kit operation's name and its arguments as the kit
// receives them: "KitSetBlendMode(2, 100)", floats in their shortest exact
// form: "KitDrawImageQuadF(0, 0, 10.5, 0, ...)".
#pragma once

#include <string>
#include <vector>

#include "presentation/text/text_layout.h"

// Non-null while a test records the calls.
extern std::vector<std::string>* gPictureDrawTrace;

namespace traced {

int KitSetBlendMode(int mode, int value);
int KitSetDrawTint(int r, int g, int b);
int KitSetSamplingMode(int mode);
int KitEnableMaskBuffer(int on);
int KitCreateSubImage(int x, int y, int w, int h, int src);
void KitDeleteHandle(int h);
int KitDrawImageStretched(int x1, int y1, int x2, int y2, int img, int trans);
int KitDrawImageRotatedF(float x, float y, double scale, double angle, int img, int trans, int flipX, int flipY);
int KitDrawImageRotatedAtFast(int x, int y, float cx, float cy, float sx, float sy, float angle, int img, int trans,
                              int flipX, int flipY);
int KitDrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int img,
                      int trans);
int KitDrawImageTiled(int x1, int y1, int x2, int y2, int ox, int oy, double scale, double angle, int img, int trans);
int KitDrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int fill);
int KitDrawLineSegment(int x1, int y1, int x2, int y2, unsigned int colour, int thickness);
int KitDrawEllipse(int cx, int cy, int rx, int ry, unsigned int colour, int fill, int thickness);
int KitDrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, unsigned int colour, int fill);
// The text renderer's draw of a text picture, traced as
// "RenderText(angle, zoomX, zoomY)" with the origin the layout set.
void RenderText(TextLayout& layout, double angle, double zoomX, double zoomY);

}  // namespace traced
