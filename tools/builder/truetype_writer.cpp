/*
 * Assembles a complete single-face TrueType file in memory from the glyphs and names added to a
 * TrueTypeWriter. Build encodes each glyph into glyf and loca and derives the head, hhea, maxp,
 * OS/2 and hmtx metrics from the same glyph list. It then maps code points in cmap and writes the
 * name and post tables. Finally it lays out the table directory and patches the whole-file
 * checksum into head. Glyph 0 is a generated missing-glyph box, so caller glyph i becomes glyph i
 * + 1. BuildTrueTypeCollection joins finished files into one collection with rebased table
 * offsets.
 */
#include "builder/truetype_writer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace {

// Big-endian byte writer: every number in a TrueType file is big-endian.
class BigEndianWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    bytes_.push_back(static_cast<uint8_t>(v));
  }
  // Values are cut to 16 bits: 70000 is written as 0x1170.
  void I16(int v) { U16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  // Copies exactly four bytes, so each tag passed must have at least four characters.
  void Tag(const char* tag) { bytes_.insert(bytes_.end(), tag, tag + 4); }
  void Bytes(const std::vector<uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  void PadTo4() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  // Uses at(), so patching past the end throws instead of writing.
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
  size_t Size() const { return bytes_.size(); }
  // Returns the live buffer; callers move out of it or keep its address, so the writer must
  // outlive those uses.
  std::vector<uint8_t>& Data() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

constexpr uint32_t kSfntVersionTrueType = 0x00010000;
constexpr uint32_t kCollectionVersion1 = 0x00010000;
constexpr uint32_t kHeadMagic = 0x5F0F3CF5;
constexpr uint32_t kChecksumTarget = 0xB1B0AFBA;
constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kEncodingUnicodeBmp = 1;
constexpr uint16_t kEncodingUnicodeFull = 10;
constexpr uint16_t kLanguageEnglishUs = 0x0409;
constexpr uint16_t kNameFamily = 1;
constexpr uint16_t kNameStyle = 2;
constexpr uint16_t kNameFull = 4;
constexpr uint16_t kNamePostScript = 6;
constexpr uint8_t kFlagOnCurve = 0x01;
constexpr int kWeightRegular = 400;
constexpr int kWeightBold = 700;

// The first point added sets all four edges; later points only widen them.
struct Bounds {
  int xMin = 0;
  int yMin = 0;
  int xMax = 0;
  int yMax = 0;
  bool empty = true;
  void Add(int x, int y) {
    if (empty) {
      xMin = xMax = x;
      yMin = yMax = y;
      empty = false;
      return;
    }
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
};

Bounds GlyphBounds(const TrueTypeGlyph& glyph) {
  Bounds b;
  for (const auto& contour : glyph.contours) {
    for (auto [x, y] : contour) b.Add(x, y);
  }
  return b;
}

// One simple glyph of the glyf table (empty for a glyph without contours).
std::vector<uint8_t> EncodeGlyph(const TrueTypeGlyph& glyph) {
  BigEndianWriter w;
  Bounds b = GlyphBounds(glyph);
  // A glyph with no points encodes to zero bytes, which loca reads as an empty glyph.
  if (b.empty) return {};
  w.I16(static_cast<int>(glyph.contours.size()));
  w.I16(b.xMin);
  w.I16(b.yMin);
  w.I16(b.xMax);
  w.I16(b.yMax);
  // End points are cumulative point indices: contours of 4 and 3 points give 3 and 6.
  int end = -1;
  for (const auto& contour : glyph.contours) {
    end += static_cast<int>(contour.size());
    w.U16(static_cast<uint32_t>(end));
  }
  w.U16(0);  // no instructions
  for (const auto& contour : glyph.contours) {
    // Every flag is on-curve with no short-vector or repeat bits, so each coordinate is stored as
    // a full 16-bit delta.
    for (size_t i = 0; i < contour.size(); ++i) w.U8(kFlagOnCurve);
  }
  // Coordinates are deltas from the previous point, as 16-bit values.
  int last = 0;
  for (const auto& contour : glyph.contours) {
    for (auto [x, y] : contour) {
      (void)y;
      // The x delta is not reset between contours; it counts from the previous point of the whole
      // glyph.
      w.I16(x - last);
      last = x;
    }
  }
  // y deltas restart from 0 because the y values form their own list after all x values.
  last = 0;
  for (const auto& contour : glyph.contours) {
    for (auto [x, y] : contour) {
      (void)x;
      w.I16(y - last);
      last = y;
    }
  }
  // Keeps every glyph's loca offset a multiple of 4.
  w.PadTo4();
  return std::move(w.Data());
}

void AppendUtf16BigEndian(const std::string& utf8, std::vector<uint8_t>& out) {
  size_t i = 0;
  // Decodes UTF-8 by the lead byte alone without checking continuation bytes; a sequence cut off
  // at the end uses only the bytes present.
  while (i < utf8.size()) {
    uint8_t c = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      cp = (cp << 6) | (static_cast<uint8_t>(utf8[i]) & 0x3F);
    }
    auto put = [&](uint32_t unit) {
      out.push_back(static_cast<uint8_t>(unit >> 8));
      out.push_back(static_cast<uint8_t>(unit));
    };
    // Code points above the BMP become a surrogate pair: U+1F600 gives D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
}

// Returns 0 for both 0 and 1; 10 gives 3.
int FloorLog2(unsigned v) {
  int r = 0;
  while (v > 1) {
    v >>= 1;
    ++r;
  }
  return r;
}

}  // namespace

// Sums the data as big-endian 32-bit words modulo 2^32, padding the last word with zeros: bytes 00
// 00 00 01 02 give 0x02000001.
uint32_t TrueTypeTableChecksum(const uint8_t* data, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) {
      word = (word << 8) | (i + k < length ? data[i + k] : 0u);
    }
    sum += word;
  }
  return sum;
}

