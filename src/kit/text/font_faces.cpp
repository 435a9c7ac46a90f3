/*
 * Turns a family name into a face location and opens faces with FreeType. ResolveFace tries
 * FindExactFace (private faces, then installed faces by exact folded name unless the family is
 * hidden), then each alias target in order, then fontconfig's best match with Japanese preferred.
 * OpenFace shares FreeType faces per file or memory buffer and index through a map of weak
 * pointers, so a face closes when its last user drops it. FallbackList keeps fontconfig's sorted
 * faces with their character sets for per-glyph fallback, and FallbackFor keeps one list per
 * family name. The fontconfig config, FreeType library, installed table, hidden names and both
 * caches are function statics made on first use.
 */
#include "kit/text/font_faces.h"

#include "kit/text/kit_text_probe.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace {

// Fallback lists are cut here: the first few faces cover every script a
// game shows, and each entry holds a character set in memory.
constexpr size_t kMaxFallbackFaces = 48;

FcConfig* Fontconfig() {
  // Null when fontconfig cannot load; every user here checks for null before use.
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

// The weight, width and slant defaults stand for a face whose pattern reports none of them.
struct InstalledFace {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int width = FC_WIDTH_NORMAL;
  int slant = FC_SLANT_ROMAN;
  std::string family;  // the face's first family name
};

// Installed family names (folded) that lookups pass over.
std::vector<std::string>& HiddenFamilies() {
  // Replaced as a whole by KitHideInstalledFamilies and read only by FindExactFace, so alias
  // targets skip hidden names but ResolveFace's last fontconfig step can still return a hidden
  // face.
  static std::vector<std::string> hidden;
  return hidden;
}

// Every installed face under each of its family names (folded), as
// fontconfig lists them: exact names only, never substitutes.
const std::unordered_map<std::string, std::vector<InstalledFace>>& InstalledFaces() {
  // Built once, on the first lookup; fonts installed later are not seen.
  static const auto table = [] {
    std::unordered_map<std::string, std::vector<InstalledFace>> byName;
    FcConfig* config = Fontconfig();
    if (!config) return byName;
    // An empty pattern makes FcFontList return every installed face.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_WIDTH, FC_SLANT, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    if (fonts) {
      for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* p = fonts->fonts[i];
        FcChar8* file = nullptr;
        // Faces without a file path are skipped; nothing else can open them.
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        InstalledFace face;
        face.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(p, FC_INDEX, 0, &face.index);
        FcPatternGetInteger(p, FC_WEIGHT, 0, &face.weight);
        FcPatternGetInteger(p, FC_WIDTH, 0, &face.width);
        FcPatternGetInteger(p, FC_SLANT, 0, &face.slant);
        FcChar8* family = nullptr;
        // Only the first family name becomes face.family, so a face filed under its second name
        // still reports its first.
        for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &family) == FcResultMatch; ++k) {
          if (k == 0) face.family = reinterpret_cast<const char*>(family);
        }
        // The same face is copied under every one of its family names.
        for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &family) == FcResultMatch; ++k) {
          byName[FoldFaceName(reinterpret_cast<const char*>(family))].push_back(face);
        }
      }
      FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Fixed order whatever the order of the font folders.
    for (auto& [name, faces] : byName) {
      // Sorting by file, then index, makes PickInstalled's ties go the same way on every machine.
      std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
        return a.file != b.file ? a.file < b.file : a.index < b.index;
      });
    }
    return byName;
  }();
  return table;
}

