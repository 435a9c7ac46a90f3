// The scene draws the four picture layers in their places in a frame: a
// picture of each layer, all overlapping, leaves the highest layer on top
// and each lower one where only it and those below reach. No map is
// loaded, so the tile passes between the layers draw nothing.
#include <cstdint>
#include <vector>

#include "builder/kit_image_loader.h"
#include "kit/kit_surface.h"
#include "presentation/pictures/picture_manager.h"
#include "scene_fixture.h"
#include "shell/run/scene_manager.h"

namespace {

class shell_scene_pictures : public SceneFixture {};

unsigned int PixelAt(int x, int y) {
  const uint8_t* p = KitBackBuffer().At(x, y);
  return static_cast<unsigned int>(p[0]) << 16 | static_cast<unsigned int>(p[1]) << 8 | p[2];
}

// A 40 x 40 picture of one colour at (x, 10).
Picture Solid(int32_t number, unsigned int rgb, double x) {
  Picture p;
  p.number = number;
  p.graphicsReleased = 0;
  p.loadFailed = 0;
  p.xTarget = p.xStart = x;
  p.yTarget = p.yStart = 10;
  p.opacity = p.opacityStart = 255;
  p.framesLeft = -1;
  p.duration = 1;
  p.width = p.widthStart = 40;
  p.height = p.heightStart = 40;
  const int image = LoadGeneratedImage(MakeSolidImage(
      40, 40, ColourRgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255}));
  p.image = image;
  p.cells = {image};
  return p;
}

TEST_F(shell_scene_pictures, EveryLayerIsDrawnInItsPlace) {
  // Listed in number order, each 10 pixels right of the one below it.
  gPictureManager.pictures = {Solid(-100000, 0xFF0000, 10), Solid(-5, 0x00FF00, 20), Solid(7, 0x0000FF, 30),
                              Solid(100000, 0xFFFF00, 40)};
  gPictureManager.RebuildIndex();
  SceneManager scene;
  scene.pacing.drawDue = 1;
  scene.UpdateFrame();
  EXPECT_EQ(PixelAt(15, 20), 0xFF0000u);  // layer -2 alone
  EXPECT_EQ(PixelAt(25, 20), 0x00FF00u);  // layer -1 over it
  EXPECT_EQ(PixelAt(35, 20), 0x0000FFu);  // layer 0 over both
  EXPECT_EQ(PixelAt(45, 20), 0xFFFF00u);  // layer 1 over all
  EXPECT_EQ(PixelAt(79, 20), 0xFFFF00u);
  EXPECT_EQ(PixelAt(80, 20), 0x000000u);
  // The layout stored each picture's rectangle for the property reads.
  EXPECT_EQ(gPictureManager.pictures[2].drawLeft, 30.0);
  EXPECT_EQ(gPictureManager.pictures[2].drawState, 255);
  gPictureManager = PictureManager();
}

}  // namespace
