// The kit's default font, for the text library's own callers.
#pragma once

#include <string>

#include "kit/text/kit_font.h"

class KitFont;

// Made on first use after a setting changed; null when no face opens.
KitFont* DefaultFont();
const std::string& DefaultFontFace();
int DefaultFontType();
// The default font's settings as a whole, to put back what a caller
// changed for a while (the tool-window drawing pair).
FontRequest DefaultFontRequest();
void RestoreDefaultFontRequest(const FontRequest& request);
