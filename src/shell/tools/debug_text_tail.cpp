/*
 * Derives the debug window's text and the debug log's text from the raw debug text, and keeps that
 * raw text bounded. Both derived texts pass through SwapBackslashEscape last, after the cutting
 * and the line-end handling.
 */
#include "shell/tools/debug_text_tail.h"

#include <algorithm>

#include "presentation/text/text_code_conversions.h"

namespace {

bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string DebugTextTail(std::string_view text, bool utf8) {
  const bool cut = text.size() > kDebugTailBytes;
  std::string_view tail = cut ? text.substr(text.size() - kDebugTailBytes) : text;
  // The zero byte is looked for only inside the tail, so a zero byte before the cut has no effect.
  const size_t zero = tail.find('\0');
  if (zero != std::string_view::npos) tail = tail.substr(0, zero);
  if (utf8 && cut) {
    size_t skip = 0;
    while (skip < tail.size() && IsUtf8Continuation(static_cast<unsigned char>(tail[skip]))) ++skip;
    tail.remove_prefix(skip);
  }
  return SwapBackslashEscape(tail);
}

std::string DebugLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\r') {
      size_t end = i;
      while (end < text.size() && text[end] == '\r') ++end;
      // A run of carriage returns that a line feed ends becomes that line
      // feed; any other run stays.
      if (end < text.size() && text[end] == '\n') {
        out += '\n';
        i = end + 1;
      } else {
        out.append(text.substr(i, end - i));
        i = end;
      }
      continue;
    }
    out += text[i++];
  }
  return SwapBackslashEscape(out);
}

bool TrimDebugText(std::string& text, size_t limit, size_t kept) {
  if (text.size() <= limit) return false;
  // Example: a text of 20 bytes with kept 8 gives a start of 12. When byte 11 is not a line feed,
  // the start moves past the next line feed, so fewer than 8 bytes may remain.
  size_t start = text.size() - std::min(kept, text.size());
  if (start > 0 && text[start - 1] != '\n') {
    const size_t lineEnd = text.find('\n', start);
    // One line longer than what is kept: its end is kept.
    if (lineEnd != std::string::npos) start = lineEnd + 1;
  }
  text.erase(0, start);
  return true;
}
