#include "kit/text/glyph_cache.h"

#include <algorithm>

namespace {

struct CacheRegistry {
  std::vector<GlyphCache*> caches;
  size_t totalBytes = 0;
  uint64_t clock = 0;  // advanced by every use of a glyph, over all fonts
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
  Recent& recent = recent_[codePoint % kRecentEntries];
  if (!recent.used || recent.codePoint != codePoint) {
    auto it = index_.find(codePoint);
    if (it == index_.end()) return nullptr;
    recent = Recent{codePoint, true, it->second};
  }
  // Splicing keeps the entry where it is in memory, so the recent entry
  // stays valid while the glyph is cached.
  const std::list<Entry>::iterator entry = recent.entry;
  entry->lastUse = ++Registry().clock;
  order_.splice(order_.begin(), order_, entry);
  return entry->glyph;
}

void GlyphCache::ForgetRecent(uint32_t codePoint) {
  Recent& recent = recent_[codePoint % kRecentEntries];
  if (recent.used && recent.codePoint == codePoint) recent = Recent{};
}

bool GlyphCache::EvictOldest() {
  if (order_.empty()) return false;
  const size_t bytes = order_.back().glyph->Bytes();
  bytes_ -= bytes;
  Registry().totalBytes -= bytes;
  ForgetRecent(order_.back().codePoint);
  index_.erase(order_.back().codePoint);
  order_.pop_back();
  return true;
}

void GlyphCache::Insert(uint32_t codePoint, GlyphPtr glyph) {
  if (!glyph) return;
  CacheRegistry& reg = Registry();
  auto found = index_.find(codePoint);
  if (found != index_.end()) {
    const size_t old = found->second->glyph->Bytes();
    bytes_ -= old;
    reg.totalBytes -= old;
    ForgetRecent(codePoint);
    order_.erase(found->second);
    index_.erase(found);
  }
  const size_t bytes = glyph->Bytes();
  order_.push_front(Entry{codePoint, std::move(glyph), ++reg.clock});
  index_[codePoint] = order_.begin();
  bytes_ += bytes;
  reg.totalBytes += bytes;
  while (order_.size() > maxGlyphs_) EvictOldest();
  // Over the budget: the glyph least recently used by any font goes first.
  // The glyph just added always stays (the caller holds it anyway).
  while (reg.totalBytes > kGlyphCacheBudgetBytes) {
    GlyphCache* victim = nullptr;
    uint64_t oldest = 0;
    for (GlyphCache* cache : reg.caches) {
      const size_t keep = cache == this ? 1 : 0;
      if (cache->order_.size() <= keep) continue;
      const uint64_t use = cache->order_.back().lastUse;
      if (!victim || use < oldest) {
        victim = cache;
        oldest = use;
      }
    }
    if (!victim) break;
    victim->EvictOldest();
  }
}

void GlyphCache::Clear() {
  Registry().totalBytes -= bytes_;
  bytes_ = 0;
  order_.clear();
  index_.clear();
  recent_.fill(Recent{});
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
