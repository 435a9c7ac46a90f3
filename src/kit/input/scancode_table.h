// The one table from keyboard scancodes to DirectInput key codes.
//
// Scancodes are USB HID usage ids, the numbering SDL uses for its
// SDL_Scancode values (the SDL backend checks that they agree), so this
// table and the headless backend need no SDL header.
#pragma once

#include <string_view>

namespace kit_sc {
inline constexpr int kA = 4, kB = 5, kC = 6, kD = 7, kE = 8, kF = 9, kG = 10, kH = 11, kI = 12, kJ = 13,
                     kK = 14, kL = 15, kM = 16, kN = 17, kO = 18, kP = 19, kQ = 20, kR = 21, kS = 22,
                     kT = 23, kU = 24, kV = 25, kW = 26, kX = 27, kY = 28, kZ = 29;
inline constexpr int k1 = 30, k2 = 31, k3 = 32, k4 = 33, k5 = 34, k6 = 35, k7 = 36, k8 = 37, k9 = 38, k0 = 39;
inline constexpr int kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43, kSpace = 44, kMinus = 45,
                     kEquals = 46, kLeftBracket = 47, kRightBracket = 48, kBackslash = 49,
                     kNonUsHash = 50, kSemicolon = 51, kApostrophe = 52, kGrave = 53, kComma = 54,
                     kPeriod = 55, kSlash = 56, kCapsLock = 57;
inline constexpr int kF1 = 58, kF2 = 59, kF3 = 60, kF4 = 61, kF5 = 62, kF6 = 63, kF7 = 64, kF8 = 65,
                     kF9 = 66, kF10 = 67, kF11 = 68, kF12 = 69;
inline constexpr int kPrintScreen = 70, kScrollLock = 71, kPause = 72, kInsert = 73, kHome = 74,
                     kPageUp = 75, kDelete = 76, kEnd = 77, kPageDown = 78, kRight = 79, kLeft = 80,
                     kDown = 81, kUp = 82, kNumLock = 83, kKpDivide = 84, kKpMultiply = 85,
                     kKpMinus = 86, kKpPlus = 87, kKpEnter = 88, kKp1 = 89, kKp2 = 90, kKp3 = 91,
                     kKp4 = 92, kKp5 = 93, kKp6 = 94, kKp7 = 95, kKp8 = 96, kKp9 = 97, kKp0 = 98,
                     kKpPeriod = 99, kNonUsBackslash = 100, kApplication = 101, kKpEquals = 103,
                     kF13 = 104, kF14 = 105, kF15 = 106;
inline constexpr int kInternational1 = 135, kInternational2 = 136, kInternational3 = 137,
                     kInternational4 = 138, kInternational5 = 139, kLang1 = 144, kLang2 = 145,
                     kLang5 = 148;
inline constexpr int kLCtrl = 224, kLShift = 225, kLAlt = 226, kLGui = 227, kRCtrl = 228, kRShift = 229,
                     kRAlt = 230, kRGui = 231;
inline constexpr int kCount = 512;
}  // namespace kit_sc

// The DirectInput code of a scancode, 0 for a key the game has no code for.
// On a Japanese layout the JIS legends win (see the .cpp).
int KitScancodeToDirectInput(int scancode, bool jisLayout);
// Scancode of a name as in SDL_SCANCODE_<NAME> (case-insensitive, e.g.
// "Z", "RETURN", "KP_ENTER", "LGUI", "INTERNATIONAL3"), or a decimal
// number 0-511; -1 when unknown.
int KitScancodeFromName(std::string_view name);
// The name of a scancode ("" when it has none).
std::string_view KitScancodeName(int scancode);
