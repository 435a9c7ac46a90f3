#include "kit/text/glyph_cache.h"

#include <algorithm>

namespace {

struct CacheRegistry {
  std::vector<GlyphCache*> caches;
  size_t totalBytes = 0;
  size_t nextVictim = 0;
};
// Never destroyed: fonts held by other statics (the default font) may be
// destroyed after it at exit.
CacheRegistry& Registry() {
  static CacheRegistry* registry = new CacheRegistry;
  return *registry;
}

}  // namespace

GlyphCache::GlyphCache(int maxGlyphs)
    : maxGlyphs_(static_cast<size_t>(std::max(maxGlyphs, kMinGlyphsPerFont))) {
  Registry().caches.push_back(this);
}

GlyphCache::~GlyphCache() {
  Clear();
  auto& caches = Registry().caches;
  caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

GlyphPtr GlyphCache::Find(uint32_t codePoint) {
  auto it = index_.find(codePoint);
  if (it == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return it->second->second;
}

bool GlyphCache::EvictOldest() {
  if (order_.empty()) return false;
  const size_t bytes = order_.back().second->Bytes();
  bytes_ -= bytes;
  Registry().totalBytes -= bytes;
  index_.erase(order_.back().first);
  order_.pop_back();
  return true;
}

void GlyphCache::Insert(uint32_t codePoint, GlyphPtr glyph) {
  if (!glyph) return;
  auto found = index_.find(codePoint);
  if (found != index_.end()) {
    bytes_ -= found->second->second->Bytes();
    Registry().totalBytes -= found->second->second->Bytes();
    order_.erase(found->second);
    index_.erase(found);
  }
  const size_t bytes = glyph->Bytes();
  order_.emplace_front(codePoint, std::move(glyph));
  index_[codePoint] = order_.begin();
  bytes_ += bytes;
  CacheRegistry& reg = Registry();
  reg.totalBytes += bytes;
  while (order_.size() > maxGlyphs_) EvictOldest();
  // Over the budget: this cache's older glyphs first, then the others in
  // turn. The glyph just added always stays (the caller holds it anyway).
  while (reg.totalBytes > kGlyphCacheBudgetBytes) {
    if (order_.size() > 1) {
      EvictOldest();
      continue;
    }
    bool evicted = false;
    for (size_t tries = 0; tries < reg.caches.size() && !evicted; ++tries) {
      GlyphCache* victim = reg.caches[reg.nextVictim++ % reg.caches.size()];
      if (victim != this) evicted = victim->EvictOldest();
    }
    if (!evicted) break;
  }
}

void GlyphCache::Clear() {
  Registry().totalBytes -= bytes_;
  bytes_ = 0;
  order_.clear();
  index_.clear();
}

size_t GlyphCache::TotalBytes() { return Registry().totalBytes; }

std::vector<uint16_t> CoverageRowSpans(const std::vector<uint8_t>& coverage, int width, int height) {
  std::vector<uint16_t> spans(static_cast<size_t>(height) * 2, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = coverage.data() + static_cast<size_t>(y) * width;
    int first = 0;
    while (first < width && row[first] == 0) ++first;
    int end = width;
    while (end > first && row[end - 1] == 0) --end;
    if (first == end) first = end = 0;
    spans[static_cast<size_t>(y) * 2] = static_cast<uint16_t>(first);
    spans[static_cast<size_t>(y) * 2 + 1] = static_cast<uint16_t>(end);
  }
  return spans;
}
