// Any bytes as one variable operation (121) or string operation (122) line
// with a base text, a source text and a file body, run against a small
// store inside a sandbox game folder that holds the file. Afterwards every
// command has returned and the sandbox holds nothing but the game folder:
// no name of any line reads or writes outside it.
//
// Layout: a byte choosing the command (even 121, odd 122), a byte with the
// count of ints (0-8), per int a selector byte (below 0xE0: a value from a
// table of ID boundaries and option words; 0xFF: four raw bytes, little-
// endian; else a small number), then five texts, each a 16-bit little-
// endian length (at most 1,024) and its bytes: the line's strings 0 and 1,
// the base (string variable 1, the usual target), the source (string
// variable 2) and the body of In/f.txt.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "fuzz_byte_reader.h"
#include "fuzz_command_game.h"
#include "fuzz_entry.h"
#include "fuzz_line_codec.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr size_t kMostInts = 8;
constexpr size_t kMostText = 1024;
constexpr uint8_t kRawValue = 0xFF;
constexpr uint8_t kFirstSmallValue = 0xE0;
constexpr int kFrames = 2;
constexpr int32_t kBase = 3'000'001;
constexpr int32_t kSource = 3'000'002;
constexpr const char* kFileName = "In/f.txt";
constexpr int32_t kVariableOperation = 121;
constexpr int32_t kVariableDbTarget = 1'100'000'000;
// The longest range a case runs: a range repeats its operation once per ID
// up to the end of the row of its first ID, and the rows of the literals
// and of the databases hold a hundred million IDs and more. Every
// repetition is right, but tens of millions of them take minutes under the
// sanitizers; a range over a whole set of variables (100,000), and from one
// set into the next, stays in reach.
constexpr int32_t kMostRangeCount = 100'000;

// ID boundaries, option words and operation codes.
constexpr std::array<int32_t, 56> kValues = {
    0,           1,           -1,          2,           7,           100,         999'999,     1'000'000,
    1'099'999,   1'100'000,   1'600'005,   2'000'000,   2'000'001,   2'000'049,   2'000'050,   3'000'000,
    3'000'001,   3'000'002,   8'000'010,   9'000'039,   9'100'009,   9'900'000,   15'000'005,  16'000'000,
    1'000'000'000, 1'100'000'000, 1'100'000'201, 1'300'000'000, 1'400'000'000, INT32_MAX, INT32_MIN, -2'000'000'000,
    0x10000,     0x1F,        0x7F,        0x6000,      0x900B,      0x0B00,      0x0A02,      0x100,
    0x200,       0x300,       0x400,       0x500,       0x600,       0x700,       0x800,       0x900,
    0xA00,       0xB00,       0xE00,       0x40000,     0x40101,     0x3003,      0x2502,      0x2000'0000};

int32_t ReadValue(FuzzByteReader& in) { return in.Value(kValues, kRawValue, kFirstSmallValue); }

std::string ReadText(FuzzByteReader& in) { return ReadFuzzText(in, kMostText); }

struct FuzzCase {
  EventLine line;
  std::string base;
  std::string source;
  std::string body;
};

FuzzCase Decode(const uint8_t* data, size_t size) {
  FuzzByteReader in{data, size};
  FuzzCase c;
  c.line.args = {(in.Byte() & 1) == 0 ? kVariableOperation : 122};
  const size_t ints = std::min<size_t>(in.Byte(), kMostInts);
  for (size_t k = 0; k < ints; ++k) c.line.args.push_back(ReadValue(in));
  // Int 5 counts a range, except for a Variable DB target, whose count is
  // the type int 5 resolves to (bounded by the database).
  if (c.line.args[0] == kVariableOperation && c.line.args.size() > 5 && c.line.args[1] != kVariableDbTarget) {
    c.line.args[5] = std::min(c.line.args[5], kMostRangeCount);
  }
  c.line.strings = {ReadText(in), ReadText(in)};
  c.base = ReadText(in);
  c.source = ReadText(in);
  c.body = ReadText(in);
  return c;
}

// The same layout from a line (every int raw) and its texts: the seeds.
std::vector<uint8_t> Encode(const EventLine& line, std::string_view base, std::string_view source,
                            std::string_view body) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(line.args[0] == kVariableOperation ? 0 : 1),
                                static_cast<uint8_t>(line.args.size() - 1)};
  for (size_t k = 1; k < line.args.size(); ++k) AppendRawFuzzValue(bytes, kRawValue, line.args[k]);
  AppendFuzzText(bytes, line.strings.empty() ? "" : line.strings[0]);
  AppendFuzzText(bytes, line.strings.size() < 2 ? "" : line.strings[1]);
  AppendFuzzText(bytes, base);
  AppendFuzzText(bytes, source);
  AppendFuzzText(bytes, body);
  return bytes;
}

