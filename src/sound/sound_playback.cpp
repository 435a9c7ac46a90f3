// PlaySoundEntry: starting, replacing, restarting and stopping BGM, BGS and
// SE rows; the SE stop by tag; the system's own SEs.
//
// A new BGM or BGS becomes current at once and the one it replaces moves to
// the outgoing slot; UpdateFades then ramps both over the fade and releases
// the outgoing one. An SE only joins the queue here; UpdateFades starts it
// when its delay has run out.
#include "sound/sound_playback.h"

#include <algorithm>
#include <limits>
#include <string>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_handles.h"
#include "kit/kit_time.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_up_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_arithmetic.h"

namespace {

// Row 65535 (a row word's -1) stops like -1.
constexpr int kRowWordNone = 65535;
// The MIDI player starts silent and is faded in; its pitch argument runs
// over two octaves each way.
constexpr int kMidiSilentVolume = -127;
constexpr int kMidiPitchLimit = 24;
// Duplicates made for tagged SEs have a voice of their own.
constexpr int kDuplicateVoices = 1;
// The wait after stopping a MIDI BGM that fades out behind a new one.
constexpr int kMidiStopWaitMs = 1;

// SystemState::soundVolumes: the master volume of each kind.
int MasterVolume(SoundKind kind) { return gSystemState.soundVolumes[kind]; }

int FirstSpareRow(SoundKind kind) { return gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kind]; }

int ReadField(SoundKind kind, int row, int field) { return gSystemDb.ReadInt(SoundTypeOfKind(kind), row, field); }
std::string ReadFileName(SoundKind kind, int row) {
  return gSystemDb.ReadString(SoundTypeOfKind(kind), row, kSoundFileField);
}

// Forgets a row's handle (a row without an entry already reads 0).
void ClearEntry(SoundManager& m, SoundKind kind, int row) {
  auto& rows = m.entryHandles[static_cast<size_t>(kind)];
  const auto it = rows.find(row);
  if (it != rows.end()) it->second = 0;
}

void ClearBaseFrequency(SoundManager& m, int handle) {
  const auto it = m.baseFrequency.find(handle);
  if (it != m.baseFrequency.end()) it->second = 0;
}

int LoopSamples(const std::map<int, int>& loop, int handle) {
  const auto it = loop.find(handle);
  return it == loop.end() ? 0 : it->second;
}

// The loop start of a row field in ms, else the file's loop tags (a loop
// end only for the BGM), else the loop points the file itself gave.
void SetLoopPoints(const SoundManager& m, int handle, int loopStartMs, bool withLoopEnd) {
  if (loopStartMs != 0) {
    KitSetLoopStartMs(loopStartMs, handle);
    return;
  }
  const int start = LoopSamples(m.loopStartSamples, handle);
  if (start != 0) {
    KitSetLoopStartSamples(start, handle);
  } else {
    KitSetLoopStartMs(0, handle);
  }
  const int end = LoopSamples(m.loopEndSamples, handle);
  if (withLoopEnd && end != 0) KitSetLoopEndSamples(end, handle);
}

// What one music channel, BGM or BGS, keeps in the manager, the system
// state and the runtime state: the steps both channels share are written
// once over it.
struct MusicChannel {
  SoundKind kind;
  int& handle;
  int& outgoingHandle;
  int& volume;
  int& outgoingVolume;
  int& fadeFromVolume;
  int& fadeCounter;
  int& fadeLength;
  int& tempo;
  int32_t& row;
  std::string& fileName;
  int32_t* rowValues;
  int32_t& entryVolume;

  void StartFade(int fade) { fadeCounter = fadeLength = FadeCounterOf(fade); }
  // The row's values, which a restore after a load plays a sound by file
  // name again with.
  void RecordRow(int volumePercent, int loopStart) {
    rowValues[kSoundStateVolume] = volumePercent;
    rowValues[kSoundStateTempo] = tempo;
    rowValues[kSoundStateLoopStart] = loopStart;
  }
};

