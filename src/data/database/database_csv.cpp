/*
 * Moves one type's Data between the database and CSV text. Export builds the whole text in memory:
 * a UTF-8 byte order mark, a header row of quoted field names, then one row per Data with a comma
 * after every cell and "\r\n" after every row, and replaces the file with it. Import reads the
 * file into gDataStream with a zero appended, cuts the text at its first zero and runs CsvParser,
 * a four-state cell machine, over the rows after the header, writing cells only when store is set
 * and returning the rows seen. Stored text commands are copied whole both ways.
 */
#include "data/database/database_csv.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/data_stream.h"
#include "data/database/database.h"
#include "data/database/database_messages.h"
#include "data/database/database_services.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/text_conversion.h"
#include "data/windows_atoi.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"
#include "platform/fs/plain_file.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRowEnd = "\r\n";
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// A stored text command: 0x01, a length byte L, then L - 1 further bytes.
// A length byte of 0x80 or more is no command (the byte is ordinary).
constexpr uint8_t kCommandByte = 0x01;
constexpr uint8_t kFirstNonCommandLength = 0x80;

// The length of the text command starting at i, or 0 when none starts there.
size_t CommandRunLength(std::string_view text, size_t i) {
  // E.g. bytes 01 03 41 42: length 3 gives a run of 4, cut to the bytes left when it passes the
  // end; a 0x01 as the last byte starts none.
  if (static_cast<uint8_t>(text[i]) != kCommandByte || i + 1 >= text.size()) return 0;
  const uint8_t length = static_cast<uint8_t>(text[i + 1]);
  if (length >= kFirstNonCommandLength) return 0;
  const size_t run = static_cast<size_t>(length) + 1;
  return std::min(run, text.size() - i);
}

// Doubles every double quote outside stored text commands.
void AppendQuoted(std::string& out, std::string_view value) {
  out += kQuote;
  for (size_t i = 0; i < value.size();) {
    const size_t run = CommandRunLength(value, i);
    if (run > 0) {
      out.append(value.substr(i, run));
      i += run;
      continue;
    }
    if (value[i] == kQuote) out += kQuote;
    out += value[i];
    ++i;
  }
  out += kQuote;
  out += kComma;
}

// The file below the game folder; empty for a name that could leave it
// (the database command refuses those before it gets here).
std::string GameFilePath(std::string_view fileName) {
  if (fileName.empty() || !IsPathInsideGameFolder(fileName)) return std::string();
  return gExeFolder + std::string(fileName);
}

// kStart: nothing of the cell seen yet; kQuoted: inside quotes; kUnquoted: inside a bare value;
// kAfterQuote: after the closing quote, until the comma or line end.
enum class CellState { kStart, kQuoted, kUnquoted, kAfterQuote };

class CsvParser {
 public:
  // row_ is 64-bit so it can pass the int range without overflow; classes_ stays empty for a type
  // not in contents, so nothing is stored.
  CsvParser(Database& db, std::string_view text, int type, int firstData, int count, bool store)
      : db_(db), text_(text), type_(type), count_(count), store_(store), row_(firstData) {
    if (const DatabaseTypeContent* content = db.ContentOf(type)) {
      for (int32_t code : content->fieldKinds) classes_.push_back(FieldClassOfCode(code));
    }
  }

