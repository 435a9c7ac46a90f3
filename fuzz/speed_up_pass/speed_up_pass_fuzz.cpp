// Any bytes as up to eight common events: the speed-up pass runs over them,
// a second pass must change no line (the target aborts otherwise), then
// each common event runs for a few frames, each frame starting with the
// frame's line count at 4,980,000 so that the guard ends a frame that loops
// after 20,000 lines.
//
// Layout: a first byte whose bit 0 makes the run a test play; then lines
// until the bytes run out: a code byte (0xFF starts the next common event;
// any other an index into codes biased toward the ones the pass rewrites),
// an indent byte (with bit 7 clear its low two bits, else the byte), a byte
// whose low four bits give the ints (0-15) and whose next three the texts
// (0-7); per int a selector byte (below 0xE0 a value from a table of range
// boundaries and option words, 0xFF four raw bytes little-endian, else a
// small number); per text a selector byte (below 0xE0 a text from a table
// of labels, names and debug prefixes, else a length in its low five bits
// followed by that many bytes).
#include <stdlib.h>

#include <cstdio>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/records/common_event_def.h"
#include "fuzz_byte_reader.h"
#include "fuzz_command_game.h"
#include "fuzz_entry.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr size_t kMostCommonEvents = 8;
constexpr size_t kMostLines = 512;
constexpr int kFrames = 4;
constexpr int32_t kFrameStartCount = 4'980'000;
constexpr uint8_t kNextCommonEvent = 0xFF;
constexpr uint8_t kRawValue = 0xFF;
constexpr uint8_t kFirstSmallValue = 0xE0;
constexpr uint8_t kFirstRawText = 0xE0;
constexpr uint8_t kRawTextLengthMask = 0x1F;
constexpr uint8_t kRawIndent = 0x80;
constexpr uint8_t kSmallIndentMask = 0x03;
constexpr uint8_t kIntCountMask = 0x0F;
constexpr int kTextCountShift = 4;
constexpr uint8_t kTextCountMask = 0x07;
constexpr uint8_t kTestPlayBit = 0x01;
constexpr int32_t kVariableOperation = 121;
// The pass's fast forms of it (210000 + 10 x the assignment + the
// calculation) carry the same ints, range count included.
constexpr int32_t kFastArithmeticFirst = 210000;
constexpr int32_t kFastArithmeticEnd = 210050;
constexpr int32_t kVariableDbTarget = 1'100'000'000;
// The longest range a variable operation runs here. A range repeats its
// operation once per ID up to the end of its first ID's row, and the rows of
// the literals hold a hundred million IDs; a loop runs the line up to the
// frame guard's 20,000 times a frame, so long ranges would take minutes
// under the sanitizers. Sixteen still crosses the row ends the value table
// starts ranges next to.
constexpr int32_t kMostRangeCount = 16;

// The codes the pass rewrites come twice, the forms it writes and a few
// others once.
constexpr std::array<int32_t, 52> kCodes = {
    103,    106,    111,    121,    170,    171,    176,    179,    212,    213,    250,    401,    420,
    498,    499,    103,    106,    111,    121,    170,    171,    176,    179,    212,    213,    250,
    401,    420,    498,    499,    -1,     0,      107,    112,    180,    402,    421,    103000, 111000,
    111003, 111006, 171000, 176000, 179000, 210010, 210040, 210043, 250100, 250101, 420000, 498000, 498001};

// Range boundaries of the variable IDs, database cells of the game below,
// and the option words and condition flags of the rewritten commands.
constexpr std::array<int32_t, 56> kValues = {
    0,             1,             2,          3,          4,          5,          -1,        -2,
    -3,            999'999,       1'000'000,  1'000'001,  1'100'000,  1'599'999,  1'600'000, 1'600'003,
    1'600'005,     1'600'099,     1'600'100,  2'000'000,  2'000'001,  2'000'049,  2'000'050, 2'300'000,
    3'000'001,     8'000'010,     9'000'116,  9'180'000,  9'900'052,  15'000'003, 15'000'107, 15'099'999,
    1'000'000'000, 1'001'000'201, 1'100'000'000, 1'100'000'101, 1'100'000'500, 1'300'000'000, INT32_MAX,
    INT32_MIN,     0x10,          0x12,       0x16,       0x07,       0x0F,       0x0100,    0x1000,
    0x4100,        0x4000,        0x10000,    0x04,       0x0210,     0x1210,     0x70210,   0x20000,
    0x0300};

