// Command 10001: restarting the program, creating a folder, saving a JPEG
// screenshot, copying a file and defining the picture tiles of the map
// drawer. Every path stays inside the game folder, and a file is written
// whole or not at all.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "catalogue/message_catalogue.h"
#include "data/database/database_messages.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "data/windows_atoi.h"
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_services.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/commands/command_text.h"
#include "interpreter/commands/system_command.h"
#include "interpreter/download_service.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_lifecycle.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/plain_file.h"
#include "platform/process_launch.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/shell_calls.h"
#include "runtime/start_globals.h"

namespace {

enum : int32_t {
  kRestart = 14,
  kCreateFolder = 16,
  kScreenshot = 17,
  kCopyFile = 18,
  kPictureTiles = 20,
};

constexpr int kJpegQuality = 95;
constexpr int kJpegSamplingFlag = 1;
constexpr std::string_view kCopySeparator = ">>";
constexpr std::string_view kTileSeparator = "=>";
constexpr std::string_view kResetTiles = "RESET";
constexpr const char* kWriteFailed = "%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。";

// Entry number + 1 of the picture-tile lists holds tile number; a map cell
// names picture tiles up to this number.
constexpr int32_t kMostPictureTile = 100'031;

void ReportWriteFailure(std::string_view path) {
  ReportRuntimeError(true, FormatDatabaseMessage(LocalizeMessage(kWriteFailed), {path}), AppendErrorLocation(), "");
}

// False, after the refusal, for a path that would leave the game folder.
bool InsideGameFolder(std::string_view path) {
  if (IsPathInsideGameFolder(path)) return true;
  ReportPathOutsideGameFolder(path);
  return false;
}

void Restart(EventInterpreter& interpreter) {
  RestartProgram();
  // Reached only when the new process could not replace this one, or
  // under a test's exit seam.
  gRuntimeState.scene = -1;
  EventInterpreter::EndEvent(interpreter);
  ExitProgram(kExitSuccess);
}

// One level, like the system call the command stands for: the folder's
// parent must exist. Failures are silent.
void CreateFolder(const std::string& path) {
  if (!InsideGameFolder(path)) return;
  std::string real = PlatformResolvePath(gExeFolder + path);
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  std::error_code error;
  std::filesystem::create_directory(real, error);
  PlatformForgetParentFolder(real);
}

void SaveScreenshot(const std::string& path) {
  if (!InsideGameFolder(path)) return;
  if (KitSaveScreenJpeg(0, 0, gScreenWidth, gScreenHeight, path.c_str(), kJpegQuality, kJpegSamplingFlag) != 0) {
    ReportWriteFailure(path);
  }
}

// The source is a plain file of the game folder (never one from an
// archive); when it is missing nothing changes. The destination is
// replaced whole through a temporary file.
void CopyFile(const std::string& text) {
  const size_t separator = text.find(kCopySeparator);
  if (separator == std::string::npos) {
    ReportRuntimeError(true, "[Copy Error] Not found \">>\"", AppendErrorLocation(), "");
    return;
  }
  const std::string source = text.substr(0, separator);
  const std::string destination = text.substr(separator + kCopySeparator.size());
  if (!InsideGameFolder(source) || !InsideGameFolder(destination)) return;
  const std::string real = PlatformResolvePath(gExeFolder + source);
  std::error_code error;
  if (!std::filesystem::is_regular_file(real, error)) return;
  const uintmax_t size = std::filesystem::file_size(real, error);
  if (error) return;
  const std::string bytes = PlatformReadFileStart(real, static_cast<size_t>(size));
  if (bytes.size() != size) return;
  if (!PlatformReplaceFile(gExeFolder + destination, bytes)) ReportWriteFailure(destination);
}

void DefinePictureTile(const std::string& text) {
  TilesetOverrides& tiles = gSystemState.tilesetOverrides;
  TileOverrideLists& lists = gSystemState.tileOverrideLists;
  if (text == kResetTiles) {
    tiles.imageNames.clear();
    tiles.offsetsX.clear();
    tiles.offsetsY.clear();
    lists.frameCounts.clear();
    lists.frameIntervals.clear();
    return;
  }
  const size_t separator = text.find(kTileSeparator);
  if (separator == std::string::npos) {
    ReportRuntimeError(true, "[MapSetting Error] Not found \"=>\"", AppendErrorLocation(), "");
    return;
  }
  // number "," x "," y "/" frames "," interval ","; a missing separator
  // leaves the later fields empty.
  std::string_view rest = std::string_view(text).substr(separator + kTileSeparator.size());
  std::string_view fields[5];
  constexpr char kEnds[5] = {',', ',', '/', ',', ','};
  for (size_t k = 0; k < 5 && !rest.empty(); ++k) {
    const size_t end = rest.find(kEnds[k]);
    fields[k] = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const int32_t number = WindowsAtoi(fields[0]);
  if (number < 1) return;
  if (number > kMostPictureTile) {
    ReportRuntimeError(true, "[MapSetting Error] Number out of range (1-100031)", AppendErrorLocation(), "");
    return;
  }
  const size_t entry = static_cast<size_t>(number) + 1;
  // Each list grows on its own, so lists of different lengths from a save
  // are never written past their ends.
  auto grow = [entry](auto& list) {
    if (list.size() <= entry) list.resize(entry + 1);
  };
  grow(tiles.imageNames);
  grow(tiles.offsetsX);
  grow(tiles.offsetsY);
  grow(lists.frameCounts);
  grow(lists.frameIntervals);
  tiles.imageNames[entry] = text.substr(0, separator);
  tiles.offsetsX[entry] = WindowsAtoi(fields[1]);
  tiles.offsetsY[entry] = WindowsAtoi(fields[2]);
  lists.frameCounts[entry] = std::max(1, WindowsAtoi(fields[3]));
  lists.frameIntervals[entry] = std::max(1, WindowsAtoi(fields[4]));
  gRuntimeState.graphicsReloadRequest = 1;
}

}  // namespace

bool RunSystemCommand(EventInterpreter& interpreter, EventLine& line) {
  switch (ArgAt(line, 1)) {
    case kRestart: Restart(interpreter); break;
    case kCreateFolder: CreateFolder(StringAt(line, 0)); break;
    case kScreenshot: SaveScreenshot(ExpandForEvent(interpreter, StringAt(line, 0), true)); break;
    case kCopyFile: CopyFile(ExpandForEvent(interpreter, StringAt(line, 0), true)); break;
    case kPictureTiles: DefinePictureTile(ExpandForEvent(interpreter, StringAt(line, 0), true)); break;
    default: break;
  }
  return true;
}

void RegisterSystemCommands(CommandTable& table) {
  table.Register(kSystemCommandCode, RunSystemCommand, LineFlow::kResult);
}
