// Rendered glyphs kept per font: least recently used out first, at most a
// number of glyphs per font and a byte budget over all fonts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

// One rendered glyph. Bitmaps are padded by the edge size on every side, so
// coverage and edge share one frame.
struct GlyphBitmap {
  int left = 0;    // from the pen to the bitmap's first column
  int top = 0;     // from the baseline up to the bitmap's first row
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width * height, 0..255
  std::vector<uint8_t> edge;      // width * height, or empty without edge
  // Per row, the first and one past the last column with coverage (equal
  // for an empty row), so drawing touches only covered runs.
  std::vector<uint16_t> coverageSpans;
  std::vector<uint16_t> edgeSpans;
  size_t Bytes() const {
    return sizeof(GlyphBitmap) + coverage.capacity() + edge.capacity() +
           (coverageSpans.capacity() + edgeSpans.capacity()) * sizeof(uint16_t);
  }
};

// The row spans of a width x height coverage bitmap (width below 65536).
std::vector<uint16_t> CoverageRowSpans(const std::vector<uint8_t>& coverage, int width, int height);
using GlyphPtr = std::shared_ptr<const GlyphBitmap>;

// The byte budget over all fonts.
inline constexpr size_t kGlyphCacheBudgetBytes = size_t{64} * 1024 * 1024;
// The least number of glyphs a font keeps, whatever the hint.
inline constexpr int kMinGlyphsPerFont = 256;

class GlyphCache {
 public:
  explicit GlyphCache(int maxGlyphs);
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The cached glyph (now the most recently used), or null.
  GlyphPtr Find(uint32_t codePoint);
  // Adds a glyph, then evicts: this cache's least recently used past its
  // count, then the least recently used glyph of any cache while all of
  // them together are past the budget.
  void Insert(uint32_t codePoint, GlyphPtr glyph);
  void Clear();
  int Count() const { return static_cast<int>(order_.size()); }

  // Bytes held by every cache together.
  static size_t TotalBytes();

 private:
  struct Entry {
    uint32_t codePoint;
    GlyphPtr glyph;
    uint64_t lastUse;  // the registry's clock when last found or added
  };
  bool EvictOldest();
  // Forgets the recent entry of a code point leaving the cache.
  void ForgetRecent(uint32_t codePoint);
  size_t maxGlyphs_;
  size_t bytes_ = 0;
  std::list<Entry> order_;  // front: most recent
  std::unordered_map<uint32_t, std::list<Entry>::iterator> index_;
  // The entries of recently found code points by their low bits, in front
  // of index_: text finds each of its glyphs every frame, and a hash look-up
  // cost more than the rest of finding it.
  struct Recent {
    uint32_t codePoint = 0;
    bool used = false;
    std::list<Entry>::iterator entry;
  };
  static constexpr size_t kRecentEntries = 256;
  std::array<Recent, kRecentEntries> recent_{};
};
