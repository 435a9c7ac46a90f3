// The pictures and System DB rows the text and the windows draw with:
// icons, face sheets, window frames and cursor sheets, the text colours of
// System DB type 12 and the window images of type 10.
#pragma once

#include <string>
#include <vector>

#include "builder/game_folder_builder.h"
#include "builder/image_gen.h"

inline constexpr int kWindowImagesType = 10;
inline constexpr int kTextColoursType = 12;

// Gives the System DB at least type + 1 types (empty ones named "Type<n>").
void EnsureSystemDbType(GameDatabaseFiles& systemDb, int type);

// Type 12: one Data per colour, number fields red, green and blue.
void SetTextColours(GameDatabaseFiles& systemDb, const std::vector<ColourRgba>& colours);
// Twenty distinct colours: white first, then hues (colour 13, the ruby
// colour, included).
std::vector<ColourRgba> DefaultTextColours();

// Type 10: Data 0 the message cursor, 1 the choice window's frame, 2 the
// choice cursor; field 0 the image name, field 1 the frames stacked in it.
struct WindowImageNames {
  std::string messageCursor;
  int messageCursorFrames = 1;
  std::string choiceFrame;
  std::string choiceCursor;
  int choiceCursorFrames = 1;
};
void SetWindowImages(GameDatabaseFiles& systemDb, const WindowImageNames& names);

// An icon: a solid colour of the icon's number with a white frame.
ImageRgba MakeIconImage(int number, int size);
// Faces: columns x rows cells, each one solid colour (TileColour of its
// index), distinct from every other cell.
ImageRgba MakeFaceSheet(int columns, int rows, int cellWidth, int cellHeight);
// A window frame cut 3 x 3: corners, edges and the centre each their own
// colour, the centre half transparent.
ImageRgba MakeWindowFrame(int pieceSize);
// A cursor cut 3 x 3 per frame, frames stacked downwards, each frame a
// shade lighter.
ImageRgba MakeCursorSheet(int pieceSize, int frames);
