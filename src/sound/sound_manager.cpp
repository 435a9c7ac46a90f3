#include "sound/sound_manager.h"

#include <algorithm>
#include <string>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/database/database_records.h"
#include "data/files/start_paths.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_handles.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"

// Both live here, the cache first: C++ builds the globals of one file in
// order, and the manager's constructor empties the cache. Across files the
// order would be left open.
SoundNameCache gSoundNameCache;
SoundManager gSoundManager;

namespace {

// The table grows only this far: a row number the databases can never hold
// is not a row.
constexpr int kMidiRowLimit = kMaxDatabaseData + kSoundSpareRowsPerType + kMidiRowsBeyondData;

constexpr int kSoundModeSeOnly = 1;
constexpr int kSoundModeMusicOnly = 2;
constexpr int kSoundModeAll = 3;

void ClearNameCache() {
  for (auto& element : gSoundNameCache) element.clear();
}

void StopAndDelete(int handle) {
  KitStopSoundHandle(handle, 0);
  KitDeleteHandle(handle);
}

}  // namespace

bool SoundChannelIsOn(SoundKind kind) {
  if (kind == kSoundSe) return gSoundMode == kSoundModeSeOnly || gSoundMode == kSoundModeAll;
  return gSoundMode == kSoundModeMusicOnly || gSoundMode == kSoundModeAll;
}

SoundManager::SoundManager() { ClearNameCache(); }

SoundManager::~SoundManager() {
  // At exit the kit may have ended already; it makes this harmless.
  KitDeleteAllSounds();
  seHandles.clear();
  seDelays.clear();
  seTags.clear();
  ClearNameCache();
}

void SoundManager::SizeMidiRows() {
  midiRows.assign(static_cast<size_t>(std::max(0, gSystemDb.CountData(SoundTypeOfKind(kSoundBgm)) + kMidiRowsBeyondData)),
                  kMidiRowNone);
}

bool SoundManager::ResetMidiRows() {
  SizeMidiRows();
  volumeScale = kDefaultVolumeScale;
  return true;
}

bool SoundManager::Reinitialize() {
  SizeMidiRows();
  ReleaseSounds(true);
  outgoingBgmHandle = 0;
  bgmHandle = 0;
  outgoingBgsHandle = 0;
  bgsHandle = 0;
  bgmFadeCounter = kNoSoundFade;
  bgsFadeCounter = kNoSoundFade;
  bgmFadeLength = kNoSoundFade;
  bgsFadeLength = kNoSoundFade;
  bgmVolume = kFullSoundVolume;
  bgsVolume = kFullSoundVolume;
  bgmTempo = kNormalSoundTempo;
  bgsTempo = kNormalSoundTempo;
  bgmIsMidi = false;
  // The next playback request lists the MIDI files again.
  midiPreloaded = false;
  // Their handles went with the release above.
  ClearNameCache();
  seHandles.clear();
  seDelays.clear();
  seTags.clear();
  orphanSeHandles.clear();
  return true;
}

int SoundManager::EntryHandle(SoundKind kind, int row) const {
  if (!IsSoundKind(kind)) return 0;
  const auto& rows = entryHandles[static_cast<size_t>(kind)];
  const auto it = rows.find(row);
  return it == rows.end() ? 0 : it->second;
}

int SoundManager::BaseFrequencyOf(int handle) const {
  const auto it = baseFrequency.find(handle);
  return it == baseFrequency.end() ? 0 : it->second;
}

int SoundManager::MidiRowMark(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= midiRows.size()) return kMidiRowNone;
  return midiRows[static_cast<size_t>(row)];
}

void SoundManager::SetMidiRowMark(int row, int mark) {
  if (row < 0 || row >= kMidiRowLimit) return;
  if (static_cast<size_t>(row) >= midiRows.size()) midiRows.resize(static_cast<size_t>(row) + 1, kMidiRowNone);
  midiRows[static_cast<size_t>(row)] = mark;
}

std::pair<SoundManager::RowMap::iterator, SoundManager::RowMap::iterator> SoundManager::SearchedRows(SoundKind kind) {
  RowMap& rows = entryHandles[static_cast<size_t>(kind)];
  const int count = gSystemDb.CountData(SoundTypeOfKind(kind));
  if (count <= 0) return {rows.end(), rows.end()};
  return {rows.lower_bound(0), rows.lower_bound(count)};
}

bool SoundManager::IsQueuedSe(int handle) const {
  return std::find(seHandles.begin(), seHandles.end(), handle) != seHandles.end();
}

void SoundManager::ReleaseHandle(SoundKind kind, int handle) {
  if (handle == 0 || !IsSoundKind(kind)) return;
  // The playing sound of the kind is never released.
  if (kind == kSoundBgm && bgmHandle != 0 && bgmHandle == handle) return;
  if (kind == kSoundBgs && bgsHandle != 0 && bgsHandle == handle) return;
  if (kind == kSoundSe && IsQueuedSe(handle)) return;
  auto [row, end] = SearchedRows(kind);
  for (; row != end; ++row) {
    if (row->second != handle) continue;
    // Only the first row: another row naming the same handle keeps it.
    baseFrequency[handle] = 0;
    row->second = 0;
    StopAndDelete(handle);
    break;
  }
  auto& cache = gSoundNameCache[static_cast<size_t>(SoundCacheElement(kind))];
  const auto named = std::find_if(cache.begin(), cache.end(), [handle](const auto& entry) { return entry.second == handle; });
  if (named != cache.end()) cache.erase(named);
}

bool SoundManager::UnloadEntry(SoundKind kind, int row) {
  if (row < 0 || !IsSoundKind(kind)) return false;
  const int handle = EntryHandle(kind, row);
  // The current BGM and BGS stay, whatever the kind asked for.
  if (handle == 0 || handle == bgmHandle || handle == bgsHandle) return false;
  StopAndDelete(handle);
  baseFrequency[handle] = 0;
  entryHandles[static_cast<size_t>(kind)][row] = 0;
  if (row >= gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kind]) {
    // A spare row's file was loaded by name: its cached handle goes too, even
    // when another spare row names it, so the next request by name loads the
    // file anew.
    const std::string name = gSystemDb.ReadString(SoundTypeOfKind(kind), row, kSoundFileField);
    auto& cache = gSoundNameCache[static_cast<size_t>(SoundCacheElement(kind))];
    const auto cached = cache.find(gDataFolder + name);
    if (cached != cache.end()) {
      StopAndDelete(cached->second);
      cache.erase(cached);
    }
  }
  return true;
}

bool SoundManager::ReleaseSounds(bool all) {
  for (SoundKind kind = kSoundBgm; kind <= kSoundSe; ++kind) {
    auto& cache = gSoundNameCache[static_cast<size_t>(SoundCacheElement(kind))];
    auto [row, end] = SearchedRows(kind);
    for (; row != end; ++row) {
      const int handle = row->second;
      if (handle == 0) continue;
      // A handle the kit does not know answers -1 and stays too.
      if (!all && (KitIsSoundPlaying(handle) != 0 || (kind == kSoundSe && IsQueuedSe(handle)))) continue;
      KitDeleteHandle(handle);
      baseFrequency[handle] = 0;
      row->second = 0;
      std::erase_if(cache, [handle](const auto& entry) { return entry.second == handle; });
    }
  }
  if (all) {
    // Duplicates of the SE queue and orphaned SEs go too.
    KitDeleteAllSounds();
    ClearNameCache();
  }
  return true;
}
