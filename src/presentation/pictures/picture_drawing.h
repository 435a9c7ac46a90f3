// Drawing the pictures by layer. The scene draws layer -2 (numbers -100000
// and below) right after the panorama, layer -1 (-99999 to -1) after the
// first tile pass, layer 0 (0 to 99999) before the message window and layer
// 1 (100000 and above) after the choice window.
//
// Each picture is laid out (picture_layout.h), then drawn with the kit's
// state set for it: mask use, sampling, blend mode with its opacity and the
// colour tint; a picture brighter than neutral is drawn a second time
// additively. Blend, tint and sampling are restored after each picture; mask
// use is switched off after each layer while the mask screen is on.
#pragma once

#include <cstdint>

struct Picture;

enum PictureLayer : int {
  kPictureLayerBelowMap = -2,
  kPictureLayerBetweenTiles = -1,
  kPictureLayerOverMap = 0,
  kPictureLayerOverWindows = 1,
};

// Lays the picture out, storing its geometry for the property queries, and
// when draw is true draws it. A picture without graphics is left alone.
void DrawPicture(Picture& picture, bool draw);

// Draws every picture of the layer in ascending number; other codes draw
// nothing. Then switches mask use off when the mask screen is on.
void DrawPictureLayer(int layer);

// The pictures of layer -2, for the scene's map drawing, which switches mask
// use off itself afterwards.
void DrawPicturesBelowMap();

// True when the picture's number lies in the layer.
bool IsInPictureLayer(int32_t number, int layer);
