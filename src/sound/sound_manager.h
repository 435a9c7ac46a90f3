// The sound manager as far as the shell drives it. A stand-in: it plays
// nothing and records its calls (interpreter/stand_in_call_log.h).
#pragma once

inline constexpr int kSoundBgm = 0;
inline constexpr int kSoundBgs = 1;
inline constexpr int kSoundSe = 2;

class SoundManager {
 public:
  static void UpdateFades(SoundManager& manager);
  static void StopSe(SoundManager& manager, int tag);
  // all false: only the sounds that are not playing.
  static void ReleaseSounds(SoundManager& manager, bool all);
  static void ResizeHandleTables(SoundManager& manager);
};

extern SoundManager gSoundManager;

// Plays System DB sound entry index of the kind; -1 stops that channel.
void PlaySoundEntry(SoundManager& manager, int kind, int index, int fadeFrames = 0, int flag = 0, int tag = -1);
// 0 when the MIDI player library is loaded (the stand-in always is).
int LoadMidiPlayerLibrary();
void OpenMidiDevice(int device);
void ClearMidiList();
void GGS4Stop(int fade);
