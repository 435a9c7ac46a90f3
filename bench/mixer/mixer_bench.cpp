// bench_mixer: seconds of audio mixed per second of one core ("realtime"),
// beside references measured in the same run:
// - 32 voices at 48 kHz without resampling, volume ramps running, against a
//   plain scalar float mix of the same 32 stereo voices;
// - 32 voices at 44.1 kHz (8 at changed frequencies) through the mixer's
//   resampler, and the same 32 voices through SpeexDSP, libswresample and
//   libsoxr side by side, each with its passband (18 kHz) and image
//   rejection (a 21 kHz tone's image at 23.1 kHz) printed once;
// - the builder's benchmark song through the MIDI player into the mixer,
//   against bare fluid_synth_write_float of the same song.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <speex/speex_resampler.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "builder/smf_writer.h"
#include "builder/wav_writer.h"
#include "kit/audio/kit_midi.h"
#include "kit/audio/kit_sound.h"
#include "kit/audio/mixer.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"

namespace {

constexpr int kVoices = 32;
constexpr int kMixRate = 48000;
constexpr int kBlock = 1024;
constexpr int kSourceRate = 44100;

void StartKit() {
  static bool started = false;
  if (started) return;
  started = true;
  KitHeadlessForce(true);
  KitInitialize();
}

// 32 looping handles of a quarter second of tones (sound effects' size, so
// the voices stay in the caches as a game's SEs do) at the given rate; the
// first `shifted` play at changed frequencies.
std::vector<int> StartVoices(int rate, int shifted) {
  StartKit();
  KitDeleteAllSounds();
  KitSetSoundLoadFlag(1);
  KitSetSoundLoadType(0);
  std::vector<int> handles;
  for (int v = 0; v < kVoices; ++v) {
    const std::vector<uint8_t> wav =
        WavWriter(2, rate, WavSampleFormat::kSigned16).Write(MakeSineWave(rate / 4, 2, rate, 200.0 + 37.0 * v, 3000));
    const int h = KitLoadSoundFromMemory(wav.data(), wav.size(), 1, -1);
    if (v < shifted) KitSetSoundFrequency(rate + 997 * (v + 1), h);
    KitPlaySoundHandle(h, 3, 1);
    handles.push_back(h);
  }
  return handles;
}

void MixSeconds(benchmark::State& state, const std::vector<int>& handles) {
  std::vector<float> out(static_cast<size_t>(kBlock) * 2);
  int64_t frames = 0;
  int step = 0;
  for (auto _ : state) {
    // A volume step every block keeps the ramps running.
    ++step;
    KitSetSoundVolume(200 + (step % 2) * 55, handles[static_cast<size_t>(step) % handles.size()]);
    KitMixerRender(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    frames += kBlock;
  }
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kMixRate, benchmark::Counter::kIsRate);
}

void BM_Mixer32Voices48k(benchmark::State& state) { MixSeconds(state, StartVoices(kMixRate, 0)); }
BENCHMARK(BM_Mixer32Voices48k)->Unit(benchmark::kMicrosecond);

void BM_Mixer32Voices44kResampled(benchmark::State& state) { MixSeconds(state, StartVoices(kSourceRate, 8)); }
BENCHMARK(BM_Mixer32Voices44kResampled)->Unit(benchmark::kMicrosecond);

// The reference: a plain scalar mix of 32 stereo voices with a gain each.
void BM_ReferenceScalarMix32(benchmark::State& state) {
  std::vector<std::vector<float>> voices(kVoices, std::vector<float>(static_cast<size_t>(kBlock) * 2, 0.01f));
  std::vector<float> out(static_cast<size_t>(kBlock) * 2);
  int64_t frames = 0;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (int v = 0; v < kVoices; ++v) {
      const float g = 0.5f + 0.01f * static_cast<float>(v);
      const float* in = voices[static_cast<size_t>(v)].data();
      for (int i = 0; i < kBlock * 2; ++i) out[static_cast<size_t>(i)] += in[i] * g;
    }
    for (float& s : out) s = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    benchmark::DoNotOptimize(out.data());
    frames += kBlock;
  }
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kMixRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceScalarMix32)->Unit(benchmark::kMicrosecond);