MusicChannel BgmChannel(SoundManager& m) {
  return {kSoundBgm,          m.bgmHandle,         m.outgoingBgmHandle,      m.bgmVolume,
          m.outgoingBgmVolume, m.bgmFadeFromVolume, m.bgmFadeCounter,         m.bgmFadeLength,
          m.bgmTempo,          gSystemState.bgmEntry, gSystemState.bgmFileName, gSystemState.bgmState,
          gRuntimeState.bgmEntryVolume};
}

MusicChannel BgsChannel(SoundManager& m) {
  return {kSoundBgs,          m.bgsHandle,         m.outgoingBgsHandle,      m.bgsVolume,
          m.outgoingBgsVolume, m.bgsFadeFromVolume, m.bgsFadeCounter,         m.bgsFadeLength,
          m.bgsTempo,          gSystemState.bgsEntry, gSystemState.bgsFileName, gSystemState.bgsState,
          gRuntimeState.bgsEntryVolume};
}

// The stop of a channel (row -1): the current sound moves out and fades.
// Without a fade a normal row's sound is deleted at once; a spare row's
// stays, since the name cache still holds it.
void StopChannel(SoundManager& m, MusicChannel ch, int fade) {
  ch.outgoingVolume = ch.volume;
  ch.volume = 0;
  if (fade == 0) {
    if (ch.row < FirstSpareRow(ch.kind)) KitDeleteHandle(ch.handle);
    if (ch.kind == kSoundBgm) ClearBaseFrequency(m, m.EntryHandle(ch.kind, ch.row));
    ClearEntry(m, ch.kind, ch.row);
  }
  ch.row = -1;
  ch.handle = 0;
  ch.StartFade(fade);
  ch.fadeFromVolume = 0;
  ch.fileName.clear();
}

// A row that failed to load: the row's sound stays current and ramps
// toward the volume stored in the row, as stored (neither 0 read as 100 nor
// the master volume).
void RampToStoredVolume(MusicChannel ch, int row, int fade) {
  ch.StartFade(fade);
  ch.volume = ReadField(ch.kind, row, kSoundVolumeField);
  ch.RecordRow(ch.volume, ReadField(ch.kind, row, kSoundLoopStartField));
}

// The lowest target of a channel's volume: a BGM has none, a BGS that
// plays is never silent.
constexpr int kBgmLowestVolume = std::numeric_limits<int>::min();
constexpr int kBgsLowestVolume = 1;

// A row's sound becomes current; the volume percent of the row (0 read as
// 100), which the master volume scales to the channel's target.
int TakeOver(MusicChannel ch, int row, int handle, int fade, int lowestVolume) {
  ch.handle = handle;
  ch.outgoingVolume = ch.volume;
  const int volume = RowPercent(ReadField(ch.kind, row, kSoundVolumeField));
  ch.volume = std::max(lowestVolume, PercentOf(volume, MasterVolume(ch.kind)));
  ch.entryVolume = volume;
  ch.fadeFromVolume = 0;
  ch.StartFade(fade);
  return volume;
}

void PlayFrom(int handle, int startPosition) {
  if (startPosition >= 1) {
    KitSetSoundPositionMs(startPosition, handle);
    KitPlaySoundHandle(handle, kSoundPlayLooped, kSoundRestartAtPosition);
  } else {
    KitPlaySoundHandle(handle, kSoundPlayLooped, kSoundRestartFromStart);
  }
}

// Drops the BGM still fading out when the new row does not play the same
// sound, and stops a MIDI BGM fading out behind a sound BGM.
void DropOutgoingBgm(SoundManager& m, int row) {
  if (m.outgoingBgmHandle != 0 && m.outgoingBgmHandle != m.EntryHandle(kSoundBgm, row)) {
    KitSetSoundVolume(0, m.outgoingBgmHandle);
    m.ReleaseHandle(kSoundBgm, m.outgoingBgmHandle);
  }
  if (m.outgoingBgmIsMidi && !m.bgmIsMidi) {
    MidiStop();
    KitWaitMs(kMidiStopWaitMs);
  }
}

