// Any bytes as a list of event command lines, run as a common event for 20
// frames against the map and presentation stand-ins. Each frame starts
// with the frame's line count at 4,998,000, and the guard starts again from
// there when it trips, so the guard stops a loop after 2,000 lines (the
// guard's full count of five million is correct but takes seconds under the
// sanitizers, and a report from deep in a call chain names every level).
//
// The bytes are read as lines until they run out: a code byte (an index
// into the codes the interpreter runs, so that most inputs are commands),
// an indent byte, a byte whose low three bits give the ints (0-6) and whose
// next bit gives one short text, then per int a selector byte (below 0xF0:
// a value from a table of range boundaries; 0xFF: four raw bytes, little-
// endian; else a small number), then the text (a length byte and its
// bytes). A fast form's ints become its jump targets, and its operands are
// the cells of the same values (literals below 1,000,000).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/message_box_recorder.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "data/database/database.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/common_event_index.h"
#include "data/records/tileset_def.h"
#include "fuzz_byte_reader.h"
#include "fuzz_entry.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "map/map_state.h"
#include "presentation/presentation_services.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kFrames = 20;
constexpr int32_t kFrameStartCount = 4'998'000;
constexpr size_t kMostLines = 256;
constexpr size_t kMostInts = 6;
constexpr uint8_t kRawValue = 0xFF;
constexpr uint8_t kFirstSmallValue = 0xF0;
constexpr int kCommonEvents = 3;
constexpr int kMapEvents = 3;

// The codes this interpreter runs, and a few it skips.
constexpr std::array<int32_t, 73> kCodes = {
    -1,     103,    107,    111,    112,    141,    160,    161,    170,    171,    172,    173,    174,
    175,    176,    177,    178,    179,    180,    202,    211,    212,    230,    231,    240,    241,
    280,    401,    402,    420,    421,    498,    499,    1000,   1001,   1002,   103000, 111000, 111001,
    111002, 111003, 111004, 111005, 111006, 171000, 176000, 179000, 210000, 210012, 210021, 210032, 210040,
    210041, 250000, 250003, 250100, 250101, 420000, 498000, 498001, 121,    0,      999,    210035, 101,
    102,    104,    105,    106,    201,    210,    213,    300};
// A move-route line carries a route: its commands are the line's ints.
constexpr int32_t kMoveRouteCode = 201;

// Values at the boundaries of the ID ranges and of the arithmetic.
constexpr std::array<int32_t, 40> kBoundaries = {
    0,          1,           -1,          2,          3,          5,          7,          15,
    16,         100,         999'999,     1'000'000,  1'000'035,  1'099'999,  1'100'000,  1'100'015,
    1'199'999,  1'600'000,   1'600'003,   1'600'006,  1'699'999,  2'000'000,  2'000'001,  2'000'049,
    2'000'050,  3'000'001,   8'000'010,   9'190'001,  15'000'101, 500'000,    500'002,    599'999,
    600'000,    600'005,     -1'000'000,  1'100'000'000, 1'100'000'201, INT32_MAX, INT32_MIN, -2};

int32_t ReadValue(FuzzByteReader& in) { return in.Value(kBoundaries, kRawValue, kFirstSmallValue); }

bool IsFastCode(int32_t code) { return code >= 103000; }

CellRef OperandOf(int32_t code, size_t k, int32_t value) {
  if ((code == 250100 || code == 250101) && k == 0) {
    return MakeDatabaseRecordRef(static_cast<int>(static_cast<uint32_t>(value) % 3));
  }
  if ((code == 250100 || code == 250101) && k == 3) return MakeFieldDefaultRef(kVariableDbKind, 0, value);
  if (value < 1'000'000) return MakeLiteralCellRef(value);
  return gVariableStore.FindIntSlot(value, 0);
}

