// SoundManager::UpdateFades: the sound subsystem's step of every frame.
//
// A fade of a channel runs while its counter c falls from its length L to
// 0 by the frame step: the current BGM or BGS moves from its fade-from
// volume to its target, the outgoing one from its outgoing volume to 0; the
// step that sees c = 0 sets the final volumes, releases the outgoing sound
// and ends the fade (c = -1). A MIDI BGM is faded through the player's
// master volume, on the player's own scale. Then the SE queue: due entries
// start, finished ones leave.
#include <algorithm>
#include <cstdint>

#include "data/records/game_info.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_handles.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_arithmetic.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

namespace {

// Data above this version sets kit volumes at 2.5 per percent and adjusts
// the MIDI master volume the newer way.
constexpr int kNewVolumeDataVersion = 210;
constexpr double kNewVolumeScale = 2.5;
constexpr double kOldVolumeScale = 1.0;

// The MIDI master volume of a percent v: (v - 110) × 1.27, so 110 % is the
// player's full volume 0 and a fade-out falls by 127 more over the fade.
constexpr double kMidiFullPercent = 110.0;
constexpr double kMidiPerPercent = 1.27;
constexpr double kMidiFadeRange = 127.0;
// Below this the newer adjustment halves the distance to it.
constexpr int kMidiAdjustFloor = -110;

bool NewVolumeData() { return gDataVersion > kNewVolumeDataVersion; }

// One fade step: counter c and length L (at least 1; L = 0 comes from no
// writer here, but the volume system values write these fields too).
struct FadeStep {
  int64_t c;
  int64_t length;
  FadeStep(int counter, int fadeLength) : c(counter), length(std::max(fadeLength, 1)) {}

  // (int)((double)c / L × v)
  int FadeOut(int volume) const { return TruncateToInt(static_cast<double>(c) / length * volume); }
  // (int)((double)(L - c) / L × t) + f × c / L
  int FadeIn(int target, int from) const {
    return SaturateToInt(int64_t{TruncateToInt(static_cast<double>(length - c) / length * target)} +
                         from * c / length);
  }
  // (int)(((double)(L - c) / L × t + f × c / L - 110.0) × 1.27), adjusted
  int MidiFadeIn(int target, int from) const {
    const double percent = static_cast<double>(length - c) / length * target + static_cast<double>(from * c / length);
    return AdjustMidi(TruncateToInt((percent - kMidiFullPercent) * kMidiPerPercent));
  }
  // (int)((v - 110) × 1.27 - (L - c) × 127.0 / L), adjusted
  int MidiFadeOut(int volume) const {
    const double start = static_cast<double>(int64_t{volume} - static_cast<int64_t>(kMidiFullPercent)) * kMidiPerPercent;
    return AdjustMidi(TruncateToInt(start - static_cast<double>(length - c) * kMidiFadeRange / length));
  }

