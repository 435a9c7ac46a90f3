/*
 * Builds a font from a request and turns code points into pen advances and coverage bitmaps.
 * Create resolves and sizes a primary face and derives the baseline. ChooseFace decides per code
 * point whether the primary face or a fallback face draws it, and FaceFor opens and sizes a
 * fallback on first use. Advance and Glyph both go through DrawingFace and keep their results:
 * advances in two tables, glyphs in the glyph cache, with Render called on a miss. Each SizedFace
 * holds its own FT_Size, which is activated before a glyph is loaded from its face.
 */
#include "kit/text/kit_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>

#include "kit/text/glyph_edge.h"
#include "kit/text/kit_text.h"

namespace {

// Synthetic bold widens the outline and the advance by size / 24 pixels.
constexpr double kEmboldenDivisor = 24.0;
// A glyph bitmap larger than this many sizes (plus a margin) is a hostile
// outline, drawn as nothing rather than allocated.
constexpr int kMaxGlyphSizeFactor = 4;
constexpr int kGlyphMargin = 64;
// Advances remembered per font before the table starts again.
constexpr size_t kMaxRememberedAdvances = 65536;
constexpr size_t kMaxRememberedChoices = 65536;

double EmboldenPixels(int size) { return size / kEmboldenDivisor; }

// The baseline below the cell top: size * A / (A + D) rounded, A and D the
// face's ascent and descent. hhea's pair comes first: for the IPA faces it
// spans exactly the em (OS/2's Windows pair does not), so glyphs fill their
// cell as the Windows Gothic faces do; the OS/2 Windows pair serves faces
// without hhea values, and bitmap faces use their strike's metrics.
int ComputeBaseline(FT_Face face, int size) {
  double ascent = 0;
  double descent = 0;
  // Example: hhea ascender 880 and descender -120 at size 16 give lround(16 * 880 / 1000) = 14.
  if (FT_IS_SFNT(face)) {
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea && hhea->Ascender > 0 && hhea->Descender <= 0) {
      ascent = hhea->Ascender;
      descent = -hhea->Descender;
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // An OS/2 version of 0xFFFF is FreeType's mark for a face without that table, so those fields
    // are not read then.
    if (ascent + descent <= 0 && os2 && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) > 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
  }
  if (ascent + descent <= 0 && face->size) {
    // The size metrics are in 26.6 fixed point, so dividing by 64 gives pixels.
    ascent = static_cast<double>(face->size->metrics.ascender) / 64.0;
    descent = static_cast<double>(-face->size->metrics.descender) / 64.0;
  }
  // With no usable pair, the baseline is 80% of the size: 16 gives 13.
  if (ascent + descent <= 0 || ascent < 0 || descent < 0) return static_cast<int>(std::lround(size * 0.8));
  return static_cast<int>(std::lround(size * ascent / (ascent + descent)));
}

}  // namespace

KitFont::~KitFont() {
  // The cache is cleared before the sizes are released. FT_Done_Size is called only on sizes that
  // were actually created.
  cache_.Clear();
  for (auto& [index, sized] : openFallbacks_) {
    if (sized.size) FT_Done_Size(sized.size);
  }
  if (primary_.size) FT_Done_Size(primary_.size);
}

bool KitFont::SizeFace(SizedFace& sized) {
  FT_Face face = sized.face->face;
  if (FT_New_Size(face, &sized.size) != 0) {
    sized.size = nullptr;
    return false;
  }
  // The new size must be the face's active one for the pixel size or strike chosen below to land
  // on it.
  FT_Activate_Size(sized.size);
  if (FT_IS_SCALABLE(face)) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size_)) != 0) return false;
  } else if (face->num_fixed_sizes > 0) {
    // Bitmap faces: the strike nearest the size.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      // Picks the strike with the nearest height, and a tie keeps the earlier one. Example:
      // strikes 12, 16 and 20 at size 18 pick 16.
      if (std::abs(face->available_sizes[i].height - size_) < std::abs(face->available_sizes[best].height - size_)) {
        best = i;
      }
    }
    if (FT_Select_Size(face, best) != 0) return false;
  } else {
    return false;
  }
  // Synthetic bold applies only to scalable faces that are not already bold.
  sized.syntheticBold = wantBold_ && !sized.face->bold && FT_IS_SCALABLE(face);
  return true;
}

