#include "shell/run/startup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/archive/archive_key_strings.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/database/database_services.h"
#include "data/files/archive_layer.h"
#include "data/files/archive_settings.h"
#include "data/files/chip_number.h"
#include "data/files/download_merge.h"
#include "data/files/error_log.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "interpreter/event_location.h"
#include "interpreter/variable_reports.h"
#include "interpreter/variable_store.h"
#include "kit/file/kit_file_path.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_log.h"
#include "kit/kit_time.h"
#include "kit/kit_window.h"
#include "map/map_reports.h"
#include "platform/fs/path_resolver.h"
#include "platform/game_folder.h"
#include "platform/platform_log.h"
#include "platform/runtime_version.h"
#include "presentation/system_state.h"
#include "presentation/text/text_code_conversions.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_error_report.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "shell/run/archive_check.h"
#include "shell/run/command_line.h"
#include "shell/run/dispatch.h"
#include "shell/run/game_reset.h"
#include "shell/run/player_arguments.h"
#include "shell/run/preload_plan.h"
#include "shell/run/screen_layout.h"
#include "shell/run/shutdown.h"
#include "shell/run/startup_fonts.h"
#include "shell/run/startup_messages.h"
#include "shell/run/system_language.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/window_title.h"
#include "sound/midi_player_binding.h"