const std::array<std::string, 12> kTexts = {"",         "a",        "b",     "Items", "Potion", "Price",
                                            "Counters", "MessageBox:x", "ValWatch:1", "a\\v[1]", "First", "x"};

int32_t ReadValue(FuzzByteReader& in) { return in.Value(kValues, kRawValue, kFirstSmallValue); }

std::string ReadText(FuzzByteReader& in) {
  const uint8_t selector = in.Byte();
  if (selector < kFirstRawText) return kTexts[selector % kTexts.size()];
  std::string text;
  for (size_t n = selector & kRawTextLengthMask; n > 0 && in.More(); --n) text.push_back(static_cast<char>(in.Byte()));
  return text;
}

// The common events, each closed by an end line as the reader closes them.
std::vector<std::vector<EventLine>> DecodeEvents(FuzzByteReader& in) {
  std::vector<std::vector<EventLine>> events(1);
  size_t lines = 0;
  while (in.More() && lines < kMostLines) {
    const uint8_t codeByte = in.Byte();
    if (codeByte == kNextCommonEvent) {
      if (events.size() < kMostCommonEvents) events.emplace_back();
      continue;
    }
    EventLine line;
    line.args = {kCodes[codeByte % kCodes.size()]};
    const uint8_t indent = in.Byte();
    line.indent = (indent & kRawIndent) != 0 ? indent : static_cast<uint8_t>(indent & kSmallIndentMask);
    const uint8_t shape = in.Byte();
    for (int k = shape & kIntCountMask; k > 0; --k) line.args.push_back(ReadValue(in));
    // Int 5 counts a range, except for a Variable DB target, whose count is
    // the type int 5 resolves to (bounded by the database).
    const bool operation = line.args[0] == kVariableOperation ||
                           (line.args[0] >= kFastArithmeticFirst && line.args[0] < kFastArithmeticEnd);
    if (operation && line.args.size() > 5 && line.args[1] != kVariableDbTarget) {
      line.args[5] = std::min(line.args[5], kMostRangeCount);
    }
    for (int k = (shape >> kTextCountShift) & kTextCountMask; k > 0; --k) line.strings.push_back(ReadText(in));
    events.back().push_back(std::move(line));
    ++lines;
  }
  for (auto& event : events) {
    EventLine end;
    end.args = {-1};
    event.push_back(std::move(end));
  }
  return events;
}

// The same layout from scripts, every int and text raw: the seeds.
std::vector<uint8_t> Encode(bool testPlay, const std::vector<EventScript>& scripts) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(testPlay ? kTestPlayBit : 0)};
  for (size_t e = 0; e < scripts.size(); ++e) {
    if (e > 0) bytes.push_back(kNextCommonEvent);
    for (const EventLine& line : scripts[e].Body()) {
      const auto found = std::find(kCodes.begin(), kCodes.end(), line.args[0]);
      if (found == kCodes.end()) continue;
      bytes.push_back(static_cast<uint8_t>(found - kCodes.begin()));
      bytes.push_back(line.indent < kRawIndent ? static_cast<uint8_t>(kRawIndent | line.indent) : line.indent);
      const size_t ints = std::min<size_t>(line.args.size() - 1, kIntCountMask);
      const size_t texts = std::min<size_t>(line.strings.size(), kTextCountMask);
      bytes.push_back(static_cast<uint8_t>(ints | (texts << kTextCountShift)));
      for (size_t k = 1; k <= ints; ++k) {
        bytes.push_back(kRawValue);
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(line.args[k]) >> (8 * b)));
      }
      for (size_t k = 0; k < texts; ++k) {
        const std::string text = line.strings[k].substr(0, kRawTextLengthMask);
        bytes.push_back(static_cast<uint8_t>(kFirstRawText | text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
      }
    }
  }
  return bytes;
}

// A line's code, ints and fast values, for the report of a failed check.
std::string Describe(const EventLine& line) {
  std::string text = "[";
  for (int32_t value : line.args) text += std::to_string(value) + " ";
  text += "] indent " + std::to_string(line.indent) + " values [";
  for (int32_t value : line.jumpTargets) text += std::to_string(value) + " ";
  return text + "] cells " + std::to_string(line.valuePointers.size());
}

