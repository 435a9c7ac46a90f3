// The sound operations of the kit over sound handles.
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/audio/audio_output.h"
#include "kit/audio/audio_trace.h"
#include "kit/audio/kit_audio_format.h"
#include "kit/audio/kit_sound.h"
#include "kit/audio/midi_internal.h"
#include "kit/audio/sound_handle.h"
#include "kit/kit_file_source.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_log.h"

namespace {

// Load settings shared by every load until set again; the name differs in that each
// KitLoadSoundFromMemory takes it and leaves it empty, so it never labels a later load.
struct LoadSettings {
  int flag = 0;  // 0: take the file's loop points
  int type = 0;  // 0: decode at once
  std::string name;  // of the next load, for the log
};

// A function-local static, built on the first call, that holds the settings for every load in the
// process.
LoadSettings& Settings() {
  static LoadSettings settings;
  return settings;
}

// The largest position in ms that converts to frames without overflow.
constexpr int64_t kMaxMs = int64_t{1} << 40;

// Callers treat a null result as an unknown handle: queries answer -1 (or 0 for the frequency) and
// setters do nothing.
KitSound* Find(int h) { return KitHandles().FindAs<KitSound>(KitHandleKind::kSound, h); }

// Clamps ms into 0..kMaxMs before multiplying and truncates toward zero: 1500 ms at 48,000 Hz
// gives 72,000 frames, and -20 ms gives 0.
int64_t MsToFrames(int64_t ms, int rate) { return std::clamp<int64_t>(ms, 0, kMaxMs) * rate / 1000; }
// A rate of 0 answers 0 rather than dividing by zero; 47,999 frames at 48,000 Hz truncate to 999
// ms.
int64_t FramesToMs(int64_t frames, int rate) { return rate > 0 ? frames * 1000 / rate : 0; }

// Set only around a bulk removal, so OnSoundRemoved skips the per-handle trace line and catch-up
// that the bulk path does once, or not at all at termination.
bool gDeletingAll = false;

// KitDeleteHandle on a sound: the mix reaches the clock before the sound
// goes, and the trace records the call (a delete-all records itself once).
void OnSoundRemoved(int h) {
  // During a bulk removal the caller has already caught the mix up once, or deliberately skips it.
  if (gDeletingAll) return;
  KitTraceLine("KitDeleteHandle").Handle(h).Done();
  KitAudioCatchUp();
}

int AddSound(std::shared_ptr<const KitSoundData> data, int voices) {
  // The hook is registered again on every add, which keeps it in place before the first sound
  // handle can be removed.
  KitHandles().SetRemoveHook(KitHandleKind::kSound, OnSoundRemoved);
  // Out-of-range counts are clamped, not refused: 0 voices becomes 1 and 40 becomes 16.
  voices = std::clamp(voices, 1, kKitMaxVoices);
  return KitHandles().Add(KitHandleKind::kSound, std::make_unique<KitSound>(std::move(data), voices));
}

}  // namespace

void KitSetSoundLoadFlag(int flag) {
  KitTraceLine("KitSetSoundLoadFlag").Int(flag).Done();
  Settings().flag = flag;
}

void KitSetSoundLoadName(std::string_view name) { Settings().name = std::string(name); }

void KitSetSoundLoadType(int type) {
  KitTraceLine("KitSetSoundLoadType").Int(type).Done();
  Settings().type = type;
}

int KitLoadSoundFromMemory(const void* image, size_t bytes, int voices, int unused) {
  KitTraceLine trace("KitLoadSoundFromMemory");
  trace.Bytes(bytes).Int(voices).Int(unused);
  if (!KitAudioUsable()) return trace.HandleResult(-1);
  std::string reason;
  // The name is taken out before decoding, so it is used up by this load even when decoding fails.
  const std::string name = std::exchange(Settings().name, {});
  // Decoding happens outside the mixer's lock.
  std::shared_ptr<KitSoundData> data = KitMakeSoundData(static_cast<const uint8_t*>(image), bytes,
                                                        Settings().type == 0, Settings().flag == 0, &reason);
  if (!data) {
    KitLogLine("kit: sound \"" + (name.empty() ? std::string("(from memory)") : name) + "\" not loaded: " + reason);
    return trace.HandleResult(-1);
  }
  data->name = name.empty() ? std::string("(from memory)") : name;
  KitLogSoundDamage(*data, data->damage);
  // A sound decoded at load is resampled there, once.
  KitResampleForMix(data.get());
  return trace.HandleResult(AddSound(std::move(data), voices));
}