namespace {

// Game.dat's setting bytes and values that start-up reads.
constexpr int kSettingByteMidi = 3;
constexpr int kSettingByteFrameRate = 4;
constexpr int kSettingByteMidiDevice = 6;
constexpr int kSettingByteRaisedFirst = 15;
constexpr int kSettingByteRaisedLast = 16;
constexpr int kRaisedSettingMinimum = 4;
constexpr int kSettingByteKeyEnablesFirst = 22;
constexpr int kSettingByteKeyEnablesLast = 31;
// Data of this version or older was mixed with the gentler volume curve.
constexpr int kLastGentleVolumeDataVersion = 210;

constexpr int kUtf8CodePage = 65001;
constexpr int kWindowIconId = 100;
constexpr int kWindowStyleWithMaximise = 7;
constexpr int kDesktopResolutionFullScreen = 2;
constexpr int kScreenRefreshRate = 60;
constexpr int kDesktopDepth16 = 16;
constexpr int kDesktopDepth24 = 24;
// Eleven short waits after the window opened let it settle.
constexpr int kSettleWaits = 11;
constexpr int kSettleWaitMs = 16;
constexpr int kMidiDeviceDefault = -1;
constexpr int kMidiDeviceAlternative = -1100;
constexpr const char* kPositionErrorStopFile = "Game_PosErrorStop.txt";
constexpr int32_t kSilenceWarningPositionError = 1;

std::function<int()> gDesktopColourDepthSource;
std::function<int()> gKitInitializer;

int DesktopColourDepth() { return gDesktopColourDepthSource ? gDesktopColourDepthSource() : KitGetDesktopColourDepth(); }

int StartKit() { return gKitInitializer ? gKitInitializer() : KitInitialize(); }

void LogInTestPlay(std::string_view line) {
  if (gTestPlay != 0) KitLogLine(LocalizeMessage(line));
}

int16_t SettingValue(int index) {
  const auto& values = gGameInfo.settingValues;
  return static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : 0;
}

// A data file is there, as a plain file or inside an archive.
bool DataFileFound(const std::string& path) {
  const ArchivePathHandle handle = ArchivePathOpen(path);
  if (handle == 0) return false;
  ArchivePathClose(handle);
  return true;
}

// Step 1: the command line, the game folder and the first kit settings.
// False when the data folder named leaves the game folder.
bool ReadCommandLineAndFolders(std::string_view commandLine, std::string_view argv0, std::string_view gameFolder,
                               int& desktopDepth) {
  gCommandLine = std::string(commandLine);
  gTestPlay = 0;
  gRuntimeVersion = PlatformRuntimeVersion();
  const CommandLineOptions options = ParseCommandLine(SplitCommandLine(gCommandLine));
  gTestPlay = options.testPlay ? 1 : 0;
  gDataFolder = options.dataFolder;
  // The game folder is the one named on the command line, else where the
  // data is; the process moves into it once, before the kit log (a file of
  // the current folder) gets its first line.
  gExeFolder = !gameFolder.empty() ? std::string(gameFolder)
                                   : PlatformFindGameFolder(PlatformExecutablePath(argv0), gDataFolder);
  PlatformEnterGameFolder(gExeFolder);
  // Relative paths of the file layer start from the game folder, even when
  // the process could not move into it.
  KitSetCurrentFolder(gExeFolder);
  gPathPrefix = gExeFolder + gDataFolder;

  KitSetLogEnabled(gTestPlay);
  KitSetTextCodePage(kUtf8CodePage);
  gMessageLanguage = 1;
  if (PlatformSystemLanguageName() == "Japanese") gMessageLanguage = 0;
  desktopDepth = DesktopColourDepth();
  LogInTestPlay(kLogLineStartupBegun);
  KitSetUseDirectInputMouse(1);
  KitSetWindowIcon(kWindowIconId);
  KitSetUseHardwareRendering(1);
  if (gTestPlay != 0 && PlatformPathExists(gExeFolder + kPositionErrorStopFile)) {
    gSilencedWarnings |= kSilenceWarningPositionError;
  }
  if (!options.refusedDataFolder.empty()) {
    ShowStartupBox(RefusedDataFolderMessage(options.refusedDataFolder), kDataCheckCaption);
    return false;
  }
  return true;
}

// Step 2: the data folder or its archives. False after a stop's box.
bool CheckGameData() {
  ArchiveSetEnabled(true);
  ApplyDownloadedFiles();
  const ArchiveCheckDecision decision = CheckGameArchives();
  if (decision.stop != ArchiveCheckStop::kNone) {
    ShowStartupBox(ArchiveCheckMessage(decision), kDataCheckCaption);
    return false;
  }
  std::string extension(kArchiveExtension);
  ArchiveSetExtension(std::string_view(extension).substr(1));
  ArchiveSetKeyString(std::string_view(kArchiveKeyString));
  ArchiveSetPriority(0);
  return true;
}

// Step 3: Game.dat and the screen. False when the screen has no size or
// the data folder holds no game (after the box that says so).
bool ReadGameInfoAndScreen(int desktopDepth) {
  const std::string gameDatPath = gExeFolder + gDataFolder + "BasicData/Game.dat";
  // A Game.dat that cannot be read keeps the defaults, unless the data
  // folder holds no game at all: then the databases are missing too, and
  // their box (which ends the program) would only repeat the one just
  // shown.
  if (LoadGameInfo(gameDatPath, true) == 0 && !DataFileFound(gPathPrefix + kSystemDbName + kDatabaseDataExtension)) {
    return false;
  }
  // A game that uses MIDI has the synthesizer library load beside the rest
  // of start-up; whether MIDI is off is still decided at its place below.
  if (GameSettingByte(kSettingByteMidi) == 1) PrepareMidiPlayerLibrary();
  KitSetImageCreationFlag1(0);
  KitSetGentleVolumeCurve(CurrentDataVersionWord() <= kLastGentleVolumeDataVersion ? 1 : 0);
  gSystemLanguageName = PlatformSystemLanguageName();
  KitSetRunWhileInactive(1);
  gMidiEnabled = 1;
  auto& bytes = gGameInfo.settingBytes;
  for (int i = kSettingByteRaisedFirst; i <= kSettingByteRaisedLast && static_cast<size_t>(i) < bytes.size(); ++i) {
    bytes[static_cast<size_t>(i)] = std::max<uint8_t>(bytes[static_cast<size_t>(i)], kRaisedSettingMinimum);
  }
  LogInTestPlay(kLogLineGameInfoRead);
  const int depth = desktopDepth == kDesktopDepth16 ? kDesktopDepth16 : 32;
  gChipSize = ChipSizeFromSetting(GameSettingByte(kSettingByteChipSize), gChipSize);
  const ScreenLayout layout = ComputeScreenLayout(SettingValue(kSettingValueScreenWidth),
                                                  SettingValue(kSettingValueScreenHeight),
                                                  GameSettingByte(kSettingByteScreenSizeStored) >= 1);
  if (layout.width <= 0 || layout.height <= 0) {
    ShowStartupBox(EmptyScreenMessage(gameDatPath, layout.width, layout.height), kDataCheckCaption);
    return false;
  }
  gScreenScale = layout.scale;
  gScreenWidth = layout.width;
  gScreenHeight = layout.height;
  for (int i = kSettingByteKeyEnablesFirst; i <= kSettingByteKeyEnablesLast && static_cast<size_t>(i) < bytes.size();
       ++i) {
    bytes[static_cast<size_t>(i)] = 1;
  }
  KitSetScreenMode(gScreenWidth, gScreenHeight, depth, kScreenRefreshRate);
  KitSetWindowResizable(1, 1);
  KitSetFullScreenScaling(GameSettingByte(kSettingByteSmoothing) != 1 ? 1 : 0, 0);
  gFrameStep = FrameStepFromRate(static_cast<int8_t>(GameSettingByte(kSettingByteFrameRate)));
  gSystemState.Reset();
  return true;
}

// Step 4: Game.ini, the window settings and the kit. False when the kit
// failed (Shutdown has then run).
bool ApplySettingsAndOpenWindow(int desktopDepth) {
  int32_t start = 0;
  RearmGameIniWriteError();
  ReadGameIni(start, gSoftMode, gWindowMode, gSoundMode, gFrameSkipMode);
  gShutdownFacts.gameIniRead = true;
  gShutdownFacts.frameSkipModeAsRead = gFrameSkipMode;
  if (desktopDepth == kDesktopDepth24 && gWindowMode == 1) {
    gWindowMode = 0;
    ShowStartupBox(LocalizeMessage("24ビットカラーの画面モードでは、\r\nウィンドウモードでの起動ができません。\r\n強制的に全"
                                   "画面で起動します。"),
                   LocalizeMessage("画面モード調整"));
  }
  KitGetDisplayCount();
  KitSetDisplayIndex(gDisplayNumber > 0 ? gDisplayNumber - 1 : -1);
  if (gDisplayNumber <= 0) {
    KitGetDisplayRect(-1, &gStartupMonitorRect);
    gStartupMonitorRecorded = true;
  }
  if (gWindowMode == -1) KitSetFullScreenResolution(kDesktopResolutionFullScreen);
  KitSetWindowed(gWindowMode == 1 ? 1 : 0);
  if (gOldDirectX == 1) KitSelectDirect3DVersion(1);
  if (start == 1) {
    gWindowMode = 1;
    KitSetWindowed(1);
    ShowStartupBox(
        LocalizeMessage("前回の起動失敗を検知しました。\r\nこのあと起動に失敗した場合は、【ゲームを閉じた後】、以下のどちら"
                        "かをお試しください。\r\n\r\n-「Config」を起動し「グラフィック表示モード」を「ソフトウェアモード」"
                        "にする。\r\n\r\n- または「Game.ini」を開き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。"),
        LocalizeMessage("起動中です、初期化処理を行っています"));
  }
  if (gSoftMode == 1) {
    KitSetUseHardwareRendering(0);
    KitSetAllowDirect3D11(0);
    KitSetImageCreationFlag2(0);
  } else {
    // A start under way: a crash before the window works is noticed at
    // the next start.
    WriteGameIni(1, 0);
  }
  KitSetWindowStyle(kWindowStyleWithMaximise);
  gFirstStartupPass = true;
  UpdateWindowTitle(-1);
  KitSetWindowScale(1.0, -1.0);
  if (StartKit() == -1) {
    ShowStartupBox(LocalizeMessage("起動に失敗しました。\r\nすでにPelvor.exeが実行されている可能性があります。\r\n\r\n※"
                                   "タスクバー上にもGameを確認できない場合は、\r\n　Ctrl+Alt+Delの「タスクマネージャ」か"
                                   "らGameプロセスを切ってください。"),
                   LocalizeMessage("エラー"));
    WriteGameIni(0, 0);
    Shutdown(kExitStartupFailed);
    return false;
  }
  gShutdownFacts.kitStarted = true;
  UpdateWindowTitle(0);
  for (int i = 0; i < kSettleWaits; ++i) KitWaitMs(kSettleWaitMs);
  return true;
}

// The game uses MIDI: the kit's MIDI player starts, or the player learns
// that the game runs on without MIDI (MIDI rows then play nothing).
void StartMidiPlayer() {
  std::string reason;
  if (LoadMidiPlayerLibrary(&reason) != 0) {
    // The box names what is missing (the synthesizer library or a
    // SoundFont); the same reason follows on standard error.
    ShowStartupBox(MidiOffMessage(reason), LocalizeMessage("初期化失敗"), true);
    PlatformLogNote("MIDI is off: " + reason);
    gMidiEnabled = 0;
    return;
  }
  GetMidiPlayer();
  OpenMidiDevice(GameSettingByte(kSettingByteMidiDevice) == 0 ? kMidiDeviceDefault : kMidiDeviceAlternative);
}

// Step 5: fonts, archives, the hook, MIDI and the databases.
void PrepareGame() {
  AddPrivateFonts();
  PreloadGameArchives();
  gMainWindow = KitGetMainWindow();
  KitSetWindowHook(OnMainWindowMessage);
  KitSetUseColourKey(0);
  RemoveErrorLog();
  KitSetHookResultUsed(0);
  UpdateWindowTitle(1);
  if (gWindowMode != 0 && CommandLineAsksForDebugWindow(SplitCommandLine(gCommandLine))) OpenDebugTextWindow();
  if (GameSettingByte(kSettingByteMidi) == 1) StartMidiPlayer();
  // The start has succeeded.
  WriteGameIni(0, 0);
  LoadAllDatabases(false);
  LinkDatabases();
}

}  // namespace

