/*
 * Builds the test-play game on top of the start-up game. It adds an auto-run common event that
 * writes a debug line, shows pictures and optionally a missing one. It names the System DB's
 * variable rows, appends a parallel heartbeat event and ships the picture sheet as an extra file.
 * The option counts flow both into the start-up game's variable sets and into the row names
 * written to the System DB. After the heartbeat is appended, every common event id is reset to its
 * list position.
 */
#include "builder/testplay_game_builder.h"

#include "builder/database_writer.h"
#include "builder/event_script.h"
#include "builder/image_gen.h"
#include "builder/png_writer.h"
#include "shell/tools/debug_window.h"

namespace {

constexpr int kStringVariableType = 4;
// Normal variables the test-play events use: the heartbeat's count and the
// auto-run event's mark.
constexpr int32_t kHeartbeatCounter = 2'000'000 + 197;
constexpr int32_t kShownMark = 2'000'000 + 198;
constexpr int32_t kStartTypeAutoRun = 1;
constexpr int32_t kStartTypeParallelAlways = 3;
constexpr int kSheetCell = 48;

std::vector<std::string> NumberedNames(const std::string& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

CommonEventEntry PictureEvent(const TestPlayGameOptions& options) {
  EventScript script;
  script.DebugText(kTestPlayDebugLine);
  // Pictures 1 and 2 both use the sheet, divided two across, and differ in pattern and x. Picture
  // 3 is the text picture below them.
  if (options.pictures) {
    PictureLine sheet;
    sheet.number = 1;
    sheet.text = kTestPlaySheetPath;
    sheet.divisionsX = 2;
    sheet.x = 40;
    sheet.y = 60;
    script.Picture(sheet);
    sheet.number = 2;
    sheet.pattern = 2;
    sheet.x = 120;
    script.Picture(sheet);
    PictureLine text;
    text.number = 3;
    text.source = 2;
    text.text = "Hello from picture 3";
    text.x = 40;
    text.y = 140;
    script.Picture(text);
  }
  if (options.report) script.ShowPicture(4, kTestPlayMissingPicture, 0, 0);
  // The event sets its own mark. The start condition below runs it only while the mark equals 0,
  // so it runs once per start.
  script.OperateVariable(kShownMark, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  CommonEventEntry entry;
  entry.record.name = "ToolsPictures";
  entry.record.lines = script.Lines();
  // The comparison sits in the bits above the start type.
  entry.record.startCondition = (kCompareEqual << 4) | kStartTypeAutoRun;
  entry.record.conditionVariable = kShownMark;
  entry.record.conditionValue = 0;
  return entry;
}

}  // namespace

std::vector<std::string> TestPlayArguments() { return {"Test_Of_Main", "Use_Debug_Window"}; }

void NameVariableRows(GameDatabaseFiles& systemDb, int strings) {
  AddVariableSetTypes(systemDb, {});
  for (size_t type = kFirstVariableSetType; type < systemDb.definitions.size(); ++type) {
    DatabaseType& definition = systemDb.definitions[type];
    // Names count sets from kFirstVariableSetType: the second set with 3 rows gives V1-0, V1-1,
    // V1-2.
    definition.dataNames =
        NumberedNames("V" + std::to_string(type - kFirstVariableSetType) + "-", static_cast<int>(definition.dataNames.size()));
  }
  DatabaseDataEntry row;
  // String-variable rows carry no values; only their count and their S0, S1… names matter.
  row.strings.clear();
  systemDb.dat.types[kStringVariableType].content =
      MakeDatabaseContent({}, std::vector<DatabaseDataEntry>(static_cast<size_t>(strings), row));
  systemDb.definitions[kStringVariableType] = MakeDatabaseType("Strings", {}, NumberedNames("S", strings));
}

CommonEventEntry DebugHeartbeatEvent(int32_t counter, int32_t ticks) {
  EventScript script;
  script.Loop()
      .OperateVariable(counter, 1, 0, VariableWord(1, 0, kVarLiteralA | kVarLiteralB))
      .DebugText("heartbeat \\v[" + std::to_string(counter - 2'000'000) + "]")
      .Wait(ticks)
      .EndLoop();
  CommonEventEntry entry;
  entry.record.name = "DebugHeartbeat";
  entry.record.lines = script.Lines();
  entry.record.startCondition = kStartTypeParallelAlways;
  return entry;
}

void AddTestPlayNotes(GameFolderContent& game, int32_t counter, int32_t ticks, int strings) {
  NameVariableRows(game.databases->systemDb, strings);
  auto& events = game.commonEvents->events;
  events.push_back(DebugHeartbeatEvent(counter, ticks));
  // Ids are reassigned to list positions because the picture and heartbeat events are appended
  // after the start-up game's own events.
  for (size_t i = 0; i < events.size(); ++i) events[i].record.id = static_cast<int32_t>(i);
}

GameFolderContent TestPlayGameContent(const TestPlayGameOptions& options) {
  StartupGameOptions base;
  base.variableSetSizes = {options.normalVariables, options.spareVariables};
  // No synthesizer to start: the runs stay short.
  base.useMidi = 0;
  GameFolderContent game = StartupGameContent(base);
  game.commonEvents->events.push_back(PictureEvent(options));
  AddTestPlayNotes(game, kHeartbeatCounter, options.heartbeatTicks, options.stringVariables);
  // The sheet is built with 48-pixel cells to match the two-cell division the picture lines use.
  game.extraFiles.emplace_back(kTestPlaySheetPath,
                               PngWriter().Write(MakeNumberedTiles(kSheetCell, kSheetCell, 2, 1)));
  return game;
}

InputScriptWriter& ClickDebugLogSave(InputScriptWriter& script, int present) {
  // Clicks the button's centre, rounding down: left 10 and right 31 give x 20.
  return script.ToolClick(present, (kDebugSaveButton.left + kDebugSaveButton.right) / 2,
                          (kDebugSaveButton.top + kDebugSaveButton.bottom) / 2);
}
