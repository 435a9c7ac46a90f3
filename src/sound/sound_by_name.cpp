// PlaySoundByName: a sound named by its file, for the sound command and map
// entry. The name and its settings go into the next of the ten spare rows
// at the end of the kind's System DB type, the file is loaded into the name
// cache, and the caller plays the row like any other. The sound that plays
// already, named again, changes its volume and tempo in place instead.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/database/database_records.h"
#include "data/files/start_paths.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_handles.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_arithmetic.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

namespace {

// The name that stops BGM and BGS and resets the manager, compared exactly.
constexpr std::string_view kInitializeName = "INITIALIZE";
constexpr int kSpareRowsPerType = kSoundSpareRowsPerType;
// A first line break this early leaves no file name of two bytes or more.
constexpr size_t kShortestFileName = 2;
constexpr int kMalformedName = -1;

// The number a text starts with, as atoi reads it (leading white space, a
// sign, decimal digits; none gives 0), saturated at the int range.
int LeadingNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{1} << 32;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = std::min(kLimit, value * 10 + (text[at] - '0'));
  }
  return SaturateToInt(negative ? -value : value);
}

// The name's lines: the file name, then the volume, the frequency and the
// loop start when given. The last line present runs to the end of the name.
struct NameLines {
  std::string fileName;
  std::string_view lines[3];
  int count = 0;
};

NameLines SplitName(std::string_view name) {
  NameLines split;
  size_t end = name.find('\n');
  split.fileName = std::string(name.substr(0, end));
  while (end != std::string_view::npos && split.count < 3) {
    const size_t start = end + 1;
    end = split.count < 2 ? name.find('\n', start) : std::string_view::npos;
    split.lines[split.count++] = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  }
  return split;
}

int& SpareCounter(SoundKind kind) { return gRuntimeState.SoundSpareRows[kNextSpareRowSlot + kind]; }

void WriteSpareRow(SoundKind kind, int row, const std::string& fileName, int volume, int frequency, int loopStart) {
  const int type = SoundTypeOfKind(kind);
  gSystemDb.WriteString(type, row, kSoundFileField, fileName);
  gSystemDb.WriteInt(type, row, kSoundVolumeField, volume);
  gSystemDb.WriteInt(type, row, kSoundFrequencyField, frequency);
  // An SE row keeps its field 3.
  if (kind != kSoundSe) gSystemDb.WriteInt(type, row, kSoundLoopStartField, loopStart);
  // Only the newest spare row keeps its name; the handles of the others
  // stay loaded.
  const int first = gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kind];
  int& counter = SpareCounter(kind);
  const int previous = static_cast<int>((int64_t{counter} + kSpareRowsPerType - 1) % kSpareRowsPerType);
  gSystemDb.WriteString(type, first + previous, kSoundFileField, "");
  counter = static_cast<int>((int64_t{counter} + 1) % kSpareRowsPerType);
}

// The playing BGM named again: its volume and tempo move to the request's
// over the fade, and a start position restarts it there.
void ChangeBgmInPlace(SoundManager& m, int fade, int volume, int frequency, int startPosition) {
  m.bgmFadeCounter = m.bgmFadeLength = FadeCounterOf(fade);
  m.bgmFadeFromVolume = m.outgoingBgmVolume = m.bgmVolume;
  m.bgmVolume = PercentOf(volume, gSystemState.soundVolumes[kSoundBgm]);
  m.bgmTempo = frequency;
  if (m.bgmIsMidi) {
    MidiSetMasterTempo(frequency);
    if (startPosition != 0) {
      MidiStop();
      MidiPlay(m.midiKey, startPosition, 0);
    }
  } else {
    if (startPosition != 0) {
      KitStopSoundHandle(m.bgmHandle, 0);
      KitSetSoundPositionMs(startPosition, m.bgmHandle);
      KitPlaySoundHandle(m.bgmHandle, kSoundPlayLooped, kSoundRestartAtPosition);
    }
    KitSetSoundFrequency(PercentOf(m.BaseFrequencyOf(m.bgmHandle), frequency), m.bgmHandle);
  }
  gSystemState.bgmState[kSoundStateVolume] = volume;
  gSystemState.bgmState[kSoundStateTempo] = m.bgmTempo;
}

