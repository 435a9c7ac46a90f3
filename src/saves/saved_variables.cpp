// Single variables read from and written into save files without loading
// them into the running game. Reads come from the cached record (the file
// is read on first use); writes change the record and mark the file, which
// the flush at the end of the frame writes once.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/files/folder_creation.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "interpreter/event_location.h"
#include "interpreter/variable_ids.h"
#include "platform/fs/path_resolver.h"
#include "runtime/step_log.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "saves/save_paths.h"

namespace {

constexpr const char* kBelowFirstSlotText = "ERROR -1番目以下のデータを読みに行っています";
constexpr const char* kNoAccessLine =
    "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください";

bool IsOwnSelfId(int32_t id) { return ThisEventSelfIds.Contains(id) || ThisCommonSelfIds.Contains(id); }

// Whether the file could be written, tested without creating or changing
// anything: an existing file must be writable and keep a write bit (the
// player's read-only mark), a missing one needs a writable folder.
bool CanWriteSave(const std::string& path) {
  const std::string resolved = PlatformResolvePath(path);
  struct stat info {};
  if (::stat(resolved.c_str(), &info) == 0) {
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(resolved.c_str(), W_OK) == 0;
  }
  const size_t slash = resolved.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : resolved.substr(0, slash + 1);
  return ::access(folder.c_str(), W_OK) == 0;
}

// The record a write goes into: loaded from its file when there is one,
// else a fresh game state. The access test runs at the first write of a
// key.
SaveRecord& RecordForWrite(int32_t slot, const std::string& name, const SavePath& where) {
  SaveCache& cache = gSaveCache;
  const bool wasLoaded = cache.loaded[where.key];
  LoadSaveFile(slot, false, false, name);
  SaveRecord& record = cache.RecordOf(where.key);
  if (!cache.loaded[where.key]) record.Blank();
  if (!wasLoaded) {
    CreateFolderPath(PathBelowGameFolder(where.path), gExeFolder);
    if (!CanWriteSave(where.path)) {
      ReportRuntimeError(false, LocalizeMessage(kNoAccessLine), where.path, AppendErrorLocation());
    }
  }
  return record;
}

void MarkWritten(const SavePath& where) {
  SaveCache& cache = gSaveCache;
  cache.pending[where.path] = 1;
  cache.missing[where.key] = false;
  cache.loaded[where.key] = true;
}

}  // namespace

int32_t ReadSaveVariable(int32_t slot, int32_t id, const std::string& name) {
  if (slot < 0 || IsOwnSelfId(id)) return 0;
  if (!LoadSaveFile(slot, false, false, name)) return 0;
  SaveRecord& record = gSaveCache.RecordOf(MakeSavePath(slot, name).key);
  record.Link();
  return record.variables.GetVariable(id, &record.variableDb);
}

std::string ReadSaveStringVariable(int32_t slot, int32_t id, const std::string& name) {
  if (slot < 0) return LocalizeMessage(kBelowFirstSlotText);
  if (ThisCommonSelfIds.Contains(id)) return {};
  if (!LoadSaveFile(slot, false, false, name)) return {};
  SaveRecord& record = gSaveCache.RecordOf(MakeSavePath(slot, name).key);
  record.Link();
  return record.variables.GetStringVariable(id, &record.variableDb);
}

void WriteSaveVariable(int32_t slot, int32_t id, int32_t value, const std::string& name) {
  if (IsOwnSelfId(id)) return;
  const SavePath where = MakeSavePath(slot, name);
  SaveRecord& record = RecordForWrite(slot, name, where);
  record.variables.SetVariable(id, value, &record.variableDb);
  MarkWritten(where);
}

void WriteSaveStringVariable(int32_t slot, int32_t id, const std::string& text, const std::string& name) {
  if (ThisCommonSelfIds.Contains(id)) return;
  const SavePath where = MakeSavePath(slot, name);
  SaveRecord& record = RecordForWrite(slot, name, where);
  record.variables.SetStringVariable(id, &record.variableDb, text);
  MarkWritten(where);
}

bool FlushPendingSaves() {
  // Named in the step log, so the shell's tests read where the flush runs.
  RecordStep("FlushPendingSaves");
  // Failures of the files handed to the writer before are reported now.
  ReportFinishedSaveWrites();
  SaveCache& cache = gSaveCache;
  if (cache.pending.empty()) return true;
  std::vector<std::string> marked;
  for (const auto& [path, mark] : cache.pending) {
    if (mark == 1) marked.push_back(path);
  }
  for (const std::string& path : marked) QueueSaveFlush(path);
  cache.pending.clear();
  return true;
}
