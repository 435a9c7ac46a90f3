#include "presentation/text/text_code.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "data/text_command.h"
#include "kit/text/kit_text.h"
#include "presentation/text/text_command_encoding.h"

namespace {

constexpr int kUtf8CodePage = 65001;
constexpr char kBackslash = '\\';
constexpr char kCarriageReturn = '\r';
// "<L>", "<C>" and "<R>" are three bytes.
constexpr size_t kAlignCodeBytes = 3;

struct PrefixRow {
  TextCode kind;
  std::string_view prefix;
};

// Every code written with a backslash, but the two backslash kinds.
constexpr PrefixRow kBackslashCodes[] = {
    {kTextCodeVariable, "\\v["},         {TextCode(11), "\\v1["},
    {TextCode(12), "\\v2["},             {TextCode(13), "\\v3["},
    {TextCode(14), "\\v4["},             {TextCode(15), "\\v5["},
    {TextCode(16), "\\v6["},             {TextCode(17), "\\v7["},
    {TextCode(18), "\\v8["},             {kTextCodeSpareVariable9, "\\v9["},
    {kTextCodeStringVariable, "\\s["},   {kTextCodeSelfVariable, "\\self["},
    {kTextCodeCommonSelf, "\\cself["},   {kTextCodeSystemValue, "\\sys["},
    {kTextCodeSystemString, "\\sysS["},  {kTextCodeUserDb, "\\udb["},
    {kTextCodeVariableDb, "\\cdb["},     {kTextCodeSystemDb, "\\sdb["},
    {kTextCodeColour, "\\c["},           {kTextCodeFontSlot, "\\font["},
    {kTextCodeFontSize, "\\f["},         {kTextCodeLineHeight, "\\m["},
    {kTextCodeOutlineOn, "\\E"},         {kTextCodeOutlineOff, "\\N"},
    {kTextCodeLetterSpacing, "\\-["},    {kTextCodeRuby, "\\r["},
    {kTextCodeInstantOn, "\\>"},         {kTextCodeInstantOff, "\\<"},
    {kTextCodeSpeed, "\\sp["},           {kTextCodeShortWait, "\\."},
    {kTextCodeKeyWait, "\\!"},           {kTextCodeCloseWithoutKey, "\\^"},
    {kTextCodeLineSpacing, "\\space["},  {kTextCodeIcon, "\\i["},
    {kTextCodeImage, "\\img["},          {kTextCodeMoveRight, "\\mx["},
    {kTextCodeMoveDown, "\\my["},        {kTextCodeSmoothingOn, "\\A+"},
    {kTextCodeSmoothingOff, "\\A-"},     {kTextCodePenX, "\\ax["},
    {kTextCodePenY, "\\ay["},            {kTextCodeIconNearest, "\\iS["},
    {kTextCodeOutlineColour, "\\cE["},   {kTextCodeImageNearest, "\\imgS["},
    {kTextCodeOutlineWidth, "\\wE["},    {kTextCodeShadowColour, "\\cS["},
    {kTextCodeImageSize, "\\isize["},    {kTextCodeLineStartX, "\\bx["},
    {kTextCodeFontSizeChange, "\\f+["},  {kTextCodeShadowOn, "\\sh+"},
    {kTextCodeShadowOff, "\\sh-"},       {kTextCodePictureText, "\\pic["},
};
constexpr size_t kBackslashCodeCount = sizeof(kBackslashCodes) / sizeof(kBackslashCodes[0]);

// The most codes that share the byte after the backslash ("\v[", "\v1[" ... "\v9[").
constexpr size_t kMaxCandidates = 10;

constexpr size_t kKindCount = kTextCodePictureText + 1;

// For each byte after a backslash, the rows whose prefix continues with it;
// and the prefix length of every kind.
struct CodeTables {
  std::array<std::array<uint8_t, kMaxCandidates>, 256> rows{};
  std::array<uint8_t, 256> counts{};
  std::array<uint8_t, kKindCount> prefixLengths{};
  constexpr CodeTables() {
    for (size_t i = 0; i < kBackslashCodeCount; ++i) {
      const uint8_t next = static_cast<uint8_t>(kBackslashCodes[i].prefix[1]);
      rows[next][counts[next]++] = static_cast<uint8_t>(i);
      prefixLengths[static_cast<size_t>(kBackslashCodes[i].kind)] =
          static_cast<uint8_t>(kBackslashCodes[i].prefix.size());
    }
    prefixLengths[kTextCodeEscapedBackslash] = 2;
    prefixLengths[kTextCodeLoneBackslash] = 1;
    prefixLengths[kTextCodeCarriageReturn] = 1;
    prefixLengths[kTextCodeAlignLeft] = kAlignCodeBytes;
    prefixLengths[kTextCodeAlignCentre] = kAlignCodeBytes;
    prefixLengths[kTextCodeAlignRight] = kAlignCodeBytes;
  }
};
constexpr CodeTables kTables;

// "\v[" and "\pic[" are recognised only with a byte after the bracket.
bool NeedsByteAfterPrefix(TextCode kind) {
  return kind == kTextCodeVariable || kind == kTextCodePictureText;
}

bool IsSubstitutionKind(TextCode kind) {
  return kind >= kTextCodeVariable && kind <= kTextCodeSystemDb;
}

bool IsListed(TextCode kind, bool substitutionOnly) {
  return !substitutionOnly || IsSubstitutionKind(kind);
}

// For each byte, the bytes the scanner steps over when a character starts
// with it (the UTF-8 length, at least one), or 0 for the bytes that may
// start a code: the command mark, the carriage return, "<" and the
// backslash.
const std::array<uint8_t, 256>& PlainSteps() {
  static const std::array<uint8_t, 256> steps = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
      const int bytes = KitCharBytes(static_cast<unsigned char>(b), kUtf8CodePage);
      table[static_cast<size_t>(b)] = static_cast<uint8_t>(bytes > 0 ? bytes : 1);
    }
    for (const char special : {static_cast<char>(kTextCommandByte), kCarriageReturn, '<', kBackslash}) {
      table[static_cast<uint8_t>(special)] = 0;
    }
    return table;
  }();
  return steps;
}

