// What tests and tools may ask of fonts beyond the game's operations. Font 0
// (never a handle) means the default font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The family name of the face that draws a character in a font (the
// font's own face, or the fallback face that has it); "" for an unknown
// font. A character no face has is drawn with the font's missing-glyph box
// and answers the font's own family.
std::string KitFontFaceForCharacter(int font, uint32_t codePoint);
// True when the font draws the character with its missing-glyph box.
bool KitFontLacksCharacter(int font, uint32_t codePoint);
// Glyphs cached by one font, and the bytes cached over all fonts.
int KitFontCachedGlyphCount(int font);
size_t KitFontCacheBytes();
// The baseline's distance below the draw position; -1 for no font.
int KitFontBaseline(int font);
// Installed families to treat as absent (any letter case), so tests can show
// the answers of a machine without them; an empty list shows every family
// again. Private fonts are never hidden.
void KitHideInstalledFamilies(const std::vector<std::string>& families);
