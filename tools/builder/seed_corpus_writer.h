// Writes the files of a fuzz target's seed corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes as the file name in the corpus folder dir.
void WriteSeed(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes);