std::vector<EventLine> DecodeLines(const uint8_t* data, size_t size) {
  FuzzByteReader in{data, size};
  std::vector<EventLine> lines;
  while (in.More() && lines.size() < kMostLines) {
    EventLine line;
    const int32_t code = kCodes[in.Byte() % kCodes.size()];
    line.indent = in.Byte();
    const uint8_t shape = in.Byte();
    const size_t ints = std::min<size_t>(shape & 0x07, kMostInts);
    line.args = {code};
    for (size_t k = 0; k < ints; ++k) line.args.push_back(ReadValue(in));
    if ((shape & 0x08) != 0) {
      const size_t length = in.Byte() % 16;
      std::string text;
      for (size_t k = 0; k < length && in.More(); ++k) text.push_back(static_cast<char>(in.Byte()));
      line.strings.push_back(text);
    }
    if (code == kMoveRouteCode) {
      MoveRoute route;
      route.routeFlags = static_cast<uint8_t>(shape);
      for (size_t k = 1; k < line.args.size(); ++k) {
        route.commands.push_back({static_cast<uint8_t>(line.args[k]), {line.args[k]}, ""});
      }
      line.routes.push_back(std::move(route));
    }
    if (IsFastCode(code)) {
      for (size_t k = 1; k < line.args.size(); ++k) {
        line.jumpTargets.push_back(line.args[k]);
        line.valuePointers.push_back(OperandOf(code, k - 1, line.args[k]));
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The same layout from lines, with every int raw: the seeds.
std::vector<uint8_t> EncodeLines(const std::vector<EventLine>& lines) {
  std::vector<uint8_t> bytes;
  for (const EventLine& line : lines) {
    const int32_t code = line.args.empty() ? 0 : line.args[0];
    const auto found = std::find(kCodes.begin(), kCodes.end(), code);
    if (found == kCodes.end()) continue;
    bytes.push_back(static_cast<uint8_t>(found - kCodes.begin()));
    bytes.push_back(line.indent);
    // A fast form carries its jump targets as its ints.
    std::vector<int32_t> ints(line.args.begin() + 1, line.args.end());
    if (IsFastCode(code)) ints = line.jumpTargets;
    ints.resize(std::min(ints.size(), kMostInts));
    const bool text = !line.strings.empty();
    bytes.push_back(static_cast<uint8_t>(ints.size() | (text ? 0x08 : 0)));
    for (int32_t value : ints) {
      bytes.push_back(kRawValue);
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k)));
    }
    if (text) {
      const std::string& s = line.strings[0].substr(0, 15);
      bytes.push_back(static_cast<uint8_t>(s.size()));
      bytes.insert(bytes.end(), s.begin(), s.end());
    }
  }
  return bytes;
}

// A small game: three common events, 50 normal variables, a Variable DB
// type, three map events, a tileset with 40 chips.
void SetUpGame() {
  static bool kitStarted = false;
  if (!kitStarted) {
    // Files the lines name (a transition's rule image) are looked for in
    // an empty folder of the run's own, never among the files of whatever
    // folder the run started in.
    char folder[] = "/tmp/vesk-fuzz-event-lines-XXXXXX";
    if (mkdtemp(folder) != nullptr && chdir(folder) == 0) gPathPrefix.clear();
    KitHeadlessForce(true);
    gScreenWidth = 320;
    gScreenHeight = 240;
    KitSetScreenMode(gScreenWidth, gScreenHeight, 32, 60);
    KitInitialize();
    // The guard starts again after a trip from the same count as each
    // frame: a chain of nested calls whose every level trips the guard
    // runs 2,000 lines a level, not five million.
    SetLineGuardRestartCountForTest(kFrameStartCount);
    kitStarted = true;
  }
  ResizeCommonEvents(gCommonEvents, kCommonEvents);
  gSystemDb = Database();
  gSystemDb.kind = kSystemDbKind;
  gSystemDb.contents.assign(24, DatabaseTypeContent());
  gSystemDb.contents[14].entries.assign(50, DatabaseDataEntry());
  gVariableDb = Database();
  DatabaseTypeContent type;
  type.fieldKinds = {1000, 1001, 2000};
  DatabaseDataEntry entry;
  entry.numbers = {0, 0};
  type.entries.assign(3, entry);
  gVariableDb.contents = {type};
  gVariableDb.types.assign(1, DatabaseType());
  gVariableDb.types[0].fieldDefaults = {0, 42};
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  gRuntimeState.scene = 1;
  gSystemState = SystemState();
  gMapState = MapState();
  gMapState.mapNumber = 0;
  gMapState.tileFlags.assign(40, 0);
  gMapState.tileFlagsOriginal.assign(40, 1);
  gMapState.events.resize(kMapEvents);
  for (int k = 0; k < kMapEvents; ++k) {
    gMapState.events[static_cast<size_t>(k)].id = k * 2;
    gMapState.events[static_cast<size_t>(k)].lines = EventScript().Wait(1).Lines();
  }
  gVariableStore = VariableStore();
  gFrameStep = 1;
  gLoadedByEvent = 0;
}

void WriteSeedList(const std::string& dir, const std::string& name, const EventScript& script) {
  WriteSeed(dir, name, EncodeLines(script.Lines()));
}

// Found by fuzzing: a loop that loads a transition rule image whose file
// is missing, run up to the frame guard every frame.
constexpr uint8_t kMissingRuleImageLoop[] = {
      0x46, 0x00, 0x0C, 0xFF, 0x21, 0xA1, 0x07, 0x00, 0x4D, 0x69, 0x6E, 0x67,
      0x28, 0x66, 0x6F, 0x72, 0x20, 0x49, 0x53, 0x4F, 0x31, 0x30, 0x36, 0x34,
      0x36, 0x29, 0xFF, 0x02, 0x00, 0x00, 0x2F, 0x24, 0x00, 0x00, 0x40, 0x50,
      0x00, 0x00, 0xFF, 0xFF, 0xF4, 0x00, 0x46, 0x00, 0x0A, 0xFF, 0x83, 0xA1,
      0x3D, 0x07, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x00, 0x0A,
      0xFF, 0xC1, 0x27, 0x09, 0xFF, 0xFF, 0xFF, 0x26, 0xFF, 0xFF, 0x00, 0x00,
      0x00, 0x00, 0x48, 0x15,
};

// Found by fuzzing: common events that call themselves, by number and by
// name, from loops, so that every frame runs a chain of calls to the
// nesting limit whose every call past the depth limit is reported with the
// whole chain, and whose every level trips the line guard.
constexpr uint8_t kDeepCallChainReports[] = {
    0x46, 0x00, 0x0C, 0xFF, 0x21, 0xA1, 0x07, 0x00, 0xFF, 0x02, 0x00, 0x00,
    0x00, 0xFF, 0x81, 0x84, 0x1E, 0x00, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x00,
    0x46, 0x00, 0x0A, 0xFF, 0x83, 0xA1, 0x07, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x46, 0x00, 0x0A, 0xFF, 0xC1, 0x27, 0x09, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x46, 0x00, 0x0A, 0xFF, 0x20, 0xA1, 0x07, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x00, 0x61, 0x6D, 0x65, 0x64,
    0x48, 0x00, 0x0A, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0x08, 0x78, 0x2E, 0x63, 0x6F, 0x6D, 0x6D, 0x6F, 0x6E, 0x00, 0x00,
    0x00,
};

constexpr uint8_t kDeepCallChainLoop[] = {
    0x46, 0x00, 0x0C, 0xFF, 0x21, 0xA1, 0x07, 0x00, 0xFF, 0x02, 0x00, 0x00,
    0x00, 0xFF, 0x81, 0x84, 0x1E, 0x00, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x00,
    0x46, 0x00, 0x0A, 0xFF, 0x83, 0xA1, 0x07, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x46, 0x00, 0x0A, 0xFF, 0xC1, 0x27, 0x09, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x46, 0x00, 0x0A, 0xFF, 0x20, 0xA1, 0x07, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x00, 0x02, 0xFF, 0x02, 0x00,
    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x46, 0x00, 0x02, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x48, 0x00, 0x0A, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x05, 0x6E, 0x61,
    0x6D, 0x65, 0x64, 0x48, 0x00, 0x0A, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0x08, 0x78, 0x2E, 0x63, 0x6F, 0x6D, 0x6D, 0x6F,
    0x6E, 0x00, 0x00, 0x00,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  static MessageBoxRecorder boxes;
  boxes.boxes.clear();
  SetUpGame();
  gCommonEvents[0].lines = DecodeLines(data, size);
  gCommonEventIndexByName = {{"named", 1}};
  gImportedCommonEventFiles.clear();
  MessageWindow messageWindow;
  ChoiceWindow choiceWindow;
  EventInterpreter interpreter;
  interpreter.lines = LineSource::CommonEvent(0);
  interpreter.commonEventId = 0;
  interpreter.startMap = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    gRuntimeState.scene = 1;
    gLoadedByEvent = 0;
    gRuntimeState.gFrameLineCount = kFrameStartCount;
    if (interpreter.lines.IsNone()) {
      interpreter.lines = LineSource::CommonEvent(0);
      interpreter.lineIndex = 0;
    }
    // As the frame loop does: a file found missing is not searched for
    // again within the frame.
    ArchiveBeginFrame();
    EventInterpreter::RunFrame(interpreter);
    EventInterpreter::RunFrame(gMainInterpreter);
    ArchiveEndFrame();
    // The windows answer every other frame: messages close, choices take
    // their first item.
    gInput.confirmPressed = static_cast<uint8_t>(frame & 1);
    choiceWindow.Update();
    messageWindow.Update();
  }
  gInput.confirmPressed = 0;
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  WriteSeedList(dir, "loops", EventScript().LoopTimes(3).Comment().Continue().EndLoop().Loop().Break().EndLoop());
  WriteSeedList(dir, "endless-loop", EventScript().Loop().Comment().EndLoop());
  WriteSeedList(dir, "branches",
                EventScript()
                    .BranchOnNumbers({{2'000'001, 7, 2}, {2'000'002, 2'000'003, 4, true}})
                    .Case(1)
                    .Wait(2)
                    .Case(2)
                    .Comment()
                    .Else()
                    .Yield()
                    .EndBranch()
                    .BranchOnStrings({{3'000'001, "ab", 2}})
                    .Case(1)
                    .EndBranch());
  WriteSeedList(dir, "flow",
                EventScript()
                    .RequestCommonEvent(1)
                    .RequestEvent(599'999)
                    .RequestEvent(600'007)
                    .RequestEvent(2)
                    .EraseEvent(2, -4)
                    .EraseEvent(-1, 3)
                    .ReturnToTitle()
                    .EndGame());
  WriteSeedList(dir, "screen",
                EventScript()
                    .TransitionSettings(2, 30, true)
                    .TransitionSettings(-1, 2'000'001, false, true)
                    .PrepareTransition()
                    .FreezeMapDisplay()
                    .ResumeMapDisplay()
                    .ShakeScreen(0, 3, 2, 59)
                    .ShakeScreen(2, 0, 0, 0)
                    .ChangeTileFlags(-1'000'000, 3)
                    .ChangeTileFlags(8, 3)
                    .SwitchTileset(0)
                    .KeepMovingDuringEvents(true)
                    .WaitForRoutes()
                    .SpeechSynthesis()
                    .ClearDebugText());
  WriteSeedList(dir, "unstructured",
                EventScript().Command(402, {0}).Command(498).Command(176).Command(171).Command(499).Command(420, {5}));
  EventScript fast;
  fast.FastLine(179000, {3})
      .FastLine(210012, {2'000'001, 2'000'002, 2'000'003})
      .FastLine(111002, {2'000'001, 5, 0, 0, 0, 0})
      .FastLine(498001, {0})
      .FastLine(250100, {1, 0, 5, 1})
      .FastLine(250101, {1, 6, 2'000'004, 1})
      .FastLine(210040, {2'000'001, INT32_MIN, -1})
      .FastLine(103000, {INT32_MAX});
  WriteSeedList(dir, "fast", fast);
  WriteSeedList(dir, "calls",
                EventScript()
                    .CallCommonEvent(1, CallArguments::Ints({2'000'001, 7}))
                    .CallCommonEvent(99)
                    .CallEvent(600'001)
                    .CallEvent(500'000)
                    .CallMapEvent(2, -1)
                    .CallMapEvent(-1, 0)
                    .CallByName("named")
                    .CallByName("x.common"));
  WriteSeedList(dir, "labels",
                EventScript()
                    .Label("a")
                    .Loop()
                    .LoopTimes(2)
                    .JumpToLabel("b")
                    .EndLoop()
                    .JumpToLabel("a")
                    .EndLoop()
                    .Label("b")
                    .JumpToLabel("missing"));
  WriteSeedList(dir, "windows",
                EventScript()
                    .ShowMessage("m")
                    .ShowChoice({"a", "b"})
                    .ChoiceCase(2)
                    .ShowChoice({""})
                    .EndBranch()
                    .CloseChoice()
                    .CloseMessage()
                    .DebugText("ValWatch:ON=1600001")
                    .DebugText("PictureWatch:3"));
  MoveRoute route;
  route.commands.push_back({1, {}, ""});
  WriteSeedList(dir, "routes", EventScript().SetMoveRoute(-2, route, true).SetMoveRoute(0, route).SetMoveRoute(-9, route));
  WriteSeed(dir, "empty", {});
  WriteSeed(dir, "missing-rule-image-loop",
            std::vector<uint8_t>(std::begin(kMissingRuleImageLoop), std::end(kMissingRuleImageLoop)));
  WriteSeed(dir, "found-deep-call-chain-reports",
            std::vector<uint8_t>(std::begin(kDeepCallChainReports), std::end(kDeepCallChainReports)));
  WriteSeed(dir, "found-deep-call-chain-loop",
            std::vector<uint8_t>(std::begin(kDeepCallChainLoop), std::end(kDeepCallChainLoop)));
}