TrueTypeWriter::TrueTypeWriter(std::string family, std::string style, int unitsPerEm,
                               int winAscent, int winDescent)
    : family_(std::move(family)),
      style_(std::move(style)),
      unitsPerEm_(unitsPerEm),
      winAscent_(winAscent),
      winDescent_(winDescent) {}

void TrueTypeWriter::AddGlyph(uint32_t codePoint, int advance, std::vector<TrueTypeContour> contours) {
  glyphs_.push_back(TrueTypeGlyph{codePoint, advance, std::move(contours)});
}

void TrueTypeWriter::AddLocalName(uint16_t languageId, std::string family) {
  localNames_.push_back(TrueTypeLocalName{languageId, std::move(family)});
}

TrueTypeContour TrueTypeWriter::Box(int x0, int y0, int x1, int y1) {
  // Clockwise with y up: left-bottom, left-top, right-top, right-bottom.
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Runs opposite to Box, so inside a Box it cuts a hole under non-zero winding.
TrueTypeContour TrueTypeWriter::Hole(int x0, int y0, int x1, int y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<uint8_t> TrueTypeWriter::Build() const {
  // Glyph 0 is the missing-glyph box; the caller's glyphs follow in order.
  std::vector<TrueTypeGlyph> glyphs;
  int em = unitsPerEm_;
  // With a 1000 em and ascent 800, the box spans x 50-450, y 0-600 and the hole x 100-400, y
  // 50-550.
  glyphs.push_back(TrueTypeGlyph{0, em / 2,
                                 {Box(em / 20, 0, em / 2 - em / 20, winAscent_ * 3 / 4),
                                  Hole(em / 10, em / 20, em / 2 - em / 10, winAscent_ * 3 / 4 - em / 20)}});
  glyphs.insert(glyphs.end(), glyphs_.begin(), glyphs_.end());
  const uint32_t numGlyphs = static_cast<uint32_t>(glyphs.size());

  // glyf and loca.
  BigEndianWriter glyf;
  BigEndianWriter loca;
  Bounds all;
  int maxPoints = 0;
  int maxContours = 0;
  int advanceMax = 0;
  int minLsb = INT_MAX;
  int minRsb = INT_MAX;
  int maxExtent = INT_MIN;
  for (const auto& g : glyphs) {
    // loca gets each glyph's start offset here and one final end offset after the loop; head
    // declares these offsets as 32-bit.
    loca.U32(static_cast<uint32_t>(glyf.Size()));
    glyf.Bytes(EncodeGlyph(g));
    Bounds b = GlyphBounds(g);
    int points = 0;
    for (const auto& c : g.contours) points += static_cast<int>(c.size());
    maxPoints = std::max(maxPoints, points);
    maxContours = std::max(maxContours, static_cast<int>(g.contours.size()));
    advanceMax = std::max(advanceMax, g.advance);
    if (!b.empty) {
      all.Add(b.xMin, b.yMin);
      all.Add(b.xMax, b.yMax);
      minLsb = std::min(minLsb, b.xMin);
      // The right side bearing is measured from the glyph's right edge to its advance.
      minRsb = std::min(minRsb, g.advance - b.xMax);
      maxExtent = std::max(maxExtent, b.xMax);
    }
  }
  loca.U32(static_cast<uint32_t>(glyf.Size()));
  // If no glyph had points the sentinels would remain; zeros go into hhea instead.
  if (minLsb == INT_MAX) minLsb = minRsb = maxExtent = 0;

  // head: checkSumAdjustment (offset 8) is patched once the file is whole.
  BigEndianWriter head;
  head.U32(0x00010000);  // version
  head.U32(0x00010000);  // font revision
  head.U32(0);           // checkSumAdjustment
  head.U32(kHeadMagic);
  head.U16(0x000B);  // baseline at 0, lsb at x = 0, integer scaling
  head.U16(static_cast<uint32_t>(unitsPerEm_));
  head.Zeros(16);  // created, modified
  head.I16(all.xMin);
  head.I16(all.yMin);
  head.I16(all.xMax);
  head.I16(all.yMax);
  head.U16(bold_ ? 1 : 0);  // macStyle
  head.U16(8);              // lowest readable size in pixels
  head.I16(2);              // font direction hint
  head.I16(1);              // long loca offsets
  head.I16(0);              // glyph data format

  BigEndianWriter hhea;
  hhea.U32(0x00010000);
  // Descent is stored negative here and positive in OS/2's Windows fields, both from winDescent.
  hhea.I16(winAscent_);
  hhea.I16(-winDescent_);
  hhea.I16(0);  // line gap
  hhea.U16(static_cast<uint32_t>(advanceMax));
  hhea.I16(minLsb);
  hhea.I16(minRsb);
  hhea.I16(maxExtent);
  hhea.I16(1);  // caret slope rise
  hhea.I16(0);  // caret slope run
  hhea.I16(0);  // caret offset
  hhea.Zeros(8);
  hhea.I16(0);  // metric data format
  // hmtx gives every glyph a full metric, so the count of long metrics equals numGlyphs.
  hhea.U16(numGlyphs);

  BigEndianWriter maxp;
  maxp.U32(0x00010000);
  maxp.U16(numGlyphs);
  maxp.U16(static_cast<uint32_t>(maxPoints));
  maxp.U16(static_cast<uint32_t>(maxContours));
  maxp.U16(0);  // composite points
  maxp.U16(0);  // composite contours
  maxp.U16(2);  // zones
  maxp.Zeros(16);

  // The character range covers only the caller's glyphs. lastChar is capped at 0xFFFF, and with no
  // glyphs both ends are 0.
  uint32_t firstChar = 0xFFFF;
  uint32_t lastChar = 0;
  int64_t advanceSum = 0;
  for (const auto& g : glyphs_) {
    firstChar = std::min(firstChar, g.codePoint);
    lastChar = std::max(lastChar, std::min<uint32_t>(g.codePoint, 0xFFFF));
    advanceSum += g.advance;
  }
  if (glyphs_.empty()) firstChar = 0;
  BigEndianWriter os2;
  os2.U16(4);  // version
  // Average advance of the caller's glyphs, excluding glyph 0 and rounded down: MakeTestFace's 95
  // half-width and 6 full-width glyphs give 53500 / 101 = 529.
  os2.I16(glyphs_.empty() ? 0 : static_cast<int>(advanceSum / static_cast<int64_t>(glyphs_.size())));
  os2.U16(bold_ ? kWeightBold : kWeightRegular);
  os2.U16(5);  // medium width
  os2.U16(0);  // embedding: installable
  for (int i = 0; i < 10; ++i) os2.I16(em / 10);  // sub/superscript and strikeout
  os2.I16(0);                                      // family class
  os2.Zeros(10);                                   // panose
  os2.U32(1);                                      // Basic Latin
  os2.U32(0);
  os2.U32(0);
  os2.U32(0);
  os2.Tag("VESK");
  os2.U16(bold_ ? 0x20 : 0x40);  // fsSelection: bold or regular
  os2.U16(firstChar);
  os2.U16(lastChar);
  os2.I16(winAscent_);
  os2.I16(-winDescent_);
  os2.I16(0);
  os2.U16(static_cast<uint32_t>(winAscent_));
  os2.U16(static_cast<uint32_t>(winDescent_));
  os2.U32(1);  // code page 1252
  os2.U32(0);
  os2.I16(winAscent_ / 2);  // x height
  os2.I16(winAscent_);      // cap height
  os2.U16(0);               // default char
  os2.U16(0x20);            // break char
  os2.U16(1);               // max context

  BigEndianWriter hmtx;
  for (const auto& g : glyphs) {
    Bounds b = GlyphBounds(g);
    hmtx.U16(static_cast<uint32_t>(g.advance));
    hmtx.I16(b.empty ? 0 : b.xMin);
  }

  // cmap: format 4 for the BMP and format 12 for everything.
  std::map<uint32_t, uint32_t> charToGlyph;
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    // emplace keeps the first glyph for a repeated code point; the later glyph stays in glyf but
    // no cmap entry reaches it.
    charToGlyph.emplace(glyphs_[i].codePoint, static_cast<uint32_t>(i + 1));
  }
  BigEndianWriter format4;
  {
    std::vector<std::pair<uint32_t, uint32_t>> bmp;
    for (auto [c, g] : charToGlyph) {
      // Each BMP code point becomes its own one-character segment mapped through idDelta; 0xFFFF
      // is left for the closing segment.
      if (c < 0xFFFF) bmp.emplace_back(c, g);
    }
    const unsigned segCount = static_cast<unsigned>(bmp.size()) + 1;  // + the closing 0xFFFF segment
    // searchRange is twice the largest power of two not above segCount: 3 characters give segCount
    // 4, searchRange 8, entrySelector 2 and rangeShift 0.
    const unsigned searchRange = 2u << FloorLog2(segCount);
    format4.U16(4);
    // Length is the 14 header bytes, the reserved pad, and four arrays of segCount 16-bit values.
    format4.U16(16 + 8 * segCount);  // length
    format4.U16(0);                  // language
    format4.U16(segCount * 2);
    format4.U16(searchRange);
    format4.U16(static_cast<uint32_t>(FloorLog2(searchRange / 2)));
    format4.U16(segCount * 2 - searchRange);
    for (auto [c, g] : bmp) format4.U16(c);  // end codes
    format4.U16(0xFFFF);
    format4.U16(0);                            // reserved pad
    for (auto [c, g] : bmp) format4.U16(c);  // start codes
    format4.U16(0xFFFF);
    // The delta is kept modulo 65536: code 0x41 mapped to glyph 34 stores 0xFFE1.
    for (auto [c, g] : bmp) format4.U16((g - c) & 0xFFFF);  // id delta
    // The closing segment's delta of 1 maps 0xFFFF to glyph 0.
    format4.U16(1);
    for (size_t i = 0; i < segCount; ++i) format4.U16(0);  // id range offsets
  }
  BigEndianWriter format12;
  {
    struct Group {
      uint32_t start, end, glyph;
    };
    std::vector<Group> groups;
    for (auto [c, g] : charToGlyph) {
      // Consecutive code points with consecutive glyphs share one group, so printable ASCII added
      // in order from the space becomes a single group.
      if (!groups.empty() && groups.back().end + 1 == c &&
          groups.back().glyph + (c - groups.back().start) == g) {
        groups.back().end = c;
      } else {
        groups.push_back(Group{c, c, g});
      }
    }
    format12.U16(12);
    format12.U16(0);
    format12.U32(static_cast<uint32_t>(16 + 12 * groups.size()));
    format12.U32(0);  // language
    format12.U32(static_cast<uint32_t>(groups.size()));
    for (const auto& gr : groups) {
      format12.U32(gr.start);
      format12.U32(gr.end);
      format12.U32(gr.glyph);
    }
  }
  BigEndianWriter cmap;
  cmap.U16(0);
  cmap.U16(2);
  cmap.U16(kPlatformWindows);
  cmap.U16(kEncodingUnicodeBmp);
  // The format 4 subtable starts after the 4-byte header and the two 8-byte records; format 12
  // follows it.
  cmap.U32(4 + 2 * 8);
  cmap.U16(kPlatformWindows);
  cmap.U16(kEncodingUnicodeFull);
  cmap.U32(static_cast<uint32_t>(4 + 2 * 8 + format4.Size()));
  cmap.Bytes(format4.Data());
  cmap.Bytes(format12.Data());

  // name: Windows Unicode records sorted by language, then name id.
  struct NameRecord {
    uint16_t language;
    uint16_t id;
    std::string text;
  };
  std::vector<NameRecord> records = {
      {kLanguageEnglishUs, kNameFamily, family_},
      {kLanguageEnglishUs, kNameStyle, style_},
      {kLanguageEnglishUs, kNameFull, family_ + " " + style_},
  };
  std::string postScript;
  // The PostScript name drops spaces: family "A B" and style "C" give "AB-C".
  for (char c : family_ + "-" + style_) {
    if (c != ' ') postScript.push_back(c);
  }
  records.push_back({kLanguageEnglishUs, kNamePostScript, postScript});
  for (const auto& local : localNames_) {
    records.push_back({local.languageId, kNameFamily, local.family});
  }
  // Sorted by numeric language id, then name id; the stable sort keeps insertion order for equal
  // pairs.
  std::stable_sort(records.begin(), records.end(), [](const NameRecord& a, const NameRecord& b) {
    return a.language != b.language ? a.language < b.language : a.id < b.id;
  });
  BigEndianWriter name;
  std::vector<uint8_t> strings;
  name.U16(0);
  name.U16(static_cast<uint32_t>(records.size()));
  // String storage starts after the 6-byte header and the 12-byte records.
  name.U16(static_cast<uint32_t>(6 + 12 * records.size()));
  for (const auto& r : records) {
    size_t offset = strings.size();
    AppendUtf16BigEndian(r.text, strings);
    name.U16(kPlatformWindows);
    name.U16(kEncodingUnicodeBmp);
    name.U16(r.language);
    name.U16(r.id);
    // Length and offset are in bytes of UTF-16 text within the storage.
    name.U16(static_cast<uint32_t>(strings.size() - offset));
    name.U16(static_cast<uint32_t>(offset));
  }
  name.Bytes(strings);

  BigEndianWriter post;
  post.U32(0x00030000);
  post.U32(0);  // italic angle
  // Underline position and thickness, scaled from the em.
  post.I16(-em / 10);
  post.I16(em / 20);
  post.U32(0);  // proportional
  post.Zeros(16);

  // The table directory, tags in byte order.
  struct Table {
    const char* tag;
    std::vector<uint8_t>* data;
  };
  // Tags are listed in ascending byte order, so "OS/2" comes first because uppercase letters sort
  // before lowercase.
  std::vector<Table> tables = {
      {"OS/2", &os2.Data()}, {"cmap", &cmap.Data()}, {"glyf", &glyf.Data()}, {"head", &head.Data()},
      {"hhea", &hhea.Data()}, {"hmtx", &hmtx.Data()}, {"loca", &loca.Data()}, {"maxp", &maxp.Data()},
      {"name", &name.Data()}, {"post", &post.Data()},
  };
  const unsigned numTables = static_cast<unsigned>(tables.size());
  // With 10 tables: searchRange 128, entrySelector 3, rangeShift 32.
  const unsigned searchRange = 16u << FloorLog2(numTables);
  BigEndianWriter file;
  file.U32(kSfntVersionTrueType);
  file.U16(numTables);
  file.U16(searchRange);
  file.U16(static_cast<uint32_t>(FloorLog2(numTables)));
  file.U16(numTables * 16 - searchRange);
  // Tables start after the 12-byte header and the 16-byte entries; each is padded to 4 bytes so
  // the next starts aligned.
  uint32_t offset = 12 + 16 * numTables;
  size_t headOffset = 0;
  for (const auto& t : tables) {
    file.Tag(t.tag);
    // head's checksum is taken while its adjustment field is still 0.
    file.U32(TrueTypeTableChecksum(t.data->data(), t.data->size()));
    file.U32(offset);
    file.U32(static_cast<uint32_t>(t.data->size()));
    if (std::strcmp(t.tag, "head") == 0) headOffset = offset;
    offset += static_cast<uint32_t>((t.data->size() + 3) / 4 * 4);
  }
  for (const auto& t : tables) {
    file.Bytes(*t.data);
    file.PadTo4();
  }
  const uint32_t whole = TrueTypeTableChecksum(file.Data().data(), file.Size());
  // This patch makes the whole file sum to kChecksumTarget, so no byte may change after it.
  file.PatchU32(headOffset + 8, kChecksumTarget - whole);
  return std::move(file.Data());
}

TrueTypeWriter TrueTypeWriter::MakeTestFace(bool bold) {
  TrueTypeWriter w("Vesk Test Face", bold ? "Bold" : "Regular", 1000, 800, 200);
  w.SetBold(bold);
  const int stroke = bold ? 140 : 80;
  // The space has no contours, so it is an empty glyph with only its advance.
  w.AddGlyph(' ', 500, {});
  for (uint32_t c = 0x21; c <= 0x7E; ++c) {
    // A bar whose height and notch vary with the character, so different
    // characters draw differently; odd characters get a hole.
    const int top = 300 + static_cast<int>(c % 7) * 70;
    std::vector<TrueTypeContour> contours;
    if (c == 'A' || c == '/') {
      // Slanted edges give intermediate coverage when anti-aliased.
      contours.push_back({{40, 0}, {250, top}, {460, 0}});
    } else {
      contours.push_back(Box(60, 0, 440, top));
      if (c % 2 == 1) contours.push_back(Hole(60 + stroke, stroke, 440 - stroke, top - stroke));
    }
    // These characters get an extra box below the baseline.
    if (c == 'g' || c == 'p' || c == 'y') contours.push_back(Box(200, -180, 300, 0));
    w.AddGlyph(c, 500, std::move(contours));
  }
  // Full-width characters fill most of the em, below the baseline too.
  w.AddGlyph(U'あ', 1000, {Box(80, -120, 920, 720), Hole(80 + stroke, -120 + stroke, 920 - stroke, 720 - stroke)});
  w.AddGlyph(U'い', 1000, {Box(150, -100, 150 + stroke, 700), Box(850 - stroke, 0, 850, 600)});
  w.AddGlyph(U'う', 1000, {Box(300, 640, 700, 640 + stroke), {{150, -150}, {150, 450}, {850, 450}}});
  w.AddGlyph(U'日', 1000,
             {Box(200, -150, 800, 750), Hole(200 + stroke, -150 + stroke, 800 - stroke, 300 - stroke / 2),
              Hole(200 + stroke, 300 + stroke / 2, 800 - stroke, 750 - stroke)});
  w.AddGlyph(U'本', 1000, {Box(100, 450, 900, 450 + stroke), Box(500 - stroke / 2, -150, 500 + stroke / 2, 780)});
  w.AddGlyph(U'語', 1000, {Box(60, -150, 420, 750), Box(500, 400, 940, 750), Box(500, -150, 940, 300)});
  return w;
}

// Every printable ASCII character and each fullWidth character is a solid box from -200 to 800,
// 500 or 1000 units wide, so advances and coverage are easy to predict.
TrueTypeWriter TrueTypeWriter::MakeBoxFace(std::string family, const std::u32string& fullWidth) {
  constexpr int kHalf = 500;
  constexpr int kFull = 1000;
  constexpr int kAscent = 800;
  constexpr int kDescent = 200;
  TrueTypeWriter w(std::move(family), "Regular", kFull, kAscent, kDescent);
  w.AddGlyph(' ', kHalf, {});
  for (uint32_t c = 0x21; c <= 0x7E; ++c) w.AddGlyph(c, kHalf, {Box(0, -kDescent, kHalf, kAscent)});
  for (char32_t c : fullWidth) w.AddGlyph(c, kFull, {Box(0, -kDescent, kFull, kAscent)});
  return w;
}

// Writes a collection header, one offset per font, then each font aligned to 4 bytes. Each copied
// font's table offsets are shifted by the font's start, because the collection counts them from
// the start of the file.
std::vector<uint8_t> BuildTrueTypeCollection(const std::vector<std::vector<uint8_t>>& fonts) {
  constexpr size_t kDirectoryHeader = 12;
  constexpr size_t kDirectoryEntry = 16;
  constexpr size_t kEntryOffsetField = 8;
  BigEndianWriter out;
  out.Tag("ttcf");
  out.U32(kCollectionVersion1);
  out.U32(static_cast<uint32_t>(fonts.size()));
  const size_t offsetsAt = out.Size();
  // Placeholders for the per-font offsets, patched once each font's start is known.
  out.Zeros(4 * fonts.size());
  for (size_t f = 0; f < fonts.size(); ++f) {
    out.PadTo4();
    const size_t start = out.Size();
    out.PatchU32(offsetsAt + 4 * f, static_cast<uint32_t>(start));
    out.Bytes(fonts[f]);
    // Table offsets count from the start of the collection file.
    std::vector<uint8_t>& bytes = out.Data();
    // numTables is read from bytes 4-5 of the font; a font shorter than 6 bytes is copied without
    // patching.
    const size_t tables = fonts[f].size() >= 6 ? (size_t{fonts[f][4]} << 8 | fonts[f][5]) : 0;
    for (size_t t = 0; t < tables; ++t) {
      const size_t at = start + kDirectoryHeader + t * kDirectoryEntry + kEntryOffsetField;
      // A directory entry that would run past the copied bytes stops the patching for this font.
      if (at + 4 > bytes.size()) break;
      const uint32_t offset = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                              (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
      // Example: with two fonts the first starts at 20, so its table at 172 becomes 192.
      out.PatchU32(at, offset + static_cast<uint32_t>(start));
    }
  }
  return std::move(out.Data());
}
