// Sound handles: loading, playing, volumes, frequencies, positions and loop
// points. Every call takes the mixer's lock; the mixer renders in blocks of
// at most 256 frames and takes the lock per block, so no call here waits
// longer than one block.
//
// Volumes are the game's 0-255 scale; frequencies are in Hz; positions and
// loop points are 64-bit. 0 is never a handle and -1 is the failure value;
// every call with 0, -1, an unknown or a deleted handle does nothing
// (queries answer as noted). Calls after KitTerminate do nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Load settings, kept until set again. Flag 0: the next load takes the loop
// points stored in the file; 1 ignores them. Type 0: the next load decodes
// the whole sound at once; any other value keeps the file image compressed
// and decodes while playing.
void KitSetSoundLoadFlag(int flag);
void KitSetSoundLoadType(int type);
// The file the next load's image came from: named in the kit log line of a
// sound that cannot be decoded. Used by the next load only.
void KitSetSoundLoadName(std::string_view name);

// A sound from a whole file image, copied: the caller may free its buffer at
// once. WAV PCM, Ogg Vorbis and Ogg Opus by our own readers; every other
// format FFmpeg decodes (MP3, ADPCM and the other WAV forms, FLAC, ...).
// A sound that cannot be decoded writes one line to the kit log naming the
// file and the decoder's reason. `voices` voices (1 to 16) per handle;
// the last argument is ignored. -1 when the bytes are no sound we decode.
int KitLoadSoundFromMemory(const void* image, size_t bytes, int voices, int unused);
// A sound read through the kit's file source, kept compressed; -1 when the
// file is missing or undecodable.
int KitLoadStreamSound(const char* path);
// A new handle sharing h's data, with `voices` voices of its own and h's
// settings; -1 for 0 or an unknown handle.
int KitDuplicateSound(int h, int voices);

// type 1 plays once, 3 loops (any other type plays once); restart 1 starts
// from sample 0, 0 from the handle's start position. 0, or -1 for no sound.
int KitPlaySoundHandle(int h, int type, int restart);
// Stops every voice; the start position becomes where the newest voice stood.
int KitStopSoundHandle(int h, int unused);
// 1 while a voice sounds, 0 when none, -1 for 0 and unknown handles.
int KitIsSoundPlaying(int h);

// v clamped to 0..255 and turned into gain by the curve in force.
void KitSetSoundVolume(int v, int h);
// Playback rate in Hz (pitch and speed together); -1 returns to the sound's
// own rate; 0 and other negative values are ignored; clamped to
// 100 .. 768,000 Hz.
void KitSetSoundFrequency(int hz, int h);
// The sound's own rate in Hz; 0 for unknown handles.
int KitGetSoundFrequency(int h);

// The start position of the next play with restart 0 (negative counts as 0).
void KitSetSoundPositionMs(int64_t ms, int h);
// The newest voice's position (the start position when nothing plays); -1
// for unknown handles.
int64_t KitGetSoundPositionMs(int h);
// The sound's length; -1 for unknown handles.
int64_t KitGetSoundLengthMs(int h);

// Loop points in source frames, kept until set again. A loop start of 0 ms
// keeps a start that the file gave.
void KitSetLoopStartMs(int64_t ms, int h);
void KitSetLoopStartSamples(int64_t frames, int h);
void KitSetLoopEndSamples(int64_t frames, int h);

// Deletes every sound handle (duplicates and streamed sounds included; not
// movies and not the MIDI list). Harmless after KitTerminate and during the
// process's static destruction.
int KitDeleteAllSounds();
