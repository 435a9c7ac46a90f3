// The panorama behind the map and the fog over it: one full-screen image
// each, wrapped around at offsets that drift by a speed and follow the map
// scroll by a divisor. The settings live in the system state, so they are
// saved; a layer notices a changed number or text when it draws, loads the
// image through the graphic cache and advances its offsets once a frame.
#pragma once

#include <cstdint>

// ScrollLayer::number and the setting numbers: no image, an image named by
// the layer's text; 0 and up a row of System DB type 13.
inline constexpr int32_t kScrollLayerNone = -1;
inline constexpr int32_t kScrollLayerByText = -2;
// The scroll-link divisor of a layer's text is clamped to this.
inline constexpr int32_t kScrollLinkLimit = 999;

class ScrollLayer {
 public:
  // One frame of drift and scroll link; nothing while no image is shown.
  static void UpdatePanorama(ScrollLayer& layer);
  static void UpdateFog(ScrollLayer& layer);

  // The setting number this layer applied last.
  int32_t number = kScrollLayerNone;
  int32_t imageEntry = -1;
  // Never read or written by the layer itself.
  int32_t reserved[4] = {};
  // The image size in pixels.
  int32_t width = 0;
  int32_t height = 0;
  // Wrap offsets and drift accumulators in eighths of a pixel.
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t accumX = 0;
  int32_t accumY = 0;
};

// Applies the setting number (at once when a script stores it through the
// system values, else lazily when the layer draws).
void ChangePanorama(ScrollLayer& layer);
void ChangeFog(ScrollLayer& layer);
// Applies the layer's text: the file name and the settings lines below it.
void CheckPanoramaImage(ScrollLayer& layer);
void CheckFogImage(ScrollLayer& layer);
// The panorama before everything on the map, the fog after the tile layers.
void DrawPanorama(ScrollLayer& layer);
void DrawFog(ScrollLayer& layer);
