#include "builder/fnt_writer.h"

#include <algorithm>

#include "builder/byte_writer.h"

namespace {

constexpr uint16_t kFntVersion2 = 0x0200;
constexpr size_t kHeaderBytes = 118;        // the version 2.0 header
constexpr size_t kCopyrightBytes = 60;
constexpr size_t kCharEntryBytes = 4;       // width and offset, two words
constexpr uint16_t kRasterType = 0;
constexpr uint16_t kResolutionDpi = 96;
constexpr uint16_t kWeightNormal = 400;
constexpr uint8_t kCharsetAnsi = 0;
constexpr uint8_t kVariablePitchSwiss = 0x21;

}  // namespace

FntWriter::FntWriter(std::string face, int pixelHeight, int ascent)
    : face_(std::move(face)), pixelHeight_(pixelHeight), ascent_(ascent) {}

void FntWriter::AddGlyph(uint8_t code, std::vector<std::string> rows) {
  glyphs_.push_back(Glyph{code, std::move(rows)});
}

std::vector<uint8_t> FntWriter::Build() const {
  std::vector<Glyph> glyphs = glyphs_;
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
  const int first = glyphs.empty() ? 0x20 : glyphs.front().code;
  const int last = glyphs.empty() ? 0x20 : glyphs.back().code;
  // Every code of the range, blanks in the gaps.
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(last - first + 1),
                                              std::vector<std::string>(static_cast<size_t>(pixelHeight_), "."));
  for (const Glyph& g : glyphs) cells[static_cast<size_t>(g.code - first)] = g.rows;
  auto widthOf = [](const std::vector<std::string>& rows) {
    return static_cast<int>(std::max<size_t>(1, rows.empty() ? 1 : rows.front().size()));
  };

  // The char table has one entry past the last character.
  const size_t tableBytes = (cells.size() + 1) * kCharEntryBytes;
  const size_t bitsOffset = kHeaderBytes + tableBytes;
  std::vector<uint32_t> offsets;
  size_t bitsBytes = 0;
  int maxWidth = 0;
  int widthSum = 0;
  for (const auto& rows : cells) {
    offsets.push_back(static_cast<uint32_t>(bitsOffset + bitsBytes));
    const int w = widthOf(rows);
    bitsBytes += static_cast<size_t>((w + 7) / 8) * static_cast<size_t>(pixelHeight_);
    maxWidth = std::max(maxWidth, w);
    widthSum += w;
  }
  const size_t faceOffset = bitsOffset + bitsBytes;
  const size_t fileSize = faceOffset + face_.size() + 1;

  ByteWriter out;
  out.U16(kFntVersion2);
  out.U32(static_cast<uint32_t>(fileSize));
  std::string copyright = "vesk builder";
  copyright.resize(kCopyrightBytes, '\0');
  out.Text(copyright);
  out.U16(kRasterType);
  out.U16(static_cast<uint16_t>(pixelHeight_ * 72 / kResolutionDpi));  // points
  out.U16(kResolutionDpi);
  out.U16(kResolutionDpi);
  out.U16(static_cast<uint16_t>(ascent_));
  out.U16(0);  // internal leading
  out.U16(0);  // external leading
  out.U8(0);   // italic
  out.U8(0);   // underline
  out.U8(0);   // strike-out
  out.U16(kWeightNormal);
  out.U8(kCharsetAnsi);
  out.U16(0);  // pixel width: 0, variable
  out.U16(static_cast<uint16_t>(pixelHeight_));
  out.U8(kVariablePitchSwiss);
  out.U16(static_cast<uint16_t>(widthSum / static_cast<int>(cells.size())));
  out.U16(static_cast<uint16_t>(maxWidth));
  out.U8(static_cast<uint8_t>(first));
  out.U8(static_cast<uint8_t>(last));
  out.U8(0);  // default character: the first, relative to it
  out.U8(static_cast<uint8_t>(first <= ' ' && ' ' <= last ? ' ' - first : 0));  // break character
  out.U16(static_cast<uint16_t>((widthSum + 15) / 16 * 2));  // bytes per row of all glyphs side by side
  out.U32(0);  // device name: none
  out.U32(static_cast<uint32_t>(faceOffset));
  out.U32(0);  // bits pointer (filled when loaded)
  out.U32(static_cast<uint32_t>(bitsOffset));
  out.U8(0);   // reserved

  for (size_t i = 0; i < cells.size(); ++i) {
    out.U16(static_cast<uint16_t>(widthOf(cells[i])));
    out.U16(static_cast<uint16_t>(offsets[i]));
  }
  out.U16(0);  // the entry past the last character
  out.U16(static_cast<uint16_t>(faceOffset));

  // Bitmaps are stored in byte columns: eight pixels wide, every row of the
  // column top to bottom, then the next column; the leftmost pixel is the
  // high bit.
  for (const auto& rows : cells) {
    const int w = widthOf(rows);
    for (int column = 0; column < (w + 7) / 8; ++column) {
      for (int y = 0; y < pixelHeight_; ++y) {
        uint8_t bits = 0;
        const std::string& row = static_cast<size_t>(y) < rows.size() ? rows[static_cast<size_t>(y)] : std::string();
        for (int b = 0; b < 8; ++b) {
          const size_t x = static_cast<size_t>(column * 8 + b);
          if (x < row.size() && row[x] == '#') bits = static_cast<uint8_t>(bits | (0x80 >> b));
        }
        out.U8(bits);
      }
    }
  }
  out.Text(face_);
  out.U8(0);
  return out.Take();
}