void StartMidiBgm(SoundManager& m, int row, int fade, int startPosition) {
  // Without the player the row is current all the same, and the BGM before
  // it sounds on.
  if (gMidiEnabled == 0) return;
  MusicChannel ch = BgmChannel(m);
  m.bgmIsMidi = true;
  m.bgmHandle = 0;
  m.outgoingBgmVolume = m.bgmVolume;
  MidiSetMasterVolume(kMidiSilentVolume);
  m.bgmTempo = RowPercent(ReadField(kSoundBgm, row, kSoundFrequencyField));
  MidiSetMasterTempo(m.bgmTempo);
  const int volume = RowPercent(ReadField(kSoundBgm, row, kSoundVolumeField));
  m.bgmVolume = PercentOf(volume, MasterVolume(kSoundBgm));
  gRuntimeState.bgmEntryVolume = volume;
  m.bgmFadeFromVolume = 0;
  ch.StartFade(fade);
  const int pitch = std::clamp(ReadField(kSoundBgm, row, kSoundLoopStartField), -kMidiPitchLimit, kMidiPitchLimit);
  m.midiKey = row + 1;
  MidiPlay(m.midiKey, startPosition, pitch);
  if (m.bgmVolume != 0) {
    gRuntimeState.midiPaused = 0;
  } else {
    MidiPause();
    gRuntimeState.midiPaused = 1;
  }
  ch.fileName = ReadFileName(kSoundBgm, row);
  ch.RecordRow(volume, 0);
}

void StartSoundBgm(SoundManager& m, int row, int fade, int startPosition) {
  MusicChannel ch = BgmChannel(m);
  m.bgmIsMidi = false;
  // Kind 1 with the BGM's handle: unless a BGS plays the same sound, this
  // only drops its entry from the shared BGM and BGS name cache.
  if (m.outgoingBgmHandle != 0) m.ReleaseHandle(kSoundBgs, m.outgoingBgmHandle);
  if (!m.LoadSystemSound(kSoundBgm, row)) {
    // The BGM before it keeps sounding.
    RampToStoredVolume(ch, row, fade);
    return;
  }
  const int handle = m.EntryHandle(kSoundBgm, row);
  if (handle == 0) {
    // The row has no sound: the BGM stops, and the fade keeps its counters.
    gSystemState.bgmEntry = -1;
    m.outgoingBgmVolume = m.bgmVolume;
    m.bgmVolume = m.bgmHandle = m.bgmFadeFromVolume = 0;
    gRuntimeState.bgmEntryVolume = 0;
    gSystemState.bgmFileName.clear();
    return;
  }
  const int volume = TakeOver(ch, row, handle, fade, kBgmLowestVolume);
  const int loopStart = ReadField(kSoundBgm, row, kSoundLoopStartField);
  SetLoopPoints(m, handle, loopStart, true);
  const int frequencyField = ReadField(kSoundBgm, row, kSoundFrequencyField);
  // A frequency field of 0 or below plays the sound at its own rate.
  const bool ownRate = frequencyField <= 0;
  m.bgmTempo = ownRate ? kSoundPercent : frequencyField;
  KitSetSoundFrequency(ownRate ? -1 : PercentOf(m.BaseFrequencyOf(handle), frequencyField), handle);
  // The same sound as the one before simply goes on.
  const bool sameSound = m.outgoingBgmHandle == handle;
  if (!sameSound) KitSetSoundVolume(0, handle);
  if (startPosition >= 1 || !sameSound) PlayFrom(handle, startPosition);
  ch.fileName = ReadFileName(kSoundBgm, row);
  ch.RecordRow(volume, loopStart);
}

