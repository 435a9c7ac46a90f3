// Writes the files of a fuzz target's seed corpus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes bytes as the file name in the corpus folder dir.
void WriteSeed(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes);
// The same for seeds held as text (any bytes, NULs included).
void WriteSeedText(const std::string& dir, const std::string& name, std::string_view bytes);
