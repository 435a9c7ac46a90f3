// Writes the variable store's part of a save from a plain description,
// independently of the runtime's writer, so that a fault the two shared
// would still be caught by the tests that compare them with hand-made bytes.
//
// Texts are given as the bytes the save holds (UTF-8, or code-page bytes
// for an old save). The counts are those of the lists unless a damaged
// part asks for others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VariableStorePart {
  int32_t seed = 0;
  // Map -> map event -> slots.
  std::vector<std::vector<std::vector<int32_t>>> selfVariables;
  std::vector<std::vector<int32_t>> sets = std::vector<std::vector<int32_t>>(10);
  std::vector<std::string> strings;
  std::vector<std::vector<int32_t>> commonSelfNumbers;
  std::vector<std::vector<std::string>> commonSelfStrings;
  // Text lengths as int16, as saves older than version 111 hold them.
  bool shortTextLengths = false;

  // Counts written in place of the lists' own sizes (damaged parts): M, S,
  // T, C and C2. The lists are written whole either way.
  std::optional<int32_t> mapCount;
  std::optional<int32_t> setCount;
  std::optional<int32_t> stringCount;
  std::optional<int32_t> commonNumberCount;
  std::optional<int32_t> commonStringCount;
};

std::vector<uint8_t> WriteVariableStorePart(const VariableStorePart& part);