FuzzSandbox& Sandbox() {
  static FuzzSandbox sandbox("vesk-fuzz-commands-variables");
  return sandbox;
}

void SetUpGame(const FuzzCase& c) {
  StartHeadlessKitOnce();
  Sandbox().ResetGame(kFileName, c.body);
  EnterGameFolder(Sandbox().Game());
  gGameInfo.stringsAreUtf8 = static_cast<int>(c.body.size() % 2);
  ResizeCommonEvents(gCommonEvents, 2);
  gSystemDb = Database();
  gSystemDb.kind = kSystemDbKind;
  gSystemDb.contents.assign(24, DatabaseTypeContent());
  gSystemDb.contents[14].entries.assign(50, DatabaseDataEntry());
  gVariableDb = Database();
  DatabaseTypeContent type;
  type.fieldKinds = {1000, 1001, 2000};
  DatabaseDataEntry entry;
  entry.numbers = {0, 0};
  entry.strings = {""};
  type.entries.assign(3, entry);
  gVariableDb.contents = {type};
  gVariableDb.types.assign(1, DatabaseType());
  ResetGameScene();
  gVariableStore.SetStringVariable(kBase, nullptr, c.base);
  gVariableStore.SetStringVariable(kSource, nullptr, c.source);
  gVariableStore.SetVariable(2'000'001, 2'000'003);
}

void Seed(const std::string& dir, const std::string& name, const EventScript& script, std::string_view base = "b",
          std::string_view source = "s", std::string_view body = "body") {
  WriteSeed(dir, name, Encode(script.Body()[0], base, source, body));
}

// Found by fuzzing: a range of tens of millions over the literals, each
// repetition dividing by zero, which ran for half a minute.
constexpr uint8_t kLongRangeOverLiterals[] = {
    0x00, 0x07, 0xFF, 0x18, 0x2B, 0xAB, 0x90, 0x41, 0xFF, 0x05, 0xFF, 0xFF,
    0x31, 0xFF, 0xCD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x04, 0xFF,
    0x80, 0x84, 0x1E, 0x80, 0xFF, 0x00, 0x00, 0x00, 0x80, 0xFF, 0x01, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x33, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x62, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x73, 0xFF, 0x00, 0xFF, 0x00,
    0xAB, 0x92, 0x00, 0x62, 0x04,
};