void PlayBgm(SoundManager& m, int row, int fade, int startPosition) {
  if (row == gSystemState.bgmEntry) {
    // The same row: only a start position restarts it, at the same volume
    // and tempo; a negative row (a stopped BGM) does nothing.
    if (row < 0) return;
    if (startPosition != 0) {
      if (m.bgmIsMidi) {
        MidiStop();
        MidiPlay(m.midiKey, startPosition, 0);
      } else {
        KitStopSoundHandle(m.bgmHandle, 0);
        KitSetSoundPositionMs(startPosition, m.bgmHandle);
        KitPlaySoundHandle(m.bgmHandle, kSoundPlayLooped, kSoundRestartAtPosition);
      }
    }
    gRuntimeState.bgmEntryVolume = RowPercent(ReadField(kSoundBgm, row, kSoundVolumeField));
    return;
  }
  DropOutgoingBgm(m, row);
  m.outgoingBgmIsMidi = m.bgmIsMidi;
  m.outgoingBgmHandle = m.bgmHandle;
  if (row == -1) {
    m.bgmIsMidi = false;
    StopChannel(m, BgmChannel(m), fade);
    return;
  }
  gSystemState.bgmEntry = row;
  if (row < -1) return;
  switch (m.MidiRowMark(row)) {
    case kMidiRowListed: StartMidiBgm(m, row, fade, startPosition); break;
    case kMidiRowNone: StartSoundBgm(m, row, fade, startPosition); break;
    // The row's MIDI file was missing at the preload: it plays nothing.
    default: break;
  }
}

// A row that plays nothing: the BGS fades out.
void EndBgsEmpty(MusicChannel ch, int fade) {
  ch.row = -1;
  ch.outgoingVolume = ch.volume;
  ch.volume = 0;
  ch.handle = 0;
  ch.StartFade(fade);
  ch.fadeFromVolume = 0;
  ch.entryVolume = ch.rowValues[kSoundStateVolume];
  ch.fileName.clear();
}

void PlayBgs(SoundManager& m, int row, int fade, int startPosition) {
  MusicChannel ch = BgsChannel(m);
  // The same row does nothing, even with a start position.
  if (row == gSystemState.bgsEntry) return;
  const bool dropOutgoing = (row >= 0 && m.outgoingBgsHandle != m.EntryHandle(kSoundBgs, row)) || row == -1;
  if (m.outgoingBgsHandle != 0 && dropOutgoing) {
    KitSetSoundVolume(0, m.outgoingBgsHandle);
    m.ReleaseHandle(kSoundBgs, m.outgoingBgsHandle);
  }
  m.outgoingBgsHandle = m.bgsHandle;
  if (row == -1) {
    StopChannel(m, ch, fade);
    return;
  }
  if (row < -1) {
    EndBgsEmpty(ch, fade);
    return;
  }
  if (!m.LoadSystemSound(kSoundBgs, row)) {
    // The current row and sound stay.
    RampToStoredVolume(ch, row, fade);
    return;
  }
  const int handle = m.EntryHandle(kSoundBgs, row);
  if (handle == 0) {
    EndBgsEmpty(ch, fade);
    return;
  }
  gSystemState.bgsEntry = row;
  const int volume = TakeOver(ch, row, handle, fade, kBgsLowestVolume);
  const int loopStart = ReadField(kSoundBgs, row, kSoundLoopStartField);
  SetLoopPoints(m, handle, loopStart, false);
  const int frequencyField = ReadField(kSoundBgs, row, kSoundFrequencyField);
  m.bgsTempo = frequencyField != 0 ? frequencyField : kSoundPercent;
  KitSetSoundFrequency(frequencyField != 0 ? PercentOf(m.BaseFrequencyOf(handle), frequencyField) : -1, handle);
  PlayFrom(handle, startPosition);
  KitSetSoundVolume(0, handle);
  ch.fileName = ReadFileName(kSoundBgs, row);
  ch.RecordRow(volume, loopStart);
}