DatabaseTypeContent NumberType(int data, std::vector<int32_t> kinds) {
  DatabaseTypeContent type;
  type.fieldKinds = std::move(kinds);
  DatabaseDataEntry entry;
  entry.numbers.assign(type.fieldKinds.size(), 0);
  type.entries.assign(static_cast<size_t>(data), entry);
  return type;
}

// A small game: 50 normal variables, a User DB type "Items" (Data
// "Potion", field "Price"), a Variable DB type "Counters" and a System DB
// whose types size the sets.
void SetUpGame(size_t commonEvents) {
  StartHeadlessKitOnce();
  ResizeCommonEvents(gCommonEvents, commonEvents);
  gSystemDb = Database();
  gSystemDb.kind = kSystemDbKind;
  gSystemDb.contents.assign(24, DatabaseTypeContent());
  gSystemDb.contents[14].entries.assign(50, DatabaseDataEntry());
  gUserDb = Database();
  gUserDb.kind = kUserDbKind;
  gUserDb.contents = {NumberType(2, {1000}), NumberType(3, {1000, 1001, 2000})};
  gUserDb.types.assign(2, DatabaseType());
  gVariableDb = Database();
  gVariableDb.contents = {NumberType(3, {1000, 1001})};
  gVariableDb.types.assign(1, DatabaseType());
  gVariableDb.types[0].fieldDefaults = {0, 42};
  gTypeNameIndex = {NameIndex{{"Counters", 0}}, NameIndex{}, NameIndex{{"Items", 1}}};
  gDataNameIndex = {std::vector<NameIndex>{{{"First", 0}}}, std::vector<NameIndex>{},
                    std::vector<NameIndex>{{}, {{"Potion", 2}}}};
  gFieldNameIndex = {std::vector<NameIndex>{{}}, std::vector<NameIndex>{}, std::vector<NameIndex>{{}, {{"Price", 1}}}};
  ResetGameScene();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  FuzzByteReader in{data, size};
  gTestPlay = (in.Byte() & kTestPlayBit) != 0 ? 1 : 0;
  std::vector<std::vector<EventLine>> events = DecodeEvents(in);
  SetUpGame(events.size());
  for (size_t id = 0; id < events.size(); ++id) gCommonEvents[id].lines = std::move(events[id]);

  SpeedUpCommonEvents();
  const CommonEventList once = gCommonEvents;
  SpeedUpCommonEvents();
  for (size_t id = 0; id < once.size(); ++id) {
    const auto& first = once[id].lines;
    const auto& second = gCommonEvents[id].lines;
    for (size_t k = 0; k < first.size() && k < second.size(); ++k) {
      if (first[k] == second[k]) continue;
      std::fprintf(stderr, "a second pass changed common event %zu, line %zu: %s -> %s\n", id, k,
                   Describe(first[k]).c_str(), Describe(second[k]).c_str());
      abort();
    }
  }

  for (size_t id = 0; id < gCommonEvents.size(); ++id) {
    EventInterpreter interpreter;
    interpreter.lines = LineSource::CommonEvent(static_cast<int32_t>(id));
    interpreter.commonEventId = static_cast<int32_t>(id);
    for (int frame = 0; frame < kFrames && !interpreter.lines.IsNone(); ++frame) {
      gRuntimeState.scene = 1;
      gLoadedByEvent = 0;
      gRuntimeState.gFrameLineCount = kFrameStartCount;
      EventInterpreter::RunFrame(interpreter);
    }
  }
  gTestPlay = 0;
  capture.Clear();
  return 0;
}

