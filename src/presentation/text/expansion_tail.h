// The text from the code being expanded to the end, as the expansion sees
// it. Codes are expanded from the last to the first, and each replaces the
// front of this tail; the tail is kept back to front so that a replacement
// costs only the bytes it touches, however long the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ExpansionTail {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  void Clear();
  size_t Size() const { return reversed_.size(); }
  // Puts bytes before the front. A "]" inside a text command of the bytes
  // is not one FindClose finds.
  void PushFront(std::string_view bytes);
  void DropFront(size_t count);
  // The byte at offset from the front (offset < Size()).
  char At(size_t offset) const { return reversed_[reversed_.size() - 1 - offset]; }
  // The offset of the first "]" from the front, or kNone.
  size_t FindClose() const;
  // The bytes from offset from up to offset to, in text order.
  std::string Slice(size_t from, size_t to) const;
  // The decimal number written at offset from, read no further than offset
  // limit, as the standard decimal conversion reads it.
  int32_t ReadNumber(size_t from, size_t limit) const;
  void AppendTo(std::string& out) const;

 private:
  std::string reversed_;
  // Indices into reversed_ of its "]" bytes, ascending.
  std::vector<size_t> closes_;
  // PushFront's list of the offsets it found, kept for its capacity.
  std::vector<size_t> found_;
};
