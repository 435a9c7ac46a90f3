// Playing sounds: System DB rows, sounds by file name and the system's own
// SEs. Every sound request of the system ends in PlaySoundEntry.
//
// For now these are stand-ins that record their calls (interpreter/
// stand_in_call_log.h) and play nothing; the playback, by-name and fade
// steps replace them here, on these signatures. PlaySoundEntry already
// lists the MIDI rows on the first request the sound settings let through.
#pragma once

#include <string>

#include "sound/sound_manager.h"

// Plays row `row` of a kind; -1 stops the channel (for SE: every SE). fade:
// BGM and BGS fade length in ticks, SE start delay; startPosition in ms (BGM
// and BGS); tag: SE only, non-zero plays a duplicate that StopSe matches.
void PlaySoundEntry(SoundManager& manager, SoundKind kind, int row, int fade, int startPosition, int tag);
// Puts a file name and its settings into the next spare row of the kind's
// type and loads it: the row to play, -10 when the request was handled
// completely, -1 for an empty or malformed name.
int PlaySoundByName(SoundManager& manager, SoundKind kind, int fade, int loopStart, int volume, int frequency,
                    int startPosition, std::string name);
// Plays an SE row that a system setting names, when the row names a file.
void PlaySystemSe(int row);
