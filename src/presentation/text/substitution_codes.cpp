// Substitution codes: variables, strings, self variables, system values and
// strings, database cells and names, picture texts.
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/text_format.h"
#include "data/windows_atoi.h"
#include "presentation/text/text_code_handlers.h"

namespace {

// Each code reads one ID: the kind's base plus the written number, so "\v[3]" reads number
// 2,000,003.
constexpr int32_t kNormalVariableBase = 2'000'000;
// A spare set's IDs sit one stride apart: "\v2[5]" reads 2,000,000 + 2 × 100,000 + 5 = 2,200,005.
constexpr int32_t kSpareSetStride = 100'000;
constexpr int32_t kStringVariableBase = 3'000'000;
constexpr int32_t kSelfVariableBase = 1'000'000;
// A self variable's ID adds ten slots per map event: event 4, number 3 gives 1,000,043.
constexpr int32_t kSelfSlotsPerEvent = 10;
constexpr int32_t kCommonSelfBase = 15'000'000;
// Common self IDs take a hundred slots per common event; slots 5 to 9 are read as strings, the
// others as numbers.
constexpr int32_t kCommonSelfSlotsPerEvent = 100;
constexpr int32_t kFirstCommonSelfString = 5;
constexpr int32_t kLastCommonSelfString = 9;
constexpr int32_t kSystemValueBase = 9'000'000;
constexpr int32_t kSystemStringBase = 9'900'000;
// A cell ID is 1,000,000,000 + (type base + type) × 1,000,000 + data × 100 + field, so
// "\cdb[2:3:4]" reads 1,102,000,304.
constexpr int64_t kDatabaseCellBase = 1'000'000'000;
constexpr int64_t kDatabaseTypeStride = 1'000'000;
constexpr int64_t kDatabaseDataStride = 100;
// The type offsets of the Variable DB and the System DB among the cell IDs.
constexpr int64_t kVariableDbTypeBase = 100;
constexpr int64_t kSystemDbTypeBase = 300;
// What a string read answers for a cell that holds a number.
constexpr std::string_view kNoStringText = "<<ERROR>>";
// After a missing "]" only the backslash and the letter after it are replaced.
constexpr size_t kBytesReplacedWithoutClose = 2;

// The spare variable kinds "\v1[" to "\v9[" have no case here, so they get the generic message
// from the default branch.
const char* MissingCloseMessage(TextCode kind) {
  switch (kind) {
    case kTextCodeVariable:
      return "エラー：\\v[の「]」が見つかりません";
    case kTextCodeStringVariable:
      return "エラー：\\sの「]」が見つかりません";
    case kTextCodeSelfVariable:
      return "エラー：\\selfの「]」が見つかりません";
    case kTextCodeCommonSelf:
      return "エラー：\\cselfの「]」が見つかりません";
    case kTextCodeSystemValue:
      return "エラー：\\sysの「]」が見つかりません";
    case kTextCodeSystemString:
      return "エラー：\\sysSの「]」が見つかりません";
    case kTextCodePictureText:
      return "エラー：\\pic[の「]」が見つかりません";
    default:
      return "エラー：\\v?の「]」が見つかりません";
  }
}

// Turns a code's number into its text: number reads go through FormatInt, string reads are
// returned as they are.
std::string ValueOf(TextCode kind, int32_t n, ExpansionContext& context) {
  TextCodeValues& values = context.values;
  switch (kind) {
    case kTextCodeVariable:
      return FormatInt(values.GetNumber(WrapToInt32(int64_t{kNormalVariableBase} + n)));
    case kTextCodeStringVariable:
      return values.GetString(WrapToInt32(int64_t{kStringVariableBase} + n));
    case kTextCodeSelfVariable:
      // The map number is handed to the values before the read below.
      values.SetMapOverride(context.mapNumber);
      return FormatInt(values.GetNumber(
          WrapToInt32(int64_t{kSelfVariableBase} + int64_t{context.mapEventId} * kSelfSlotsPerEvent + n)));
    case kTextCodeCommonSelf: {
      const int32_t id = WrapToInt32(int64_t{kCommonSelfBase} +
                                     int64_t{context.commonEventId} * kCommonSelfSlotsPerEvent + n);
      if (n >= kFirstCommonSelfString && n <= kLastCommonSelfString) return values.GetString(id);
      return FormatInt(values.GetNumber(id));
    }
    case kTextCodeSystemValue:
      return FormatInt(values.GetNumber(WrapToInt32(int64_t{kSystemValueBase} + n)));
    case kTextCodeSystemString:
      return values.GetString(WrapToInt32(int64_t{kSystemStringBase} + n));
    case kTextCodePictureText:
      return values.GetPictureText(n);
    default: {
      // "\v1[" ... "\v9[": the spare set is the digit.
      const int64_t set = kind - kTextCodeVariable;
      return FormatInt(values.GetNumber(WrapToInt32(kNormalVariableBase + set * kSpareSetStride + n)));
    }
  }
}

// "\udb[", "\cdb[" and "\sdb[": one, two or three numbers separated by ":".
void ExpandDatabaseCode(TextCode kind, ExpansionTail& tail, ExpansionContext& context) {
  const size_t close = tail.FindClose();
  if (close == ExpansionTail::kNone) {
    // The code stays in the text as written.
    ReportMissingClose("エラー：\\?dbの「]」が見つかりません", context.values);
    return;
  }
  TextCodeDatabase database = TextCodeDatabase::kUser;
  int64_t typeBase = 0;
  if (kind == kTextCodeVariableDb) {
    database = TextCodeDatabase::kVariable;
    typeBase = kVariableDbTypeBase;
  } else if (kind == kTextCodeSystemDb) {
    database = TextCodeDatabase::kSystem;
    typeBase = kSystemDbTypeBase;
  }
  // The type is the number at the start of the inside, the data follows the first colon and the
  // field follows the second.
  const std::string inside = tail.Slice(TextCodePrefixLength(kind), close);
  const std::string_view view(inside);
  const size_t firstColon = view.find(':');
  const int32_t type = WindowsAtoi(view);
  std::string result;
  // No colon gives a type name, one colon a data name, and two colons a cell. A name or a string
  // cell can itself hold codes, so it asks for a second pass.
  if (firstColon == std::string_view::npos) {
    result = context.values.GetTypeName(database, type);
  } else {
    const size_t secondColon = view.find(':', firstColon + 1);
    const int32_t data = WindowsAtoi(view.substr(firstColon + 1));
    if (secondColon == std::string_view::npos) {
      result = context.values.GetDataName(database, type, data);
      context.wantsSecondPass = true;
    } else {
      const int32_t field = WindowsAtoi(view.substr(secondColon + 1));
      const int32_t id = WrapToInt32(kDatabaseCellBase + (typeBase + type) * kDatabaseTypeStride +
                                     int64_t{data} * kDatabaseDataStride + field);
      result = context.values.GetString(id);
      // A cell that holds a number answers the error text to a string read, so it is read again as
      // a number; that result needs no second pass.
      if (result == kNoStringText) {
        result = FormatInt(context.values.GetNumber(id));
      } else {
        context.wantsSecondPass = true;
      }
    }
  }
  // The code is removed through its "]" and the result is put in its place, so codes earlier in
  // the text see the expanded bytes.
  tail.DropFront(close + 1);
  tail.PushFront(result);
}

}  // namespace

void ExpandSubstitutionCode(TextCode kind, ExpansionTail& tail, ExpansionContext& context) {
  if (kind == kTextCodeUserDb || kind == kTextCodeVariableDb || kind == kTextCodeSystemDb) {
    ExpandDatabaseCode(kind, tail, context);
    return;
  }
  const size_t prefix = TextCodePrefixLength(kind);
  const size_t close = tail.FindClose();
  // By default the code is replaced through its "]".
  size_t replaced = close + 1;
  int32_t n = 0;
  if (close == ExpansionTail::kNone) {
    ReportMissingClose(MissingCloseMessage(kind), context.values);
    // Without a "]" the number is read to the end of the tail and only "\v" is replaced: "\v[12
    // abc" becomes the value followed by "[12 abc".
    replaced = kBytesReplacedWithoutClose;
    n = tail.ReadNumber(prefix, tail.Size());
  } else {
    n = tail.ReadNumber(prefix, close);
  }
  // The value is read before the tail is changed, because the number was taken from the tail's
  // bytes.
  const std::string value = ValueOf(kind, n, context);
  tail.DropFront(replaced);
  tail.PushFront(value);
}
