/*
 * Builds test fixtures for text and window drawing: System DB rows for the text colours and window
 * images, and small synthetic images painted cell by cell. The two row setters first call
 * EnsureSystemDbType so the slot exists. They then overwrite the same index in both `dat.types`
 * and `definitions`, which must stay the same length with matching entries. The images start as
 * one solid colour from MakeSolidImage, and FillRect then paints rectangles over it.
 */
#include "builder/presentation_assets.h"

#include <algorithm>

namespace {

// Field kind codes: number fields count up from 1000 and string fields from 2000, so three number
// fields are 1000, 1001 and 1002.
constexpr int32_t kFirstNumberField = 1000;
constexpr int32_t kFirstStringField = 2000;
constexpr ColourRgba kWhite{255, 255, 255, 255};

DatabaseDatType DatType(DatabaseTypeContent content) {
  DatabaseDatType type;
  type.content = std::move(content);
  return type;
}

// Paints a width by height block whose top-left corner is (x0, y0). A width or height of zero or
// less paints nothing.
void FillRect(ImageRgba& image, int x0, int y0, int width, int height, ColourRgba colour) {
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) SetPixel(image, x, y, colour);
  }
}

}  // namespace

// Grows `definitions` and `dat.types` one entry at a time, in step, until index `type` exists;
// existing types are left as they are. For example, an empty DB and type 12 gain 13 empty types,
// Type0 to Type12.
void EnsureSystemDbType(GameDatabaseFiles& systemDb, int type) {
  while (systemDb.dat.types.size() <= static_cast<size_t>(type)) {
    systemDb.definitions.push_back(MakeDatabaseType("Type" + std::to_string(systemDb.dat.types.size()), {}, {}));
    systemDb.dat.types.push_back(DatType(MakeDatabaseContent({}, {})));
  }
}

// Replaces type 12 wholesale, one Data per colour. Only red, green and blue are stored, so alpha
// is dropped. An empty list leaves the type with no Data.
void SetTextColours(GameDatabaseFiles& systemDb, const std::vector<ColourRgba>& colours) {
  EnsureSystemDbType(systemDb, kTextColoursType);
  std::vector<DatabaseDataEntry> rows;
  std::vector<std::string> names;
  for (const ColourRgba& c : colours) {
    DatabaseDataEntry row;
    row.numbers = {c.r, c.g, c.b};
    rows.push_back(row);
    // The size before the push is this colour's index, giving Colour0, Colour1 and so on.
    names.push_back("Colour" + std::to_string(names.size()));
  }
  const auto index = static_cast<size_t>(kTextColoursType);
  systemDb.dat.types[index] =
      DatType(MakeDatabaseContent({kFirstNumberField, kFirstNumberField + 1, kFirstNumberField + 2}, rows));
  systemDb.definitions[index] = MakeDatabaseType("TextColours", {"Red", "Green", "Blue"}, names);
}

// Entry 0 is white; entries 1 to 19 step the hue by 360/19 with integer division. For example, i =
// 1 gives hue 18, bright 190, sector 0 and rise 57, which makes the colour (190, 57, 0).
std::vector<ColourRgba> DefaultTextColours() {
  std::vector<ColourRgba> colours = {kWhite};
  for (int i = 1; i < 20; ++i) {
    // Hues round the wheel, alternately bright and deep.
    const int hue = i * 360 / 19;
    const int bright = i % 2 == 0 ? 255 : 190;
    const int sector = hue / 60;
    const int rise = bright * (hue % 60) / 60;
    const int fall = bright - rise;
    const int parts[6][3] = {{bright, rise, 0}, {fall, bright, 0}, {0, bright, rise},
                             {0, fall, bright}, {rise, 0, bright}, {bright, 0, fall}};
    // When i = 19 the hue is 360 and the sector is 6; clamping to 5 with rise 0 gives (190, 0,
    // 190) instead of indexing past the table.
    const int* p = parts[std::min(sector, 5)];
    colours.push_back({static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]), static_cast<uint8_t>(p[2]), 255});
  }
  return colours;
}

// Writes the three rows in a fixed order. The choice frame always gets 1 frame, and the kind list
// puts the string field before the number field, matching each row's Image then Frames.
void SetWindowImages(GameDatabaseFiles& systemDb, const WindowImageNames& names) {
  EnsureSystemDbType(systemDb, kWindowImagesType);
  const auto row = [](const std::string& name, int frames) {
    DatabaseDataEntry entry;
    entry.strings = {name};
    entry.numbers = {frames};
    return entry;
  };
  const auto index = static_cast<size_t>(kWindowImagesType);
  systemDb.dat.types[index] = DatType(MakeDatabaseContent(
      {kFirstStringField, kFirstNumberField},
      {row(names.messageCursor, names.messageCursorFrames), row(names.choiceFrame, 1),
       row(names.choiceCursor, names.choiceCursorFrames)}));
  systemDb.definitions[index] =
      MakeDatabaseType("WindowImages", {"Image", "Frames"}, {"MessageCursor", "ChoiceFrame", "ChoiceCursor"});
}

// The fill leaves a one-pixel white border. With size 2 or less the inner width is zero or less,
// so the icon stays all white.
ImageRgba MakeIconImage(int number, int size) {
  ImageRgba icon = MakeSolidImage(size, size, kWhite);
  FillRect(icon, 1, 1, size - 2, size - 2, TileColour(number));
  return icon;
}

// Cells are numbered row by row (index = r * columns + c) and every cell is painted over, so the
// initial colour never shows.
ImageRgba MakeFaceSheet(int columns, int rows, int cellWidth, int cellHeight) {
  ImageRgba sheet = MakeSolidImage(columns * cellWidth, rows * cellHeight, ColourRgba{});
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) FillRect(sheet, c * cellWidth, r * cellHeight, cellWidth, cellHeight, TileColour(r * columns + c));
  }
  return sheet;
}

// The nine pieces use TileColour(100) to TileColour(108), row by row; only the centre piece, at
// (1, 1), gets alpha 128.
ImageRgba MakeWindowFrame(int pieceSize) {
  ImageRgba frame = MakeSolidImage(pieceSize * 3, pieceSize * 3, ColourRgba{});
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      ColourRgba colour = TileColour(100 + r * 3 + c);
      if (r == 1 && c == 1) colour.a = 128;
      FillRect(frame, c * pieceSize, r * pieceSize, pieceSize, pieceSize, colour);
    }
  }
  return frame;
}

// Frame f occupies rows f * 3 * pieceSize onwards. Its shade is 120 + 30f, capped at 255: f = 0
// gives 120, f = 4 gives 240, and f = 5 or more gives 255.
ImageRgba MakeCursorSheet(int pieceSize, int frames) {
  ImageRgba sheet = MakeSolidImage(pieceSize * 3, pieceSize * 3 * frames, ColourRgba{});
  for (int f = 0; f < frames; ++f) {
    const auto shade = static_cast<uint8_t>(std::min(255, 120 + f * 30));
    FillRect(sheet, 0, f * pieceSize * 3, pieceSize * 3, pieceSize * 3, ColourRgba{shade, shade, 255, 160});
  }
  return sheet;
}
