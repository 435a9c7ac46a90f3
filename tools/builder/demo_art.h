// The demo's hand-made pictures, drawn in code pixel by pixel: the people
// and things of the town and the cave as character sheets (each with its
// own colours and outline, four straight and four diagonal directions and
// two walking frames around the standing one), the faces of the people who
// talk, an icon set, the window skin (the message window, the choice
// window's frame and cursor, the "next" arrow), the framed boxes of the
// name entry and the download notice, and the small picture the demo
// downloads. Everything is integer arithmetic, the same bytes everywhere.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "builder/image_gen.h"

// The sheet of one of the demo's characters for its file name below
// "CharaChip/" (as "Hero.png"), in the 8-direction, 3-pattern layout of
// cellWidth x cellHeight cells: 6 columns and 4 rows. Rows 0-3 of the left
// half face down, left, right and up; the right half's rows face down-left,
// down-right, up-left and up-right. Column 1 of each half stands, columns 0
// and 2 step. An unknown name gives an empty sheet.
ImageRgba DemoCharacterSheet(const std::string& name, int cellWidth, int cellHeight);
// The gold coins of the chest's sheet: on its lock, and inside it while
// it opens.
inline constexpr ColourRgba kDemoChestGold{255, 205, 60, 255};
// The names DemoCharacterSheet draws.
std::vector<std::string> DemoCharacterNames();

// The faces: a 2 x 2 sheet of 48-pixel cells (Vesk, the villager, the
// guard, the farmer) and the child's single face.
ImageRgba DemoFaceSheet();
ImageRgba DemoChildFace();
// Icon `number` (1-8: sword, potion, clock, coin, shield, gem, key, heart)
// of size x size pixels.
ImageRgba DemoIcon(int number, int size);

// The window skin: a frame cut 3 x 3 of pieceSize pieces, a cursor cut
// 3 x 3 per frame (frames stacked downwards) and the "next" arrow of
// `frames` frames stacked downwards, each size x size.
ImageRgba DemoWindowFrame(int pieceSize);
ImageRgba DemoChoiceCursor(int pieceSize, int frames);
ImageRgba DemoNextArrow(int size, int frames);
// A framed panel of width x height in the window skin's colours, for the
// message window, the name entry and the download notice.
ImageRgba DemoPanel(int width, int height);
// The picture the demo's server hands out: a small landscape with a sun.
ImageRgba DemoWebPicture(int size);
// Frame `frame` of the cave's movie of `frames` frames: a lantern swinging
// on its chain under a beam, its flame flickering and its light moving over
// the rock, dust drifting up and water dripping; the last frame leads back
// into the first.
ImageRgba DemoCaveMovieFrame(int width, int height, int frame, int frames);
// The town's sky: blue, lighter below, with clouds and birds across its
// whole width; its right edge joins its left.
ImageRgba DemoSky(int width, int height);
