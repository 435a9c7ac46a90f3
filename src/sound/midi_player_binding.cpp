/*
 * Binds the twelve player entry points to the kit's MIDI functions. LoadMidiPlayerLibrary starts
 * the kit player once, marks gMidiLibraryModule and fills every pointer. Later calls return 0
 * without starting it again, and ForgetMidiPlayerLibrary clears all of it so the next load starts
 * over. The wrappers call GetMidiPlayer and go through a pointer only when it is set.
 */
#include "sound/midi_player_binding.h"

#include "catalogue/message_catalogue.h"
#include "kit/audio/kit_midi.h"

MidiOpenDeviceEntry GGS4OpenDevice = nullptr;
MidiPlayEntry GGS4Play = nullptr;
MidiStopEntry GGS4Stop = nullptr;
MidiPauseEntry GGS4Pause = nullptr;
MidiRestartEntry GGS4Restart = nullptr;
MidiSetMasterTempoEntry GGS4SetMasterTempo = nullptr;
MidiSetMasterVolumeEntry GGS4SetMasterVolume = nullptr;
MidiGetPlayerStatusEntry GGS4GetPlayerStatus = nullptr;
MidiAddListFromMemoryEntry GGS4AddListFromMemory = nullptr;
MidiDeleteListItemEntry GGS4DeleteListItem = nullptr;
MidiClearListEntry GGS4ClearList = nullptr;
MidiGetSmfInformationEntry GGS4GetSmfInformation = nullptr;

// Non-null marks a started player; it points at a fixed text, not at a loaded module.
const void* gMidiLibraryModule = nullptr;

namespace {

// OpenMidiDevice's answer when the player has no device entry point.
constexpr int kNoOpenDeviceEntry = 15;

// The player's two records and the fields the system reads of them.
constexpr int kStatusRecordBytes = 20;
// The status record is five 32-bit fields with the position third; the information record is nine
// fields with the length second.
constexpr int kStatusPositionField = 2;
constexpr int kInformationRecordBytes = 36;
constexpr int kInformationLengthField = 1;

// What gMidiLibraryModule points at once the kit's player runs.
constexpr char kKitMidiPlayerModule[] = "kit MIDI player";

}  // namespace

MidiPlayer& GetMidiPlayer() {
  static MidiPlayer player;
  return player;
}

void PrepareMidiPlayerLibrary() {
  if (gMidiLibraryModule == nullptr) KitMidiPrepare();
}

int LoadMidiPlayerLibrary(std::string* reason) {
  if (gMidiLibraryModule != nullptr) return 0;
  // On failure nothing is assigned, so the module and pointers keep their null state.
  if (KitMidiStart(reason) != 0) return 1;
  gMidiLibraryModule = kKitMidiPlayerModule;
  // Taken in the order the library's entry points are looked up.
  GGS4OpenDevice = KitMidiOpenDevice;
  GGS4Play = KitMidiPlay;
  GGS4Stop = KitMidiStop;
  GGS4Pause = KitMidiPause;
  GGS4Restart = KitMidiRestart;
  GGS4SetMasterTempo = KitMidiSetMasterTempo;
  GGS4SetMasterVolume = KitMidiSetMasterVolume;
  GGS4GetPlayerStatus = KitMidiGetPlayerStatus;
  GGS4AddListFromMemory = KitMidiAddListFromMemory;
  GGS4DeleteListItem = KitMidiDeleteListItem;
  GGS4ClearList = KitMidiClearList;
  GGS4GetSmfInformation = KitMidiGetSmfInformation;
  return 0;
}

std::string MidiOffMessage(const std::string& reason) {
  // The runtime's own words: the player is our synthesizer, not a library
  // the player would put next to the game.
  if (gMessageLanguage == 0) {
    // Language 0 takes the Japanese text, any other value the English one.
    return "MIDIシンセサイザーを開始できませんでした。\r\n理由: " + reason + "\r\nMIDI再生なしで起動します。";
  }
  return "The MIDI synthesizer could not be started.\r\nReason: " + reason + "\r\nStarting without MIDI playback.";
}

int OpenMidiDevice(int device) {
  GetMidiPlayer();
  if (GGS4OpenDevice == nullptr) return kNoOpenDeviceEntry;
  return GGS4OpenDevice(device, 0);
}

void ClearMidiList() {
  GetMidiPlayer();
  if (GGS4ClearList != nullptr) GGS4ClearList();
}

int ReadMidiPlayPositionMs() {
  GetMidiPlayer();
  // The record is zeroed and sized in 32-bit fields from its byte count.
  int32_t status[kStatusRecordBytes / sizeof(int32_t)] = {};
  if (GGS4GetPlayerStatus == nullptr) return 0;
  GGS4GetPlayerStatus(status, kStatusRecordBytes);
  return status[kStatusPositionField];
}

int ReadMidiSongLengthMs(int key) {
  GetMidiPlayer();
  int32_t information[kInformationRecordBytes / sizeof(int32_t)] = {};
  if (GGS4GetSmfInformation == nullptr) return 0;
  GGS4GetSmfInformation(information, kInformationRecordBytes, key);
  return information[kInformationLengthField];
}

void ForgetMidiPlayerLibrary() {
  // Clearing the module lets the next LoadMidiPlayerLibrary start the player again.
  gMidiLibraryModule = nullptr;
  GGS4OpenDevice = nullptr;
  GGS4Play = nullptr;
  GGS4Stop = nullptr;
  GGS4Pause = nullptr;
  GGS4Restart = nullptr;
  GGS4SetMasterTempo = nullptr;
  GGS4SetMasterVolume = nullptr;
  GGS4GetPlayerStatus = nullptr;
  GGS4AddListFromMemory = nullptr;
  GGS4DeleteListItem = nullptr;
  GGS4ClearList = nullptr;
  GGS4GetSmfInformation = nullptr;
}