// --- The three resamplers on the same 32 stereo voices, 44.1 -> 48 kHz. ---

// One library's resampler of one stereo voice.
class Resampler {
 public:
  virtual ~Resampler() = default;
  // Consumes `in` frames; writes at most `outCapacity`; returns the frames written.
  virtual int Process(const float* in, int frames, float* out, int outCapacity) = 0;
};

class SpeexVoice final : public Resampler {
 public:
  SpeexVoice() {
    int error = 0;
    state_ = speex_resampler_init(2, kSourceRate, kMixRate, 4, &error);
  }
  ~SpeexVoice() override { speex_resampler_destroy(state_); }
  int Process(const float* in, int frames, float* out, int outCapacity) override {
    spx_uint32_t inLen = static_cast<spx_uint32_t>(frames), outLen = static_cast<spx_uint32_t>(outCapacity);
    speex_resampler_process_interleaved_float(state_, in, &inLen, out, &outLen);
    return static_cast<int>(outLen);
  }

 private:
  SpeexResamplerState* state_ = nullptr;
};

class SwrVoice final : public Resampler {
 public:
  SwrVoice() {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_FLT, kMixRate, &stereo, AV_SAMPLE_FMT_FLT, kSourceRate, 0, nullptr);
    swr_init(swr_);
  }
  ~SwrVoice() override { swr_free(&swr_); }
  int Process(const float* in, int frames, float* out, int outCapacity) override {
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(in)};
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out)};
    return swr_convert(swr_, dst, outCapacity, src, frames);
  }

 private:
  SwrContext* swr_ = nullptr;
};

class SoxrVoice final : public Resampler {
 public:
  SoxrVoice() {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(kSourceRate, kMixRate, 2, &error, &io, &quality, nullptr);
  }
  ~SoxrVoice() override { soxr_delete(soxr_); }
  int Process(const float* in, int frames, float* out, int outCapacity) override {
    size_t done = 0, made = 0;
    soxr_process(soxr_, in, static_cast<size_t>(frames), &done, out, static_cast<size_t>(outCapacity), &made);
    return static_cast<int>(made);
  }

 private:
  soxr_t soxr_ = nullptr;
};

template <class R>
std::vector<float> ResampleTone(double hz, int frames) {
  R r;
  std::vector<float> in(static_cast<size_t>(frames) * 2), out(static_cast<size_t>(frames) * 2 + 4096);
  for (int i = 0; i < frames; ++i) {
    in[2 * static_cast<size_t>(i)] = in[2 * static_cast<size_t>(i) + 1] =
        static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / kSourceRate));
  }
  const int made = r.Process(in.data(), frames, out.data(), static_cast<int>(out.size() / 2));
  std::vector<float> left;
  for (int i = 0; i < made; ++i) left.push_back(out[2 * static_cast<size_t>(i)]);
  return left;
}

// The level of one frequency in dB against full scale 0.5 (Goertzel over
// the middle of the signal).
double LevelDb(const std::vector<float>& s, double hz) {
  const size_t from = s.size() / 4, to = s.size() * 3 / 4;
  const double w = 2 * std::numbers::pi * hz / kMixRate;
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    const double s0 = static_cast<double>(s[i]) + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
  const double amplitude = 2 * std::sqrt(std::max(power, 1e-30)) / static_cast<double>(to - from);
  return 20 * std::log10(amplitude / 0.5);
}

