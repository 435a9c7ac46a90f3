// Playing sounds: System DB rows, sounds by file name and the system's own
// SEs. Every sound request of the system ends in PlaySoundEntry: the sound
// command, map entry, move routes, the choice window, start-up and every
// reset, the save loader and the frame's restore after a load. A request by
// file name goes through PlaySoundByName first.
//
// PlaySoundEntry starts sounds and sets the targets of fades; the per-frame
// work (volume ramps, releasing faded-out sounds, starting queued SEs) is
// SoundManager::UpdateFades. Both are always called on gSoundManager.
#pragma once

#include <string>

#include "sound/sound_manager.h"

// Indexes of SystemState::bgmState and bgsState: the row values of the
// current BGM and BGS.
inline constexpr int kSoundStateVolume = 0;
inline constexpr int kSoundStateTempo = 1;
inline constexpr int kSoundStateLoopStart = 2;

// KitPlaySoundHandle's play types and restarts: an SE plays once from its
// start; BGM and BGS loop, from the start or from the position set before.
inline constexpr int kSoundPlayOnce = 1;
inline constexpr int kSoundPlayLooped = 3;
inline constexpr int kSoundRestartFromStart = 1;
inline constexpr int kSoundRestartAtPosition = 0;

// Plays row `row` of a kind (65535 reads as -1); -1 stops the channel, for
// SE every SE of the tag. fade: the fade of BGM and BGS in ticks, the start
// delay of an SE; startPosition in ms (BGM and BGS; 0 from the start); tag:
// SE only, non-zero plays a duplicate handle that StopSe matches.
void PlaySoundEntry(SoundManager& manager, SoundKind kind, int row, int fade, int startPosition, int tag);

// A result of PlaySoundByName: the request is done, nothing is left for
// PlaySoundEntry ("INITIALIZE", or the named sound was the one playing and
// changed in place).
inline constexpr int kSoundHandledByName = -10;
// Puts a file name and its settings into the next spare row of the kind's
// type and loads the file: the row to play, kSoundHandledByName, or -1 for
// an empty or malformed name (which the caller's PlaySoundEntry takes as a
// stop). Further lines of the name give the volume, the frequency and the
// loop start; "INITIALIZE" stops BGM and BGS and resets the manager.
int PlaySoundByName(SoundManager& manager, SoundKind kind, int fade, int loopStart, int volume, int frequency,
                    int startPosition, std::string name);

// Plays an SE row that a system setting names, when the row names a file:
// always on a duplicate handle with tag -1.
void PlaySystemSe(int row);
