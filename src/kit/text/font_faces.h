// Finding the face for a family name: private fonts first, then installed
// faces by exact family name, then the alias table of Windows names, then
// fontconfig's best match. Internal to the kit's text library.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The process's FreeType library, made on first use.
FT_Library TextFreeType();

// Where a face lives: a file (installed fonts) or bytes held in memory
// (private fonts), and the face's index inside a collection.
struct FaceLocation {
  std::string file;
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  int index = 0;
  std::string family;  // the family name the face was found under
  bool bold = false;   // the face itself is bold (no synthetic emboldening)
  bool Valid() const { return bytes != nullptr || !file.empty(); }
};

// A face opened with FreeType, shared by every font that draws with it; the
// bytes of a memory face stay alive as long as the face.
struct LoadedFace {
  ~LoadedFace();
  FT_Face face = nullptr;
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  std::string family;
  bool bold = false;
  // The face has no Unicode map; its first map is used, read by byte
  // codes (Windows raster fonts, old Macintosh fonts) or as a Windows
  // symbol font (characters at U+F000 + code).
  bool byteCodes = false;
  bool symbolCodes = false;
};

// Opens (or shares an open) face; null when FreeType refuses it.
std::shared_ptr<LoadedFace> OpenFace(const FaceLocation& location);

// The face's glyph for a character; 0 when it has none.
FT_UInt GlyphIndexFor(const LoadedFace& face, uint32_t codePoint);

// Names compared without regard to ASCII letter case.
std::string FoldFaceName(std::string_view name);
// The alias table's folding: also full-width ASCII to half-width, and
// without spaces (ASCII and ideographic).
std::string FoldAliasName(std::string_view name);

// Steps 1 and 2: a private font or an installed face with exactly this
// family name. With wantBold, the family's bold face when it has one.
bool FindExactFace(std::string_view name, bool wantBold, FaceLocation* out);
// All four steps. False only when the machine has no font at all.
bool ResolveFace(std::string_view name, bool wantBold, FaceLocation* out);

// The alias targets for a Windows face name, in order; empty when the name
// is not in the table. A target "lang:xx" means any installed face that
// covers the language xx.
const std::vector<std::string>* FindAliasTargets(std::string_view name);
inline constexpr std::string_view kLanguageTargetPrefix = "lang:";

// Per-glyph fallback: the faces fontconfig sorts for a family (Japanese
// preferred), and the first of them that has a character.
class FallbackList {
 public:
  explicit FallbackList(const std::string& family);
  ~FallbackList();
  FallbackList(const FallbackList&) = delete;
  FallbackList& operator=(const FallbackList&) = delete;
  // Index of the first face with the character, or -1.
  int FindFaceFor(uint32_t codePoint) const;
  const FaceLocation& Face(int i) const { return faces_[static_cast<size_t>(i)]; }

 private:
  std::vector<FaceLocation> faces_;
  std::vector<void*> charsets_;  // FcCharSet*, parallel to faces_
};
// Shared per family name.
std::shared_ptr<const FallbackList> FallbackFor(const std::string& family);

// ---- Private fonts -------------------------------------------------------
struct PrivateFace {
  std::string pathKey;
  std::vector<std::string> foldedNames;  // every family name, folded
  std::string family;                    // the first name, as written
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  int index = 0;
  bool bold = false;
};
std::vector<PrivateFace>& PrivateFaces();

// The family names of a face's name table (name ids 1 and 16, every
// platform and language), decoded defensively, plus FreeType's own family
// name. At most kMaxFamilyNames names.
std::vector<std::string> ReadFamilyNames(FT_Face face);
