// Fonts and text: the default font, font handles, faces by Windows name,
// private fonts, drawing and measuring.
//
// Every text is UTF-8, read up to its length or its first zero byte; each
// maximal invalid sequence counts as one U+FFFD, measured and drawn alike.
// Control characters (CR, LF, tab, ...) draw nothing and advance 0.
//
// Sizes are the em height in pixels. A draw position is the top-left of a
// cell `size` pixels high; the baseline lies at
// y + round(size * A / (A + D)), A and D the face's ascent and descent
// (hhea; the OS/2 Windows pair when hhea has none). Each glyph advances by its unhinted advance rounded to whole
// pixels (no kerning), so a string's measure is the sum of its characters'
// measures and always the distance drawing moves.
//
// Font types: 0 monochrome, 1 monochrome with edge, 2 and 34 anti-aliased,
// 3 and 35 anti-aliased with edge; any other value: bit 0 is the edge, any
// other bit anti-aliasing. Thickness 0-10: 7 and above is bold.
#pragma once

#include <string_view>

// ---- Private fonts --------------------------------------------------------
// Registers every face of a font file (TrueType, collections, OpenType,
// Windows FNT) read through the kit's file hook, for this process only,
// searched before installed fonts. Returns the number of faces registered,
// 0 when the file is no font (a kit-log line names it).
int KitAddPrivateFont(std::string_view path);
// 1 when faces of that path were registered and are now removed.
int KitRemovePrivateFont(std::string_view path);

// ---- Faces ----------------------------------------------------------------
// Exact existence: a private font or an installed family of that name
// (letter case ignored), or a Windows face of the alias table whose chosen
// substitute is installed. Other substitutes never count. The charset is
// ignored.
int KitFontExists(std::string_view face, int charset);

// ---- The default font -----------------------------------------------------
// Serves KitDrawText, KitDrawTextFormatted, KitMeasureText and the text
// input boxes. Before any setting: "MS Gothic", 16, thickness 5, type 0.
int KitSetDefaultFontFace(std::string_view face, int charset);
int KitSetDefaultFontSize(int px);          // below 1 becomes 1
int KitSetDefaultFontThickness(int thickness);
int KitSetDefaultFontType(int type);
// Glyphs kept per font made from now on: the larger of this and 256.
int KitSetFontCacheSize(int glyphs);

// ---- Font handles ---------------------------------------------------------
// face empty: the default face; thickness -1: the default thickness; edge
// -1: 1; charset, italic and reuse are ignored (a new handle every call).
// Unknown names substitute (never fail). -1 only for a size below 1 or when
// no face can be opened at all.
int KitCreateFont(std::string_view face, int size, int thickness, int type, int charset = -1,
                  int edge = -1, int italic = 0, int reuse = -1);
int KitIsFontValid(int font);
int KitIsFontCachedInTexture(int font);
// Frees every font handle and its glyphs. (KitDeleteHandle frees one.)
int KitDeleteAllFonts();

// ---- Drawing --------------------------------------------------------------
// Colours are KitMakeColor values; the glyph coverage is the source alpha of
// the renderer's blend, so tint, blend mode and mask apply. Edge types draw
// the edge (coverage dilated by the edge size) in the edge colour first.
// Each returns 0, or -1 for an unknown font.
int KitDrawText(int x, int y, std::string_view text, unsigned int colour, unsigned int edgeColour = 0);
// printf-style with the default font; the text is sized first, never cut.
int KitDrawTextFormatted(int x, int y, unsigned int colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int KitDrawTextWithFont(int x, int y, std::string_view text, unsigned int colour, int font,
                        unsigned int edgeColour = 0);
// Float position; glyphs scaled through the renderer's quad path with the
// current sampling mode; advances scaled.
int KitDrawTextScaledF(float x, float y, double zoomX, double zoomY, std::string_view text,
                       unsigned int colour, int font, unsigned int edgeColour = 0);
// The text laid along its baseline, zoomed and turned by angle radians
// (clockwise on screen for positive angles) about (x + cx, y + cy).
int KitDrawTextRotated(float x, float y, double zoomX, double zoomY, float cx, float cy,
                       double angle, unsigned int colour, int font, unsigned int edgeColour,
                       std::string_view text);

// ---- Measuring ------------------------------------------------------------
int KitMeasureText(std::string_view text);
// 0 for an unknown font.
int KitMeasureTextWithFont(std::string_view text, int font);

// UTF-8 length from a lead byte: 0x00-0x7F 1, 0xC2-0xDF 2, 0xE0-0xEF 3,
// 0xF0-0xF4 4, any other byte 1. Every code page is read as UTF-8.
int KitCharBytes(unsigned char lead, int codePage);
