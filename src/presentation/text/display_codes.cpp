// Display codes: each becomes a text command, its number checked and
// clamped.
#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/text_command.h"
#include "data/text_format.h"
#include "presentation/message_format.h"
#include "presentation/text/text_code_handlers.h"
#include "presentation/text/text_command_encoding.h"
#include "runtime/start_globals.h"

namespace {

// After a missing "]" (or a colour above the limit) the command replaces
// only the backslash and the letter after it.
constexpr size_t kBytesReplacedWithoutClose = 2;
// The highest colour a "\c" code may ask for. A larger one is reported, clamped and shortens the
// replacement.
constexpr int32_t kMaxColour = 9999;
constexpr int32_t kMaxFontSlot = 3;
constexpr int32_t kMaxLetterSpacing = 100;
constexpr int32_t kMaxSpeed = 60000;
// Room for the longest command written, 7 bytes: marker, length, command, three digits and a
// closing byte.
constexpr size_t kMaxCommandBytes = 8;

// How the payload of a command is written.
enum class Payload {
  kNone,       // no payload
  kDigits,     // digits base-64 digits
  kRawByte,    // one byte
};

// One display code's translation: the command byte it writes, how its number is bounded and
// encoded, and whether it takes a bracketed number at all.
struct DisplayRule {
  TextCode kind;
  uint8_t command;
  Payload payload;
  // Used only with kDigits.
  int digits;
  bool closing;  // a 0x01 ends the payload
  // The number written: clamped to low..high, plus bias.
  int32_t low;
  int32_t high;
  int32_t bias;
  // The missing-"]" report; null for the codes without a bracket.
  const char* missingClose;
};

// Holds a place in rules that read no number. StoredValue is never called for them, so their low
// and high are never compared.
constexpr int32_t kNoLimit = 0;

// Searched linearly by RuleOf, so only the first rule of a kind is ever used. Codes absent from
// the table expand to nothing.
constexpr DisplayRule kRules[] = {
    {kTextCodeEscapedBackslash, kTextCommandBackslash, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeLoneBackslash, kTextCommandBackslash, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeColour, kTextCommandColour, Payload::kDigits, 3, true, 0, kMaxColour, 0,
     "エラー：\\cの「]」が見つかりません"},
    {kTextCodeFontSlot, kTextCommandFontSlot, Payload::kDigits, 1, true, 0, kMaxFontSlot, 0,
     "エラー：\\fontの「]」が見つかりません"},
    {kTextCodeFontSize, kTextCommandFontSize, Payload::kDigits, 2, true, 2, 999, 0,
     "エラー：\\fの「]」が見つかりません"},
    // Clamped to the drawing surface's width when written.
    {kTextCodeLineHeight, kTextCommandLineHeight, Payload::kDigits, 2, true, 1, kNoLimit, 0,
     "エラー：\\mの「]」が見つかりません"},
    {kTextCodeOutlineOn, kTextCommandOutlineOn, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeOutlineOff, kTextCommandOutlineOff, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeLetterSpacing, kTextCommandLetterSpacing, Payload::kRawByte, 0, false, -kMaxLetterSpacing,
     kMaxLetterSpacing, kTextCommandLetterSpacingBias, "エラー：\\-の「]」が見つかりません"},
    {kTextCodeRuby, kTextCommandRuby, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeInstantOn, kTextCommandInstantOn, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeInstantOff, kTextCommandInstantOff, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    // Written by its own rule: 1..60000, and "instant" for 0 and below.
    {kTextCodeSpeed, kTextCommandSpeed, Payload::kDigits, 3, true, 1, kMaxSpeed, 0,
     "エラー：\\spの「]」が見つかりません"},
    {kTextCodeShortWait, kTextCommandShortWait, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeKeyWait, kTextCommandKeyWait, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeCloseWithoutKey, kTextCommandCloseWithoutKey, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0,
     nullptr},
    {kTextCodeLineSpacing, kTextCommandLineSpacing, Payload::kDigits, 2, false, -kTextCommandLineSpacingBias,
     kTextCommandLineSpacingBias, kTextCommandLineSpacingBias, "エラー：\\spaceの「]」が見つかりません"},
    {kTextCodeAlignLeft, kTextCommandAlignLeft, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeAlignCentre, kTextCommandAlignCentre, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeAlignRight, kTextCommandAlignRight, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeIcon, kTextCommandIcon, Payload::kDigits, 3, false, 0, 9999, 0, "エラー：\\iの「]」が見つかりません"},
    {kTextCodeImage, kTextCommandImage, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeMoveRight, kTextCommandMoveRight, Payload::kDigits, 2, true, -kTextCommandOffsetBias,
     kTextCommandOffsetBias, kTextCommandOffsetBias, "エラー：\\mxの「]」が見つかりません"},
    {kTextCodeMoveDown, kTextCommandMoveDown, Payload::kDigits, 2, true, -kTextCommandOffsetBias,
     kTextCommandOffsetBias, kTextCommandOffsetBias, "エラー：\\myの「]」が見つかりません"},
    {kTextCodeSmoothingOn, kTextCommandSmoothingOn, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeSmoothingOff, kTextCommandSmoothingOff, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodePenX, kTextCommandPenX, Payload::kDigits, 2, true, -kTextCommandOffsetBias, kTextCommandOffsetBias,
     kTextCommandOffsetBias, "エラー：\\axの「]」が見つかりません"},
    {kTextCodePenY, kTextCommandPenY, Payload::kDigits, 2, true, -kTextCommandOffsetBias, kTextCommandOffsetBias,
     kTextCommandOffsetBias, "エラー：\\ayの「]」が見つかりません"},
    {kTextCodeIconNearest, kTextCommandIconNearest, Payload::kDigits, 3, false, 0, 9999, 0,
     "エラー：\\iの「]」が見つかりません"},
    {kTextCodeOutlineColour, kTextCommandOutlineColour, Payload::kDigits, 3, false, -kTextCommandColourBias,
     kMaxColour, kTextCommandColourBias, "エラー：\\cE[の「]」が見つかりません"},
    {kTextCodeImageNearest, kTextCommandInlineImage, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeOutlineWidth, kTextCommandOutlineWidth, Payload::kDigits, 2, true, 1, 5, 0,
     "エラー：\\wE[の「]」が見つかりません"},
    {kTextCodeShadowColour, kTextCommandShadowColour, Payload::kDigits, 3, false, -kTextCommandColourBias,
     kMaxColour, kTextCommandColourBias, "エラー：\\cS[の「]」が見つかりません"},
    {kTextCodeImageSize, kTextCommandImageSize, Payload::kDigits, 3, false, 0, 999, 0,
     "エラー：\\isize[の「]」が見つかりません"},
    {kTextCodeLineStartX, kTextCommandLineStartX, Payload::kDigits, 2, true, -kTextCommandOffsetBias,
     kTextCommandOffsetBias, kTextCommandOffsetBias, "エラー：\\bx[の「]」が見つかりません"},
    {kTextCodeFontSizeChange, kTextCommandFontSizeChange, Payload::kDigits, 2, true, -kTextCommandOffsetBias,
     kTextCommandOffsetBias, kTextCommandOffsetBias, "エラー：\\f+[の「]」が見つかりません"},
    {kTextCodeShadowOn, kTextCommandShadowOn, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
    {kTextCodeShadowOff, kTextCommandShadowOff, Payload::kNone, 0, false, kNoLimit, kNoLimit, 0, nullptr},
};

const DisplayRule* RuleOf(TextCode kind) {
  for (const DisplayRule& rule : kRules) {
    if (rule.kind == kind) return &rule;
  }
  return nullptr;
}

// The value a bracket code writes, with the checks that report. Sets
// shortened when the command may replace only the first two bytes.
uint32_t StoredValue(const DisplayRule& rule, int32_t n, ExpansionContext& context, bool& shortened) {
  // Widened to 64 bits so that clamping and adding the bias cannot overflow.
  int64_t high = rule.high;
  switch (rule.kind) {
    case kTextCodeColour:
      if (n > kMaxColour) {
        ReportTextCodeError(LocalizeMessage("エラー：\\cの[]内は9999以下までしか受け付けません"),
                            FillMessage(LocalizeMessage("指定色 > %d"), {FormatInt(n)}), context.values.ErrorLocation());
        shortened = true;
      }
      break;
    case kTextCodeFontSlot:
      // Only reported; the value is still clamped to 0..3 below.
      if (n < 0 || n > kMaxFontSlot) {
        ReportTextCodeError(LocalizeMessage("エラー：\\fontの[ ]内の値が0～3の範囲を超えています"), "", "");
      }
      break;
    case kTextCodeLetterSpacing:
      // Out-of-range spacing is reported only in test play, but it is clamped in every run.
      if (gTestPlay != 0 && (n < -kMaxLetterSpacing || n > kMaxLetterSpacing)) {
        ReportTextCodeError(LocalizeMessage("エラー：\\-の数値が-100～100の範囲を超えています"), FormatInt(n),
                            context.values.ErrorLocation());
      }
      break;
    case kTextCodeSpeed:
      if (n <= 0) return kTextCommandSpeedInstant;
      break;
    case kTextCodeLineHeight:
      // max keeps the range non-empty when the screen width is below 1, so the clamp below always
      // has low at or under high.
      high = std::max<int64_t>(rule.low, gScreenWidth);
      break;
    default:
      break;
  }
  // For example, a font size of 1 becomes 2 and one of 5000 becomes 999. A colour of 12000 becomes
  // 9999 after its report.
  const int64_t clamped = std::clamp<int64_t>(n, rule.low, high);
  return static_cast<uint32_t>(clamped + rule.bias);
}

}  // namespace

void ExpandDisplayCode(TextCode kind, ExpansionTail& tail, ExpansionContext& context) {
  // A carriage return is dropped and nothing is written in its place.
  if (kind == kTextCodeCarriageReturn) {
    tail.DropFront(1);
    return;
  }
  const DisplayRule* rule = RuleOf(kind);
  // An unknown kind leaves the tail unchanged.
  if (rule == nullptr) return;
  const size_t prefix = TextCodePrefixLength(kind);
  // Codes without a bracket replace only their prefix.
  size_t replaced = prefix;
  uint32_t value = 0;
  if (rule->missingClose != nullptr) {
    const size_t close = tail.FindClose();
    bool shortened = false;
    int32_t n = 0;
    if (close == ExpansionTail::kNone) {
      ReportMissingClose(rule->missingClose, context.values);
      shortened = true;
      // With no "]" the number is read as far as the tail's end, though only the first two bytes
      // are replaced.
      n = tail.ReadNumber(prefix, tail.Size());
    } else {
      n = tail.ReadNumber(prefix, close);
      // Replaces the code through its "]". For example, a "]" at offset 5 replaces 6 bytes.
      replaced = close + 1;
    }
    value = StoredValue(*rule, n, context, shortened);
    if (shortened) replaced = kBytesReplacedWithoutClose;
  }
  std::string command;
  command.reserve(kMaxCommandBytes);
  // Layout: marker byte, length, command byte, then an optional payload and an optional closing
  // marker.
  command.push_back(static_cast<char>(kTextCommandByte));
  command.push_back(0);  // the length, set below
  command.push_back(static_cast<char>(rule->command));
  if (rule->payload == Payload::kDigits) {
    AppendTextCommandDigits(command, value, rule->digits);
  } else if (rule->payload == Payload::kRawByte) {
    // Only the low byte of the value is kept, which is why letter spacing is clamped to -100..100
    // before its bias is added.
    command.push_back(static_cast<char>(value));
  }
  if (rule->closing) command.push_back(static_cast<char>(kTextCommandByte));
  // The length counts every byte after the first marker. A command without payload is 3 bytes with
  // length 2; three digits and a closing byte make 7 bytes with length 6.
  command[1] = static_cast<char>(command.size() - 1);
  tail.DropFront(replaced);
  // Dropping before pushing matters: the drop removes the code's own bytes from the front, and the
  // push then puts the command in their place.
  tail.PushFront(command);
}