  int Run() {
    size_t start = 0;
    // Without the mark the text counts as UTF-8 only when all of it, header included, is valid
    // UTF-8.
    if (text_.size() >= kByteOrderMark.size() && text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      utf8_ = true;
      start = kByteOrderMark.size();
    } else {
      utf8_ = IsValidUtf8(text_);
    }
    gDataStream.utf8 = utf8_ ? 1 : 0;
    const size_t header = text_.find(kLineFeed, start);
    // The first line is the header and is skipped; a text with no line feed returns 1.
    if (header == std::string_view::npos) return 1;
    for (size_t i = header + 1; i < text_.size();) {
      // Runs are tested before any single character, so a quote, comma or line feed inside one
      // stays data.
      const size_t run = CommandRunLength(text_, i);
      if (run > 0) {
        TakeRun(i, run);
        i += run;
        continue;
      }
      const char c = text_[i];
      // Carriage returns are dropped everywhere, inside quotes too; a quoted line break is stored
      // as "\r\n" by TakeLineFeed.
      if (c == kCarriageReturn) {
        ++i;
        continue;
      }
      if (c == kQuote) {
        if (state_ == CellState::kQuoted && i + 1 < text_.size() && text_[i + 1] == kQuote) {
          value_ += kQuote;
          i += 2;
          continue;
        }
        TakeQuote();
      } else if (c == kComma) {
        TakeComma();
      } else if (c == kLineFeed) {
        if (TakeLineFeed()) return rowsRead_;
      } else {
        TakeOther(c);
      }
      ++i;
    }
    // E.g. a header line, then "1,2\n3,4" with no final line feed: one row ended by a line feed
    // plus the started row returns 2.
    const bool rowStarted = state_ != CellState::kStart || cell_ != 0;
    // A last cell without a line break after it is stored too, so a file
    // saved without a final line break keeps its last value.
    if (state_ == CellState::kUnquoted) StoreCell();
    return rowsRead_ + (rowStarted ? 1 : 0);
  }

 private:
  // In the counting pass only quotes, commas and line feeds change the state.
  void TakeRun(size_t at, size_t run) {
    if (!store_) return;  // the counting pass skips runs
    // Bytes between a closing quote and the next comma are dropped: "ab"x stores ab.
    if (state_ == CellState::kAfterQuote) return;
    if (state_ == CellState::kStart) state_ = CellState::kUnquoted;
    value_.append(text_.substr(at, run));
  }

  void TakeQuote() {
    switch (state_) {
      case CellState::kStart:
        state_ = CellState::kQuoted;
        break;
      case CellState::kQuoted:
        // A quoted cell is stored at its closing quote, so the comma after it only moves on.
        StoreCell();
        state_ = CellState::kAfterQuote;
        break;
      default:
        break;  // dropped
    }
  }

  void TakeComma() {
    switch (state_) {
      case CellState::kStart:
        StoreCell();
        NextCell();
        break;
      case CellState::kQuoted:
        value_ += kComma;
        break;
      case CellState::kUnquoted:
        StoreCell();
        NextCell();
        break;
      case CellState::kAfterQuote:
        NextCell();
        break;
    }
  }

  // True when the count of rows is reached.
  bool TakeLineFeed() {
    switch (state_) {
      case CellState::kQuoted:
        value_ += kRowEnd;
        return false;
      case CellState::kUnquoted:
        StoreCell();
        break;
      default:
        break;
    }
    ++rowsRead_;
    // Stops once count rows are read; a count of 0 or less still stops after the first row, since
    // rowsRead_ is then 1.
    if (rowsRead_ >= count_) return true;
    ++row_;
    cell_ = 0;
    state_ = CellState::kStart;
    value_.clear();
    return false;
  }

  void TakeOther(char c) {
    if (!store_) return;  // the counting pass looks at nothing else
    if (state_ == CellState::kAfterQuote) return;
    if (state_ == CellState::kStart) state_ = CellState::kUnquoted;
    value_ += c;
  }

  void NextCell() {
    ++cell_;
    state_ = CellState::kStart;
    value_.clear();
  }

  void StoreCell() {
    // Cells past the type's field count are dropped, as are rows beyond the int range.
    if (!store_ || cell_ < 0 || static_cast<size_t>(cell_) >= classes_.size()) return;
    if (row_ < std::numeric_limits<int>::min() || row_ > std::numeric_limits<int>::max()) return;
    const int row = static_cast<int>(row_);
    const int fieldClass = classes_[static_cast<size_t>(cell_)];
    if (fieldClass == kNumberFieldClass) {
      // The write returns false without a report for a Data the type lacks, so rows past the last
      // Data are not added.
      db_.WriteInt(type_, row, cell_, WindowsAtoi(value_));
    } else if (fieldClass == kStringFieldClass) {
      // Text from a file not taken as UTF-8 is converted from the data locale's encoding first.
      db_.WriteString(type_, row, cell_, utf8_ ? value_ : ConvertDataTextToUtf8(value_, DataLocaleName()));
    }
  }