  static int AdjustMidi(int value) {
    if (NewVolumeData()) {
      if (value < kMidiAdjustFloor) return SaturateToInt(value - (int64_t{value} - kMidiAdjustFloor) / 2);
      return value;
    }
    return value <= 0 ? value / 2 : value;
  }
};

int NextCounter(int counter) {
  if (counter == 0) return kNoSoundFade;
  return static_cast<int>(std::max<int64_t>(0, int64_t{counter} - gFrameStep));
}

// A MIDI BGM that ends a fade silent (its own volume or the master volume
// at 0) pauses the player; a later fade toward a volume restarts it.
void UpdateMidiBgm(SoundManager& m, const FadeStep& step, bool ends) {
  if ((m.bgmVolume == 0 || gSystemState.soundVolumes[kSoundBgm] == 0) && ends) {
    if (gRuntimeState.midiPaused != 1) {
      MidiPause();
      gRuntimeState.midiPaused = 1;
    }
    return;
  }
  if (gRuntimeState.midiPaused == 1 && m.bgmVolume != 0) {
    gRuntimeState.midiPaused = 0;
    MidiRestart();
  }
  MidiSetMasterVolume(step.MidiFadeIn(m.bgmVolume, m.bgmFadeFromVolume));
}

void UpdateBgmFade(SoundManager& m) {
  const FadeStep step(m.bgmFadeCounter, m.bgmFadeLength);
  const bool ends = m.bgmFadeCounter == 0;
  if (gSystemState.bgmEntry == -1) {
    // Stopped: only the outgoing BGM fades, out to its stop.
    if (m.outgoingBgmIsMidi) {
      MidiSetMasterVolume(step.MidiFadeOut(m.outgoingBgmVolume));
      if (ends) MidiStop();
    } else if (m.outgoingBgmHandle != 0) {
      KitSetSoundVolume(KitVolumeOf(step.FadeOut(m.outgoingBgmVolume), m.volumeScale), m.outgoingBgmHandle);
      if (ends) KitStopSoundHandle(m.outgoingBgmHandle, 0);
    }
  } else {
    // The one MIDI player already plays the new song when both are MIDI.
    if (m.outgoingBgmIsMidi && !m.bgmIsMidi) {
      MidiSetMasterVolume(step.MidiFadeOut(m.outgoingBgmVolume));
      if (ends) MidiStop();
    } else if (!m.outgoingBgmIsMidi) {
      // The same sound asked for again goes on and is not faded out.
      if (m.outgoingBgmHandle == m.bgmHandle) m.outgoingBgmHandle = 0;
      if (m.outgoingBgmHandle != 0) {
        KitSetSoundVolume(KitVolumeOf(step.FadeOut(m.outgoingBgmVolume), m.volumeScale), m.outgoingBgmHandle);
      }
    }
    if (m.bgmIsMidi) {
      UpdateMidiBgm(m, step, ends);
    } else if (m.bgmHandle != 0) {
      KitSetSoundVolume(KitVolumeOf(step.FadeIn(m.bgmVolume, m.bgmFadeFromVolume), m.volumeScale), m.bgmHandle);
    }
  }
  if (m.outgoingBgmHandle != 0 && ends) {
    m.ReleaseHandle(kSoundBgm, m.outgoingBgmHandle);
    m.outgoingBgmHandle = 0;
  }
  m.bgmFadeCounter = NextCounter(m.bgmFadeCounter);
}

void UpdateBgsFade(SoundManager& m) {
  const FadeStep step(m.bgsFadeCounter, m.bgsFadeLength);
  if (m.outgoingBgsHandle == m.bgsHandle) m.outgoingBgsHandle = 0;
  if (m.outgoingBgsHandle != 0) {
    KitSetSoundVolume(KitVolumeOf(step.FadeOut(m.outgoingBgsVolume), m.volumeScale), m.outgoingBgsHandle);
  }
  if (m.bgsHandle != 0) {
    KitSetSoundVolume(KitVolumeOf(step.FadeIn(m.bgsVolume, m.bgsFadeFromVolume), m.volumeScale), m.bgsHandle);
  }
  if (m.bgsFadeCounter == 0) {
    if (m.outgoingBgsHandle != 0) m.ReleaseHandle(kSoundBgs, m.outgoingBgsHandle);
    m.outgoingBgsHandle = 0;
  }
  m.bgsFadeCounter = NextCounter(m.bgsFadeCounter);
}

// Entries due now start. A due stop request stops its tag, itself with
// them; the walk goes on over what the stop left, at the first entry it has
// not visited, so every remaining due entry starts once in this step.
void StartDueSes(SoundManager& m) {
  for (size_t i = 0; i < m.seHandles.size();) {
    if (m.seDelays[i] != 0) {
      ++i;
      continue;
    }
    if (m.seHandles[i] != kSeStopRequest) {
      KitPlaySoundHandle(m.seHandles[i], kSoundPlayOnce, kSoundRestartFromStart);
      ++i;
      continue;
    }
    const int tag = m.seTags[i];
    // The visited entries that survive the stop: those of other tags.
    const auto visited = m.seTags.begin() + static_cast<std::ptrdiff_t>(i);
    const auto kept = tag == kSeEveryTag ? 0 : std::count_if(m.seTags.begin(), visited, [tag](int t) { return t != tag; });
    m.StopSe(tag);
    i = static_cast<size_t>(kept);
  }
}

// Started entries that the kit no longer plays leave the queue; a plain
// SE's row sound is released with them unless another entry still plays
// it, so it is loaded again the next time. Waiting entries count down.
void DropFinishedSes(SoundManager& m) {
  for (size_t i = 0; i < m.seHandles.size();) {
    const int handle = m.seHandles[i];
    if (m.seDelays[i] < 0 && KitIsSoundPlaying(handle) <= 0) {
      // A tagged entry owns its duplicate.
      if (m.seTags[i] != 0) {
        KitStopSoundHandle(handle, 0);
        KitDeleteHandle(handle);
      }
      m.RemoveQueuedSe(i);
      m.ReleaseHandle(kSoundSe, handle);
      continue;
    }
    m.seDelays[i] = m.seDelays[i] > 0 ? std::max(0, m.seDelays[i] - gFrameStep) : kSeStarted;
    ++i;
  }
}

}  // namespace

void SoundManager::UpdateFades() {
  volumeScale = NewVolumeData() ? kNewVolumeScale : kOldVolumeScale;
  if (bgmFadeCounter != kNoSoundFade) UpdateBgmFade(*this);
  if (bgsFadeCounter != kNoSoundFade) UpdateBgsFade(*this);
  StartDueSes(*this);
  DropFinishedSes(*this);
}