// The face of a family closest to upright, normal width and the wanted
// weight.
const InstalledFace* PickInstalled(const std::vector<InstalledFace>& faces, bool wantBold) {
  const InstalledFace* best = nullptr;
  long bestScore = 0;
  for (const InstalledFace& f : faces) {
    const int target = wantBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    // With fontconfig's values (regular 80, bold 200, normal width 100, condensed 75) and wantBold
    // false, an upright bold face scores 120 and an upright regular condensed one 100, so the
    // condensed one wins; any slanted face loses to any upright one.
    long score = std::abs(f.weight - target) + 4L * std::abs(f.width - FC_WIDTH_NORMAL) +
                 (f.slant != FC_SLANT_ROMAN ? 100000L : 0L);
    // Strict less-than keeps the first of equal scores in sorted order; the result is null only
    // for an empty list.
    if (!best || score < bestScore) {
      best = &f;
      bestScore = score;
    }
  }
  return best;
}

// Demibold (180) and above count as bold.
bool IsBoldWeight(int weight) { return weight >= FC_WEIGHT_DEMIBOLD; }

FaceLocation FromInstalled(const InstalledFace& f) {
  FaceLocation loc;
  loc.file = f.file;
  loc.index = f.index;
  loc.family = f.family;
  loc.bold = IsBoldWeight(f.weight);
  return loc;
}

// Fontconfig's answer for a pattern after its usual substitutions.
FcPattern* MatchPattern(FcPattern* pattern) {
  FcConfig* config = Fontconfig();
  if (!config) return nullptr;
  // Both substitution steps must run before FcFontMatch; the caller owns and destroys the returned
  // pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  return FcFontMatch(config, pattern, &result);
}

bool LocationFromPattern(FcPattern* match, FaceLocation* out) {
  FcChar8* file = nullptr;
  // A null match or one without a file gives false and leaves *out untouched.
  if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  FaceLocation loc;
  loc.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match, FC_INDEX, 0, &loc.index);
  FcChar8* family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family) {
    loc.family = reinterpret_cast<const char*>(family);
  }
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
  loc.bold = IsBoldWeight(weight);
  *out = std::move(loc);
  return true;
}

// "Any installed face that covers the language".
bool FindFaceForLanguage(const std::string& lang, bool wantBold, FaceLocation* out) {
  // Fontconfig always answers with some face, so the match is accepted only when its language set
  // covers lang exactly.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
  if (wantBold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcPattern* match = MatchPattern(pattern);
  FcPatternDestroy(pattern);
  bool found = false;
  FcLangSet* langs = nullptr;
  if (match && FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
      FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang.c_str())) == FcLangEqual) {
    found = LocationFromPattern(match, out);
  }
  if (match) FcPatternDestroy(match);
  return found;
}

bool FindPrivateFace(const std::string& folded, bool wantBold, FaceLocation* out) {
  const PrivateFace* regular = nullptr;
  const PrivateFace* bold = nullptr;
  // Keeps the first regular and the first bold face carrying this name, in PrivateFaces order.
  for (const PrivateFace& f : PrivateFaces()) {
    if (std::find(f.foldedNames.begin(), f.foldedNames.end(), folded) == f.foldedNames.end()) continue;
    if (f.bold && !bold) bold = &f;
    if (!f.bold && !regular) regular = &f;
  }
  // wantBold takes the bold face when there is one; otherwise regular, else bold, so a family with
  // only a bold face answers a regular request with it.
  const PrivateFace* pick = wantBold && bold ? bold : (regular ? regular : bold);
  if (!pick) return false;
  // The file is cleared so Valid rests on the bytes alone.
  out->file.clear();
  out->bytes = pick->bytes;
  out->index = pick->index;
  out->family = pick->family;
  out->bold = pick->bold;
  return true;
}

}  // namespace

FT_Library TextFreeType() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    // On failure the library stays null, and OpenFace then returns null for every location.
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

LoadedFace::~LoadedFace() {
  if (face) FT_Done_Face(face);
}

