// The variable and string operations in the real player, headless: an
// auto-run common event runs every golden row of the variable operation
// twice (as the speed-up pass prepares it, and in the general range form
// with a count of 0), loads a UTF-8 file with a byte order mark and a
// Shift-JIS one, lists a folder, reads a file as Base64, writes each into
// Out/, tries names outside the game folder, each refused (silently: the
// game does not run as a test play), and asks for a name in the text entry
// (the input script types "Vesk" and Enter), which it writes to
// Out/name.txt.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "interpreter/commands/variable_arithmetic.h"
#include "runtime/game_random.h"
#include "shell_e2e/support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_dump/variables_dump.h"
#include "vesk_test_paths.h"

namespace {

constexpr const char* kDumpName = "vars.bin";
constexpr int32_t kDone = 2'000'199;
const std::string kBom = "\xEF\xBB\xBF";
const std::string kSjisNihon = "\x93\xFA\x96\x7B";
constexpr const char* kRefusal = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

int32_t V(int32_t n) { return 2'000'000 + n; }
int32_t ValueOf(const std::map<int32_t, int32_t>& values, int32_t index) {
  const auto found = values.find(index);
  return found != values.end() ? found->second : 0;
}
int32_t S(int32_t n) { return 3'000'000 + n; }

// Operators (variable_arithmetic.h).
enum : int32_t { kEq = 0, kAddTo = 1, kMulTo = 3, kDivTo = 4, kModTo = 5, kMax = 6, kMin = 7, kAbs = 8 };
enum : int32_t { kPlus = 0, kMinus = 1, kTimes = 2, kDiv = 3, kMod = 4, kAnd = 5, kRandom = 6 };

struct Golden {
  int32_t t, a;
  std::optional<int32_t> b;
  int32_t assignment, calculation, general, prepared;
};
const std::optional<int32_t> kLit0 = std::nullopt;
const Golden kGolden[] = {
    {0, 1'500'000'000, 1'500'000'000, kEq, kPlus, 2'000'000'000, -1'294'967'296},
    {0, -1'500'000'000, 1'500'000'000, kEq, kMinus, -2'000'000'000, 1'294'967'296},
    {0, 46'341, 46'341, kEq, kTimes, 2'000'000'000, -2'147'479'015},
    {0, 1'500'000'000, 1'500'000'000, kMax, kPlus, 2'000'000'000, 0},
    {0, 1'500'000'000, 1'500'000'000, kAbs, kPlus, 2'000'000'000, 1'294'967'296},
    {100'000, 30'000, 1, kMulTo, kDiv, 2'000'000'000, -1'294'967'296},
    {0, INT32_MAX, kLit0, kMax, kPlus, 2'000'000'000, INT32_MAX},
    {0, INT32_MAX, -1, kEq, kAnd, INT32_MAX, INT32_MAX},
    {0, 7, 0, kEq, kDiv, 7, 7},
    {0, 7, 0, kEq, kMod, 0, 0},
    {0, -7, 2, kEq, kMod, -1, -1},
    {10, 0, kLit0, kDivTo, kPlus, 10, 10},
    {10, 0, kLit0, kModTo, kPlus, 0, 0},
    {-10, 3, kLit0, kModTo, kPlus, -1, -1},
    {10, 3, kLit0, kMin, kPlus, 3, 3},
    {0, INT32_MIN, -1, kEq, kDiv, 2'000'000'000, INT32_MIN},
    {0, INT32_MIN, -1, kEq, kMod, 0, 0},
    {0, INT32_MIN, 1, kAbs, kDiv, 2'000'000'000, INT32_MIN},
    {INT32_MIN, -1, kLit0, kDivTo, kPlus, 2'000'000'000, INT32_MIN},
    {5, 7, 2, 13, kPlus, 5, 5},
    {5, 7, 2, kEq, 9, 0, 0},
};
// Row i keeps A, B and its two targets (prepared, general) in V(10 + 4i) ..
// V(13 + 4i).
int32_t RowVariable(size_t row, int32_t k) { return V(10 + 4 * static_cast<int32_t>(row) + k); }

// The random rows keep their draws and the seed after them in V(100) ..
// V(102).
constexpr int32_t kRandomRow = 100;
constexpr int32_t kSeedValue = 9'000'110;
constexpr int32_t kSeed = 12'345;

EventScript& SetNumber(EventScript& script, int32_t id, int32_t value) {
  // Literals keep the line general (values of a million and above are
  // numbers, not IDs); AND with -1 keeps every value, where + 0 would
  // saturate.
  return script.OperateVariable(id, value, -1, VariableWord(kEq, kAnd, kVarLiteralA | kVarLiteralB));
}

EventScript& WriteText(EventScript& script, int32_t id, const std::string& name) {
  return script.OperateString(id, StringWord(0, 0x600), 0, name);
}

std::vector<EventLine> EventLines() {
  EventScript script;
  for (size_t i = 0; i < std::size(kGolden); ++i) {
    const Golden& row = kGolden[i];
    SetNumber(script, RowVariable(i, 0), row.a);
    if (row.b) SetNumber(script, RowVariable(i, 1), *row.b);
    SetNumber(script, RowVariable(i, 2), row.t);
    SetNumber(script, RowVariable(i, 3), row.t);
    const int32_t b = row.b ? RowVariable(i, 1) : 0;
    script.OperateVariable(RowVariable(i, 2), RowVariable(i, 0), b, VariableWord(row.assignment, row.calculation));
    script.OperateVariable(RowVariable(i, 3), RowVariable(i, 0), b,
                           VariableWord(row.assignment, row.calculation, kVarRange), {0});
  }
  // Random numbers from a seed given through system value 110: two draws,
  // then the seed they left.
  SetNumber(script, kSeedValue, kSeed);
  script.OperateVariable(V(kRandomRow), 1, 1000, VariableWord(kEq, kRandom, kVarLiteralA | kVarLiteralB));
  script.OperateVariable(V(kRandomRow + 1), -50, 50, VariableWord(kEq, kRandom, kVarLiteralA | kVarLiteralB));
  script.OperateVariable(V(kRandomRow + 2), kSeedValue, 0, VariableWord(kEq, kPlus, kVarLiteralB));
  // Files: each result is written into Out/.
  const int32_t utf8Auto = 0;
  script.OperateString(S(1), StringWord(0, 0x500), 0, "In/bom.txt");
  script.OperateString(S(2), StringWord(0, 0x500), 0, "In/sjis.txt", nullptr, &utf8Auto);
  script.OperateString(S(3), StringWord(0, 0x700), 0, "List");
  script.OperateString(S(4), StringWord(0, 0xE00), 0, "In/man.bin");
  WriteText(script, S(1), "Out/bom.txt");
  WriteText(script, S(2), "Out/sjis.txt");
  WriteText(script, S(3), "Out/list.txt");
  WriteText(script, S(4), "Out/man64.txt");
  // Names outside the game folder, taken as they stand from S6.
  for (const std::string name : {"../x", "/x", "\\x", "C:x", "%x"}) {
    script.OperateString(S(6), StringWord(0, 0x000), 0, "");
    script.OperateString(S(7), StringWord(0, 0x000), 0, name);
    script.OperateString(S(6), StringWord(1, 0x500), S(7));
  }
  // The name: typed into the entry, then written.
  script.OperateString(S(5), StringWord(3, 0x000, kStrCancelAllowed), 16);
  WriteText(script, S(5), "Out/name.txt");
  SetNumber(script, kDone, 1);
  return script.Lines();
}

void BuildGame(const TempGameFolder& folder) {
  StartupGameOptions options;
  options.variableSetSizes = {200, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The text colours the entry box is drawn with.
  options.presentationAssets = true;
  GameFolderContent game = StartupGameContent(options);
  SetOnlyAutoRunCommonEvent(game, EventLines(), kDone);
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
  folder.WriteFile("In/bom.txt", kBom + "日本\n語");
  folder.WriteFile("In/sjis.txt", kSjisNihon);
  folder.WriteFile("In/man.bin", "Man");
  folder.WriteFile("List/b.txt", "b");
  folder.WriteFile("List/a.txt", "a");
}

// Runs vesk-player headless on the folder's game for the given frames with
// the input script (and a variables dump when dumpName is not empty); it
// must end by itself.
void RunPlayer(const TempGameFolder& folder, const InputScriptWriter& input, int frames,
               const std::string& dumpName = "") {
  folder.WriteFile("input.txt", input.Script());
  const SubprocessResult run = RunSubprocess(
      VESK_PLAYER, {}, folder.Path(), HeadlessPlayerEnvironment(frames, folder.PathOf("input.txt"), dumpName), 120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
}

TEST(cmd_e2e_commands_variables, GoldenRowsFilesTheTextEntryAndRefusedNames) {
  TempGameFolder folder("vesk-e2e-commands");
  BuildGame(folder);
  const std::filesystem::path outside = std::filesystem::path(folder.Path()).parent_path() / "x";
  const bool outsideExisted = std::filesystem::exists(outside);
  InputScriptWriter input;
  // Confirm held while the refusals are reported (a report waits for it),
  // then the name.
  input.KeyDown(0, "Z").KeyUp(10, "Z").Text(20, "Vesk").KeyDown(30, "RETURN").KeyUp(32, "RETURN");
  RunPlayer(folder, input, 180, kDumpName);

  std::string out;
  std::string err;
  ASSERT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err), 0) << err;
  const std::map<int32_t, int32_t> values = NormalVariablesOfDumpText(out);
  for (size_t i = 0; i < std::size(kGolden); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ValueOf(values, 10 + 4 * static_cast<int32_t>(i) + 2), kGolden[i].prepared);
    EXPECT_EQ(ValueOf(values, 10 + 4 * static_cast<int32_t>(i) + 3), kGolden[i].general);
  }
  EXPECT_EQ(ValueOf(values, 199), 1);
  // The same draws from the same seed here.
  GameRandom(kGameRandomSet, kSeed);
  const int32_t first = RandomBetween(1, 1000);
  const int32_t second = RandomBetween(-50, 50);
  EXPECT_EQ(ValueOf(values, kRandomRow), first);
  EXPECT_EQ(ValueOf(values, kRandomRow + 1), second);
  EXPECT_EQ(ValueOf(values, kRandomRow + 2), GameRandom(kGameRandomRead, 0));
  EXPECT_NE(ValueOf(values, kRandomRow + 2), kSeed);

  EXPECT_EQ(ReadWholeFile(folder.PathOf("Out/bom.txt")), "日本\r\n語");
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Out/sjis.txt")), "日本");
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Out/list.txt")), "a.txt\r\nb.txt");
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Out/man64.txt")), "TWFu");
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Out/name.txt")), "Vesk");
  EXPECT_EQ(std::filesystem::exists(outside), outsideExisted);

  const std::string log = ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
  // Outside test play a refused load is not reported.
  EXPECT_EQ(CountOccurrences(log, kRefusal), 0u) << log;
}

TEST(cmd_e2e_commands_variables, TheDemoTakesTheNameAndWritesItsNotes) {
  TempGameFolder folder("vesk-e2e-demo-notes");
  StartupGameOptions demo;
  demo.startUpCommonEvents = true;
  demo.presentationAssets = true;
  demo.variableSetSizes = {100, 20};
  BuildStartupGame(folder, demo, GameFolderForm::kPlain);
  folder.WriteFile("Notes/readme.txt", "r");
  folder.WriteFile("Notes/ideas.txt", "i");
  // The start-up event waits 30 frames, then opens the entry.
  InputScriptWriter input;
  input.Text(45, "Vesk").KeyDown(55, "RETURN").KeyUp(57, "RETURN");
  RunPlayer(folder, input, 90);
  EXPECT_EQ(ReadWholeFile(folder.PathOf("DemoNotes.txt")),
            "Name: Vesk\r\nScore: 150\r\nNotes:\r\nideas.txt\r\nreadme.txt");
}

}  // namespace
