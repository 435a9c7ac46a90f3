// The mixer's fixed format and the numbers its parts share.
#pragma once

#include <cstdint>

// The mix: 48,000 Hz, stereo, float.
inline constexpr int kKitMixRate = 48000;
inline constexpr int kKitMixChannels = 2;
// The mixer renders at most this many frames per lock.
inline constexpr int kKitMixBlockFrames = 256;
// Every gain change and every voice start ramps linearly over this many
// output frames (5 ms), so volume steps never click.
inline constexpr int kKitGainRampFrames = 240;
// A voice's change of rate fades from the old rate's sound to the new one
// over this many output frames.
inline constexpr int kKitRateFadeFrames = 256;
// Playback rates are clamped into this range (Hz).
inline constexpr int kKitMinRate = 100;
inline constexpr int kKitMaxRate = 16 * kKitMixRate;
// A decoded sound larger than this is kept compressed and streamed.
inline constexpr int64_t kKitMaxDecodedBytes = int64_t{256} * 1024 * 1024;
// Voices per handle.
inline constexpr int kKitMaxVoices = 16;
