// The sound manager as far as the shell drives it. A stand-in: it plays
// nothing and records its calls (interpreter/stand_in_call_log.h).
#pragma once
#include <map>
#include <string>
#include <string_view>

inline constexpr int kSoundBgm = 0;
inline constexpr int kSoundBgs = 1;
inline constexpr int kSoundSe = 2;

class SoundManager {
 public:
  // Empties gSoundNameCache, as every new sound manager does.
  SoundManager();

  static void UpdateFades(SoundManager& manager);
  static void StopSe(SoundManager& manager, int tag);
  // all false: only the sounds that are not playing.
  static void ReleaseSounds(SoundManager& manager, bool all);
  static void ResizeHandleTables(SoundManager& manager);
  // Loads a sound file of the data folder for a kind; its handle (the
  // stand-in hands out numbers from 1 and plays nothing).
  static int LoadSoundFile(SoundManager& manager, std::string_view name, int kind);

  // The loaded sound of each System DB row, by kind (BGM and BGS).
  std::map<int, int> bgmHandles;
  std::map<int, int> bgsHandles;
  int nextHandle = 1;
};

extern SoundManager gSoundManager;
// The loaded sounds by data-folder path, shared by every sound manager.
extern std::map<std::string, int, std::less<>> gSoundNameCache;

// Plays System DB sound entry index of the kind; -1 stops that channel.
void PlaySoundEntry(SoundManager& manager, int kind, int index, int fadeFrames = 0, int flag = 0, int tag = -1);
// Plays a sound file by name: the name goes into the next spare row of
// System DB type kind + 1 (grown when the row does not exist yet), which
// is then played. The row played, -1 when the type has no spare rows.
int PlaySoundByName(SoundManager& manager, int kind, std::string_view name, int fadeFrames = 0);
// 0 when the MIDI player library is loaded (the stand-in always is).
int LoadMidiPlayerLibrary();
void OpenMidiDevice(int device);
void ClearMidiList();
void GGS4Stop(int fade);