int OnMainWindowMessage(KitWindow, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == kKitMsgSysCommand) {
    if (wParam == kKitSysRestore) gMaximised = 0;
    if (wParam == kKitSysMaximise) gMaximised = 1;
  }
  return 0;
}

void SetDesktopColourDepthSource(std::function<int()> source) { gDesktopColourDepthSource = std::move(source); }
void SetKitInitializer(std::function<int()> initializer) { gKitInitializer = std::move(initializer); }

int RunStartup(std::string_view commandLine, std::string_view argv0, std::string_view gameFolder) {
  // The data layer's fatal errors end the kit first, and its reports are
  // shown by the shell from now on.
  SetKitEndHandler([] { KitTerminate(); });
  InstallRuntimeErrorReport();
  SetDatabaseErrorPlaceSource([] { return AppendErrorLocation(); });
  SetChipNumberErrorPlaceSource([] { return AppendErrorLocation(); });
  // Texts of older saves hold text commands in their two-byte form.
  InstallSavedTextUpgrader();
  SetVariableErrorLocationSource([] { return AppendErrorLocation(); });
  // The map-event page conditions read the live variables.
  InstallVariableLookup();
  SetMapErrorPlaceSource([] { return AppendErrorLocation(); });

  int desktopDepth = 32;
  if (!ReadCommandLineAndFolders(commandLine, argv0, gameFolder, desktopDepth)) return kExitStartupFailed;
  if (!CheckGameData()) return kExitStartupFailed;
  if (!ReadGameInfoAndScreen(desktopDepth)) return kExitStartupFailed;
  if (!ApplySettingsAndOpenWindow(desktopDepth)) return kExitStartupFailed;
  PrepareGame();
  return RunSceneDispatch();
}

int RunPlayer(int argc, char** argv) {
  const PlayerArguments arguments =
      ReadPlayerArguments(std::vector<std::string>(argv, argv + argc), PlatformCurrentFolder());
  // Help, the version and usage errors are answered on the terminal; no
  // window opens and no file of any game is touched.
  if (arguments.action != PlayerArgumentAction::kRun) return AnswerPlayerArguments(arguments);
  gProgramArguments = arguments.restartArguments;
  std::string commandLine;
  for (const std::string& a : arguments.startupArguments) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += a;
  }
  const int status = RunStartup(commandLine, argc > 0 ? argv[0] : "", arguments.gameFolder);
  Shutdown(status);
  return status;
}
