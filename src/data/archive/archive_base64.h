// Standard Base64 text to bytes, for packs handed over as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Decodes the standard alphabet with "=" padding; whitespace is skipped.
// Empty when the text holds any other character or a cut-off group.
std::optional<std::vector<uint8_t>> ArchiveBase64Decode(std::string_view text);