  Database& db_;
  std::string_view text_;
  int type_;
  int count_;
  bool store_;
  int64_t row_;
  std::vector<int> classes_;  // sized to the type's field count
  bool utf8_ = false;
  int cell_ = 0;
  int rowsRead_ = 0;
  CellState state_ = CellState::kStart;
  std::string value_;
};

}  // namespace

void WriteCsvRows(Database& db, std::string& out, int type, int firstData, int count) {
  out += kByteOrderMark;
  const int fieldCount = db.CountFields(type);
  const DatabaseType* definition = db.TypeOf(type);
  for (int f = 0; f < fieldCount; ++f) {
    const bool named = definition && static_cast<size_t>(f) < definition->fieldNames.size();
    AppendQuoted(out, named ? std::string_view(definition->fieldNames[static_cast<size_t>(f)]) : std::string_view());
  }
  out += kRowEnd;
  const DatabaseTypeContent* content = db.ContentOf(type);
  // The end is 64-bit so firstData + count cannot overflow; a count of 0 or less writes only the
  // header. E.g. firstData 3, count 2 writes Data 3 and 4.
  const int64_t end = static_cast<int64_t>(firstData) + (count > 0 ? count : 0);
  for (int64_t d = firstData; d < end; ++d) {
    const int data = static_cast<int>(d);
    // For a type not in contents each row is a bare "\r\n"; a Data outside the type goes through
    // ReadInt and ReadString, with their reports and defaults.
    for (int f = 0; f < fieldCount && content; ++f) {
      const int32_t code = content->fieldKinds[static_cast<size_t>(f)];
      if (IsNumberFieldCode(code)) {
        out += std::to_string(db.ReadInt(type, data, f));
        out += kComma;
      } else if (IsStringFieldCode(code)) {
        AppendQuoted(out, db.ReadString(type, data, f));
      }
    }
    out += kRowEnd;
  }
}

int ParseCsvType(Database& db, std::string_view text, int type, int firstData, int count, bool store) {
  // The text ends at its first zero: the one ImportCsv appends, or an earlier zero byte in the
  // file.
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  return CsvParser(db, text, type, firstData, count, store).Run();
}

bool Database::ExportCsv(std::string_view fileName, int type, int firstData, int count) {
  const std::string inside = GameFilePath(fileName);
  if (inside.empty()) return false;
  std::string text;
  WriteCsvRows(*this, text, type, firstData, count);
  return PlatformReplaceFile(inside, text);
}

bool CsvFileExists(std::string_view fileName) {
  const std::string path = GameFilePath(fileName);
  const int file = path.empty() ? 0 : KitOpenFile(path);
  if (file == 0) return false;
  KitDeleteHandle(file);
  return true;
}

void ReportMissingCsvFile(std::string_view fileName) {
  ReportDatabaseError(LocalizeMessage("読み込みエラー"),
                      FormatDatabaseMessage(LocalizeMessage("データファイル %s がありません"), {fileName}),
                      DatabaseErrorPlace());
}

int Database::ImportCsv(std::string_view fileName, int type, int firstData, int count, bool store) {
  const std::string path = GameFilePath(fileName);
  const int file = path.empty() ? 0 : KitOpenFile(path);
  if (file == 0) {
    ReportMissingCsvFile(fileName);
    return 0;
  }
  const int64_t size = KitGetFileSize(path);
  // A size of 0 or less reads nothing; the buffer is cut to the bytes actually read before the
  // zero is appended.
  std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
  const size_t read = bytes.empty() ? 0 : KitReadFile(bytes.data(), bytes.size(), file);
  KitDeleteHandle(file);
  bytes.resize(read);
  bytes.push_back(0);
  DataStream& stream = gDataStream;
  stream.LoadBytes(std::move(bytes));
  const std::string_view text(reinterpret_cast<const char*>(stream.buffer.data()), stream.buffer.size());
  const int rows = ParseCsvType(*this, text, type, firstData, count, store);
  const int utf8 = stream.utf8;
  stream.Release();
  stream.utf8 = utf8;
  return rows;
}
