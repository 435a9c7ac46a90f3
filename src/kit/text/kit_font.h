// A font handle's object: its faces at one pixel size, its rendering
// settings and its glyph cache. Internal to the kit's text library.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/kit_handles.h"
#include "kit/text/font_faces.h"
#include "kit/text/glyph_cache.h"

// Limits applied before anything is allocated.
inline constexpr int kMaxFontSize = 1024;
inline constexpr int kMaxEdgeSize = 9;
inline constexpr int kMaxThickness = 10;
inline constexpr int kBoldThickness = 7;
inline constexpr int kDefaultEdgeSize = 1;

struct FontRequest {
  std::string face;  // as asked (empty: resolved by the caller)
  int size = 16;
  int thickness = 5;
  int type = 0;
  int edge = 1;
  int cacheHint = 0;
};

// Which face draws a character.
struct FaceChoice {
  int face = kPrimaryFace;  // kPrimaryFace, or an index of the fallback list
  uint32_t glyphIndex = 0;  // 0: the primary face's missing-glyph box
  static constexpr int kPrimaryFace = -1;
};

class KitFont : public KitObject {
 public:
  // Null when no face can be opened.
  static std::unique_ptr<KitFont> Create(const FontRequest& request);
  ~KitFont() override;

  int Size() const { return size_; }
  int Baseline() const { return baseline_; }
  bool HasEdge() const { return edge_ > 0; }
  int Edge() const { return edge_; }
  bool AntiAliased() const { return antiAliased_; }
  const std::string& Family() const { return primary_.face->family; }

  // The pen advance of a character in whole pixels; 0 for controls.
  int Advance(uint32_t codePoint);
  // The rendered glyph (cached); null for controls.
  GlyphPtr Glyph(uint32_t codePoint);
  FaceChoice ChooseFace(uint32_t codePoint);
  std::string FamilyOf(const FaceChoice& choice);
  GlyphCache& Cache() { return cache_; }

 private:
  explicit KitFont(int maxGlyphs) : cache_(maxGlyphs) {}
  struct SizedFace {
    std::shared_ptr<LoadedFace> face;
    FT_Size size = nullptr;
    bool syntheticBold = false;
  };
  bool SizeFace(SizedFace& sized);
  SizedFace* FaceFor(const FaceChoice& choice);
  // The sized face that draws a character, with choice set to match: the
  // chosen face, or the primary face's missing-glyph box when that face
  // cannot be opened.
  SizedFace* DrawingFace(uint32_t codePoint, FaceChoice& choice);
  std::shared_ptr<GlyphBitmap> Render(uint32_t codePoint);

  int size_ = 16;
  int edge_ = 0;
  bool antiAliased_ = false;
  bool wantBold_ = false;
  int baseline_ = 0;
  SizedFace primary_;
  std::shared_ptr<const FallbackList> fallbacks_;
  std::unordered_map<int, SizedFace> openFallbacks_;
  std::unordered_map<uint32_t, FaceChoice> choices_;
  std::unordered_map<uint32_t, int> advances_;
  // The advances of recent characters by the low bits of their code point,
  // in front of advances_: a text asks for each of its characters at least
  // twice (measured, then laid out to draw). Code point 0 (a control, never
  // asked) marks an empty entry.
  struct RecentAdvance {
    uint32_t codePoint = 0;
    int advance = 0;
  };
  static constexpr size_t kRecentAdvances = 512;
  std::array<RecentAdvance, kRecentAdvances> recentAdvances_{};
  GlyphCache cache_;
};

// The font of a handle, or null.
KitFont* FindFont(int handle);
// Whether a character draws nothing and advances 0.
inline bool IsControlCharacter(uint32_t cp) { return cp < 0x20 || cp == 0x7F; }
