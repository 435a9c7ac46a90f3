// Where the mix goes: the backend's audio device, or, without one, the mix
// rendered in step with the kit's clock (the headless backend's offline
// rendering, whose samples tests and VESK_AUDIO_CAPTURE can take, and the
// null output of a real window without a sound device, whose samples are
// discarded so that sounds still end).
#pragma once

#include <mutex>

// Brings an offline mix up to the kit clock (nothing while a device plays).
void KitAudioCatchUp();
// False after KitTerminate, until the next KitInitialize: sound calls then
// do nothing.
bool KitAudioUsable();

// Every sound, movie and MIDI operation runs inside one of these: it brings
// the offline mix up to the clock and then holds the mixer's lock. ok() is
// false after KitTerminate; the operation then does nothing.
class KitAudioCall {
 public:
  KitAudioCall();
  bool ok() const { return ok_; }

 private:
  bool ok_;
  std::unique_lock<std::mutex> hold_;
};

// The sound operations' own clean-up at KitTerminate (sound handles, MIDI).
void KitSoundsTerminate();
