// Reading a fuzz input byte by byte: past its end every byte reads 0, so a
// decoder never needs to test the length before each read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct FuzzByteReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }

  // A value chosen by a selector byte: rawSelector reads four raw bytes,
  // little-endian; selectors from firstSmall on give selector - firstSmall;
  // any other picks an entry of table.
  int32_t Value(std::span<const int32_t> table, uint8_t rawSelector, uint8_t firstSmall) {
    const uint8_t selector = Byte();
    if (selector == rawSelector) {
      uint32_t value = 0;
      for (int k = 0; k < 4; ++k) value |= static_cast<uint32_t>(Byte()) << (8 * k);
      return static_cast<int32_t>(value);
    }
    if (selector >= firstSmall) return selector - firstSmall;
    return table[selector % table.size()];
  }
};
