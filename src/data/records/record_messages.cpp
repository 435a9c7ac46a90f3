/*
 * Small text helpers for the record readers: a %s formatter, message boxes that hand UTF-8 to the
 * platform box (wide text is converted first), and a log line for unknown version bytes.
 */
#include "data/records/record_messages.h"

#include "data/text_conversion.h"
#include "kit/kit_log.h"

std::string FormatMessageText(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size());
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // A '%' as the last character, or one followed by anything but 's' or '%', is copied as it
    // stands. Example: "a%sb%%" with {"X"} gives "aXb%"; surplus arguments are dropped.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's') {
        if (next != args.end()) out += *next++;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

void ShowReaderMessageBox(std::string_view text, std::string_view caption,
                          PlatformMessageButtons buttons) {
  PlatformShowMessageBox(text, caption, buttons, 0);
}

void ShowReaderMessageBox(std::u16string_view text, std::u16string_view caption,
                          PlatformMessageButtons buttons) {
  PlatformShowMessageBox(ConvertWideToUtf8(text), ConvertWideToUtf8(caption), buttons, 0);
}

void LogUnknownVersionByte(std::string_view what, std::string_view path, uint8_t version,
                           std::string_view consequence) {
  constexpr char kHex[] = "0123456789ABCDEF";
  constexpr int kNibbleBits = 4;
  constexpr uint8_t kNibbleMask = 0x0F;
  // Two hex digits, high nibble first: version 211 gives "0xD3".
  const std::string byte = {'0', 'x', kHex[version >> kNibbleBits], kHex[version & kNibbleMask]};
  KitLogLine("data: " + std::string(what) + " \"" + std::string(path) + "\" has the unknown version byte " + byte +
             "; " + std::string(consequence));
}
