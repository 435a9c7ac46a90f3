// A minimal TrueType font written from code: a family name, a style, the
// metrics and glyphs given as polygons for chosen characters. Enough for
// FreeType to load it, so text tests draw glyphs that do not change with the
// fonts installed on the machine.
//
// Tables written: OS/2, cmap (formats 4 and 12), glyf, head, hhea, hmtx,
// loca (long offsets), maxp (1.0), name, post (3.0). Glyph 0 is the
// missing-glyph box. Every outline point is on the curve (straight edges).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One closed polygon in font units (y up), points in drawing order. TrueType
// fills by the non-zero rule: an outer contour clockwise and a hole
// counter-clockwise.
using TrueTypeContour = std::vector<std::pair<int, int>>;

struct TrueTypeGlyph {
  uint32_t codePoint = 0;
  int advance = 0;  // font units
  std::vector<TrueTypeContour> contours;
};

// A family name given in another language (name id 1, Windows platform,
// UTF-16), such as a Japanese name beside the English one.
struct TrueTypeLocalName {
  uint16_t languageId = 0;  // Windows LCID, 0x0411 Japanese
  std::string family;       // UTF-8
};

class TrueTypeWriter {
 public:
  TrueTypeWriter(std::string family, std::string style, int unitsPerEm, int winAscent,
                 int winDescent);

  // Adds a glyph for a character. Characters above U+FFFF go into the
  // format 12 map only.
  void AddGlyph(uint32_t codePoint, int advance, std::vector<TrueTypeContour> contours);
  void AddLocalName(uint16_t languageId, std::string family);
  // Bold: weight class 700 and the bold bits of head and OS/2.
  void SetBold(bool bold) { bold_ = bold; }

  // The whole font file.
  std::vector<uint8_t> Build() const;

  // "Vesk Test Face": 1000 units per em, Windows ascent 800 and descent 200
  // (so the em is the cell), a distinct blocky shape for every printable
  // ASCII character (half width, 500 units), full-width shapes (1000 units)
  // for "あいう" and "日本語", and an empty space.
  static TrueTypeWriter MakeTestFace(bool bold = false);

  // A face whose glyphs are solid boxes filling their whole cell (the em
  // from ascent to descent, the advance wide): every printable ASCII
  // character half width, the given characters full width, the space empty.
  // Text drawn with it covers exactly the boxes positions are measured in.
  static TrueTypeWriter MakeBoxFace(std::string family, const std::u32string& fullWidth);

  // A rectangle contour (clockwise, so it fills) and a hole inside one.
  static TrueTypeContour Box(int x0, int y0, int x1, int y1);
  static TrueTypeContour Hole(int x0, int y0, int x1, int y1);

 private:
  std::string family_;
  std::string style_;
  int unitsPerEm_;
  int winAscent_;
  int winDescent_;
  bool bold_ = false;
  std::vector<TrueTypeGlyph> glyphs_;
  std::vector<TrueTypeLocalName> localNames_;
};

// A TrueType collection ("ttcf", version 1.0) holding the given font files
// (each as Build() writes it) as its faces, in order.
std::vector<uint8_t> BuildTrueTypeCollection(const std::vector<std::vector<uint8_t>>& fonts);

// The sum of big-endian 32-bit words of a table (zero padded to four bytes),
// as the table directory and head's checkSumAdjustment use it.
uint32_t TrueTypeTableChecksum(const uint8_t* data, size_t length);