std::shared_ptr<LoadedFace> OpenFace(const FaceLocation& location) {
  // Open faces are shared while any font uses them.
  static std::map<std::pair<std::string, int>, std::weak_ptr<LoadedFace>> open;
  // Memory faces are keyed by buffer address, so locations sharing one byte vector share one
  // FT_Face.
  std::string key = location.bytes
                        ? "mem:" + std::to_string(reinterpret_cast<uintptr_t>(location.bytes.get()))
                        : "file:" + location.file;
  auto id = std::make_pair(key, location.index);
  auto it = open.find(id);
  if (it != open.end()) {
    if (auto shared = it->second.lock()) return shared;
    // An expired entry is dropped here and reopened below.
    open.erase(it);
  }
  FT_Library lib = TextFreeType();
  if (!lib || !location.Valid() || location.index < 0) return nullptr;
  FT_Face face = nullptr;
  FT_Error error = location.bytes
                       ? FT_New_Memory_Face(lib, location.bytes->data(),
                                            static_cast<FT_Long>(location.bytes->size()), location.index, &face)
                       : FT_New_Face(lib, location.file.c_str(), location.index, &face);
  if (error != 0 || !face) return nullptr;
  auto loaded = std::make_shared<LoadedFace>();
  // FreeType picks a Unicode map when the face has one; without it the first map is set, read as a
  // symbol font for the Microsoft symbol encoding, else by byte codes. If setting fails, charmap
  // stays null and GlyphIndexFor answers 0 for every character.
  if (!face->charmap && face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0) {
    loaded->symbolCodes = face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
    loaded->byteCodes = !loaded->symbolCodes;
  }
  loaded->face = face;
  loaded->bytes = location.bytes;
  loaded->family = location.family;
  loaded->bold = location.bold;
  // Recorded only once opening has succeeded.
  open[id] = loaded;
  return loaded;
}

FT_UInt GlyphIndexFor(const LoadedFace& face, uint32_t codePoint) {
  if (!face.face->charmap) return 0;
  // Byte codes: the codes below 256 are taken as the characters of the
  // same number (Latin-1), the nearest a byte font has to Unicode.
  constexpr uint32_t kByteCodes = 0x100;
  constexpr uint32_t kSymbolBase = 0xF000;
  if (face.byteCodes) return codePoint < kByteCodes ? FT_Get_Char_Index(face.face, codePoint) : 0;
  FT_UInt index = FT_Get_Char_Index(face.face, codePoint);
  // A symbol font missing code 0x41 is asked again for 0xF041, where such fonts put their
  // characters.
  if (index == 0 && face.symbolCodes && codePoint < kByteCodes) {
    index = FT_Get_Char_Index(face.face, kSymbolBase + codePoint);
  }
  return index;
}

std::string FoldFaceName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    // Only ASCII letters change; UTF-8 bytes are all 0x80 or above and pass through.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string FoldAliasName(std::string_view name) {
  std::string out;
  size_t i = 0;
  while (i < name.size()) {
    const auto b0 = static_cast<uint8_t>(name[i]);
    // Full-width ASCII U+FF01..U+FF5E is EF BC 81..EF BD 9E; the
    // ideographic space U+3000 is E3 80 80.
    if (b0 == 0xEF && i + 2 < name.size()) {
      const auto b1 = static_cast<uint8_t>(name[i + 1]);
      const auto b2 = static_cast<uint8_t>(name[i + 2]);
      uint32_t cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
      if (cp >= 0xFF01 && cp <= 0xFF5E) {
        char c = static_cast<char>(cp - 0xFF01 + 0x21);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out.push_back(c);
        i += 3;
        continue;
      }
    }
    if (b0 == 0xE3 && i + 2 < name.size() && static_cast<uint8_t>(name[i + 1]) == 0x80 &&
        static_cast<uint8_t>(name[i + 2]) == 0x80) {
      i += 3;
      continue;
    }
    // So "ＭＳ Ｐゴシック" and "ms pゴシック" both fold to "mspゴシック".
    char c = name[i++];
    if (c == ' ') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(c);
  }
  return out;
}

