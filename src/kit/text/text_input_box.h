// The editing rules of one text-input box, without any kit state: text,
// caret, composition and the confirm/cancel state.
#pragma once

#include <string>
#include <string_view>

enum class TextInputKey { kLeft, kRight, kHome, kEnd, kBackspace, kDelete, kEnter, kEscape };

class TextInputBox {
 public:
  static constexpr int kMinLength = 4;
  static constexpr int kMaxLength = 5000;
  static constexpr int kEditing = 0;
  static constexpr int kConfirmed = 1;
  static constexpr int kCancelled = 2;

  TextInputBox(int maxLength, bool cancelAllowed);

  // Committed text: each character below U+0020, U+007F and every invalid
  // sequence is dropped; characters go in at the caret while they fit the
  // maximum whole, and the first that would pass it ends the insertion.
  void Commit(std::string_view utf8);
  // The composition being typed (replaces the previous one); "" ends it.
  void SetComposition(std::string_view utf8, int cursorChars);
  void Press(TextInputKey key);
  // Preset: the text cut at a character boundary to the maximum.
  void SetText(std::string_view utf8);

  const std::string& Text() const { return text_; }
  const std::string& Composition() const { return composition_; }
  int CompositionCursorBytes() const { return compositionCursor_; }
  int Caret() const { return caret_; }
  int State() const { return state_; }
  int MaxLength() const { return maxLength_; }

 private:
  size_t PreviousBoundary(size_t at) const;
  size_t NextBoundary(size_t at) const;
  int maxLength_;
  bool cancelAllowed_;
  std::string text_;
  std::string composition_;
  int compositionCursor_ = 0;  // bytes into the composition
  int caret_ = 0;              // bytes into the text, on a character boundary
  int state_ = kEditing;
};