// Found by fuzzing: a Variable DB target with the range bit whose type
// (int 5) is a variable ID, which once counted a hundred million
// repetitions of the same cell.
constexpr uint8_t kVariableDbTypeIdRange[] = {
    0x00, 0x07, 0xFF, 0x00, 0xAB, 0x90, 0x41, 0xFF, 0x05, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x01, 0x4B, 0x4B, 0x4B, 0x4B,
    0x4B, 0x4B, 0x4B, 0x4B, 0x4B, 0x4B, 0x4B, 0x4B, 0x4B, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xEB, 0x02, 0x3C, 0x41, 0x47, 0x45, 0x54,
    0x5F, 0x53, 0x4F, 0x55, 0x4E, 0x44, 0x54, 0x49, 0x4D, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xEB, 0xEB, 0xEB, 0xEB, 0xEB, 0xEB, 0x79,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  const FuzzCase c = Decode(data, size);
  SetUpGame(c);
  {
    EventInterpreter interpreter;
    interpreter.StartOwnLines({c.line});
    interpreter.commonEventId = 0;
    RunGameFrames(interpreter, kFrames);
  }
  if (c.line.args[0] == kVariableOperation) {
    // The same line as common event 0, in the form the speed-up pass gives
    // it (prepared, a fast code, or left general).
    gCommonEvents[0].lines = {c.line, EventLine()};
    SpeedUpCommonEvents();
    EventInterpreter interpreter;
    interpreter.lines = LineSource::CommonEvent(0);
    interpreter.commonEventId = 0;
    RunGameFrames(interpreter, kFrames);
  }
  Sandbox().CheckOnlyGame();
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const int32_t kV0 = 2'000'000, kV1 = 2'000'001, kV2 = 2'000'002;
  int n = 0;
  // The golden rows' shapes: every assignment and calculation, with the
  // floating, clamp, range, indirect and Variable DB forms.
  for (int32_t assignment = 0; assignment < 16; ++assignment) {
    for (int32_t calculation = 0; calculation < 10; calculation += 3) {
      Seed(dir, "var-" + std::to_string(assignment) + "-" + std::to_string(calculation),
           EventScript().OperateVariable(kV0, kV1, kV2, VariableWord(assignment, calculation)));
    }
  }
  // Golden rows whose operands the line can hold as literals (below
  // 1,000,000), which the speed-up pass prepares as they stand.
  const struct {
    int32_t a, b, assignment, calculation;
  } literalRows[] = {{7, 0, 0, 3},  {7, 0, 0, 4},  {-7, 2, 0, 4}, {0, 0, 4, 0},          {0, 0, 5, 0},
                     {3, 0, 7, 0},  {INT32_MIN, -1, 0, 3}, {INT32_MIN, -1, 0, 4}, {INT32_MIN, 1, 8, 3},
                     {-1, 0, 4, 0}, {7, 2, 13, 0}, {7, 2, 0, 9},  {5, 3, 0, 6},          {3, 4, 9, 0}};
  for (const auto& row : literalRows) {
    Seed(dir, "var-literal-" + std::to_string(n++),
         EventScript().OperateVariable(kV0, row.a, row.b, VariableWord(row.assignment, row.calculation)));
  }
  Seed(dir, "var-floating", EventScript().OperateVariable(kV0, 7, 2, VariableWord(4, 3, kVarFloating | kVarLiteralA | kVarLiteralB)));
  Seed(dir, "var-clamp", EventScript().OperateVariable(kV0, 1'234'567, 0, VariableWord(0, 0, kVarClamp | kVarLiteralA)));
  Seed(dir, "var-range", EventScript().OperateVariable(kV0, 8'000'100, 0, VariableWord(1, 0, kVarRange), {2'000'000'000}));
  Seed(dir, "var-indirect", EventScript().OperateVariable(kV1, kV1, kV1, VariableWord(0, 0, kVarIndirectTarget | kVarIndirectA | kVarIndirectB)));
  Seed(dir, "var-db", EventScript().OperateVariable(kVariableDbCellTarget, 5, 0, VariableWord(1, 0), {0, 2, 1}));
  Seed(dir, "var-string", EventScript().OperateVariable(kBase, kSource, kBase, VariableWord(1, 0)));
  // The string operations on texts with text commands, good, short and
  // overlong, Shift-JIS bytes and byte order marks.
  const char* const texts[] = {"a\x01\x02\x01" "b", "\x01", "\x01\x7F" "ab", "\x01\x00" "c", "\x93\xFA\x96\x7B",
                               "\xEF\xBB\xBF" "x\r\ny", "\x80\xFF", "日本語abc"};
  const int32_t operations[] = {0x000, 0x100, 0x200, 0x300, 0x400, 0x800, 0x900, 0xA00, 0xB00, 0x40000, 0x40100};
  for (const char* text : texts) {
    for (int32_t op : operations) {
      const std::string replacement = "bb";
      Seed(dir, "str-" + std::to_string(n++), EventScript().OperateString(kBase, StringWord(1, op), kSource, "", &replacement), text, text);
    }
  }
  // Files, folders, Base64 and keywords, with and without arguments.
  const int32_t utf8 = 2;
  const char* const names[] = {kFileName, "In", "../x", "/x", "\\x", "C:x", "%x", "Out/new.txt", "BasicData/x.dat",
                               "<<GET_SOUNDTIME>>In/f.txt", "<<GET_FILE_EXIST>>In", "<<GET_DIRECTORY_EXIST>>In/",
                               "<<GET_MAPEVENT_ID_FROM_NAME>>", "<<GET_MAPEVENT_NAME_FROM_ID>>3",
                               "<<GET_COMMONEVENT_ID_FROM_NAME>>x", "<<GET_FILENAME_FROM_PICTURE>>1",
                               "<<GET_TILE_FILENAME>>32", "<<GET_MAPEV_FILENAME>>-2", "<<GET_STRING_WIDTH_COUNT>>日本",
                               "<<CUT_STRING_WIDTH_COUNT=3>>abcdef", "<<CUT_STRING_WIDTH_COUNT="};
  for (const char* name : names) {
    for (int32_t op : {0x500, 0x600, 0x700, 0xE00}) {
      Seed(dir, "file-" + std::to_string(n++),
           EventScript().OperateString(kBase, StringWord(0, op), 0, name, nullptr, &utf8), "text\n", name,
           "\xEF\xBB\xBF" "body\x00tail");
    }
  }
  Seed(dir, "entry", EventScript().OperateString(kBase, StringWord(3, 0x100, kStrPresetText), 20), "pre\\set");
  WriteSeed(dir, "empty", {});
  WriteSeed(dir, "found-variable-db-type-id-range",
            std::vector<uint8_t>(std::begin(kVariableDbTypeIdRange), std::end(kVariableDbTypeIdRange)));
  WriteSeed(dir, "found-long-range-over-literals",
            std::vector<uint8_t>(std::begin(kLongRangeOverLiterals), std::end(kLongRangeOverLiterals)));
}
