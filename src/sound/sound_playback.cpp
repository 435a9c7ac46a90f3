#include "sound/sound_playback.h"

#include <string>
#include <utility>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "interpreter/stand_in_call_log.h"
#include "shell/runtime_state.h"

void PlaySoundEntry(SoundManager& manager, SoundKind kind, int row, int, int, int) {
  RecordStandInCall("PlaySoundEntry(" + std::to_string(kind) + "," + std::to_string(row) + ")");
  // The first request the sound settings let through lists the MIDI rows.
  if (IsSoundKind(kind) && SoundChannelIsOn(kind) && !manager.midiPreloaded) manager.PreloadMidi();
}

int PlaySoundByName(SoundManager& manager, SoundKind kind, int, int, int, int, int, std::string name) {
  RecordStandInCall("PlaySoundByName");
  if (!IsSoundKind(kind)) return -1;
  const int type = SoundTypeOfKind(kind);
  int32_t* spareRows = gRuntimeState.SoundSpareRows;
  const int row = spareRows[kFirstSpareRowSlot + kind] + spareRows[kNextSpareRowSlot + kind];
  if (row < 0) return -1;
  if (gSystemDb.CountData(type) <= row) gSystemDb.GrowType(type, row + 1);
  gSystemDb.WriteString(type, row, kSoundFileField, name);
  ++spareRows[kNextSpareRowSlot + kind];
  manager.LoadSoundFile(kind, row, std::move(name));
  return row;
}

void PlaySystemSe(int row) { RecordStandInCall("PlaySystemSe(" + std::to_string(row) + ")"); }

void SoundManager::UpdateFades() { RecordStandInCall("SoundManager::UpdateFades"); }

void SoundManager::StopSe(int) { RecordStandInCall("SoundManager::StopSe"); }