constexpr size_t kBlockBytes = 8;
constexpr uint64_t kEveryByte(uint8_t value) { return 0x0101010101010101ull * value; }

// True when none of the eight bytes is a zero byte.
constexpr bool HasNoZeroByte(uint64_t v) {
  return ((v - kEveryByte(1)) & ~v & kEveryByte(0x80)) == 0;
}

// True when the eight bytes at block are ASCII and none may start a code, so
// that the scanner may step over them at once.
bool IsPlainAsciiBlock(const char* block) {
  uint64_t v;
  std::memcpy(&v, block, sizeof(v));
  if ((v & kEveryByte(0x80)) != 0) return false;
  return HasNoZeroByte(v ^ kEveryByte(kTextCommandByte)) && HasNoZeroByte(v ^ kEveryByte(kCarriageReturn)) &&
         HasNoZeroByte(v ^ kEveryByte('<')) && HasNoZeroByte(v ^ kEveryByte(kBackslash));
}

void Add(TextCodeList& list, size_t position, TextCode kind) {
  list.positions.push_back(position);
  list.kinds.push_back(kind);
}

TextCode AlignKind(char letter) {
  if (letter == 'L') return kTextCodeAlignLeft;
  if (letter == 'C') return kTextCodeAlignCentre;
  if (letter == 'R') return kTextCodeAlignRight;
  return TextCode(0);
}

}  // namespace

void FindTextCodes(std::string_view text, bool substitutionOnly, TextCodeList& list) {
  const std::array<uint8_t, 256>& steps = PlainSteps();
  const size_t length = text.size();
  size_t p = 0;
  while (p < length) {
    // Runs of bytes that start no code, stepped a character at a time (plain
    // ASCII eight bytes at a time).
    for (;;) {
      while (length - p >= kBlockBytes && IsPlainAsciiBlock(text.data() + p)) p += kBlockBytes;
      // A plain block may end exactly at the text's end: nothing is read past it.
      if (p >= length) return;
      const uint8_t step = steps[static_cast<uint8_t>(text[p])];
      if (step == 0) break;
      // A command after a character cut short is still stepped over whole.
      p += step == 1 ? 1 : CharacterBytesBeforeCommand(text, p, step);
      if (p >= length) return;
    }
    const char byte = text[p];
    if (static_cast<uint8_t>(byte) == kTextCommandByte) {
      // A command already in the text is never looked into; one that runs
      // past the end covers the rest.
      p += TextCommandSpan(text, p);
      continue;
    }
    if (byte == kCarriageReturn) {
      if (!substitutionOnly) Add(list, p, kTextCodeCarriageReturn);
      ++p;
      continue;
    }
    if (byte == '<' && p + 2 < length && text[p + 2] == '>' && AlignKind(text[p + 1]) != 0) {
      if (!substitutionOnly) Add(list, p, AlignKind(text[p + 1]));
      p += kAlignCodeBytes;
      continue;
    }
    if (byte == kBackslash) {
      if (p + 1 < length && text[p + 1] == kBackslash) {
        if (!substitutionOnly) Add(list, p, kTextCodeEscapedBackslash);
        p += 2;
        continue;
      }
      const uint8_t next = p + 1 < length ? static_cast<uint8_t>(text[p + 1]) : 0;
      const size_t candidates = p + 1 < length ? kTables.counts[next] : 0;
      if (candidates == 0) {
        if (!substitutionOnly) Add(list, p, kTextCodeLoneBackslash);
      }
      for (size_t c = 0; c < candidates; ++c) {
        const PrefixRow& row = kBackslashCodes[kTables.rows[next][c]];
        const size_t needed = row.prefix.size() + (NeedsByteAfterPrefix(row.kind) ? 1 : 0);
        if (needed > length - p || text.compare(p, row.prefix.size(), row.prefix) != 0) continue;
        if (IsListed(row.kind, substitutionOnly)) Add(list, p, row.kind);
        break;
      }
      ++p;
      continue;
    }
    ++p;  // a "<" that starts no alignment code
  }
}

size_t TextCodePrefixLength(TextCode kind) {
  if (kind < 0 || static_cast<size_t>(kind) >= kKindCount) return 0;
  return kTables.prefixLengths[static_cast<size_t>(kind)];
}

bool IsDisplayTextCode(TextCode kind) {
  return kind == kTextCodeEscapedBackslash || kind == kTextCodeLoneBackslash ||
         (kind >= kTextCodeCarriageReturn && kind < kTextCodePictureText);
}