std::unique_ptr<KitFont> KitFont::Create(const FontRequest& request) {
  const int size = std::clamp(request.size, 1, kMaxFontSize);
  const int thickness = std::clamp(request.thickness, 0, kMaxThickness);
  // With the default thickness of 5 the font is regular; 7 to 10 asks for bold.
  const bool bold = thickness >= kBoldThickness;
  FaceLocation location;
  std::shared_ptr<LoadedFace> face;
  if (ResolveFace(request.face, bold, &location)) face = OpenFace(location);
  // A bold request with no bold face falls back to the regular face, which then gets synthetic
  // bold in SizeFace.
  if (!face && bold && ResolveFace(request.face, false, &location)) face = OpenFace(location);
  if (!face) return nullptr;
  std::unique_ptr<KitFont> font(new KitFont(request.cacheHint));
  font->size_ = size;
  font->wantBold_ = bold;
  // Bit 0 of type selects the edge, and any other bit selects anti-aliasing. So 1 is mono with an
  // edge, 2 is anti-aliased, and 3 is both.
  font->antiAliased_ = (request.type & ~1) != 0;
  font->edge_ = (request.type & 1) ? std::clamp(request.edge, 0, kMaxEdgeSize) : 0;
  font->primary_.face = face;
  // On failure the font is dropped, and its destructor releases any size already created.
  if (!font->SizeFace(font->primary_)) return nullptr;
  font->baseline_ = ComputeBaseline(face->face, size);
  return font;
}

FaceChoice KitFont::ChooseFace(uint32_t codePoint) {
  auto it = choices_.find(codePoint);
  // Misses are remembered as well: a character no face has stays {primary, 0}.
  if (it != choices_.end()) return it->second;
  FaceChoice choice;
  FT_UInt index = GlyphIndexFor(*primary_.face, codePoint);
  if (index != 0) {
    choice.glyphIndex = index;
  } else {
    // The fallback list is loaded only when the primary face first lacks a character.
    if (!fallbacks_) fallbacks_ = FallbackFor(primary_.face->family);
    const int i = fallbacks_->FindFaceFor(codePoint);
    if (i >= 0) {
      FaceChoice candidate{i, 0};
      if (SizedFace* sized = FaceFor(candidate)) {
        FT_UInt fallbackIndex = GlyphIndexFor(*sized->face, codePoint);
        if (fallbackIndex != 0) choice = FaceChoice{i, fallbackIndex};
      }
    }
  }
  // The table is emptied as a whole when full, not trimmed.
  if (choices_.size() >= kMaxRememberedChoices) choices_.clear();
  choices_.emplace(codePoint, choice);
  return choice;
}

KitFont::SizedFace* KitFont::FaceFor(const FaceChoice& choice) {
  if (choice.face == FaceChoice::kPrimaryFace) return &primary_;
  auto it = openFallbacks_.find(choice.face);
  if (it != openFallbacks_.end()) return it->second.size ? &it->second : nullptr;
  SizedFace sized;
  sized.face = OpenFace(fallbacks_->Face(choice.face));
  if (sized.face && !SizeFace(sized) && sized.size) {
    FT_Done_Size(sized.size);
    sized.size = nullptr;
  }
  auto& stored = openFallbacks_[choice.face] = std::move(sized);
  return stored.size ? &stored : nullptr;
}

KitFont::SizedFace* KitFont::DrawingFace(uint32_t codePoint, FaceChoice& choice) {
  choice = ChooseFace(codePoint);
  if (SizedFace* sized = FaceFor(choice)) return sized;
  choice = FaceChoice{};
  return &primary_;
}

std::string KitFont::FamilyOf(const FaceChoice& choice) {
  SizedFace* sized = FaceFor(choice);
  return sized ? sized->face->family : primary_.face->family;
}

int KitFont::Advance(uint32_t codePoint) {
  if (IsControlCharacter(codePoint)) return 0;
  RecentAdvance& recent = recentAdvances_[codePoint % kRecentAdvances];
  if (recent.codePoint == codePoint) return recent.advance;
  auto it = advances_.find(codePoint);
  if (it != advances_.end()) {
    recent = RecentAdvance{codePoint, it->second};
    return it->second;
  }
  FaceChoice choice;
  SizedFace* sized = DrawingFace(codePoint, choice);
  FT_Face face = sized->face->face;
  int advance = 0;
  if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
    // Unhinted, in font units, so the figure does not depend on hinting
    // or the FreeType version.
    FT_Fixed units = 0;
    if (FT_Get_Advance(face, choice.glyphIndex, FT_LOAD_NO_SCALE, &units) == 0) {
      // Example: 1000 units on a 2048-unit em at size 16 give 7.81 px, which rounds to 8. Bold
      // adds 16 / 24 = 0.67 px, giving 8.48, still 8.
      double px = static_cast<double>(units) * size_ / face->units_per_EM;
      if (sized->syntheticBold) px += EmboldenPixels(size_);
      advance = static_cast<int>(std::lround(std::clamp(px, 0.0, 8.0 * kMaxFontSize)));
    }
  } else {
    FT_Activate_Size(sized->size);
    if (FT_Load_Glyph(face, choice.glyphIndex, FT_LOAD_DEFAULT) == 0) {
      // The advance is in 26.6 units, and adding 32 rounds to the nearest pixel: 520 gives 8.
      advance = static_cast<int>(std::clamp<FT_Pos>((face->glyph->advance.x + 32) / 64, 0, 8 * kMaxFontSize));
    }
  }
  if (advances_.size() >= kMaxRememberedAdvances) advances_.clear();
  advances_.emplace(codePoint, advance);
  recent = RecentAdvance{codePoint, advance};
  return advance;
}

