// The two functions every fuzz target defines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// libFuzzer's entry point: runs one input. Must never crash, read out of
// bounds or allocate without bound, whatever the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Writes the target's seed corpus (files made by the game builder) into dir,
// which exists and is empty.
void VeskWriteSeedCorpus(const std::string& dir);
