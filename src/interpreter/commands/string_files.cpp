// The file operations of the string operation command: loading a text file,
// writing the target's text into one, listing a folder and reading a file
// as Base64. Every name is a path inside the game folder: a name that could
// leave it is refused (reported in test play; a write's name that leaves the
// folder in every play), nothing is read or written. Writes
// replace the file whole or leave it as it was.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/files/folder_creation.h"
#include "data/files/game_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/text_conversion.h"
#include "data/text_format.h"
#include "interpreter/commands/string_operation_steps.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"
#include "platform/fs/folder_listing.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/plain_file.h"
#include "presentation/text/text_code_conversions.h"
#include "runtime/start_globals.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kNoFile = "<NoFile>";
constexpr const char* kNoFolder = "<<ERROR>>";
// The code page of file names that are not UTF-8.
constexpr const char* kAnsiLocaleName = "jpn_jpn.932";

// Int 4 of the line (when it has one): how file texts are encoded.
constexpr size_t kEncodingArgument = 4;
constexpr int32_t kEncodingAsIs = 1;
constexpr int32_t kEncodingCodePage = 2;
constexpr int32_t kWriteByteOrderMark = 1;

constexpr const char* kOutsideTestPlay = "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";
constexpr const char* kOutsideGameFolder = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
constexpr const char* kEmptyWriteName = "[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。";
constexpr const char* kBasicDataWrite =
    "【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。";
constexpr const char* kWriteFailed = "【テキスト出力】 ファイルを出力できませんでした。";
constexpr const char* kWriteFailedHint = "フォルダが存在しないか、アクセス制限されている可能性があります";
constexpr const char* kMissingFolder =
    "[文字列操作]ﾃｽﾄ専用ｴﾗｰ:指定されたフォルダが存在しないか、暗号化データ内のファイルリストは読み込めません。";
constexpr const char* kBase64Refused = "【文字列操作】セキュリティの都合で、Base64読込では以下のファイルを読み込めません。";

// The data files Base64 may not read (compared in lower case).
constexpr std::string_view kBase64RefusedEndings[] = {
    "commonevent.dat",   "database.dat",    "database.project",    "cdatabase.dat",
    "cdatabase.project", "sysdatabase.dat", "sysdatabase.project", ".mps",
};

bool GameIsUtf8() { return gGameInfo.stringsAreUtf8 == 1; }

bool StartsWithMark(std::string_view text) { return text.substr(0, kByteOrderMark.size()) == kByteOrderMark; }

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The absolute path of a name inside the game folder.
std::string GamePath(std::string_view name) {
  std::string path = GetExeFolder();
  for (char c : name) path += c == '\\' ? '/' : c;
  return path;
}

// A name in a BasicData folder that names a data or project file.
bool IsBasicDataFile(std::string_view name) {
  const std::string upper = ToUpperAscii(name);
  const bool inBasicData =
      upper.find("BASICDATA\\") != std::string::npos || upper.find("BASICDATA/") != std::string::npos;
  return inBasicData && (upper.find(".DAT") != std::string::npos || upper.find(".PROJECT") != std::string::npos);
}

// Every LF as CR LF, as a file opened in text mode writes it.
std::string WithCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void Report(std::string_view line1, std::string_view line2, std::string_view line3) {
  ReportRuntimeError(true, line1, line2, line3);
}

// A listed name as UTF-8: names that are not are taken as Shift-JIS.
std::string ListedName(const std::string& name) {
  return IsValidUtf8(name) ? name : ConvertCodePageToUtf8(name, kAnsiLocaleName);
}

}  // namespace

bool IsNameInsideGameFolder(std::string_view name) {
  if (name.find(':') != std::string_view::npos || name.find("..") != std::string_view::npos) return false;
  return IsPathInsideGameFolder(name);
}

void ReportNameOutsideGameFolder() {
  // The refusal holds in every play; only test play shows it.
  if (gTestPlay == 0) return;
  Report(LocalizeMessage(kOutsideTestPlay), LocalizeMessage(kOutsideGameFolder), AppendErrorLocation());
}

bool ReadWholeFile(const std::string& name, std::string& bytes) {
  const int file = KitOpenFile(name);
  if (file <= 0) return false;
  const int64_t size = KitGetFileSize(name);
  bytes.clear();
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    bytes.resize(KitReadFile(bytes.data(), bytes.size(), file));
  }
  KitDeleteHandle(file);
  return true;
}