// Found by fuzzing: a loop over a variable operation whose range runs over
// tens of millions of literal IDs, which ran for seconds.
constexpr uint8_t kLoopedLongRange[] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x4C, 0x01,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0x22, 0x81, 0x01, 0xFF, 0x02, 0x00, 0x00,
    0x00, 0x0E, 0x80, 0x00, 0x02, 0x80, 0x04, 0xFF, 0x01, 0x00, 0x00, 0x80,
    0x00, 0x02, 0x80, 0x07, 0xFF, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x85, 0x84,
    0x1E, 0x00, 0xFF, 0x03, 0x00, 0x00, 0x00, 0xFF, 0x11, 0x00, 0x00, 0x00,
    0xFF, 0xC3, 0xE1, 0xE4, 0x04, 0xFF, 0x87, 0x84, 0x1E, 0x00, 0xFF, 0x05,
    0x00, 0x00, 0x00, 0x0B, 0x80, 0x01, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x0B,
    0x80, 0x01, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x0E, 0x80, 0x00, 0x02, 0x80,
    0x07, 0xFF, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x03, 0x6A, 0x18, 0x00, 0xFF,
    0x09, 0x0D, 0xAA, 0x3B, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x81, 0x84,
    0x1E, 0x00, 0xFF, 0xF6, 0xFF, 0x46, 0xFF, 0x00, 0x00, 0x00, 0x0E, 0x00,
    0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xE9,
    0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9,
    0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0xC9, 0x31,
    0xC9, 0xC9, 0xC9, 0x0B, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x28, 0x01, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x0B, 0x80, 0x01, 0xFF, 0x02,
    0x00, 0x00, 0x00, 0x0E, 0x80, 0x00,
};

void VeskWriteSeedCorpus(const std::string& dir) {
  const auto seed = [&dir](const std::string& name, std::vector<EventScript> scripts, bool testPlay = false) {
    WriteSeed(dir, name, Encode(testPlay, scripts));
  };
  constexpr int32_t kUser = 2;
  seed("comments", {EventScript().Comment().Comment().Comment().Wait(1).Comment().DebugText("log").Comment()});
  seed("debug-text", {EventScript().DebugText("MessageBox:hi").Comment().DebugText("note")});
  seed("loops", {EventScript().Loop().Continue().Break().EndLoop().LoopTimes(0).EndLoop().LoopTimes(5).EndLoop()});
  seed("unmatched-loops", {EventScript().Command(498).Command(176).Command(170).Command(171).Command(179, {0})});
  // Fast codes read from a file, without their values.
  seed("read-fast-codes", {EventScript().Loop().Command(176000).Command(498000).Command(179000, {0}).EndLoop()});
  EventScript branches;
  branches.BranchOnNumbers({{2'000'005, 3, 2}}).Case(1).Wait(1).Else().Wait(2).EndBranch();
  branches.BranchOnNumbers({{1'000'000, 3, 2}}).Case(1).Else().EndBranch();
  branches.BranchOnNumbers({{2'000'005, 3, 1}, {15'000'003, 2'000'007, 5, true}}).Case(2).Case(1).EndBranch();
  branches.BranchOnNumbers({{1'600'003, 1'001'000'201, 0, true}, {2'000'001, 1, 7}}).Case(1).Case(2).EndBranch();
  seed("branches", {branches});
  EventScript operations;
  operations.OperateVariable(2'000'001, 2'000'002, 0, VariableWord(1, 0)).OperateVariable(2'000'001, 4, 4, VariableWord(4, 1));
  operations.OperateVariable(15'000'003, 1'600'004, 3, VariableWord(3, 2)).OperateVariable(1'100'000'000, 1, 2, VariableWord(0, 0));
  operations.OperateDatabase({kUser, 0, 0, 0, "Items", "Potion", "Price"}, 2'000'003, 1);
  operations.OperateDatabase({kUser, 1, 2'000'004, 1}, 2'000'003, 6, true);
  operations.OperateDatabase({0, 0, 0, 1, "", "First"}, 7).OperateDatabase({0, 0, 5, 0}, 7, 5);
  operations.OperateDatabase({kUser, 0, 0, 0, "Weapons"}, 1);
  seed("operations", {operations, EventScript().OperateVariable(2'000'049, 2'000'048, 2'000'047, VariableWord(2, 2))});
  EventScript labels;
  labels.LoopTimes(2).Label("top").EndLoop().Loop().JumpToLabel("top").EndLoop();
  labels.JumpToLabel("a\\v[1]").JumpToLabel("missing").Label("a");
  seed("labels", {labels, EventScript().Loop().JumpToLabel("out").EndLoop().Label("out")});
  seed("val-watch", {EventScript().Comment().Comment(), EventScript().DebugText("ValWatch:ON=2000001")},
       true);
  WriteSeed(dir, "empty", {});
  WriteSeed(dir, "found-looped-long-range", std::vector<uint8_t>(std::begin(kLoopedLongRange), std::end(kLoopedLongRange)));
}
