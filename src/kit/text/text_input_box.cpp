/*
 * TextInputBox holds one line of UTF-8 text, a byte caret kept on character boundaries, an
 * uncommitted input-method composition and an editing, confirmed or cancelled state. Commit and
 * SetText pass input through CleanText and take whole characters until the next one would exceed
 * maxLength_ bytes. SetComposition stores the composition with its cursor turned into bytes. Press
 * moves the caret and edits the text, but while a composition exists only Enter (commit) and
 * Escape (drop) act. Once the state leaves editing, Commit, SetComposition and Press do nothing,
 * while SetText still works.
 */
#include "kit/text/text_input_box.h"

#include <algorithm>

#include "kit/text/utf8_reader.h"

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The valid, printable characters of a text, re-encoded.
std::string CleanText(std::string_view utf8) {
  std::string out;
  ForEachCodePoint(utf8, [&](uint32_t cp, size_t at, size_t n) {
    // C0 controls such as tab and newline, and DEL, are dropped.
    if (cp < 0x20 || cp == 0x7F) return;
    // U+FFFD is kept only when the input literally encoded it as EF BF BD. One reported for
    // invalid bytes is dropped, so "a\xFFb" becomes "ab".
    if (cp == kReplacementCharacter && !(n == 3 && utf8.substr(at, 3) == "\xEF\xBF\xBD")) return;
    AppendUtf8(cp, out);
  });
  return out;
}

}  // namespace

TextInputBox::TextInputBox(int maxLength, bool cancelAllowed)
    : maxLength_(std::clamp(maxLength, kMinLength, kMaxLength)), cancelAllowed_(cancelAllowed) {}

size_t TextInputBox::PreviousBoundary(size_t at) const {
  if (at == 0) return 0;
  size_t p = at - 1;
  while (p > 0 && IsContinuationByte(text_[p])) --p;
  return p;
}

size_t TextInputBox::NextBoundary(size_t at) const {
  if (at >= text_.size()) return text_.size();
  size_t p = at + 1;
  while (p < text_.size() && IsContinuationByte(text_[p])) ++p;
  return p;
}

void TextInputBox::Commit(std::string_view utf8) {
  if (state_ != kEditing) return;
  const std::string clean = CleanText(utf8);
  size_t pos = 0;
  while (pos < clean.size()) {
    size_t n = 1;
    DecodeUtf8At(clean, pos, &n);
    // Input stops at the first character that does not fit, so later smaller characters are lost
    // too. With a maximum of 4, text "abc" and a commit of "éx", é needs 5 bytes in all and x is
    // dropped as well.
    if (text_.size() + n > static_cast<size_t>(maxLength_)) break;
    text_.insert(static_cast<size_t>(caret_), clean, pos, n);
    caret_ += static_cast<int>(n);
    pos += n;
  }
}

void TextInputBox::SetComposition(std::string_view utf8, int cursorChars) {
  if (state_ != kEditing) return;
  composition_ = CleanText(utf8);
  // The cursor arrives in characters; kept in bytes, on a boundary.
  compositionCursor_ = 0;
  int chars = 0;
  ForEachCodePoint(composition_, [&](uint32_t, size_t at, size_t n) {
    // The cursor lands after the cursorChars-th character, or at the end when cursorChars exceeds
    // the count. "日本" with cursorChars 1 gives 3.
    if (chars < cursorChars) compositionCursor_ = static_cast<int>(at + n);
    ++chars;
  });
  if (cursorChars <= 0) compositionCursor_ = 0;
}

void TextInputBox::Press(TextInputKey key) {
  if (state_ != kEditing) return;
  if (!composition_.empty()) {
    // The input method owns the keys while composing; Enter commits what is
    // being typed (never confirms) and Escape drops it.
    if (key == TextInputKey::kEnter) {
      // The composition is emptied before Commit so that the box leaves composing mode. The
      // moved-from string is cleared explicitly.
      std::string pending = std::move(composition_);
      composition_.clear();
      compositionCursor_ = 0;
      Commit(pending);
    } else if (key == TextInputKey::kEscape) {
      composition_.clear();
      compositionCursor_ = 0;
    }
    return;
  }
  const size_t caret = static_cast<size_t>(caret_);
  switch (key) {
    case TextInputKey::kLeft:
      caret_ = static_cast<int>(PreviousBoundary(caret));
      break;
    case TextInputKey::kRight:
      caret_ = static_cast<int>(NextBoundary(caret));
      break;
    case TextInputKey::kHome:
      caret_ = 0;
      break;
    case TextInputKey::kEnd:
      caret_ = static_cast<int>(text_.size());
      break;
    case TextInputKey::kBackspace: {
      const size_t from = PreviousBoundary(caret);
      // At the start, from equals caret, so nothing is erased.
      text_.erase(from, caret - from);
      caret_ = static_cast<int>(from);
      break;
    }
    case TextInputKey::kDelete:
      // At the end, NextBoundary returns the size, so the erase count is zero.
      text_.erase(caret, NextBoundary(caret) - caret);
      break;
    case TextInputKey::kEnter:
      state_ = kConfirmed;
      break;
    case TextInputKey::kEscape:
      // Without cancelAllowed_, Escape leaves the box editing.
      if (cancelAllowed_) state_ = kCancelled;
      break;
  }
}

void TextInputBox::SetText(std::string_view utf8) {
  const std::string clean = CleanText(utf8);
  text_.clear();
  size_t pos = 0;
  while (pos < clean.size()) {
    size_t n = 1;
    DecodeUtf8At(clean, pos, &n);
    if (text_.size() + n > static_cast<size_t>(maxLength_)) break;
    text_.append(clean, pos, n);
    pos += n;
  }
  // The caret goes to the end and any composition is discarded.
  caret_ = static_cast<int>(text_.size());
  composition_.clear();
  compositionCursor_ = 0;
}