std::optional<std::string> LoadTextOrKeyword(EventInterpreter& interpreter, const EventLine& line,
                                             const std::string& source) {
  if (std::optional<std::string> answer = EvaluateKeyword(interpreter, source)) return answer;
  const std::string name = StripTextCodes(source);
  if (!IsNameInsideGameFolder(name)) {
    ReportNameOutsideGameFolder();
    return std::nullopt;
  }
  std::string text;
  if (!ReadWholeFile(name, text)) return std::string(kNoFile);
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  bool convert = true;
  if (GameIsUtf8()) {
    const int32_t encoding = ArgCount(line) > kEncodingArgument ? ArgAt(line, kEncodingArgument) : 0;
    if (StartsWithMark(text) || encoding == kEncodingAsIs) {
      convert = false;
    } else if (encoding != kEncodingCodePage) {
      convert = !IsValidUtf8(text);
    }
  }
  if (convert) text = ConvertCodePageToUtf8(text, DataLocaleName());
  if (StartsWithMark(text)) text.erase(0, kByteOrderMark.size());
  return text;
}

void WriteTextFile(const EventLine& line, const std::string& source, const std::string& base) {
  if (source.empty()) {
    if (gTestPlay != 0) {
      Report(LocalizeMessage(kEmptyWriteName), AppendErrorLocation(), "");
    } else {
      Report(LocalizeMessage(kWriteFailed), LocalizeMessage(kWriteFailedHint), source);
    }
    return;
  }
  if (source.find(':') != std::string::npos || source.find("..") != std::string::npos) {
    ReportNameOutsideGameFolder();
    return;
  }
  const std::string name = StripTextCodes(source);
  if (!IsNameInsideGameFolder(name)) {
    Report(LocalizeMessage(kOutsideGameFolder), name, AppendErrorLocation());
    return;
  }
  // Refused before any folder is made, so a refused write leaves nothing.
  if (IsBasicDataFile(name)) {
    Report(LocalizeMessage(kBasicDataWrite), name, AppendErrorLocation());
    return;
  }
  CreateFolderPath(name, GetExeFolder());
  std::string content = StripTextCodes(base);
  if (!GameIsUtf8()) content = ConvertUtf8ToCodePage(content, DataLocaleName());
  if (ArgAt(line, kEncodingArgument) == kWriteByteOrderMark && !StartsWithMark(content)) {
    content.insert(0, kByteOrderMark);
  }
  if (!PlatformReplaceFile(GamePath(name), WithCarriageReturns(content))) {
    Report(LocalizeMessage(kWriteFailed), LocalizeMessage(kWriteFailedHint), name);
  }
}

std::string ListFolder(const std::string& source) {
  const std::string name = StripTextCodes(source);
  if (!IsNameInsideGameFolder(name)) {
    if (gTestPlay != 0) Report(LocalizeMessage(kOutsideTestPlay), name, AppendErrorLocation());
    return kNoFolder;
  }
  const std::string path = GamePath(name);
  if (!PlatformFolderExists(path)) {
    if (gTestPlay != 0 && !name.empty()) Report(LocalizeMessage(kMissingFolder), name, AppendErrorLocation());
    return kNoFolder;
  }
  std::string listing;
  for (const PlatformFolderEntry& entry : PlatformListFolder(path)) {
    if (!listing.empty()) listing += '\n';
    listing += ListedName(entry.name);
  }
  return listing;
}

std::optional<std::string> ReadFileAsBase64(const std::string& source) {
  const std::string name = StripTextCodes(source);
  if (!IsNameInsideGameFolder(name)) {
    ReportNameOutsideGameFolder();
    return std::nullopt;
  }
  const std::string lower = ToLowerAscii(name);
  const bool refused = std::any_of(std::begin(kBase64RefusedEndings), std::end(kBase64RefusedEndings),
                                   [&](std::string_view ending) { return lower.ends_with(ending); });
  if (refused) {
    Report(LocalizeMessage(kBase64Refused), name, AppendErrorLocation());
    return std::nullopt;
  }
  std::string bytes;
  if (!ReadWholeFile(name, bytes)) return std::string(kNoFile);
  return EncodeBase64(bytes);
}
