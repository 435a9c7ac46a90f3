#include "data/text_search.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "data/text_command.h"

namespace {

std::atomic<uint64_t> gBytesExamined{0};

void CountExamined(size_t bytes) { gBytesExamined.fetch_add(bytes, std::memory_order_relaxed); }

constexpr size_t kLongPatternBytes = 4;
// A malformed command (length below 2): its 0x01 and length byte.
constexpr size_t kMalformedCommandBytes = 2;

// The number of bytes the command at i spans: L + 1 for a well-formed one,
// 2 for a malformed one, never past the end of the text.
size_t CommandSpan(std::string_view text, size_t i) {
  size_t span = kMalformedCommandBytes;
  if (i + 1 < text.size()) {
    const int length = static_cast<int8_t>(text[i + 1]);
    if (length >= kTextCommandMinLength) span = static_cast<size_t>(length) + 1;
  }
  return span < text.size() - i ? span : text.size() - i;
}

template <typename Char>
std::basic_string<Char> ReplaceAllIn(std::basic_string_view<Char> text,
                                     std::basic_string_view<Char> search,
                                     std::basic_string_view<Char> replacement) {
  std::basic_string<Char> result(text);
  if (search.empty()) return result;
  size_t position = 0;
  while ((position = result.find(search, position)) != std::basic_string<Char>::npos) {
    result.replace(position, search.size(), replacement);
    position += replacement.size();
  }
  return result;
}

// The removal by repeated searches from the start, for the one pattern form
// whose occurrences can take in part of a command and so change how the rest
// of the text divides into commands.
std::string RemoveByRepeatedSearch(std::string_view text, std::string_view pattern) {
  std::string out(text);
  for (int at = FindOutsideEscapes(out, pattern); at >= 0; at = FindOutsideEscapes(out, pattern)) {
    out.erase(static_cast<size_t>(at), pattern.size());
  }
  return out;
}

// Removes, from a run of text that no occurrence can reach past, every
// occurrence the repeated search from the start would remove, appending
// what is left to out. The bytes kept are a stack: after each byte the
// matcher's state (how much of the pattern ends there) is kept beside it,
// and a completed occurrence is popped at once, so the state of the byte
// below it is the state to go on from. This is the occurrence with the
// smallest start in what is left, the one a search from the start finds.
void RemoveInRun(std::string_view run, std::string_view pattern, const std::vector<size_t>& failure,
                 std::string& out, std::vector<size_t>& states) {
  CountExamined(run.size());
  const size_t base = out.size();
  states.resize(base);
  const size_t length = pattern.size();
  for (const char byte : run) {
    size_t state = out.size() > base ? states.back() : 0;
    while (state > 0 && pattern[state] != byte) state = failure[state - 1];
    if (pattern[state] == byte) ++state;
    out.push_back(byte);
    states.push_back(state);
    if (state == length) {
      out.resize(out.size() - length);
      states.resize(states.size() - length);
    }
  }
}

// The failure function of the matcher: for each prefix of the pattern, the
// length of its longest proper prefix that is also its suffix.
std::vector<size_t> FailureOf(std::string_view pattern) {
  std::vector<size_t> failure(pattern.size(), 0);
  size_t k = 0;
  for (size_t i = 1; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = failure[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    failure[i] = k;
  }
  return failure;
}

}  // namespace

std::string RemoveEveryOutsideEscapes(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return std::string(text);
  const bool searchedPlainly =
      pattern.size() >= kLongPatternBytes || static_cast<uint8_t>(pattern[0]) == kTextCommandByte;
  const bool holdsCommandByte = pattern.find(static_cast<char>(kTextCommandByte)) != std::string_view::npos;
  // A short pattern with a command byte after its first one may end inside
  // a command; the repeated search decides such texts.
  if (!searchedPlainly && holdsCommandByte) return RemoveByRepeatedSearch(text, pattern);

  const std::vector<size_t> failure = FailureOf(pattern);
  std::string out;
  out.reserve(text.size());
  std::vector<size_t> states;
  states.reserve(text.size());
  if (searchedPlainly) {
    RemoveInRun(text, pattern, failure, out, states);
    return out;
  }
  // Commands are stepped over whole and the pattern holds no command byte,
  // so every occurrence lies within a run of plain bytes between commands,
  // no removal changes how the text divides into commands, and each run is
  // handled alone.
  size_t runStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<uint8_t>(text[i]) != kTextCommandByte) {
      ++i;
      continue;
    }
    RemoveInRun(text.substr(runStart, i - runStart), pattern, failure, out, states);
    const size_t span = CommandSpan(text, i);
    out.append(text.substr(i, span));
    i += span;
    runStart = i;
  }
  RemoveInRun(text.substr(runStart), pattern, failure, out, states);
  return out;
}

int FindOutsideEscapes(std::string_view text, std::string_view pattern, int start) {
  if (pattern.empty()) return -1;
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) > text.size()) return -1;
  const size_t from = static_cast<size_t>(start);
  if (pattern.size() >= kLongPatternBytes) {
    const size_t found = text.find(pattern, from);
    CountExamined((found == std::string_view::npos ? text.size() : found + pattern.size()) - from);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
  }
  const bool patternIsCommand = static_cast<uint8_t>(pattern[0]) == kTextCommandByte;
  size_t i = from;
  while (i + pattern.size() <= text.size()) {
    if (static_cast<uint8_t>(text[i]) == kTextCommandByte && !patternIsCommand) {
      i += CommandSpan(text, i);
      continue;
    }
    if (text.compare(i, pattern.size(), pattern) == 0) {
      CountExamined(i - from + pattern.size());
      return static_cast<int>(i);
    }
    ++i;
  }
  CountExamined(text.size() - from);
  return -1;
}

uint64_t TextSearchBytesExamined() { return gBytesExamined.load(std::memory_order_relaxed); }

std::string UnescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t size = text.size();
  while (i < size) {
    if (static_cast<uint8_t>(text[i]) != kTextCommandByte) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    const size_t span = CommandSpan(text, i);
    const bool wellFormed =
        i + 1 < size && static_cast<int8_t>(text[i + 1]) >= kTextCommandMinLength;
    const uint8_t code = wellFormed && i + 2 < size ? static_cast<uint8_t>(text[i + 2]) : 0;
    if (!wellFormed) {
      i += span;
    } else if (code == kTextCommandBackslash) {
      out.push_back('\\');
      i += size - i < 3 ? size - i : 3;
    } else if (code == kTextCommandRuby) {
      // Keep the base text; drop the "," the ruby text and the "]".
      i += span;
      const size_t comma = text.find(',', i);
      if (comma == std::string_view::npos) {
        out.append(text.substr(i));
        i = size;
      } else {
        out.append(text.substr(i, comma - i));
        const size_t close = text.find(']', comma);
        i = close == std::string_view::npos ? size : close + 1;
      }
    } else if (code == kTextCommandImage || code == kTextCommandInlineImage) {
      i += span;
      const size_t close = text.find(']', i);
      i = close == std::string_view::npos ? size : close + 1;
    } else {
      i += span;
    }
  }
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view search,
                       std::string_view replacement) {
  return ReplaceAllIn<char>(text, search, replacement);
}

std::u16string ReplaceAllW(std::u16string_view text, std::u16string_view search,
                           std::u16string_view replacement) {
  return ReplaceAllIn<char16_t>(text, search, replacement);
}
