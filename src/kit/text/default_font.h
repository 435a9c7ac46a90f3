// The kit's default font, for the text library's own callers.
#pragma once

#include <string>

class KitFont;

// Made on first use after a setting changed; null when no face opens.
KitFont* DefaultFont();
const std::string& DefaultFontFace();
int DefaultFontType();
