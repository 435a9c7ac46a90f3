// The text codes authors write ("\v[3]", "\c[2]", "<C>" ...) and the scanner
// that lists them. The kind numbers are the contract between the scanner
// and the expansion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum TextCode : int16_t {
  // Display codes written with a backslash and no bracket, or plain bytes.
  kTextCodeEscapedBackslash = 1,  // two backslashes
  kTextCodeLoneBackslash = 2,     // a backslash that starts no code
  // Substitution codes.
  kTextCodeVariable = 10,       // "\v["
  kTextCodeSpareVariable1 = 11,  // "\v1[" ... "\v9[" are 11-19
  kTextCodeSpareVariable9 = 19,
  kTextCodeStringVariable = 20,  // "\s["
  kTextCodeSelfVariable = 30,    // "\self["
  kTextCodeCommonSelf = 31,      // "\cself["
  kTextCodeSystemValue = 40,     // "\sys["
  kTextCodeSystemString = 41,    // "\sysS["
  kTextCodeUserDb = 50,          // "\udb["
  kTextCodeVariableDb = 51,      // "\cdb["
  kTextCodeSystemDb = 52,        // "\sdb["
  // Display codes.
  kTextCodeCarriageReturn = 100,
  kTextCodeColour = 101,          // "\c["
  kTextCodeFontSlot = 102,        // "\font["
  kTextCodeFontSize = 103,        // "\f["
  kTextCodeLineHeight = 104,      // "\m["
  kTextCodeOutlineOn = 105,       // "\E"
  kTextCodeOutlineOff = 106,      // "\N"
  kTextCodeLetterSpacing = 107,   // "\-["
  kTextCodeRuby = 108,            // "\r["
  kTextCodeInstantOn = 112,       // "\>"
  kTextCodeInstantOff = 113,      // "\<"
  kTextCodeSpeed = 114,           // "\sp["
  kTextCodeShortWait = 116,       // "\."
  kTextCodeKeyWait = 117,         // "\!"
  kTextCodeCloseWithoutKey = 120, // "\^"
  kTextCodeLineSpacing = 122,     // "\space["
  kTextCodeAlignLeft = 123,       // "<L>"
  kTextCodeAlignCentre = 124,     // "<C>"
  kTextCodeAlignRight = 125,      // "<R>"
  kTextCodeIcon = 126,            // "\i["
  kTextCodeImage = 127,           // "\img["
  kTextCodeMoveRight = 130,       // "\mx["
  kTextCodeMoveDown = 131,        // "\my["
  kTextCodeSmoothingOn = 132,     // "\A+"
  kTextCodeSmoothingOff = 133,    // "\A-"
  kTextCodePenX = 135,            // "\ax["
  kTextCodePenY = 136,            // "\ay["
  kTextCodeIconNearest = 137,     // "\iS["
  kTextCodeOutlineColour = 141,   // "\cE["
  kTextCodeImageNearest = 142,    // "\imgS["
  kTextCodeOutlineWidth = 143,    // "\wE["
  kTextCodeShadowColour = 144,    // "\cS["
  kTextCodeImageSize = 145,       // "\isize["
  kTextCodeLineStartX = 146,      // "\bx["
  kTextCodeFontSizeChange = 147,  // "\f+["
  kTextCodeShadowOn = 148,        // "\sh+"
  kTextCodeShadowOff = 149,       // "\sh-"
  // A substitution, but listed only when display codes are expanded too.
  kTextCodePictureText = 150,     // "\pic["
};

// The codes of a text in text order: byte positions and kinds in step.
struct TextCodeList {
  std::vector<size_t> positions;
  std::vector<TextCode> kinds;
  void Clear() {
    positions.clear();
    kinds.clear();
  }
};

// Appends every code of the text to the list. With substitutionOnly, only
// the substitution codes are listed (no display codes and no "\pic[").
// Commands already in the text are skipped whole, and bytes inside a UTF-8
// character never start a code.
void FindTextCodes(std::string_view text, bool substitutionOnly, TextCodeList& list);

// The bytes of the written prefix of a kind ("\space[" is 7, the carriage
// return 1), 0 for a number that is no kind.
size_t TextCodePrefixLength(TextCode kind);

// True for the kinds that become text commands.
bool IsDisplayTextCode(TextCode kind);
