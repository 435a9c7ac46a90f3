/*
 * Builds, on first use, lookup arrays from the kit_sc scancodes to DirectInput codes for a US
 * layout and a Japanese variant, and to key names, all from one table of entries.
 * KitScancodeToDirectInput reads the code array for the chosen layout, KitScancodeName reads the
 * name array, and KitScancodeFromName searches the name array or parses a decimal scancode.
 * Scancodes missing from the table have code 0 and no name.
 */
#include "kit/input/scancode_table.h"

#include <array>
#include <cctype>

namespace {

// One row of the table: a scancode, the code it reads as, and its key name.
struct Entry {
  int scancode;
  // Code 0 means the key reads as no DirectInput key, while its name is still found by name
  // lookup.
  int code;  // DirectInput code on a US layout
  const char* name;
};

// Piece of the issue's key table (proposed mapping, one table).
constexpr Entry kTable[] = {
    {kit_sc::kEscape, 1, "ESCAPE"},
    {kit_sc::k1, 2, "1"}, {kit_sc::k2, 3, "2"}, {kit_sc::k3, 4, "3"}, {kit_sc::k4, 5, "4"},
    {kit_sc::k5, 6, "5"}, {kit_sc::k6, 7, "6"}, {kit_sc::k7, 8, "7"}, {kit_sc::k8, 9, "8"},
    {kit_sc::k9, 10, "9"}, {kit_sc::k0, 11, "0"},
    {kit_sc::kMinus, 12, "MINUS"}, {kit_sc::kEquals, 13, "EQUALS"},
    {kit_sc::kBackspace, 14, "BACKSPACE"}, {kit_sc::kTab, 15, "TAB"},
    {kit_sc::kQ, 16, "Q"}, {kit_sc::kW, 17, "W"}, {kit_sc::kE, 18, "E"}, {kit_sc::kR, 19, "R"},
    {kit_sc::kT, 20, "T"}, {kit_sc::kY, 21, "Y"}, {kit_sc::kU, 22, "U"}, {kit_sc::kI, 23, "I"},
    {kit_sc::kO, 24, "O"}, {kit_sc::kP, 25, "P"},
    {kit_sc::kLeftBracket, 26, "LEFTBRACKET"}, {kit_sc::kRightBracket, 27, "RIGHTBRACKET"},
    {kit_sc::kReturn, 28, "RETURN"}, {kit_sc::kLCtrl, 29, "LCTRL"},
    {kit_sc::kA, 30, "A"}, {kit_sc::kS, 31, "S"}, {kit_sc::kD, 32, "D"}, {kit_sc::kF, 33, "F"},
    {kit_sc::kG, 34, "G"}, {kit_sc::kH, 35, "H"}, {kit_sc::kJ, 36, "J"}, {kit_sc::kK, 37, "K"},
    {kit_sc::kL, 38, "L"},
    {kit_sc::kSemicolon, 39, "SEMICOLON"}, {kit_sc::kApostrophe, 40, "APOSTROPHE"},
    {kit_sc::kGrave, 41, "GRAVE"}, {kit_sc::kLShift, 42, "LSHIFT"},
    {kit_sc::kBackslash, 43, "BACKSLASH"}, {kit_sc::kNonUsHash, 43, "NONUSHASH"},
    {kit_sc::kZ, 44, "Z"}, {kit_sc::kX, 45, "X"}, {kit_sc::kC, 46, "C"}, {kit_sc::kV, 47, "V"},
    {kit_sc::kB, 48, "B"}, {kit_sc::kN, 49, "N"}, {kit_sc::kM, 50, "M"},
    {kit_sc::kComma, 51, "COMMA"}, {kit_sc::kPeriod, 52, "PERIOD"}, {kit_sc::kSlash, 53, "SLASH"},
    {kit_sc::kRShift, 54, "RSHIFT"}, {kit_sc::kKpMultiply, 55, "KP_MULTIPLY"},
    {kit_sc::kLAlt, 56, "LALT"}, {kit_sc::kSpace, 57, "SPACE"}, {kit_sc::kCapsLock, 58, "CAPSLOCK"},
    {kit_sc::kF1, 59, "F1"}, {kit_sc::kF2, 60, "F2"}, {kit_sc::kF3, 61, "F3"}, {kit_sc::kF4, 62, "F4"},
    {kit_sc::kF5, 63, "F5"}, {kit_sc::kF6, 64, "F6"}, {kit_sc::kF7, 65, "F7"}, {kit_sc::kF8, 66, "F8"},
    {kit_sc::kF9, 67, "F9"}, {kit_sc::kF10, 68, "F10"},
    {kit_sc::kNumLock, 69, "NUMLOCKCLEAR"}, {kit_sc::kScrollLock, 70, "SCROLLLOCK"},
    {kit_sc::kKp7, 71, "KP_7"}, {kit_sc::kKp8, 72, "KP_8"}, {kit_sc::kKp9, 73, "KP_9"},
    {kit_sc::kKpMinus, 74, "KP_MINUS"}, {kit_sc::kKp4, 75, "KP_4"}, {kit_sc::kKp5, 76, "KP_5"},
    {kit_sc::kKp6, 77, "KP_6"}, {kit_sc::kKpPlus, 78, "KP_PLUS"}, {kit_sc::kKp1, 79, "KP_1"},
    {kit_sc::kKp2, 80, "KP_2"}, {kit_sc::kKp3, 81, "KP_3"}, {kit_sc::kKp0, 82, "KP_0"},
    {kit_sc::kKpPeriod, 83, "KP_PERIOD"},
    {kit_sc::kNonUsBackslash, 86, "NONUSBACKSLASH"},
    {kit_sc::kF11, 87, "F11"}, {kit_sc::kF12, 88, "F12"},
    {kit_sc::kF13, 100, "F13"}, {kit_sc::kF14, 101, "F14"}, {kit_sc::kF15, 102, "F15"},
    {kit_sc::kInternational2, 112, "INTERNATIONAL2"},
    {kit_sc::kInternational1, 115, "INTERNATIONAL1"},
    {kit_sc::kInternational4, 121, "INTERNATIONAL4"},
    {kit_sc::kInternational5, 123, "INTERNATIONAL5"},
    {kit_sc::kInternational3, 125, "INTERNATIONAL3"},
    {kit_sc::kKpEquals, 141, "KP_EQUALS"}, {kit_sc::kLang5, 148, "LANG5"},
    {kit_sc::kKpEnter, 156, "KP_ENTER"}, {kit_sc::kRCtrl, 157, "RCTRL"},
    {kit_sc::kKpDivide, 181, "KP_DIVIDE"}, {kit_sc::kPrintScreen, 183, "PRINTSCREEN"},
    {kit_sc::kRAlt, 184, "RALT"}, {kit_sc::kPause, 197, "PAUSE"}, {kit_sc::kHome, 199, "HOME"},
    {kit_sc::kUp, 200, "UP"}, {kit_sc::kPageUp, 201, "PAGEUP"}, {kit_sc::kLeft, 203, "LEFT"},
    {kit_sc::kRight, 205, "RIGHT"}, {kit_sc::kEnd, 207, "END"}, {kit_sc::kDown, 208, "DOWN"},
    {kit_sc::kPageDown, 209, "PAGEDOWN"}, {kit_sc::kInsert, 210, "INSERT"},
    {kit_sc::kDelete, 211, "DELETE"}, {kit_sc::kLGui, 219, "LGUI"}, {kit_sc::kRGui, 220, "RGUI"},
    {kit_sc::kApplication, 221, "APPLICATION"},
    // Names without a code of their own, so scripts can press them.
    {kit_sc::kLang1, 0, "LANG1"}, {kit_sc::kLang2, 0, "LANG2"},
};

// A scancode absent from kTable keeps code 0 and a null name, since the arrays start
// value-initialised.
struct Tables {
  std::array<int, kit_sc::kCount> us{};
  std::array<int, kit_sc::kCount> jis{};
  std::array<const char*, kit_sc::kCount> names{};
  Tables() {
    for (const Entry& e : kTable) {
      us[e.scancode] = e.code;
      names[e.scancode] = e.name;
    }
    // The Japanese table starts as a full copy of the US one, so only the keys overwritten below
    // differ between layouts.
    jis = us;
    // On a Japanese layout the keys carry the JIS legends, and the codes are
    // those the game's key names use for them.
    jis[kit_sc::kEquals] = 144;          // ^
    jis[kit_sc::kLeftBracket] = 145;     // @
    jis[kit_sc::kRightBracket] = 26;     // [
    jis[kit_sc::kBackslash] = 27;        // ]
    jis[kit_sc::kNonUsHash] = 27;        // ] (the same key on some keymaps)
    jis[kit_sc::kApostrophe] = 146;      // :
    jis[kit_sc::kGrave] = 148;           // zenkaku/hankaku
    jis[kit_sc::kInternational1] = 43;   // ro: "\"
  }
};

// Function-local static, so the tables are built once, on the first lookup, and C++ guarantees
// that build runs only once even when several threads arrive together.
const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

// An out-of-range scancode gives 0, the same value as a key with no code, and KitInputTextBoxKeys
// and KitGetKeyboardState (through MarkDown) mark nothing for a 0.
int KitScancodeToDirectInput(int scancode, bool jisLayout) {
  if (scancode < 0 || scancode >= kit_sc::kCount) return 0;
  return jisLayout ? GetTables().jis[scancode] : GetTables().us[scancode];
}

// Names are matched without regard to case by upper-casing the input, so "escape" finds ESCAPE.
// The empty string and names over 32 characters give -1.
int KitScancodeFromName(std::string_view name) {
  if (name.empty() || name.size() > 32) return -1;
  bool digits = true;
  for (char c : name) digits = digits && c >= '0' && c <= '9';
  // A name of two or more digits is read as a decimal scancode, with leading zeros allowed ("007"
  // gives 7). The check after each digit stops as soon as the value reaches kCount, so a long
  // digit string cannot overflow int.
  if (digits && name.size() > 1) {
    int value = 0;
    for (char c : name) {
      value = value * 10 + (c - '0');
      if (value >= kit_sc::kCount) return -1;
    }
    return value;
  }
  const Tables& t = GetTables();
  // A linear scan in scancode order, returning the first scancode whose name matches.
  for (int sc = 0; sc < kit_sc::kCount; ++sc) {
    const char* n = t.names[sc];
    if (!n) continue;
    std::string_view candidate(n);
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      same = std::toupper(static_cast<unsigned char>(name[i])) == candidate[i];
    }
    if (same) return sc;
  }
  // A single digit is a key name ("1"), handled above through the table.
  return -1;
}

// An out-of-range or unnamed scancode gives an empty view. Otherwise the view points at a string
// literal from the table, which lives for the whole run.
std::string_view KitScancodeName(int scancode) {
  if (scancode < 0 || scancode >= kit_sc::kCount) return {};
  const char* n = GetTables().names[scancode];
  return n ? std::string_view(n) : std::string_view();
}
