// Writing saves: the save command's snapshot of the running game and the
// writer of a cached record, measured, written into memory, scrambled and
// put in place of the old file in one atomic replacement.
//
// The end-of-frame flush of saved variables composes the record's bytes on
// the main thread (the record may change in the next frame) and leaves the
// scrambling, the folders and the file to the background writer
// (platform/fs/file_write_queue.h); what that writer found is reported on
// the main thread, by the next flush or wait.
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/files/folder_creation.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/save_scramble_header.h"
#include "data/save_stream.h"
#include "interpreter/event_location.h"
#include "interpreter/variable_store.h"
#include "kit/kit_log.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "platform/fs/file_write_queue.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/plain_file.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_save.h"
#include "presentation/system_state_save.h"
#include "runtime/replay_recorder.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "saves/save_paths.h"

namespace {

constexpr const char* kRefusedPathLine1 =
    "[セーブ処理] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";
constexpr const char* kRefusedPathLine2 = "ゲームフォルダ外部にはファイル出力できません。";
constexpr const char* kDiskFullLine1 = "セーブ処理エラー：ハードディスク容量が足りませんでした";
constexpr const char* kDiskFullLine2 = "不要なデータを削除して、ファイル容量を増やしてください";
constexpr const char* kOpenFailedLine1 =
    "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください";
constexpr const char* kFlushLocation = "セーブデータへの変数の書き込み(フレーム終了時処理)";
constexpr const char* kPictureCutLog = "Save: only the first 32767 pictures were saved";
// GameInfo string 0: the title every save carries.
constexpr size_t kTitleString = 0;
constexpr uint8_t kNoReplayLog = 0;
// The atomic replacement's temporary file: the target's name, this mark and
// six random letters.
constexpr const char* kTemporaryMark = ".tmp";
constexpr size_t kTemporaryLetters = 6;

int64_t StatvfsFreeSpace(const std::string& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return INT64_MAX;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

SaveFreeSpaceFunction& FreeSpaceFunction() {
  static SaveFreeSpaceFunction function = StatvfsFreeSpace;
  return function;
}

std::string ThirdLine(int mode) {
  return mode == kSaveWriteByFlush ? std::string(LocalizeMessage(kFlushLocation)) : AppendErrorLocation();
}

std::string GameTitle() {
  return kTitleString < gGameInfo.strings.size() ? gGameInfo.strings[kTitleString] : std::string();
}

// One pass of the body over the record (measuring or writing).
void WriteBody(SaveRecord& record) {
  SaveStream& stream = gSaveStream;
  stream.position = kSaveHeaderBytes;
  stream.WriteByte(kSaveMarker);
  WriteSaveHeader();
  MapState::WriteSaveData(record.map);
  WriteSystemState(record.system);
  record.variables.WriteVariableStore();
  Game_Player::WriteSaveData(record.player);
  const size_t pictureCount = std::min<size_t>(record.pictures.pictures.size(), kMaxSavedPictures);
  if (pictureCount < record.pictures.pictures.size() && !stream.measuring) KitLogLine(kPictureCutLog);
  stream.WriteInt16(static_cast<int16_t>(pictureCount));
  for (size_t i = 0; i < pictureCount; ++i) WritePicture(record.pictures.pictures[i]);
  record.variableDb.WriteSaveData();
  stream.WriteByte(kNoReplayLog);
  stream.WriteByte(kSaveMarker);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// A writer killed mid-write leaves its temporary file (the save's name,
// ".tmp" and six letters) beside the save; the next successful write of
// the same save removes it. The save itself was never touched.
void RemoveLeftoverTemporaries(const std::string& resolved) {
  const std::string folder = FolderOf(resolved);
  const size_t slash = resolved.find_last_of('/');
  const std::string prefix = resolved.substr(slash == std::string::npos ? 0 : slash + 1) + kTemporaryMark;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + kTemporaryLetters && name.compare(0, prefix.size(), prefix) == 0) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

struct StoreResult {
  bool written = false;
  bool diskFull = false;
};

// Creates the folders on the way, tests the free space and replaces the
// file with bytes[0, size). Runs on the main thread for the save command
// and on the background writer for the flush: it reads only its arguments.
StoreResult StoreSaveBytes(const std::string& path, std::string_view belowGame, const std::string& exeFolder,
                           const std::vector<uint8_t>& bytes, int32_t size, PlatformReplaceSync sync,
                           const SaveFreeSpaceFunction& freeSpace) {
  CreateFolderPath(belowGame, exeFolder);
  const std::string resolved = PlatformResolvePath(path);
  StoreResult result;
  result.diskFull = freeSpace(FolderOf(resolved)) < static_cast<int64_t>(size) - kSaveTrailingSlack;
  if (result.diskFull) return result;
  errno = 0;
  const PlatformReplaceResult replaced = PlatformReplaceFileChecked(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(size)), sync);
  result.written = replaced == PlatformReplaceResult::kReplaced;
  result.diskFull = replaced == PlatformReplaceResult::kWriteFailed && (errno == ENOSPC || errno == EDQUOT);
  if (result.written) RemoveLeftoverTemporaries(resolved);
  return result;
}

void ReportWriteFailure(int mode, const std::string& path, bool diskFull) {
  if (diskFull) {
    ReportRuntimeError(false, LocalizeMessage(kDiskFullLine1), LocalizeMessage(kDiskFullLine2), ThirdLine(mode));
  } else {
    ReportRuntimeError(false, LocalizeMessage(kOpenFailedLine1), path, ThirdLine(mode));
  }
}

// What the background writer found for one flushed file.
struct FlushOutcome {
  std::string path;
  std::string key;
  bool written = false;
  bool diskFull = false;
};

struct FlushState {
  // Filled by the writer, emptied by the main thread.
  std::mutex mutex;
  std::vector<FlushOutcome> outcomes;
  // Main thread only: system value 24 of each record before its first
  // write that is not yet confirmed.
  std::map<std::string, int32_t> loadCheckBefore;
  // Main thread only: the size each flushed file had last.
  std::map<std::string, int32_t> lastSize;
};

// Never destroyed: a write still running at exit reports into it.
FlushState& TheFlushState() {
  static FlushState* state = new FlushState;
  return *state;
}

}  // namespace

void SetSaveFreeSpaceFunction(SaveFreeSpaceFunction function) {
  FreeSpaceFunction() = function ? std::move(function) : SaveFreeSpaceFunction(StatvfsFreeSpace);
}

bool WriteSaveHeader() {
  gSaveStream.WriteShortString(GameTitle());
  gSaveStream.WriteInt16(kSaveDataVersion);
  gSaveStream.version = kSaveDataVersion;
  return true;
}

int32_t ComposeSaveFile(SaveRecord& record, std::string_view path) {
  SaveStream& stream = gSaveStream;
  stream.BeginPass(true);
  WriteBody(record);
  stream.BeginPass(false);
  WriteBody(record);
  const int32_t size = stream.position;
  WriteSaveScrambleHeader(stream.buffer, size, path);
  return size;
}

int32_t ComposeSaveBody(SaveRecord& record, int32_t expectedSize) {
  SaveStream& stream = gSaveStream;
  // One writing pass into a buffer of the expected size; a larger file
  // grows it as it is written, which gives the bytes both passes would.
  stream.position = std::max(expectedSize, 0);
  stream.BeginPass(false);
  WriteBody(record);
  return stream.position;
}

bool WriteSaveFile(int mode, const std::string& path) {
  // Ordered after every flush still being written.
  WaitForPendingSaveWrites();
  const std::string key = FoldSaveKey(path);
  SaveCache& cache = gSaveCache;
  SaveRecord& record = cache.RecordOf(key);
  // A report raised while a save is being read may flush: the reader's
  // stream is set aside and put back untouched.
  SaveStream readerStream = std::move(gSaveStream);
  gSaveStream = SaveStream();
  const int32_t size = ComposeSaveFile(record, path);
  std::vector<uint8_t> bytes = std::move(gSaveStream.buffer);
  gSaveStream = std::move(readerStream);

  // A save the player made is synced to the disk; a flush written here
  // keeps the atomic rename without the syncs, as the background one does.
  const PlatformReplaceSync sync =
      mode == kSaveWriteByFlush ? PlatformReplaceSync::kRenameOnly : PlatformReplaceSync::kToDisk;
  const StoreResult result =
      StoreSaveBytes(path, PathBelowGameFolder(path), gExeFolder, bytes, size, sync, FreeSpaceFunction());
  cache.pending[path] = 0;
  if (!result.written) {
    ReportWriteFailure(mode, path, result.diskFull);
    return false;
  }
  cache.loaded[key] = true;
  cache.missing[key] = false;
  record.system.restoredFromSave = 1;
  return true;
}

void QueueSaveFlush(const std::string& path) {
  const std::string key = FoldSaveKey(path);
  SaveCache& cache = gSaveCache;
  SaveRecord& record = cache.RecordOf(key);
  SaveStream readerStream = std::move(gSaveStream);
  gSaveStream = SaveStream();
  // The file's last size is the size it is likely to have again.
  FlushState& state = TheFlushState();
  int32_t& lastSize = state.lastSize[path];
  const int32_t size = ComposeSaveBody(record, lastSize);
  lastSize = size;
  // The writer owns everything it uses: the bytes, the names, the time of
  // the seeds and the free-space test.
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(gSaveStream.buffer));
  gSaveStream = std::move(readerStream);
  cache.pending[path] = 0;