bool FindExactFace(std::string_view name, bool wantBold, FaceLocation* out) {
  if (name.empty()) return false;
  const std::string folded = FoldFaceName(name);
  // Private fonts are searched before the hidden list, so a private face keeps a hidden name
  // usable.
  if (FindPrivateFace(folded, wantBold, out)) return true;
  const std::vector<std::string>& hidden = HiddenFamilies();
  if (std::find(hidden.begin(), hidden.end(), folded) != hidden.end()) return false;
  const auto& table = InstalledFaces();
  auto it = table.find(folded);
  if (it == table.end() || it->second.empty()) return false;
  const InstalledFace* pick = PickInstalled(it->second, wantBold);
  // A family without a bold face falls back to its best regular face; out->bold then tells the
  // caller to embolden.
  if (wantBold && !IsBoldWeight(pick->weight)) pick = PickInstalled(it->second, false);
  *out = FromInstalled(*pick);
  return true;
}

void KitHideInstalledFamilies(const std::vector<std::string>& families) {
  std::vector<std::string>& hidden = HiddenFamilies();
  // Each call replaces the previous list.
  hidden.clear();
  for (const std::string& family : families) hidden.push_back(FoldFaceName(family));
}

bool ResolveFace(std::string_view name, bool wantBold, FaceLocation* out) {
  if (FindExactFace(name, wantBold, out)) return true;
  // Alias targets are tried in table order and only after the exact name fails; a "lang:" target
  // is any face covering that language.
  if (const auto* targets = FindAliasTargets(name)) {
    for (const std::string& target : *targets) {
      if (target.starts_with(kLanguageTargetPrefix)) {
        if (FindFaceForLanguage(target.substr(kLanguageTargetPrefix.size()), wantBold, out)) return true;
      } else if (FindExactFace(target, wantBold, out)) {
        return true;
      }
    }
  }
  FcPattern* pattern = FcPatternCreate();
  const std::string family(name);
  // An empty name still gets a face: fontconfig's default with Japanese preferred.
  if (!family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  if (wantBold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcPattern* match = MatchPattern(pattern);
  FcPatternDestroy(pattern);
  bool found = LocationFromPattern(match, out);
  if (match) FcPatternDestroy(match);
  return found;
}

FallbackList::FallbackList(const std::string& family) {
  FcConfig* config = Fontconfig();
  if (!config) return;
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFontSort with trimming drops faces that add no characters to those before them.
  FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!sorted) return;
  for (int i = 0; i < sorted->nfont && faces_.size() < kMaxFallbackFaces; ++i) {
    FcPattern* p = sorted->fonts[i];
    FaceLocation loc;
    FcCharSet* charset = nullptr;
    // Faces without a file or a character set are skipped, keeping faces_ and charsets_ parallel.
    if (!LocationFromPattern(p, &loc) || FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) != FcResultMatch) {
      continue;
    }
    faces_.push_back(std::move(loc));
    // The character set belongs to the sorted set destroyed below, so a reference is taken here
    // and released in the destructor.
    charsets_.push_back(FcCharSetCopy(charset));
  }
  FcFontSetDestroy(sorted);
}

FallbackList::~FallbackList() {
  for (void* c : charsets_) FcCharSetDestroy(static_cast<FcCharSet*>(c));
}

int FallbackList::FindFaceFor(uint32_t codePoint) const {
  for (size_t i = 0; i < charsets_.size(); ++i) {
    // The first face in fontconfig's order that has the character wins.
    if (FcCharSetHasChar(static_cast<const FcCharSet*>(charsets_[i]), codePoint)) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<const FallbackList> FallbackFor(const std::string& family) {
  // Lists are kept for the process's life, one per exact family string, not folded.
  static std::map<std::string, std::shared_ptr<const FallbackList>> lists;
  auto it = lists.find(family);
  if (it != lists.end()) return it->second;
  auto list = std::make_shared<const FallbackList>(family);
  lists.emplace(family, list);
  return list;
}
