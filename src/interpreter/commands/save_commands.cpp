// Commands 220-222: save, load and replay a save, and read or write one
// variable inside a save file. The handlers choose the file and refuse
// what must not happen (paths outside the game folder, loads inside
// parallel events); the save layer does the work.
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/files/game_paths.h"
#include "data/runtime_services.h"
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_services.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/commands/command_text.h"
#include "interpreter/commands/download_command.h"
#include "interpreter/commands/media_commands.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"

namespace {

enum : int32_t { kSaveOrLoadCode = 220, kReadSavedVariableCode = 221, kWriteSavedVariableCode = 222 };
enum : int32_t { kSave = 0, kLoad = 1, kReplay = 2 };

constexpr size_t kVariableArg = 1;
constexpr size_t kTargetArg = 2;
constexpr size_t kSavedIdArg = 3;
constexpr size_t kOptionArg = 4;
// Bit 0 of int 4, read only on lines of five ints or more: int 3 is
// resolved to give the ID inside the save.
constexpr int32_t kResolveSavedIdBit = 1;

constexpr const char* kDefaultSaveName = "Save/SaveData";
constexpr const char* kNoStringVariable = "<<ERROR>>";
constexpr const char* kParallelLoadMessage =
    "【エラー】クラッシュの危険があるため、並列実行イベント内でのロードはできません！";

struct SaveTarget {
  int32_t slot = 0;
  std::string name = kDefaultSaveName;
};

// 220 names a file when int 2 addresses a string variable, else a slot.
SaveTarget TargetOfSave(EventInterpreter& interpreter, const EventLine& line) {
  SaveTarget target;
  std::string text = interpreter.ResolveString(ArgAt(line, kTargetArg));
  if (text == kNoStringVariable) {
    target.slot = interpreter.ResolveNumber(ArgAt(line, kTargetArg));
  } else {
    target.name = NormaliseVariableFileName(std::move(text));
  }
  return target;
}

// 221 and 222 decide by the kind of the variable int 2 names.
SaveTarget TargetOfSavedVariable(EventInterpreter& interpreter, const EventLine& line) {
  SaveTarget target;
  const int32_t operand = ArgAt(line, kTargetArg);
  if (IsNumericVariableId(operand)) {
    target.slot = interpreter.ResolveNumber(operand);
  } else {
    target.name = NormaliseVariableFileName(interpreter.ResolveString(operand));
  }
  return target;
}

int32_t SavedId(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t id = ArgAt(line, kSavedIdArg);
  if (ArgCount(line) > kOptionArg && (ArgAt(line, kOptionArg) & kResolveSavedIdBit) != 0) {
    return interpreter.ResolveNumber(id);
  }
  return id;
}

// The live input permissions go into the system state, so that the save
// carries them: per key group its poll flag, then its player flag.
void CopyInputPermissions() {
  SystemState& state = gSystemState;
  for (int group = 0; group < kInputGroupCount; ++group) {
    state.inputGroupEnabled[2 * group] = gInput.groupPollEnabled[group];
    state.inputGroupEnabled[2 * group + 1] = gInput.groupPlayerEnabled[group];
  }
  static_assert(sizeof(state.keyCodeEnabled) == sizeof(gInput.keyCodeEnabled));
  std::copy(std::begin(gInput.keyCodeEnabled), std::end(gInput.keyCodeEnabled), state.keyCodeEnabled);
  state.mouseEnabled = gInput.mouseEnabled;
  state.padEnabled = gInput.padEnabled;
}

bool SaveOrLoadGame(EventInterpreter& interpreter, EventLine& line) {
  const CommandServices& saves = gCommandServices;
  saves.flushPendingSaves();
  const SaveTarget target = TargetOfSave(interpreter, line);
  if (!IsPathInsideGameFolder(target.name)) {
    ReportPathOutsideGameFolder(target.name);
    return true;
  }
  switch (ArgAt(line, 1)) {
    case kSave:
      CopyInputPermissions();
      saves.saveGame(target.slot, target.name);
      break;
    case kLoad:
      if (interpreter.isParallel != 0) {
        ReportRuntimeError(true, LocalizeMessage(kParallelLoadMessage), AppendErrorLocation(), "");
        break;
      }
      // The load retires the interpreters of the state it replaces, this
      // one among them (retired_state.h): neither it nor the line is
      // touched from here on.
      if (saves.loadSaveFile(target.slot, true, false, target.name)) {
        CaptureTransitionScreen();
        // The loaded main interpreter does not go on with the event that
        // ran when the save was made.
        gMainInterpreter.lines = LineSource::None();
        gLoadedByEvent = 1;
      }
      break;
    case kReplay:
      if (saves.loadSaveFile(target.slot, false, true, target.name)) gLoadedByEvent = 1;
      break;
    default: break;
  }
  return true;
}

bool ReadSavedVariable(EventInterpreter& interpreter, EventLine& line) {
  const SaveTarget target = TargetOfSavedVariable(interpreter, line);
  const int32_t id = SavedId(interpreter, line);
  if (!IsPathInsideGameFolder(target.name)) {
    ReportPathOutsideGameFolder(target.name);
    return true;
  }
  const int32_t variable = ArgAt(line, kVariableArg);
  if (IsNumericVariableId(variable)) {
    interpreter.StoreNumber(variable, gCommandServices.readSaveVariable(target.slot, id, target.name));
  } else {
    interpreter.StoreString(variable, gCommandServices.readSaveStringVariable(target.slot, id, target.name));
  }
  return true;
}

bool WriteSavedVariable(EventInterpreter& interpreter, EventLine& line) {
  const SaveTarget target = TargetOfSavedVariable(interpreter, line);
  const int32_t id = SavedId(interpreter, line);
  if (!IsPathInsideGameFolder(target.name)) {
    ReportPathOutsideGameFolder(target.name);
    return true;
  }
  const int32_t source = ArgAt(line, kVariableArg);
  if (IsNumericVariableId(source)) {
    gCommandServices.writeSaveVariable(target.slot, id, interpreter.ResolveNumber(source), target.name);
  } else {
    gCommandServices.writeSaveStringVariable(target.slot, id, interpreter.ResolveString(source), target.name);
  }
  return true;
}

}  // namespace

void RegisterSaveCommands(CommandTable& table) {
  table.Register(kSaveOrLoadCode, SaveOrLoadGame, LineFlow::kResult);
  table.Register(kReadSavedVariableCode, ReadSavedVariable, LineFlow::kResult);
  table.Register(kWriteSavedVariableCode, WriteSavedVariable, LineFlow::kResult);
  RegisterDownloadCommand(table);
}