  // The record counts as written at once, so its system value 24 reads as
  // it will once the file is there; a failed write puts back the value it
  // had before its first unconfirmed write.
  state.loadCheckBefore.try_emplace(key, record.system.restoredFromSave);
  record.system.restoredFromSave = 1;

  const uint32_t seedTime = CurrentTimeSeconds();
  PlatformQueueFileWrite(path, [path, key, below = std::string(PathBelowGameFolder(path)), exeFolder = gExeFolder,
                                bytes, size, seedTime, freeSpace = FreeSpaceFunction()] {
    StoreResult result;
    try {
      WriteSaveScrambleHeader(bytes->data(), size, seedTime, path);
      result = StoreSaveBytes(path, below, exeFolder, *bytes, size, PlatformReplaceSync::kRenameOnly, freeSpace);
    } catch (const std::exception&) {
      // Out of memory on the way: reported as a file that could not be
      // written, never taken for a written one.
      result = StoreResult();
    }
    FlushState& finished = TheFlushState();
    std::lock_guard<std::mutex> lock(finished.mutex);
    finished.outcomes.push_back(FlushOutcome{path, key, result.written, result.diskFull});
  });
}

void ReportFinishedSaveWrites() {
  FlushState& state = TheFlushState();
  std::vector<FlushOutcome> outcomes;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    outcomes.swap(state.outcomes);
  }
  SaveCache& cache = gSaveCache;
  for (const FlushOutcome& outcome : outcomes) {
    const auto before = state.loadCheckBefore.find(outcome.key);
    const auto record = cache.records.find(outcome.key);
    if (record != cache.records.end()) {
      if (outcome.written) {
        record->second.system.restoredFromSave = 1;
      } else if (before != state.loadCheckBefore.end()) {
        record->second.system.restoredFromSave = before->second;
      }
    }
    if (before != state.loadCheckBefore.end()) state.loadCheckBefore.erase(before);
    if (!outcome.written) ReportWriteFailure(kSaveWriteByFlush, outcome.path, outcome.diskFull);
  }
}

void WaitForPendingSaveWrites() {
  PlatformWaitForFileWrites();
  ReportFinishedSaveWrites();
}

bool SaveGame(int32_t slot, const std::string& name) {
  if (gReplayPlaying != 0) return true;
  // After every flush still being written, whose failures are reported
  // before this save's own.
  WaitForPendingSaveWrites();
  const bool escapes =
      slot == 0 && (name.find(':') != std::string::npos || name.find("..") != std::string::npos);
  if (escapes || !IsPathInsideGameFolder(name)) {
    ReportRuntimeError(true, LocalizeMessage(kRefusedPathLine1), LocalizeMessage(kRefusedPathLine2),
                       AppendErrorLocation());
    return false;
  }
  const SavePath where = MakeSavePath(slot, name);
  SaveRecord& record = gSaveCache.RecordOf(where.key);
  record.variables = gVariableStore;
  record.system = gSystemState;
  record.map = gMapState;
  record.player = gPlayer;
  record.pictures = gPictureManager;
  record.variableDb = gVariableDb;
  record.Link();
  gSystemState.systemValue25 = slot;
  return WriteSaveFile(kSaveWriteBySaveCommand, where.path);
}
