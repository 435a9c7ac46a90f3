// The tests the sound loaders make on file names. Every test compares bytes
// with the case as written: ".Mid" is no MIDI name.
#pragma once

#include <string_view>

// ".mid" or ".MID" begins at the fifth-last or the fourth-last byte: the
// name ends in it, or in it and one more byte.
bool IsMidiPath(std::string_view path);
// ".mid" or ".MID" anywhere: a name the BGS and SE rows refuse.
bool HasMidiName(std::string_view name);
// ".png", ".PNG", ".jpg" or ".JPG" anywhere: probably an image, not a sound.
bool HasImageName(std::string_view path);
