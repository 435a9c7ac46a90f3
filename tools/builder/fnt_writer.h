// A Windows raster font file (.fnt, version 2.0) written from code: one
// strike of bitmap glyphs for a contiguous range of byte codes, enough for
// FreeType to load it, so the bitmap-face path of the text code is tested
// on a font no machine has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FntWriter {
 public:
  // pixelHeight rows per glyph, ascent rows above the baseline.
  FntWriter(std::string face, int pixelHeight, int ascent);

  // A glyph drawn as rows of '#' (ink) and '.' (paper), top row first; its
  // width is the length of the rows (at least 1), every row as long and
  // pixelHeight rows. Codes between the ones given get a blank one pixel
  // wide.
  void AddGlyph(uint8_t code, std::vector<std::string> rows);

  // The whole file.
  std::vector<uint8_t> Build() const;

 private:
  struct Glyph {
    uint8_t code = 0;
    std::vector<std::string> rows;
  };
  std::string face_;
  int pixelHeight_;
  int ascent_;
  std::vector<Glyph> glyphs_;
};
