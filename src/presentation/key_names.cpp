#include "presentation/key_names.h"

#include <string_view>

#include "catalogue/message_catalogue.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/key_config.h"

namespace {

struct KeyName {
  int code;
  std::string_view name;
  // Whether the name goes through LocalizeMessage before it is returned.
  bool localized;
};

// Keys whose names are not a plain run of letters or digits.
constexpr KeyName kKeyNames[] = {
    {1, "ESC", false},        {11, "0", false},          {12, "-", false},
    {14, "BS", false},        {15, "TAB", false},        {26, "[", false},
    {27, "]", false},         {28, "Enter", false},      {29, "左Ctrl", true},
    {39, ";", false},         {42, "左Shift", true},     {43, "\\", false},
    {125, "\\", false},       {51, ",", false},          {52, ".", false},
    {53, "/", false},         {54, "右Shift", true},     {55, "Num *", false},
    {56, "左Alt", true},      {57, "SPACE", false},      {58, "Caps", false},
    {69, "NumLock", false},   {70, "Scroll", false},     {71, "Num 7", false},
    {72, "Num 8", false},     {73, "Num 9", false},      {74, "Num -", false},
    {75, "Num 4", false},     {76, "Num 5", false},      {77, "Num 6", false},
    {78, "Num +", false},     {79, "Num 1", false},      {80, "Num 2", false},
    {81, "Num 3", false},     {82, "Num 0", false},      {83, "Num .", false},
    {87, "F11", false},       {88, "F12", false},        {144, "^", false},
    {145, "@", false},        {146, ":", false},         {156, "Num Enter", false},
    {157, "右Ctrl", true},    {181, "Num /", false},     {184, "右Alt", true},
    {197, "Pause", false},    {199, "HOME", false},      {200, "↑", false},
    {201, "PageUp", false},   {203, "←", false},         {205, "→", false},
    {207, "END", false},      {208, "↓", false},         {209, "PageDown", false},
    {211, "DEL", false},
};

// Runs of letters by their first code.
struct LetterRun {
  // The code of the run's first letter; each following letter takes the next code.
  int first;
  std::string_view letters;
};
// Code 16 is Q and 25 is P; codes between the runs, such as 26 to 29, fall through to the table.
constexpr LetterRun kLetterRuns[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

constexpr int kFirstDigitKey = 2, kLastDigitKey = 10;
// Code 10 gives '9'; the 0 key, code 11, lies outside the digit range and is named by the table.
constexpr char kDigitOffset = 47;  // code 2 is "1"
constexpr int kF1Key = 59, kF10Key = 68;
constexpr std::string_view kUnknownKey = "???";

}  // namespace

std::string KeyCodeName(int code) {
  if (code >= kFirstDigitKey && code <= kLastDigitKey) return std::string(1, static_cast<char>(code + kDigitOffset));
  // Code 59 gives F1 and code 68 gives F10; F11 and F12 have other codes and come from the table.
  if (code >= kF1Key && code <= kF10Key) return "F" + std::to_string(code - kF1Key + 1);
  for (const LetterRun& run : kLetterRuns) {
    if (code >= run.first && code < run.first + static_cast<int>(run.letters.size())) {
      return std::string(1, run.letters[static_cast<size_t>(code - run.first)]);
    }
  }
  for (const KeyName& key : kKeyNames) {
    if (key.code == code) return key.localized ? std::string(LocalizeMessage(key.name)) : std::string(key.name);
  }
  return std::string(kUnknownKey);
}

std::string PadButtonName(int slot, bool keyboard) {
  if (slot < 0 || slot >= kKeyConfigSlots) return {};
  const KeyConfig& config = gSystemState.keyConfig;
  // The stored key code is offset by kFirstKeyCode from the DirectInput code that KeyCodeName
  // expects.
  if (keyboard) return KeyCodeName(config.keyCodes[slot] - kFirstKeyCode);
  for (int button = 1; button <= kPadButtonCount; ++button) {
    // Only a mask of exactly one button, 1 to kPadButtonCount, is named: the localised button
    // message numbered with that button.
    if (static_cast<uint32_t>(config.padMasks[slot]) == kFirstPadButtonMask << (button - 1)) {
      const std::string key = "ボタン" + std::to_string(button);
      return LocalizeMessage(key);
    }
  }
  return {};
}