GlyphPtr KitFont::Glyph(uint32_t codePoint) {
  if (IsControlCharacter(codePoint)) return nullptr;
  if (GlyphPtr cached = cache_.Find(codePoint)) return cached;
  // Render always returns a bitmap, possibly empty, so a glyph that fails to render is cached
  // empty and not rendered again.
  GlyphPtr glyph = Render(codePoint);
  cache_.Insert(codePoint, glyph);
  return glyph;
}

std::shared_ptr<GlyphBitmap> KitFont::Render(uint32_t codePoint) {
  auto glyph = std::make_shared<GlyphBitmap>();
  FaceChoice choice;
  SizedFace* sized = DrawingFace(codePoint, choice);
  FT_Face face = sized->face->face;
  FT_Activate_Size(sized->size);
  FT_Int32 flags = antiAliased_ ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
  // Scalable faces skip embedded bitmaps, so the outline path below, including emboldening, always
  // applies to them.
  if (FT_IS_SCALABLE(face)) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, choice.glyphIndex, flags) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  // Size 16 allows at most 128 pixels per side.
  const int maxSide = kMaxGlyphSizeFactor * size_ + kGlyphMargin;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (sized->syntheticBold) {
      FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(std::lround(EmboldenPixels(size_) * 64)));
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The box is in 26.6 units. An outline too large, or placed more than 8 * maxSide pixels from
    // the pen, gives an empty glyph.
    if ((box.xMax - box.xMin) / 64 > maxSide || (box.yMax - box.yMin) / 64 > maxSide ||
        std::abs(box.xMin / 64) > 8 * maxSide || std::abs(box.yMax / 64) > 8 * maxSide) {
      return glyph;
    }
  }
  // Slots already in bitmap format, such as strikes of bitmap faces, need no rendering.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, antiAliased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
    return glyph;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  const int bw = static_cast<int>(bitmap.width);
  const int bh = static_cast<int>(bitmap.rows);
  if (bw <= 0 || bh <= 0 || bw > maxSide || bh > maxSide || !bitmap.buffer) return glyph;
  const int e = edge_;
  glyph->width = bw + 2 * e;
  glyph->height = bh + 2 * e;
  // The bitmap is padded by the edge size on every side, so its origin moves left by e and up by
  // e.
  glyph->left = slot->bitmap_left - e;
  glyph->top = slot->bitmap_top + e;
  glyph->coverage.assign(static_cast<size_t>(glyph->width) * glyph->height, 0);
  for (int y = 0; y < bh; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = glyph->coverage.data() + static_cast<size_t>(y + e) * glyph->width + e;
    for (int x = 0; x < bw; ++x) {
      int v = 0;
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
          // Mono rows pack 8 pixels per byte, most significant bit first.
          v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          break;
        case FT_PIXEL_MODE_GRAY:
          // The levels 0 to num_grays - 1 are stretched to 0..255; with 5 levels, 2 becomes 127.
          v = bitmap.num_grays > 1 && bitmap.num_grays != 256 ? row[x] * 255 / (bitmap.num_grays - 1) : row[x];
          break;
        case FT_PIXEL_MODE_BGRA:
          // Only the alpha byte of a colour bitmap is kept, as coverage.
          v = row[x * 4 + 3];
          break;
        default:
          v = 0;
          break;
      }
      out[x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
  }
  glyph->coverageSpans = CoverageRowSpans(glyph->coverage, glyph->width, glyph->height);
  if (e > 0) {
    // The dilation spreads into the padding, which is e pixels wide, the same as the radius.
    glyph->edge = DilateCoverage(glyph->coverage, glyph->width, glyph->height, e);
    glyph->edgeSpans = CoverageRowSpans(glyph->edge, glyph->width, glyph->height);
  }
  return glyph;
}
