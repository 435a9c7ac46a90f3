#include "presentation/text/expansion_tail.h"

#include <cstring>

#include "data/text_command.h"
#include "data/windows_atoi.h"
#include "presentation/text/text_command_encoding.h"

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
  // The "]" bytes in text order, outside the commands: a payload byte that
  // happens to be "]" never closes a code.
  found_.clear();
  const char* data = bytes.data();
  const size_t size = bytes.size();
  size_t at = 0;
  while (at < size) {
    const void* command = std::memchr(data + at, kTextCommandByte, size - at);
    const size_t stop = command != nullptr ? static_cast<size_t>(static_cast<const char*>(command) - data) : size;
    while (at < stop) {
      const void* close = std::memchr(data + at, ']', stop - at);
      if (close == nullptr) break;
      const size_t offset = static_cast<size_t>(static_cast<const char*>(close) - data);
      found_.push_back(offset);
      at = offset + 1;
    }
    if (command == nullptr) break;
    at = stop + TextCommandSpan(bytes, stop);
  }
  // Later bytes lie nearer the start of the reversed store.
  for (size_t k = found_.size(); k-- > 0;) closes_.push_back(start + size - 1 - found_[k]);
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
