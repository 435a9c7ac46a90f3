// The kit's MIDI player: a General MIDI synthesizer (FluidSynth, loaded at
// run time, with a SoundFont found on the system) rendered into the mixer as
// one stereo source, behind the operations the sound subsystem binds as its
// MIDI player library. Songs are listed by an int key; one song plays at a
// time. Positions and lengths are file time: the master tempo does not
// scale them. Every call takes the mixer's lock.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Starts the synthesizer: 0 on success (and at once when it is started), 1
// with the reason when the library (FluidSynth 2.0 or later:
// libfluidsynth.so.3 or .so.2) or a SoundFont is missing. Before FluidSynth
// 2.2 songs play at their own tempo, and before 2.1.3 a song started at a
// position may miss a note that begins exactly there: the kit log says each
// once. The SoundFont loads on a worker thread, off the start-up path; the
// first play waits for it. VESK_SOUNDFONT names the SoundFont; set but
// empty, MIDI stays off. Otherwise the first of KitFindSoundFont in
// KitSoundFontFolders().
int KitMidiStart(std::string* reason = nullptr);
// Begins loading the synthesizer library on a worker thread and returns at
// once; KitMidiStart waits for it and answers as it would have without.
void KitMidiPrepare();
// The General MIDI SoundFont to use from these folders: the known names in
// order (the system's chosen font, the larger fonts, the small one), each
// looked for in every folder; "" when there is none.
std::string KitFindSoundFont(const std::vector<std::string>& folders);
// The folders searched, in order: /usr/share/sounds/sf2,
// /usr/share/sounds/sf3, /usr/share/soundfonts, /usr/local/share/soundfonts,
// each below root ("" the system's own), then ~/.local/share/soundfonts
// ("" without HOME).
std::vector<std::string> KitSoundFontFolders(const std::string& root = "");
// -1 and -1100 both mean the synthesizer; 0.
int KitMidiOpenDevice(int device, int unused);
// Stops what plays and plays the song listed under key from startMs (file
// time; negative counts as 0; past the end: from the loop point). loop 1
// goes on at the end from the first control change 111 (else the start)
// with the controllers, programs and tempo of that point; pitch shifts every
// note by semitones except on MIDI channel 10. An unlisted key stops and
// plays nothing.
int KitMidiPlay(int loop, int key, int startMs, int unused, int pitch);
// Stops at once: all notes off, position 0.
int KitMidiStop(int unused);
// Pause keeps the position and releases the sounding notes; restart goes on.
int KitMidiPause();
int KitMidiRestart();
// A tempo multiplier: 1.0 is the file's own tempo; 0 and below are ignored;
// clamped to 0.01..100. Kept but not heard before FluidSynth 2.2.
int KitMidiSetMasterTempo(float factor);
// -127 (silent) .. 0 (full): gain ((127 + v) / 127)^2; the player keeps
// running while silent.
int KitMidiSetMasterVolume(int volume);
// Five int32: state (0 stopped, 1 playing, 2 paused), current tick,
// position in ms, key, loop count. A size below 20 writes nothing.
int KitMidiGetPlayerStatus(void* record, int size);
// Validates the file with our reader and copies it under key (a key listed
// again is replaced; a song that plays goes on until stopped). -1 when the
// bytes are no playable SMF.
int KitMidiAddListFromMemory(const void* image, size_t bytes, int unused, int key);
int KitMidiDeleteListItem(int key);
int KitMidiClearList();
// Nine int32: format, length in ms, track count, division, total ticks, the
// rest 0. A size below 36 or an unlisted key writes nothing (-1).
int KitMidiGetSmfInformation(void* record, int size, int key);
