/*
 * Builds the interpreter's error reports for bad variable reads and stores and hands each one to
 * ReportRuntimeError as three lines. Each message template is localised first, and only then are
 * IDs, values and texts put into it. The location line comes from a source the shell installs;
 * until then it is empty. Most reports put the message first and the location second. The third
 * line is empty, a bare ID, or "格納先 <ID>".
 */
#include "interpreter/variable_reports.h"

#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_messages.h"
#include "data/runtime_services.h"

namespace {

// Empty until SetVariableErrorLocationSource installs a source; every report calls it anew, so the
// location is taken when the report is made.
std::function<std::string()> gLocationSource;

constexpr const char* kOldCommonSelfReadMessage = "読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません";
constexpr const char* kTargetMessage = "格納先 %d";

// Every report goes through here, so all of them pass the same first argument to
// ReportRuntimeError.
void Report(std::string_view line1, std::string_view line2, std::string_view line3) {
  ReportRuntimeError(true, line1, line2, line3);
}

// The template is localised with its placeholders in it, and the arguments are filled in
// afterwards. For example, TargetLine(42) localises kTargetMessage and then puts "42" into it.
std::string Format(const char* message, std::initializer_list<std::string_view> args) {
  return FormatDatabaseMessage(LocalizeMessage(message), args);
}

// "格納先 <ID>": the third line of the stores that name their target.
std::string TargetLine(int32_t id) { return Format(kTargetMessage, {std::to_string(id)}); }

// Any kind other than the user and system kinds gets the third message.
const char* NumberIntoStringMessage(int database) {
  switch (database) {
    case kUserDbKind: return "ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
    case kSystemDbKind: return "システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
    default: return "可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
  }
}

const char* StringIntoNumberMessage(int database) {
  switch (database) {
    case kUserDbKind: return "ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
    case kSystemDbKind: return "システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
    default: return "可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
  }
}

}  // namespace

// Gives the empty string when no source is installed.
std::string VariableErrorLocation() { return gLocationSource ? gLocationSource() : std::string(); }

// Replaces any earlier source; an empty function makes the location empty again.
void SetVariableErrorLocationSource(std::function<std::string()> source) { gLocationSource = std::move(source); }

void ReportOldCommonSelfRead() { Report(LocalizeMessage(kOldCommonSelfReadMessage), VariableErrorLocation(), ""); }

void ReportStringVariableReadAsNumber(int32_t id) {
  Report(Format("「変数」呼び出し時の呼び出しIDが不適切です => ID %d", {std::to_string(id)}), VariableErrorLocation(),
         "");
}

// The ID goes on the third line bare, without the "格納先" wording.
void ReportNumberIntoCommonSelfString(int32_t id) {
  Report(LocalizeMessage("整数をコモンセルフの文字列域に代入しようとしました"), VariableErrorLocation(),
         std::to_string(id));
}

void ReportNumberSetTooSmall(int32_t set, int32_t index, int32_t id) {
  // The only reports that name the place first.
  const std::string needed = std::to_string(static_cast<int64_t>(index) + 1);
  // Set 0 names only the needed size. Other sets also name the set, so set 2 with index 99 asks
  // for spare variable 2 to grow to 100. The size is index + 1, computed in 64 bits so that the
  // largest index cannot overflow.
  const std::string message =
      set == 0 ? Format("エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを%d個に増やしてください",
                        {needed})
               : Format("エラー：以下の変数の保存領域が確保されていません、予備変数%dのサイズを%d個に増やしてください",
                        {std::to_string(set), needed});
  Report(VariableErrorLocation(), message, std::to_string(id));
}

void ReportOldCommonSelfStore() {
  Report(LocalizeMessage("格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"),
         VariableErrorLocation(), "");
}

void ReportStringIntoCommonSelfNumber(int32_t id) {
  Report(LocalizeMessage("文字列をコモンセルフの整数域に代入しようとしました"), VariableErrorLocation(), TargetLine(id));
}

void ReportStringIntoNumberId(int32_t id, std::string_view text) {
  // The text goes into the message exactly as it was given.
  Report(Format("格納先 %d 代入値「%s」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました",
                {std::to_string(id), text}),
         VariableErrorLocation(), "");
}

void ReportNumberIntoDatabaseString(int database, int32_t id) {
  Report(LocalizeMessage(NumberIntoStringMessage(database)), VariableErrorLocation(), TargetLine(id));
}

void ReportNumberOutsideDatabases(int32_t id, int32_t value) {
  Report(Format("格納先 %d 代入値 %d  変数処理:エラー、代入できません", {std::to_string(id), std::to_string(value)}),
         VariableErrorLocation(), "");
}

void ReportStringIntoDatabaseNumber(int database, int32_t id) {
  Report(LocalizeMessage(StringIntoNumberMessage(database)), VariableErrorLocation(), TargetLine(id));
}
