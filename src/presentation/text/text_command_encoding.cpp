#include "presentation/text/text_command_encoding.h"

#include "data/text_command.h"

size_t TextCommandSpan(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  if (pos + 1 >= text.size()) return 1;
  const size_t span = static_cast<size_t>(static_cast<uint8_t>(text[pos + 1])) + 1;
  const size_t left = text.size() - pos;
  return span < left ? span : left;
}

TextCommandView ReadTextCommand(std::string_view text, size_t pos) {
  TextCommandView view;
  view.span = TextCommandSpan(text, pos);
  // The 0x01, the length byte and the code come before the payload.
  constexpr size_t kHeadBytes = 3;
  if (view.span >= kHeadBytes) {
    view.code = static_cast<uint8_t>(text[pos + 2]);
    view.payload = text.substr(pos + kHeadBytes, view.span - kHeadBytes);
  }
  return view;
}

void AppendTextCommandDigits(std::string& out, uint32_t value, int count) {
  // The first digit takes whatever the lower digits leave (v div 64 of two
  // digits, v div 4096 of three), so it carries values up to 241 x 64^(count-1).
  uint32_t scale = 1;
  for (int i = 1; i < count; ++i) scale *= kTextCommandDigitBase;
  out.push_back(static_cast<char>(value / scale + kTextCommandDigitOffset));
  for (scale /= kTextCommandDigitBase; scale > 0; scale /= kTextCommandDigitBase) {
    out.push_back(static_cast<char>(value / scale % kTextCommandDigitBase + kTextCommandDigitOffset));
  }
}

int32_t ReadTextCommandDigits(std::string_view digits) {
  int32_t value = 0;
  for (const char d : digits.substr(0, kTextCommandMaxDigits)) {
    value = value * kTextCommandDigitBase + (static_cast<uint8_t>(d) - kTextCommandDigitOffset);
  }
  return value;
}
