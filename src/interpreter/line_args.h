// Positional reads of a command line's arguments. Every handler reads its
// ints, texts and fast-form values through these, so a damaged line, shorter
// than its command's layout, reads 0 and "" past its end instead of past
// its lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/records/event_records.h"

// args[k]: the command code at 0, the int arguments from 1; 0 past the end.
inline int32_t ArgAt(const EventLine& line, size_t k) { return k < line.args.size() ? line.args[k] : 0; }

// The line's command code (0 for a line without ints).
inline int32_t CommandCodeOf(const EventLine& line) { return ArgAt(line, 0); }

// The number of ints of the line, the command code included.
inline size_t ArgCount(const EventLine& line) { return line.args.size(); }

// strings[k]; "" past the end.
inline const std::string& StringAt(const EventLine& line, size_t k) {
  static const std::string kEmpty;
  return k < line.strings.size() ? line.strings[k] : kEmpty;
}

// The fast form's precomputed value k; 0 past the end.
inline int32_t FastValueAt(const EventLine& line, size_t k) {
  return k < line.jumpTargets.size() ? line.jumpTargets[k] : 0;
}

// 32-bit two's-complement arithmetic without undefined behaviour: the
// results the original's 32-bit registers give.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Division and remainder as the 32-bit machine gives them, without its trap:
// INT32_MIN / -1 wraps to INT32_MIN with remainder 0. b must not be 0.
inline int32_t WrapDivide(int32_t a, int32_t b) { return b == -1 ? WrapSub(0, a) : a / b; }
inline int32_t WrapRemainder(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
