// Loading saves: into a cached record (for the saved variables and the
// replay command) or into the running game (the load command).
//
// Everything is checked before anything live is touched: the whole body is
// first read into the cached record, the markers, trailing bytes and check
// byte are tested, and only then is the running game taken down and read
// again from the same bytes.
#include <algorithm>
#include <string>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/database/database_loading.h"
#include "data/descrambler.h"
#include "data/files/game_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/common_event_index.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/save_stream.h"
#include "data/whole_file_loader.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/retired_state.h"
#include "kit/kit_file_source.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state_save.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/icon_list.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_state.h"
#include "runtime/shell_calls.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "saves/save_paths.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

namespace {

constexpr const char* kDamagedLine = "セーブデータが破損しています、.brokenファイルに置き換えました";
constexpr const char* kAnotherGameSuffix = ".anotherGame";
constexpr const char* kSaveErrorLine = "【セーブエラー】";
constexpr const char* kAnotherGameLine =
    "異なるゲーム「%s」のセーブデータをロードしようとしました。セーブファイル名を変更します";
constexpr const char* kNewerRuntimeLine =
    "新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n読み込めないためセーブファイル名を変更します。";
constexpr const char* kDeleteFileLine = "ファイル 「%s」 を削除して下さい";
constexpr const char* kNoDatabaseLine =
    "マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終了します";
constexpr const char* kRefusedPathLine = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
constexpr size_t kTitleString = 0;
constexpr int kMaxFrameSkipLevel = 2;
constexpr float kDrawFactors[kMaxFrameSkipLevel + 1] = {1.0f, 0.5f, 0.25f};
constexpr size_t kShadowOption = 0;
constexpr int32_t kInfoModePending = -10;
constexpr int kSilentRow = -1;
constexpr int kSeekFromEnd = 2;

std::string FormatLine(const char* key, std::string_view value) {
  std::string text = LocalizeMessage(key);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// What the part readers change in the running game as a side effect; a read
// into a record puts it back.
struct LiveSideEffects {
  uint8_t reloadMapLayers = gRuntimeState.reloadMapLayers;
  int messageLanguage = gMessageLanguage.load();
  void Restore() const {
    gRuntimeState.reloadMapLayers = reloadMapLayers;
    gMessageLanguage = messageLanguage;
  }
};

// Where each part began in the last read into a record: the live read of
// the same bytes starts every part there, so a live reader that stops
// early (a map whose file is gone) cannot shift the parts after it.
enum SavePart { kMapPart, kSystemPart, kVariablesPart, kPlayerPart, kPicturesPart, kDatabasePart, kReplayPart, kPartCount };
struct PartStarts {
  int32_t at[kPartCount] = {};
  bool valid = false;
};
PartStarts gPartStarts;

void MarkPart(SavePart part) { gPartStarts.at[part] = gSaveStream.position; }
void SeekPart(SavePart part) {
  if (gPartStarts.valid) gSaveStream.position = gPartStarts.at[part];
}

// The save's stream is released on every way out.
struct StreamRelease {
  ~StreamRelease() { gSaveStream.Release(); }
};

void ReportDamaged(SaveRecord& record, const std::string& path, bool showPath) {
  record = SaveRecord();
  gSaveStream.Release();
  RenameBrokenFile(path);
  ReportRuntimeError(true, LocalizeMessage(kDamagedLine), showPath ? path : std::string(), "");
}

// The input permissions kept in the system state go to the live input.
void ApplyInputPermissions(const SystemState& state) {
  for (int group = 0; group < kInputGroupCount; ++group) {
    gInput.groupPollEnabled[group] = state.inputGroupEnabled[2 * group];
    gInput.groupPlayerEnabled[group] = state.inputGroupEnabled[2 * group + 1];
  }
  std::copy(std::begin(state.keyCodeEnabled), std::end(state.keyCodeEnabled), gInput.keyCodeEnabled);
  gInput.mouseEnabled = state.mouseEnabled;
  gInput.padEnabled = state.padEnabled;
}

// In test play the editor's latest common events take effect: the record
// of imported ".common" files and the name index are emptied, the common
// events are read again, the name index is rebuilt from them and the
// speed-up pass runs over them.
void RenewCommonEvents() {
  RecordStep("RenewCommonEvents");
  gImportedCommonEventFiles.clear();
  gCommonEventIndexByName.clear();
  if (gCommonEvents.empty()) gCommonEvents = InitCommonEventList();
  LoadCommonEvents(kCommonEventFileName);
  gCommonEventIndexByName = BuildCommonEventIndexByName(gCommonEvents);
  SpeedUpCommonEvents();
}

// Takes the running game down to fresh records, ready for the save. Each
// step is named in the step log, so its order can be read back.
void TakeDownRunningGame() {
  RetireLiveInterpreters();
  for (SoundKind kind : {kSoundBgm, kSoundBgs}) {
    RecordStep("PlaySoundEntry(" + std::to_string(kind) + ",-1)");
    PlaySoundEntry(gSoundManager, kind, kSilentRow, 0, 0, -1);
  }
  RecordStep("SoundManager::UnloadEntry");
  gSoundManager.UnloadEntry(kSoundBgm, gSystemState.bgmEntry);
  gSoundManager.UnloadEntry(kSoundBgs, gSystemState.bgsEntry);
  RecordStep("ReleaseCachedGraphics");
  ReleaseCachedGraphics();
  RecordStep("KitDeleteAllImages");
  KitDeleteAllImages();
  RecordStep("CreateTransitionBuffers");
  gRuntimeState.CreateTransitionBuffers();
  // A common event reserved by the game being left must not start in the
  // loaded one.
  gRuntimeState.gPendingCommonEvent = -1;
  gRuntimeState.gRestartFlag = 1;
  RecordStep("MapState::Reset");
  MapState::Reset(gMapState);
  RecordStep("ChooseFontFaces");
  ChooseFontFaces();
  RecordStep("FontCache::Reset");
  gFontCache.Reset();
  RecordStep("LoadIconList");
  LoadIconList();
  // The frame clock is left as it is: the whole seconds it has not yet
  // counted are counted at the end of this frame, for the loaded game.
  RecordStep("RenewGameRecords");
  gSystemState = SystemState();
  gVariableStore = VariableStore();
  gVariableStore.systemState = &gSystemState;
  gPlayer = Game_Player();
  RecordStep("PictureManager::Clear(all)");
  gPictureManager.Clear(true);
  gVariableDb = Database();
  if (gTestPlay != 0) RenewCommonEvents();
  // The frame-skip mode in force stays; the saved one is not taken.
  const int level = std::clamp(gSystemState.frameSkipMode, 0, kMaxFrameSkipLevel);
  gSystemState.frameSkipMode = level;
  gFrameSkipMode = level;
  gSystemState.drawFactor = kDrawFactors[level];
  // Queued SEs are dropped; what sounds plays out.
  RecordStep("ClearSeQueue");
  gSoundManager.seHandles.clear();
  gSoundManager.seDelays.clear();
  gSoundManager.seTags.clear();
  RecordStep("LoadAllDatabases");
  LoadAllDatabases(false);
  RecordStep("LinkDatabases");
  LinkDatabases();
}

// The running game's own readers, then what the load sets up after them,
// each named in the step log.
void ReadIntoRunningGame() {
  RecordStep("MapState::ReadSaveData");
  SeekPart(kMapPart);
  MapState::ReadSaveData(gMapState, true);
  RecordStep("ReadSystemState");
  SeekPart(kSystemPart);
  ReadSystemState(gSystemState);
  RecordStep("VariableStore::ReadVariableStore");
  SeekPart(kVariablesPart);
  gVariableStore.ReadVariableStore(true);
  gVariableStore.systemState = &gSystemState;
  RecordStep("Game_Player::ReadSaveData");
  SeekPart(kPlayerPart);
  Game_Player::ReadSaveData(gPlayer);
  RecordStep("PictureManager::ReadAllPictures");
  SeekPart(kPicturesPart);
  gPictureManager.ReadAllPictures(true);
  RecordStep("Database::ReadSaveData");
  SeekPart(kDatabasePart);
  gVariableDb.ReadSaveData();
  SeekPart(kReplayPart);
  RecordStep("ApplyInputPermissions");
  ApplyInputPermissions(gSystemState);
  gMapState.refreshRequested = 1;
  RecordStep("ApplyShadow");
  if (kShadowOption < gPlayer.options.size()) {
    gPlayer.options[kShadowOption] = static_cast<uint8_t>(gSystemState.systemValue36);
  }
  RecordStep("LoadTransitionRule");
  gRuntimeState.LoadTransitionRule(gSystemState.transitionRule, gSystemState.transitionFrames,
                                   gSystemState.transitionFlag);
  for (size_t i = 0; i < gSystemState.fontSlotNames.size(); ++i) {
    RecordStep("SetFontSlotName");
    SetFontSlotName(static_cast<int>(i), gSystemState.fontSlotNames[i]);
  }
  if (gTestPlay == 0) gRuntimeState.infoMode = kInfoModePending;
  RecordStep("ReplayRecorder::ReadFromSave");
  gReplayRecorder.ReadFromSave();
}

// The size of the file as the file layer serves it (plain or from an
// archive); -1 when it cannot be opened.
int64_t SaveFileSize(const std::string& path) {
  KitFileSource& source = KitGetFileSource();
  const KitStreamHandle file = source.Open(path);
  if (file == kKitNoStream) return -1;
  int64_t size = -1;
  if (source.Seek(file, 0, kSeekFromEnd) == 0) size = source.Tell(file);
  source.Close(file);
  return size;
}

void FatalLoad() {
  gRuntimeState.gRestartFlag = 0;
  gRuntimeState.scene = 1;
  gSaveStream.Release();
  ReportRuntimeError(true, LocalizeMessage(kNoDatabaseLine), AppendErrorLocation(), "");
  gRuntimeState.scene = -1;
  EndProgram(kExitSuccess);
}

}  // namespace

bool ReadSaveHeader() {
  SaveStream& stream = gSaveStream;
  std::string title;
  int16_t version = 0;
  if (!stream.ReadShortString(title) || !stream.ReadInt16(version)) return false;
  stream.version = version;
  const std::string gameTitle = kTitleString < gGameInfo.strings.size() ? gGameInfo.strings[kTitleString] : "";
  const char* refusal = nullptr;
  if (title != gameTitle) {
    refusal = kAnotherGameLine;
  } else if (version > kSaveDataVersion) {
    refusal = kNewerRuntimeLine;
  }
  if (refusal == nullptr) return true;
  const std::string path = gSaveCache.currentPath;
  std::string renamed = RenameFileAside(path, kAnotherGameSuffix);
  if (renamed.empty()) renamed = path;
  ReportRuntimeError(true, LocalizeMessage(kSaveErrorLine),
                     refusal == kAnotherGameLine ? FormatLine(kAnotherGameLine, title) : LocalizeMessage(refusal),
                     FormatLine(kDeleteFileLine, renamed));
  return false;
}

bool ReadSaveBody(SaveRecord& record, bool live, bool /*replay*/) {
  if (live) {
    TakeDownRunningGame();
    ReadIntoRunningGame();
    gPartStarts.valid = false;
    return true;
  }
  const LiveSideEffects kept;
  record.map = MapState();
  record.pictures.Clear(false);
  gPartStarts.valid = false;
  MarkPart(kMapPart);
  MapState::ReadSaveData(record.map, false);
  MarkPart(kSystemPart);
  ReadSystemState(record.system);
  MarkPart(kVariablesPart);
  record.variables.ReadVariableStore(false);
  MarkPart(kPlayerPart);
  Game_Player::ReadSaveData(record.player);
  MarkPart(kPicturesPart);
  record.pictures.ReadAllPictures(false);
  MarkPart(kDatabasePart);
  record.variableDb.ReadSaveData();
  MarkPart(kReplayPart);
  record.replay.ReadFromSave();
  gPartStarts.valid = gSaveStream.overrun == 0;
  kept.Restore();
  return true;
}

SaveImageRead ReadSaveImage(std::vector<uint8_t> bytes, const std::string& path, SaveRecord& record, bool live) {
  SaveStream& stream = gSaveStream;
  stream.LoadBytes(std::move(bytes));
  if (stream.size <= kSaveHeaderBytes) return {};
  uint8_t seeds[3];
  for (int k = 0; k < 3; ++k) seeds[k] = stream.buffer[static_cast<size_t>(kSaveSeedOffsets[k])];
  const uint8_t check = stream.buffer[kSaveCheckOffset];
  DescrambleDataFile(stream.buffer.data(), kSaveHeaderBytes, stream.size, 3, seeds, 0, nullptr, path);
  stream.utf8 = stream.buffer[kSaveUtf8MarkOffset] == kSaveUtf8Mark ? 1 : 0;
  stream.position = kSaveHeaderBytes;
  uint8_t marker = 0;
  stream.ReadByte(marker);
  if (marker != kSaveMarker) {
    ReportDamaged(record, path, false);
    return {};
  }
  if (!ReadSaveHeader()) {
    // A file that ends inside its title or version is damaged, not refused.
    if (stream.overrun != 0) ReportDamaged(record, path, true);
    return {};
  }
  gRuntimeState.gRunningInterpreter = nullptr;
  const int32_t bodyStart = stream.position;
  const int16_t version = stream.version;
  ReadSaveBody(record, false, false);
  if (live && record.variableDb.contents.empty()) {
    FatalLoad();
    return {};
  }
  if (stream.overrun != 0 || stream.position < stream.size - kSaveTrailingSlack) {
    ReportDamaged(record, path, true);
    return {};
  }
  if (!stream.ReadByte(marker)) return {};
  if (marker != kSaveMarker) {
    ReportDamaged(record, path, false);
    return {};
  }
  const bool scrambled = seeds[0] != 0 || seeds[1] != 0 || seeds[2] != 0;
  if (scrambled) {
    uint8_t expected = check;
    if (!DescrambleDataFile(stream.buffer.data(), kSaveHeaderBytes, stream.position, 0, nullptr, 1, &expected,
                            path)) {
      return {};
    }
  }
  record.Link();
  record.system.restoredFromSave = 1;
  return {true, bodyStart, version};
}

bool LoadSaveFile(int32_t slot, bool live, bool replay, const std::string& name) {
  if (slot == 0 && !IsPathInsideGameFolder(name)) {
    ReportRuntimeError(true, LocalizeMessage(kRefusedPathLine), name, "");
    return false;
  }
  const SavePath where = MakeSavePath(slot, name);
  SaveCache& cache = gSaveCache;
  const bool recordLoad = !live && !replay;
  if (recordLoad) {
    if (cache.loaded[where.key]) return true;
    if (cache.missing[where.key]) return false;
  }
  // The file is read from the disk: after every flush still being written.
  WaitForPendingSaveWrites();
  // currentPath names the file the header check renames: the path as
  // formed, since the folded key names no file on a case-sensitive disk.
  cache.currentPath = where.path;
  // The size is asked before anything is read: an oversized file is never
  // brought into memory.
  const int64_t fileSize = SaveFileSize(where.path);
  std::vector<uint8_t> bytes;
  if (fileSize < 0 || (fileSize <= kMaxSaveFileBytes && !LoadWholeFile(where.path, bytes))) {
    cache.missing[where.key] = true;
    return false;
  }
  cache.missing[where.key] = false;
  SaveRecord& record = cache.RecordOf(where.key);
  record.Blank();

  SaveStream& stream = gSaveStream;
  StreamRelease release;
  if (fileSize > kMaxSaveFileBytes || static_cast<int64_t>(bytes.size()) > kMaxSaveFileBytes) {
    ReportDamaged(record, where.path, true);
    return false;
  }
  const SaveImageRead read = ReadSaveImage(std::move(bytes), where.path, record, live);
  if (!read.ok) return false;
  cache.loaded[where.key] = true;

  if (replay) {
    gSaveStream.Release();
    gRuntimeState.scene = 0;
    gReplayPlaying = 1;
    gReplayEnded = 0;
    gReplayRecorder = record.replay;
    return true;
  }
  if (live) {
    stream.position = read.bodyStart;
    stream.version = read.version;
    stream.overrun = 0;
    ReadSaveBody(record, true, false);
    gSaveStream.Release();
    gSystemState.systemValue25 = slot;
    cache.Clear();
  }
  return true;
}
