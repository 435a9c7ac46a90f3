// Counted strings as the data files and saves store them.
#pragma once

#include <string_view>

#include "builder/byte_writer.h"

// Data files: int32 count (byte length + 1), the bytes, a 0. The bytes are
// written as given (UTF-8 or already in a code page).
void WriteDataString(ByteWriter& writer, std::string_view bytes);

// Saves: the short form with an int16 count, and the long form with an
// int32 count (the same bytes as a data string).
void WriteSaveShortString(ByteWriter& writer, std::string_view bytes);
void WriteSaveString(ByteWriter& writer, std::string_view bytes);