// A streamed sound ignores the load type and name settings: it is always kept compressed, gets one
// voice, is named by its path and is not resampled at load.
int KitLoadStreamSound(const char* path) {
  KitTraceLine trace("KitLoadStreamSound");
  trace.Text(path ? path : "");
  if (!KitAudioUsable() || !path) return trace.HandleResult(-1);
  std::vector<uint8_t> bytes;
  // The whole file is read into memory first; a read failure answers -1 without a log line.
  if (!KitGetFileSource().ReadWholeFile(path, bytes)) return trace.HandleResult(-1);
  std::string reason;
  std::shared_ptr<KitSoundData> data =
      KitMakeSoundData(bytes.data(), bytes.size(), false, Settings().flag == 0, &reason);
  if (!data) {
    KitLogLine(std::string("kit: sound \"") + path + "\" not loaded: " + reason);
    return trace.HandleResult(-1);
  }
  data->name = path;
  KitLogSoundDamage(*data, data->damage);
  return trace.HandleResult(AddSound(std::move(data), 1));
}

int KitDuplicateSound(int h, int voices) {
  KitTraceLine trace("KitDuplicateSound");
  trace.Handle(h).Int(voices);
  if (!KitAudioUsable()) return trace.HandleResult(-1);
  const KitSound* source = Find(h);
  if (!source) return trace.HandleResult(-1);
  // The copy shares source's data; its settings are copied afterwards under the mixer's lock,
  // because AddSound takes no lock.
  const int copy = AddSound(source->data, voices);
  if (KitSound* sound = Find(copy)) {
    std::lock_guard<std::mutex> hold(KitMixerLock());
    sound->CopySettingsFrom(*source);
  }
  return trace.HandleResult(copy);
}

int KitPlaySoundHandle(int h, int type, int restart) {
  KitTraceLine trace("KitPlaySoundHandle");
  trace.Handle(h).Int(type).Int(restart);
  KitAudioCall call;
  KitSound* sound = call.ok() ? Find(h) : nullptr;
  if (!sound) return static_cast<int>(trace.Result(-1));
  // Only type 3 loops, so any other type plays once; any nonzero restart counts as 1.
  return static_cast<int>(trace.Result(sound->Play(type == 3, restart != 0) ? 0 : -1));
}

int KitStopSoundHandle(int h, int unused) {
  KitTraceLine trace("KitStopSoundHandle");
  trace.Handle(h).Int(unused);
  KitAudioCall call;
  KitSound* sound = call.ok() ? Find(h) : nullptr;
  if (!sound) return static_cast<int>(trace.Result(-1));
  sound->Stop();
  return static_cast<int>(trace.Result(0));
}

int KitIsSoundPlaying(int h) {
  KitTraceLine trace("KitIsSoundPlaying");
  trace.Handle(h);
  KitAudioCall call;
  const KitSound* sound = call.ok() ? Find(h) : nullptr;
  if (!sound) return static_cast<int>(trace.Result(-1));
  return static_cast<int>(trace.Result(sound->IsPlaying() ? 1 : 0));
}

void KitSetSoundVolume(int v, int h) {
  KitTraceLine("KitSetSoundVolume").Int(v).Handle(h).Done();
  KitAudioCall call;
  // The current curve setting is read at each call, so a later change of curve does not alter
  // gains already set.
  if (KitSound* sound = call.ok() ? Find(h) : nullptr) sound->SetVolume(v, KitGetGentleVolumeCurve() != 0);
}

