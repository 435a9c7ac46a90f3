// Reading the whole of a game's sound file through the kit's file layer
// (archives included), as both loaders and the MIDI preload do.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Opens the file at path, whose game-given part is name: 0 when the file
// is missing, and when the name would lead out of the game folder (such a
// name is handled as a missing file and never opened).
int OpenSoundFile(std::string_view name, std::string_view path);

// Reads the opened file whole into image and closes it. False (the file
// closed all the same) when its size cannot be read, is 0 or does not fit an
// int, or the read comes short: the load ends as for bytes the kit cannot
// decode.
bool ReadWholeSoundFile(int file, std::string_view path, std::vector<uint8_t>& image);
