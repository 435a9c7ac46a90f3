#include "sound/sound_manager.h"

#include <string>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/database/database_services.h"
#include "interpreter/stand_in_call_log.h"
#include "shell/runtime_state.h"

// The cache is constructed first: the manager's constructor empties it.
std::map<std::string, int, std::less<>> gSoundNameCache;
SoundManager gSoundManager;

SoundManager::SoundManager() { gSoundNameCache.clear(); }

void SoundManager::UpdateFades(SoundManager&) { RecordStandInCall("SoundManager::UpdateFades"); }
void SoundManager::StopSe(SoundManager&, int) { RecordStandInCall("SoundManager::StopSe"); }
void SoundManager::ReleaseSounds(SoundManager&, bool all) {
  RecordStandInCall(all ? "SoundManager::ReleaseSounds(all)" : "SoundManager::ReleaseSounds");
}
void SoundManager::ResizeHandleTables(SoundManager&) { RecordStandInCall("SoundManager::ResizeHandleTables"); }

int SoundManager::LoadSoundFile(SoundManager& manager, std::string_view, int kind) {
  RecordStandInCall("SoundManager::LoadSoundFile(" + std::to_string(kind) + ")");
  return manager.nextHandle++;
}

void PlaySoundEntry(SoundManager&, int kind, int index, int, int, int) {
  RecordStandInCall("PlaySoundEntry(" + std::to_string(kind) + "," + std::to_string(index) + ")");
}

int PlaySoundByName(SoundManager& manager, int kind, std::string_view name, int fadeFrames) {
  RecordStandInCall("PlaySoundByName");
  if (kind < kSoundBgm || kind > kSoundSe) return -1;
  // System DB types 1-3 hold the BGM, BGS and SE rows; the file name is
  // the row's first field.
  const int type = kind + 1;
  int32_t* spareRows = gRuntimeState.SoundSpareRows;
  const int first = spareRows[kFirstSpareRowSlot + kind];
  const int row = first + spareRows[kNextSpareRowSlot + kind];
  if (first < 0 || row < 0) return -1;
  if (row >= gSystemDb.CountData(type)) gSystemDb.GrowType(type, row + 1);
  gSystemDb.WriteString(type, row, 0, name);
  ++spareRows[kNextSpareRowSlot + kind];
  PlaySoundEntry(manager, kind, row, fadeFrames);
  return row;
}

int LoadMidiPlayerLibrary() {
  RecordStandInCall("LoadMidiPlayerLibrary");
  return 0;
}
void OpenMidiDevice(int) { RecordStandInCall("OpenMidiDevice"); }
void ClearMidiList() { RecordStandInCall("ClearMidiList"); }
void GGS4Stop(int) { RecordStandInCall("GGS4Stop"); }