void KitSetSoundFrequency(int hz, int h) {
  KitTraceLine("KitSetSoundFrequency").Int(hz).Handle(h).Done();
  // 0 and negative rates other than -1 would stall the resampler: ignored.
  if (hz == 0 || hz < -1) return;
  KitAudioCall call;
  // -1 becomes 0, which is what SetFrequency is given to return to the sound's own rate.
  if (KitSound* sound = call.ok() ? Find(h) : nullptr) sound->SetFrequency(hz == -1 ? 0 : hz);
}

int KitGetSoundFrequency(int h) {
  KitTraceLine trace("KitGetSoundFrequency");
  trace.Handle(h);
  KitAudioCall call;
  const KitSound* sound = call.ok() ? Find(h) : nullptr;
  // The sound's own rate from its data, not any rate set by KitSetSoundFrequency.
  return static_cast<int>(trace.Result(sound ? sound->data->rate : 0));
}

void KitSetSoundPositionMs(int64_t ms, int h) {
  KitTraceLine("KitSetSoundPositionMs").Int(ms).Handle(h).Done();
  KitAudioCall call;
  // Positions convert with storeRate, the rate the frames are held at, whereas loop points use the
  // source rate.
  if (KitSound* sound = call.ok() ? Find(h) : nullptr) sound->startPos = MsToFrames(ms, sound->data->storeRate);
}

int64_t KitGetSoundPositionMs(int h) {
  KitTraceLine trace("KitGetSoundPositionMs");
  trace.Handle(h);
  KitAudioCall call;
  const KitSound* sound = call.ok() ? Find(h) : nullptr;
  if (!sound) return trace.Result(-1);
  return trace.Result(FramesToMs(sound->Position(), sound->data->storeRate));
}

int64_t KitGetSoundLengthMs(int h) {
  KitTraceLine trace("KitGetSoundLengthMs");
  trace.Handle(h);
  KitAudioCall call;
  const KitSound* sound = call.ok() ? Find(h) : nullptr;
  if (!sound) return trace.Result(-1);
  return trace.Result(FramesToMs(sound->data->frames, sound->data->storeRate));
}

void KitSetLoopStartMs(int64_t ms, int h) {
  KitTraceLine("KitSetLoopStartMs").Int(ms).Handle(h).Done();
  KitAudioCall call;
  KitSound* sound = call.ok() ? Find(h) : nullptr;
  if (!sound) return;
  // A start of 0 ms means "the file's loop points": a start the file gave stays.
  if (ms == 0 && sound->data->hasFileLoop) {
    sound->loopStart = sound->data->fileLoopStart;
  } else {
    // A negative ms becomes frame 0, and a 0 ms start replaces the start with 0 when the file gave
    // no loop.
    sound->loopStart = MsToFrames(ms, sound->data->rate);
  }
}

void KitSetLoopStartSamples(int64_t frames, int h) {
  KitTraceLine("KitSetLoopStartSamples").Int(frames).Handle(h).Done();
  KitAudioCall call;
  // Negative frame counts are stored as 0.
  if (KitSound* sound = call.ok() ? Find(h) : nullptr) sound->loopStart = std::max<int64_t>(frames, 0);
}

void KitSetLoopEndSamples(int64_t frames, int h) {
  KitTraceLine("KitSetLoopEndSamples").Int(frames).Handle(h).Done();
  KitAudioCall call;
  if (KitSound* sound = call.ok() ? Find(h) : nullptr) sound->loopEnd = std::max<int64_t>(frames, 0);
}

int KitDeleteAllSounds() {
  KitTraceLine("KitDeleteAllSounds").Done();
  if (!KitAudioUsable()) return 0;
  // The mix is caught up once here, before the flag makes each removal skip its own catch-up and
  // trace line.
  KitAudioCatchUp();
  gDeletingAll = true;
  KitHandles().RemoveAll(KitHandleKind::kSound);
  gDeletingAll = false;
  return 0;
}

// Unlike KitDeleteAllSounds, this neither checks that audio is usable nor catches the mix up;
// sounds are removed before the MIDI player ends.
void KitSoundsTerminate() {
  gDeletingAll = true;
  KitHandles().RemoveAll(KitHandleKind::kSound);
  gDeletingAll = false;
  KitMidiTerminate();
}