void PlaySe(SoundManager& m, int row, int delay, int tag) {
  // Not even a stop while the SE master volume is off.
  if (MasterVolume(kSoundSe) <= 0) return;
  if (row >= 0) m.LoadSystemSound(kSoundSe, row);
  if (row == -1) {
    if (delay == 0) {
      m.StopSe(tag);
    } else {
      m.QueueSe(kSeStopRequest, delay, tag);
    }
    return;
  }
  int handle = m.EntryHandle(kSoundSe, row);
  if (tag != 0) {
    handle = KitDuplicateSound(handle, kDuplicateVoices);
    // A row without a sound has nothing to duplicate. Queued as -1 the
    // failure would read as a stop request of the tag; as 0 it ends at once
    // like any SE without a sound.
    if (handle == -1) handle = 0;
  }
  m.QueueSe(handle, delay, tag);
  const int volumeField = ReadField(kSoundSe, row, kSoundVolumeField);
  const int master = MasterVolume(kSoundSe);
  const int volume = volumeField != 0 ? std::max(1, PercentOf(volumeField, master)) : master;
  KitSetSoundVolume(KitVolumeOf(volume, m.volumeScale), handle);
  // A duplicate plays at the rate of the row's own sound.
  const int frequencyField = ReadField(kSoundSe, row, kSoundFrequencyField);
  const int rowHandle = m.EntryHandle(kSoundSe, row);
  KitSetSoundFrequency(frequencyField != 0 ? PercentOf(m.BaseFrequencyOf(rowHandle), frequencyField) : -1, handle);
}

}  // namespace

void PlaySoundEntry(SoundManager& manager, SoundKind kind, int row, int fade, int startPosition, int tag) {
  if (!IsSoundKind(kind)) return;
  if (!SoundChannelIsOn(kind)) {
    // The row asked for is current all the same, so it plays once the
    // settings let music through again after a load.
    if (kind == kSoundBgm && row >= -1) gSystemState.bgmEntry = row;
    if (kind == kSoundBgs && row >= -1) gSystemState.bgsEntry = row;
    return;
  }
  if (row == kRowWordNone) row = -1;
  if (!manager.midiPreloaded) manager.PreloadMidi();
  switch (kind) {
    case kSoundBgm: PlayBgm(manager, row, fade, startPosition); break;
    case kSoundBgs: PlayBgs(manager, row, fade, startPosition); break;
    default: PlaySe(manager, row, fade, tag); break;
  }
}

void SoundManager::QueueSe(int handle, int delay, int tag) {
  seHandles.push_back(handle);
  seDelays.push_back(delay);
  seTags.push_back(tag);
}

void SoundManager::RemoveQueuedSe(size_t index) {
  const auto at = static_cast<std::ptrdiff_t>(index);
  seHandles.erase(seHandles.begin() + at);
  seDelays.erase(seDelays.begin() + at);
  seTags.erase(seTags.begin() + at);
}

void SoundManager::StopSe(int tag) {
  for (size_t i = 0; i < seHandles.size();) {
    if (seTags[i] != tag && tag != kSeEveryTag) {
      ++i;
      continue;
    }
    const int handle = seHandles[i];
    KitStopSoundHandle(handle, 0);
    // A tagged entry owns its duplicate.
    if (seTags[i] != 0) KitDeleteHandle(handle);
    RemoveQueuedSe(i);
  }
  if (tag != 0 && tag != kSeEveryTag) return;
  auto [row, end] = SearchedRows(kSoundSe);
  for (; row != end; ++row) {
    if (row->second != 0) KitStopSoundHandle(row->second, 0);
  }
  for (const int handle : orphanSeHandles) {
    if (KitIsSoundPlaying(handle) != 0) KitStopSoundHandle(handle, 0);
  }
  orphanSeHandles.clear();
}

void PlaySystemSe(int row) {
  if (row < 0) return;
  if (ReadFileName(kSoundSe, row).empty()) return;
  PlaySoundEntry(gSoundManager, kSoundSe, row, 0, 0, -1);
}
