/*
 * Turns the process locale into an English language name: the first non-empty value of LC_ALL,
 * LC_MESSAGES and LANG is cut to its language code, which is looked up in a table of 24 codes.
 */
#include "shell/run/system_language.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kLanguageNames = {{
    {"ja", "Japanese"},   {"en", "English"},   {"zh", "Chinese"},    {"ko", "Korean"},
    {"fr", "French"},     {"de", "German"},    {"es", "Spanish"},    {"it", "Italian"},
    {"pt", "Portuguese"}, {"ru", "Russian"},   {"nl", "Dutch"},      {"sv", "Swedish"},
    {"pl", "Polish"},     {"fi", "Finnish"},   {"da", "Danish"},     {"nb", "Norwegian"},
    {"cs", "Czech"},      {"hu", "Hungarian"}, {"tr", "Turkish"},    {"el", "Greek"},
    {"uk", "Ukrainian"},  {"th", "Thai"},      {"vi", "Vietnamese"}, {"id", "Indonesian"},
}};

}  // namespace

std::string LanguageNameFromLocale(std::string_view locale) {
  if (locale.empty()) return {};
  // "ja_JP.UTF-8@euro": the language is what comes before "_", "." and "@".
  std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  // The C and POSIX locales count as English.
  if (code == "C" || code == "POSIX") return "English";
  for (const auto& [key, name] : kLanguageNames) {
    if (code == key) return std::string(name);
  }
  // An unknown code is returned as it is, so 'xx_YY' gives 'xx'; a locale that starts with a
  // separator, such as '.UTF-8', is returned whole.
  return std::string(code.empty() ? locale : code);
}

std::string PlatformSystemLanguageName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return LanguageNameFromLocale(value);
  }
  return {};
}
