// Games for test play of the runtime's own tools: the debug window, the
// overlay, the function keys and the debug panels. A test-play game is the
// start-up game with named variable rows, a parallel common event that
// writes a numbered line into the debug text now and then, and an auto-run
// event that shows pictures and raises one report (a missing picture).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/game_folder_builder.h"
#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"

// The command line of a test play with the debug window open from the
// start.
std::vector<std::string> TestPlayArguments();

// Names every Data of the variable-set types (14 and up) "V<set>-<row>",
// and gives System DB type 4 (the string variables' names) `strings` rows
// named "S<row>". Types 0-13 are added empty where missing.
void NameVariableRows(GameDatabaseFiles& systemDb, int strings);

// A common event that runs all the time and, every `ticks` ticks, counts
// normal variable `counter` up and writes "heartbeat <count>" into the
// debug text.
CommonEventEntry DebugHeartbeatEvent(int32_t counter, int32_t ticks);

// What a game needs to show the test-play tools something: the named
// variable rows (with `strings` string-variable names) and the heartbeat
// event. The game must have normal variable `counter`.
void AddTestPlayNotes(GameFolderContent& game, int32_t counter, int32_t ticks, int strings);

struct TestPlayGameOptions {
  int normalVariables = 200;
  int spareVariables = 10;
  int stringVariables = 5;
  // The auto-run event shows the sheet's two cells and a text picture.
  bool pictures = true;
  // It also shows a missing picture: one report per start.
  bool report = true;
  int32_t heartbeatTicks = 30;
};

// The picture sheet the auto-run event shows, below the data folder.
inline constexpr const char* kTestPlaySheetPath = "Picture/ToolsSheet.png";
inline constexpr const char* kTestPlayMissingPicture = "Picture/Missing.png";
inline constexpr const char* kTestPlayDebugLine = "tools game started";

GameFolderContent TestPlayGameContent(const TestPlayGameOptions& options = {});

// A click on the debug window's save button.
InputScriptWriter& ClickDebugLogSave(InputScriptWriter& script, int present);