// The same for the BGS, which is never repositioned and may reach 0.
void ChangeBgsInPlace(SoundManager& m, int fade, int volume, int frequency) {
  m.bgsFadeCounter = m.bgsFadeLength = FadeCounterOf(fade);
  m.bgsFadeFromVolume = m.outgoingBgsVolume = m.bgsVolume;
  m.bgsVolume = PercentOf(volume, gSystemState.soundVolumes[kSoundBgs]);
  m.bgsTempo = frequency;
  KitSetSoundFrequency(PercentOf(m.BaseFrequencyOf(m.bgsHandle), frequency), m.bgsHandle);
  gSystemState.bgsState[kSoundStateVolume] = volume;
  gSystemState.bgsState[kSoundStateTempo] = m.bgsTempo;
}

// Stops BGM and BGS and brings the manager back to its start state.
void Initialize(SoundManager& m) {
  PlaySoundEntry(m, kSoundBgm, -1, 0, 0, -1);
  PlaySoundEntry(m, kSoundBgs, -1, 0, 0, -1);
  m.Reinitialize();
  // The reset abandons the stop's fade, which would have stopped a MIDI BGM
  // at its end: stopped here, it does not play on.
  if (m.outgoingBgmIsMidi) MidiStop();
}

}  // namespace

int PlaySoundByName(SoundManager& manager, SoundKind kind, int fade, int loopStart, int volume, int frequency,
                    int startPosition, std::string name) {
  SoundManager& m = manager;
  if (name == kInitializeName) {
    Initialize(m);
    return kSoundHandledByName;
  }
  if (!IsSoundKind(kind)) return kMalformedName;
  gRuntimeState.byNameVolume = volume;
  const int type = SoundTypeOfKind(kind);
  // Without the type there is no spare row to take the name.
  if (gSystemDb.CountData(type) < 0) return kMalformedName;
  const int64_t wantedRow =
      int64_t{gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kind]} + SpareCounter(kind);
  if (wantedRow < 0 || wantedRow >= kMaxDatabaseData) return kMalformedName;
  const int row = static_cast<int>(wantedRow);
  // The type grows before the name is looked at.
  if (gSystemDb.CountData(type) <= row) gSystemDb.GrowType(type, row + 1);

  std::erase(name, '\r');
  const size_t firstBreak = name.find('\n');
  if (name.empty() || firstBreak < kShortestFileName) return kMalformedName;
  const NameLines split = SplitName(name);
  if (split.count >= 1) {
    volume = LeadingNumber(split.lines[0]);
    gRuntimeState.byNameVolume = volume;
  }
  if (split.count >= 2) frequency = LeadingNumber(split.lines[1]);
  if (split.count >= 3) loopStart = LeadingNumber(split.lines[2]);
  const std::string& fileName = split.fileName;
  const std::string key = gDataFolder + fileName;

  if (startPosition != 0) {
    // The file is loaded anew, to start at the position.
    for (auto& element : gSoundNameCache) {
      const auto cached = element.find(key);
      if (cached == element.end()) continue;
      KitDeleteHandle(cached->second);
      element.erase(cached);
    }
  }
  m.LoadSoundFile(kind, row, fileName);
  // A MIDI file or a failed load leaves no handle: the lookup then keeps a
  // 0 under the key, and the loader takes the file as loaded from now on.
  const int handle = gSoundNameCache[static_cast<size_t>(SoundCacheElement(kind))][key];

  auto& rowHandles = m.entryHandles[static_cast<size_t>(kind)];
  switch (kind) {
    case kSoundBgm:
      // While a MIDI BGM plays only the name tells the same song apart: its
      // handle is 0, as is a MIDI file's by name.
      if (m.bgmIsMidi ? fileName == gSystemState.bgmFileName : handle != 0 && handle == m.bgmHandle) {
        ChangeBgmInPlace(m, fade, volume, frequency, startPosition);
        return kSoundHandledByName;
      }
      break;
    case kSoundBgs:
      // Both 0 counts as the same sound: nothing plays then.
      if (handle == m.bgsHandle) {
        ChangeBgsInPlace(m, fade, volume, frequency);
        return kSoundHandledByName;
      }
      break;
    default: {
      // The row's earlier sound may still sound: StopSe(0) or (-1) stops it.
      const int previous = m.EntryHandle(kSoundSe, row);
      const bool orphaned = std::find(m.orphanSeHandles.begin(), m.orphanSeHandles.end(), previous) != m.orphanSeHandles.end();
      if (previous != 0 && !orphaned && KitIsSoundPlaying(previous) != 0) m.orphanSeHandles.push_back(previous);
      break;
    }
  }
  rowHandles[row] = handle;
  WriteSpareRow(kind, row, fileName, volume, frequency, loopStart);
  return row;
}
