#include "presentation/text/text_code_expansion.h"

#include <string_view>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "data/windows_atoi.h"
#include "presentation/text/expansion_tail.h"
#include "presentation/text/text_code.h"
#include "presentation/text/text_code_handlers.h"

namespace {

// System value 0, where an "@" first line puts its number.
constexpr int32_t kFirstLineNumberId = 9'000'000;
// The longest number an "@" first line may hold.
constexpr size_t kMaxFirstLineNumberBytes = 9;
constexpr int kMaxPasses = 2;

// "@n" and a line feed: n into system value 0, the line removed. "@" with no
// line feed empties the text.
void TakeFirstLineNumber(std::string& text, TextCodeValues& values) {
  if (text.empty() || text[0] != '@') return;
  const size_t lineFeed = text.find('\n');
  if (lineFeed == std::string::npos) {
    text.clear();
    return;
  }
  const std::string_view digits = std::string_view(text).substr(1, lineFeed - 1);
  int32_t number = 0;
  if (digits.size() <= kMaxFirstLineNumberBytes) {
    number = WindowsAtoi(digits);
  } else {
    ReportTextCodeError(LocalizeMessage("＠後に数字だけでなく、文字が入っている可能性があります"), "", "");
  }
  values.SetNumber(kFirstLineNumberId, number);
  text.erase(0, lineFeed + 1);
}

// One pass over the codes of the text, from the last to the first, as if
// each were replaced in place: each code sees the text after it already
// expanded (its "]" may lie inside a later code's result), while the text is
// built in one sweep.
std::string ExpandPass(const std::string& text, const TextCodeList& codes, ExpansionContext& context) {
  ExpansionTail tail;
  size_t next = text.size();
  for (size_t k = codes.kinds.size(); k-- > 0;) {
    const size_t position = codes.positions[k];
    tail.PushFront(std::string_view(text).substr(position, next - position));
    next = position;
    const TextCode kind = codes.kinds[k];
    if (IsDisplayTextCode(kind)) {
      ExpandDisplayCode(kind, tail, context);
    } else {
      ExpandSubstitutionCode(kind, tail, context);
    }
  }
  std::string out;
  out.reserve(next + tail.Size());
  out.append(text, 0, next);
  tail.AppendTo(out);
  return out;
}

}  // namespace

void ReportTextCodeError(std::string_view line1, std::string_view line2, std::string_view line3) {
  ReportRuntimeError(true, line1, line2, line3);
}

void ReportMissingClose(std::string_view message, TextCodeValues& values) {
  ReportTextCodeError(LocalizeMessage(message), values.ErrorLocation(), "");
}

std::string ExpandTextCodes(std::string text, int32_t mapEventId, int32_t commonEventId, int32_t mapNumber,
                            bool substitutionOnly, bool wrap, const std::string* prefix, const std::string* suffix,
                            bool firstLineNumber) {
  TextCodeValues& values = CurrentTextCodeValues();
  if (firstLineNumber) TakeFirstLineNumber(text, values);
  if (wrap) {
    if (prefix != nullptr) text.insert(0, *prefix);
    if (suffix != nullptr) text.append(*suffix);
  }
  ExpansionContext context{values, mapEventId, commonEventId, mapNumber};
  TextCodeList codes;
  int passes = 1;
  for (int pass = 0; pass < passes; ++pass) {
    codes.Clear();
    FindTextCodes(text, substitutionOnly, codes);
    if (codes.kinds.empty()) break;
    context.wantsSecondPass = false;
    text = ExpandPass(text, codes, context);
    if (context.wantsSecondPass) passes = kMaxPasses;
  }
  return text;
}
