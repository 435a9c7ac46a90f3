#include "sound/sound_manager.h"

#include <string>

#include "interpreter/stand_in_call_log.h"

SoundManager gSoundManager;
std::map<std::string, int, std::less<>> gSoundNameCache;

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

void KitDeleteAllSounds() {
  gSoundNameCache.clear();
  RecordStandInCall("KitDeleteAllSounds");
}

void PlaySoundEntry(SoundManager&, int kind, int index, int, int, int) {
  RecordStandInCall("PlaySoundEntry(" + std::to_string(kind) + "," + std::to_string(index) + ")");
}

int LoadMidiPlayerLibrary() {
  RecordStandInCall("LoadMidiPlayerLibrary");
  return 0;
}
void OpenMidiDevice(int) { RecordStandInCall("OpenMidiDevice"); }
void ClearMidiList() { RecordStandInCall("ClearMidiList"); }
void GGS4Stop(int) { RecordStandInCall("GGS4Stop"); }
