// Fonts of the game's own folder, visible to this process only and searched
// before the installed ones.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>

#include "kit/kit_file_source.h"
#include "kit/kit_log.h"
#include "kit/text/font_faces.h"
#include "kit/text/kit_text.h"
#include "kit/text/utf8_reader.h"

namespace {

// Limits against hostile files: a collection may claim thousands of faces
// and a name table thousands of records.
constexpr FT_Long kMaxFacesPerFile = 64;
// kMaxFamilyNames caps the names kept per face, and kMaxNameBytes caps the bytes read from any one
// name, including the truncated FreeType family name.
constexpr size_t kMaxFamilyNames = 32;
constexpr size_t kMaxNameBytes = 512;
// These are the sfnt name IDs for the family (1) and the typographic family (16), the only records
// ReadFamilyNames keeps.
constexpr FT_UInt kNameIdFamily = 1;
constexpr FT_UInt kNameIdTypographicFamily = 16;

// Backslashes become forward slashes, so "fonts\a.ttf" and "fonts/a.ttf" give the same key for
// adding and removing. Letter case is not folded, so paths that differ only in case stay distinct.
std::string PathKey(std::string_view path) {
  std::string key(path);
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

// UTF-16BE with odd lengths and unpaired surrogates tolerated.
std::string DecodeUtf16BigEndian(const FT_Byte* data, size_t length) {
  std::string out;
  // The length is clamped to kMaxNameBytes and then rounded down to even, so a trailing odd byte
  // is dropped: 7 bytes give 6, which is three units.
  length = std::min(length, kMaxNameBytes) & ~size_t{1};
  for (size_t i = 0; i + 1 < length; i += 2) {
    uint32_t unit = (uint32_t{data[i]} << 8) | data[i + 1];
    // A high surrogate pairs only when a whole next unit exists. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < length) {
      uint32_t low = (uint32_t{data[i + 2]} << 8) | data[i + 3];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        // Together with the loop's own step, this skips both units of the pair.
        i += 2;
        continue;
      }
    }
    // Zero units are dropped, so no NUL byte enters the name.
    if (unit == 0) continue;
    AppendUtf8(unit, out);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

void AddName(std::vector<std::string>& names, std::string name) {
  // Empty names and exact duplicates are skipped. Names that differ only in case are both kept, up
  // to kMaxFamilyNames.
  if (name.empty() || names.size() >= kMaxFamilyNames) return;
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

}  // namespace

// This is a function-local static made on first use; KitAddPrivateFont appends to it and
// KitRemovePrivateFont erases from it by path key.
std::vector<PrivateFace>& PrivateFaces() {
  static std::vector<PrivateFace> faces;
  return faces;
}

std::vector<std::string> ReadFamilyNames(FT_Face face) {
  std::vector<std::string> names;
  // FreeType's own family name goes first, so it becomes entry.family in KitAddPrivateFont.
  if (face->family_name) AddName(names, std::string(face->family_name).substr(0, kMaxNameBytes));
  // Faces without an sfnt name table, such as Windows FNT faces, answer only FreeType's name.
  if (!FT_IS_SFNT(face)) return names;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count && names.size() < kMaxFamilyNames; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || !name.string) continue;
    if (name.name_id != kNameIdFamily && name.name_id != kNameIdTypographicFamily) continue;
    // Microsoft and Apple Unicode records are decoded as UTF-16BE. Mac Roman keeps only its
    // printable ASCII bytes, and other platforms are ignored.
    if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      AddName(names, DecodeUtf16BigEndian(name.string, name.string_len));
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
      // Only the ASCII part of Mac Roman is certain.
      std::string ascii;
      for (FT_UInt k = 0; k < name.string_len && k < kMaxNameBytes; ++k) {
        if (name.string[k] >= 0x20 && name.string[k] < 0x7F) ascii.push_back(static_cast<char>(name.string[k]));
      }
      AddName(names, ascii);
    }
  }
  return names;
}

int KitAddPrivateFont(std::string_view path) {
  const std::string key = PathKey(path);
  std::vector<uint8_t> data;
  FT_Library lib = TextFreeType();
  // An unreadable or empty file logs a line and registers nothing.
  if (!lib || !KitGetFileSource().ReadWholeFile(key, data) || data.empty()) {
    KitLogLine("Font file could not be read: " + key);
    return 0;
  }
  // FreeType memory faces read from the caller's buffer, so each entry shares ownership of the
  // bytes and keeps them alive.
  auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(data));
  FT_Face probe = nullptr;
  // FreeType's face index -1 only checks the format and reports num_faces.
  if (FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), -1, &probe) != 0 || !probe) {
    KitLogLine("Not a font file: " + key);
    return 0;
  }
  // A collection that claims 100 faces registers at most the first 64.
  const FT_Long faces = std::min(probe->num_faces, kMaxFacesPerFile);
  FT_Done_Face(probe);
  int added = 0;
  for (FT_Long index = 0; index < faces; ++index) {
    FT_Face face = nullptr;
    // A face that fails to open is skipped, and the others still register.
    if (FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), index, &face) != 0 || !face) {
      continue;
    }
    PrivateFace entry;
    entry.pathKey = key;
    std::vector<std::string> names = ReadFamilyNames(face);
    // Folded names serve matching, while family keeps the first name's own spelling.
    for (const std::string& n : names) entry.foldedNames.push_back(FoldFaceName(n));
    entry.family = names.empty() ? std::string() : names.front();
    entry.bytes = bytes;
    entry.index = static_cast<int>(index);
    entry.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    // The face is closed at once; the entry keeps only the shared bytes and the face index.
    FT_Done_Face(face);
    if (entry.foldedNames.empty()) continue;  // a face no name can reach
    PrivateFaces().push_back(std::move(entry));
    ++added;
  }
  if (added == 0) KitLogLine("No usable face in font file: " + key);
  return added;
}

int KitRemovePrivateFont(std::string_view path) {
  // The path must match the added one apart from slash direction.
  const std::string key = PathKey(path);
  auto& faces = PrivateFaces();
  const size_t before = faces.size();
  // Fonts made from these faces keep their bytes until they are deleted.
  faces.erase(std::remove_if(faces.begin(), faces.end(), [&](const PrivateFace& f) { return f.pathKey == key; }),
              faces.end());
  // Every face registered under the key goes at once, including all faces of a collection or a
  // file added twice.
  return faces.size() < before ? 1 : 0;
}
