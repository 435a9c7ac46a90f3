#include "presentation/text/expansion_tail.h"

#include <cstring>

#include "data/windows_atoi.h"

namespace {

// The bytes the decimal conversion may look at before it stops: blanks, the
// sign and digits. Any other byte ends the number.
bool MayBelongToNumber(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '\t' || c == '\n' ||
         c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

void ExpansionTail::Clear() {
  reversed_.clear();
  closes_.clear();
}

void ExpansionTail::PushFront(std::string_view bytes) {
  const size_t start = reversed_.size();
  reversed_.append(bytes.rbegin(), bytes.rend());
  const char* base = reversed_.data();
  const char* at = base + start;
  const char* end = base + reversed_.size();
  while (at < end) {
    const void* found = std::memchr(at, ']', static_cast<size_t>(end - at));
    if (found == nullptr) break;
    const char* close = static_cast<const char*>(found);
    closes_.push_back(static_cast<size_t>(close - base));
    at = close + 1;
  }
}

void ExpansionTail::DropFront(size_t count) {
  const size_t size = count < reversed_.size() ? reversed_.size() - count : 0;
  reversed_.resize(size);
  while (!closes_.empty() && closes_.back() >= size) closes_.pop_back();
}

size_t ExpansionTail::FindClose() const {
  if (closes_.empty()) return kNone;
  return reversed_.size() - 1 - closes_.back();
}

std::string ExpansionTail::Slice(size_t from, size_t to) const {
  const size_t size = reversed_.size();
  if (to > size) to = size;
  if (from >= to) return std::string();
  // Offsets from..to-1 are indices size-1-from down to size-to.
  std::string out(reversed_.rbegin() + static_cast<std::ptrdiff_t>(from),
                  reversed_.rbegin() + static_cast<std::ptrdiff_t>(to));
  return out;
}

int32_t ExpansionTail::ReadNumber(size_t from, size_t limit) const {
  if (limit > reversed_.size()) limit = reversed_.size();
  size_t to = from;
  while (to < limit && MayBelongToNumber(At(to))) ++to;
  return WindowsAtoi(Slice(from, to));
}

void ExpansionTail::AppendTo(std::string& out) const { out.append(reversed_.rbegin(), reversed_.rend()); }