template <class R>
void PrintQuality(const char* name) {
  static bool printed = false;
  if (printed) return;
  printed = true;
  const double passband = LevelDb(ResampleTone<R>(18000.0, 44100), 18000.0);
  const double image = LevelDb(ResampleTone<R>(21000.0, 44100), 23100.0);
  std::fprintf(stderr, "%s: passband at 18 kHz %.2f dB, image of 21 kHz at 23.1 kHz %.1f dB\n", name, passband, image);
}

template <class R>
void Resampler32Voices(benchmark::State& state, const char* name) {
  PrintQuality<R>(name);
  std::vector<std::unique_ptr<Resampler>> voices;
  for (int v = 0; v < kVoices; ++v) voices.push_back(std::make_unique<R>());
  const int inFrames = kBlock * kSourceRate / kMixRate;
  std::vector<float> in(static_cast<size_t>(inFrames) * 2), out(static_cast<size_t>(kBlock) * 2 + 256),
      mix(static_cast<size_t>(kBlock) * 2);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)) * 0.1);
  int64_t frames = 0;
  for (auto _ : state) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (auto& v : voices) {
      const int made = v->Process(in.data(), inFrames, out.data(), static_cast<int>(out.size() / 2));
      for (int i = 0; i < made * 2 && i < kBlock * 2; ++i) mix[static_cast<size_t>(i)] += out[static_cast<size_t>(i)] * 0.5f;
    }
    benchmark::DoNotOptimize(mix.data());
    frames += kBlock;
  }
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kMixRate, benchmark::Counter::kIsRate);
}
void BM_Resampler32VoicesSpeexDsp(benchmark::State& state) {
  Resampler32Voices<SpeexVoice>(state, "SpeexDSP quality 4");
}
BENCHMARK(BM_Resampler32VoicesSpeexDsp)->Unit(benchmark::kMicrosecond);
void BM_Resampler32VoicesSwresample(benchmark::State& state) {
  Resampler32Voices<SwrVoice>(state, "libswresample default filter");
}
BENCHMARK(BM_Resampler32VoicesSwresample)->Unit(benchmark::kMicrosecond);
void BM_Resampler32VoicesSoxr(benchmark::State& state) { Resampler32Voices<SoxrVoice>(state, "libsoxr SOXR_MQ"); }
BENCHMARK(BM_Resampler32VoicesSoxr)->Unit(benchmark::kMicrosecond);

// --- MIDI: the benchmark song through the player, and bare FluidSynth. ---

void BM_MidiPlayer(benchmark::State& state) {
  StartKit();
  KitDeleteAllSounds();
  std::string reason;
  if (KitMidiStart(&reason) != 0) {
    state.SkipWithError(reason.c_str());
    return;
  }
  const std::vector<uint8_t> song = MakeBenchmarkSong();
  KitMidiAddListFromMemory(song.data(), song.size(), 1, 99);
  KitMidiPlay(1, 99, 0, 0, 0);
  std::vector<float> out(static_cast<size_t>(kBlock) * 2);
  int64_t frames = 0;
  for (auto _ : state) {
    KitMixerRender(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    frames += kBlock;
  }
  KitMidiStop(0);
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kMixRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MidiPlayer)->Unit(benchmark::kMicrosecond);

void BM_ReferenceBareFluidSynth(benchmark::State& state) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kMixRate);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  const char* font = "/usr/share/sounds/sf2/default-GM.sf2";
  if (fluid_synth_sfload(synth, font, 1) == FLUID_FAILED) {
    state.SkipWithError("no SoundFont");
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return;
  }
  fluid_player_t* player = new_fluid_player(synth);
  const std::vector<uint8_t> song = MakeBenchmarkSong();
  fluid_player_add_mem(player, song.data(), song.size());
  fluid_player_set_loop(player, -1);
  fluid_player_play(player);
  std::vector<float> left(kBlock), right(kBlock);
  int64_t frames = 0;
  for (auto _ : state) {
    fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1);
    benchmark::DoNotOptimize(left.data());
    frames += kBlock;
  }
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kMixRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceBareFluidSynth)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
