// bench_mixer: seconds of audio mixed per second of one core ("realtime"),
// beside references measured in the same run:
// - 32 voices at 48 kHz without resampling, volume ramps running, against a
//   plain scalar float mix of the same 32 stereo voices;
// - 32 voices at 44.1 kHz (8 at changed frequencies) through the mixer's
//   resampler, and the same 32 voices through SpeexDSP, libswresample and
//   libsoxr side by side, each with its passband (18 kHz) and image
//   rejection (a 21 kHz tone's image at 23.1 kHz) printed once;
// - the builder's benchmark song through the MIDI player into the mixer,
//   against bare fluid_synth_write_float of the same song;
// - decoding speed of every decoder (ten seconds of 44.1 kHz stereo read
//   through a cursor): our own WAV, Vorbis and Opus readers beside FFmpeg
//   decoding the same files, and FFmpeg alone for MP3, ADPCM, mu-law,
//   A-law and FLAC; and the quality of the resampling at load (passband
//   and image, as for the libraries above).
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

#include "builder/encoded_sound_writer.h"
#include "builder/ogg_sound_writer.h"
#include "builder/smf_writer.h"
#include "builder/wav_writer.h"
#include "kit/audio/kit_midi.h"
#include "kit/audio/kit_sound.h"
#include "kit/audio/mixer.h"
#include "kit/audio/sound_data.h"
#include "kit/audio/sound_decode_internal.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"

namespace {

constexpr int kVoices = 32;
constexpr int kMixRate = 48000;
// Each iteration renders one block of 1024 frames, so the realtime counters divide the frames
// rendered by the output rate.
constexpr int kBlock = 1024;
constexpr int kSourceRate = 44100;

// The static flag makes the headless kit start once for all benchmarks in the process; headless
// mode is forced before initializing.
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
  // Sounds left by an earlier benchmark are deleted first so they do not add to this one's mix.
  KitDeleteAllSounds();
  KitSetSoundLoadFlag(1);
  KitSetSoundLoadType(0);
  std::vector<int> handles;
  for (int v = 0; v < kVoices; ++v) {
    const std::vector<uint8_t> wav =
        WavWriter(2, rate, WavSampleFormat::kSigned16).Write(MakeSineWave(rate / 4, 2, rate, 200.0 + 37.0 * v, 3000));
    const int h = KitLoadSoundFromMemory(wav.data(), wav.size(), 1, -1);
    // Shifted voices play at rate + 997(v + 1); at 44100 this runs from 45097 for voice 0 to 52076
    // for voice 7.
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
    // The volume alternates between 255 and 200 while the target handle rotates: step 1 sets
    // handle 1 to 255, step 2 sets handle 2 to 200.
    KitSetSoundVolume(200 + (step % 2) * 55, handles[static_cast<size_t>(step) % handles.size()]);
    KitMixerRender(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    frames += kBlock;
  }
  // kIsRate divides the seconds of audio by the elapsed time, giving seconds mixed per second.
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kMixRate, benchmark::Counter::kIsRate);
}

void BM_Mixer32Voices48k(benchmark::State& state) { MixSeconds(state, StartVoices(kMixRate, 0)); }
BENCHMARK(BM_Mixer32Voices48k)->Unit(benchmark::kMicrosecond);

void BM_Mixer32Voices44kResampled(benchmark::State& state) { MixSeconds(state, StartVoices(kSourceRate, 8)); }
BENCHMARK(BM_Mixer32Voices44kResampled)->Unit(benchmark::kMicrosecond);

// The reference: a plain scalar mix of 32 stereo voices with a gain each.
void BM_ReferenceScalarMix32(benchmark::State& state) {
  // Every input sample is 0.01 and the gains run from 0.5 to 0.81, so each output sample sums to
  // about 0.21; the clamp never bites, but its cost stays in the loop.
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
  // The virtual interface lets one templated benchmark hold any library's voices in a single
  // vector.
  virtual ~Resampler() = default;
  // Consumes `in` frames; writes at most `outCapacity`; returns the frames written.
  virtual int Process(const float* in, int frames, float* out, int outCapacity) = 0;
};

class SpeexVoice final : public Resampler {
 public:
  SpeexVoice() {
    int error = 0;
    // Stereo, 44.1 to 48 kHz, Speex quality 4; the error code is written but not read.
    state_ = speex_resampler_init(2, kSourceRate, kMixRate, 4, &error);
  }
  ~SpeexVoice() override { speex_resampler_destroy(state_); }
  int Process(const float* in, int frames, float* out, int outCapacity) override {
    // Both lengths are in and out: on return they hold the frames consumed and the frames written.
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
    // Not AV_CHANNEL_LAYOUT_STEREO: that initializer leaves a field unnamed.
    AVChannelLayout stereo{};
    // The same default two-channel layout serves as both input and output, so only rate changes.
    av_channel_layout_default(&stereo, 2);
    swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_FLT, kMixRate, &stereo, AV_SAMPLE_FMT_FLT, kSourceRate, 0, nullptr);
    swr_init(swr_);
  }
  ~SwrVoice() override { swr_free(&swr_); }
  int Process(const float* in, int frames, float* out, int outCapacity) override {
    // Interleaved float has a single plane, so each side passes one pointer.
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(in)};
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out)};
    // swr_convert returns the frames written; it may keep input buffered, so early calls can
    // return fewer than the rate ratio implies.
    return swr_convert(swr_, dst, outCapacity, src, frames);
  }

 private:
  SwrContext* swr_ = nullptr;
};

class SoxrVoice final : public Resampler {
 public:
  SoxrVoice() {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    // SOXR_MQ with no flags selects the library's medium-quality filter.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    soxr_error_t error = nullptr;
    soxr_ = soxr_create(kSourceRate, kMixRate, 2, &error, &io, &quality, nullptr);
  }
  ~SoxrVoice() override { soxr_delete(soxr_); }
  int Process(const float* in, int frames, float* out, int outCapacity) override {
    size_t done = 0, made = 0;
    // done receives the frames consumed, which the caller does not need.
    soxr_process(soxr_, in, static_cast<size_t>(frames), &done, out, static_cast<size_t>(outCapacity), &made);
    return static_cast<int>(made);
  }

 private:
  soxr_t soxr_ = nullptr;
};

template <class R>
std::vector<float> ResampleTone(double hz, int frames) {
  R r;
  // Output capacity is the input frame count plus 2048 frames; Process is told out.size() / 2
  // frames, so longer output is cut there.
  std::vector<float> in(static_cast<size_t>(frames) * 2), out(static_cast<size_t>(frames) * 2 + 4096);
  for (int i = 0; i < frames; ++i) {
    // Both channels carry the same sine at amplitude 0.5, the full scale that LevelDb measures
    // against.
    in[2 * static_cast<size_t>(i)] = in[2 * static_cast<size_t>(i) + 1] =
        static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / kSourceRate));
  }
  const int made = r.Process(in.data(), frames, out.data(), static_cast<int>(out.size() / 2));
  std::vector<float> left;
  // Only the left channel of the interleaved output is kept.
  for (int i = 0; i < made; ++i) left.push_back(out[2 * static_cast<size_t>(i)]);
  return left;
}

// The level of one frequency in dB against full scale 0.5 (Goertzel over
// the middle of the signal).
double LevelDb(const std::vector<float>& s, double hz) {
  // Only the middle half is measured, skipping the resampler's start-up and the end of the signal.
  const size_t from = s.size() / 4, to = s.size() * 3 / 4;
  const double w = 2 * std::numbers::pi * hz / kMixRate;
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    // The Goertzel recurrence with coefficient 2cos(w), where w is the target frequency in radians
    // per 48 kHz sample.
    const double s0 = static_cast<double>(s[i]) + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
  // Squared magnitude becomes amplitude by 2·sqrt(power)/N; the 1e-30 floor keeps the logarithm
  // finite when the tone is absent.
  const double amplitude = 2 * std::sqrt(std::max(power, 1e-30)) / static_cast<double>(to - from);
  return 20 * std::log10(amplitude / 0.5);
}

template <class R>
void PrintQuality(const char* name) {
  // The static flag belongs to each template instance, so each library prints once even when the
  // benchmark function runs several times.
  static bool printed = false;
  if (printed) return;
  printed = true;
  const double passband = LevelDb(ResampleTone<R>(18000.0, 44100), 18000.0);
  // A 21 kHz tone at 44.1 kHz has its image at 44.1 − 21 = 23.1 kHz, which lies below the 24 kHz
  // limit of the 48 kHz output, so the level there shows how much of the image the filter removes.
  const double image = LevelDb(ResampleTone<R>(21000.0, 44100), 23100.0);
  std::fprintf(stderr, "%s: passband at 18 kHz %.2f dB, image of 21 kHz at 23.1 kHz %.1f dB\n", name, passband, image);
}

template <class R>
void Resampler32Voices(benchmark::State& state, const char* name) {
  PrintQuality<R>(name);
  std::vector<std::unique_ptr<Resampler>> voices;
  for (int v = 0; v < kVoices; ++v) voices.push_back(std::make_unique<R>());
  // Integer division gives 1024 × 44100 / 48000 = 940 input frames per block, which resample to
  // about 1023 output frames.
  const int inFrames = kBlock * kSourceRate / kMixRate;
  std::vector<float> in(static_cast<size_t>(inFrames) * 2), out(static_cast<size_t>(kBlock) * 2 + 256),
      mix(static_cast<size_t>(kBlock) * 2);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)) * 0.1);
  int64_t frames = 0;
  for (auto _ : state) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (auto& v : voices) {
      const int made = v->Process(in.data(), inFrames, out.data(), static_cast<int>(out.size() / 2));
      // Each voice adds at most one block of output at half gain; frames beyond kBlock are
      // dropped.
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
  // When the MIDI player cannot start, its reason is reported and the benchmark is skipped.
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
  // A sample timing source advances the song by the samples synthesized, not by wall-clock time,
  // so playback keeps pace with the writes.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  // One core and no thread-safe API give the synthesizer a single-threaded path, as the mixer
  // benchmarks use.
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  const char* font = "/usr/share/sounds/sf2/default-GM.sf2";
  // When the SoundFont at this fixed path fails to load, the benchmark is skipped, and the synth
  // and settings are freed before returning.
  if (fluid_synth_sfload(synth, font, 1) == FLUID_FAILED) {
    state.SkipWithError("no SoundFont");
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return;
  }
  fluid_player_t* player = new_fluid_player(synth);
  const std::vector<uint8_t> song = MakeBenchmarkSong();
  fluid_player_add_mem(player, song.data(), song.size());
  // A loop count of -1 repeats the song without end, so long runs never reach silence.
  fluid_player_set_loop(player, -1);
  fluid_player_play(player);
  std::vector<float> left(kBlock), right(kBlock);
  int64_t frames = 0;
  for (auto _ : state) {
    // Left and right are written to separate buffers, each from offset 0 with a stride of 1.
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

// --- Decoders: seconds of sound decoded per second of one core. ---

constexpr int kDecodeSeconds = 10;

std::vector<int16_t> DecodeTestSignal() {
  // Ten seconds of a 440 Hz tone at 8000 plus noise at 3000 peaks near 11000, well inside int16,
  // and the noise gives the encoders a signal that is not a pure tone.
  std::vector<int16_t> tone = MakeSineWave(kDecodeSeconds * kSourceRate, 2, kSourceRate, 440.0, 8000);
  const std::vector<int16_t> noise = MakeNoise(kDecodeSeconds * kSourceRate, 2, 3000, 3);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(tone[i] + noise[i]);
  return tone;
}

enum class Decoder { kOwn, kFfmpeg };

// Own decoding goes through KitMakeSoundData on the file. FFmpeg decoding instead builds the data
// by hand with the FFmpeg codec and the file image, probes it, returns null when the probe fails,
// and sets storeRate to the probed rate.
std::shared_ptr<KitSoundData> StreamedData(const std::vector<uint8_t>& file, Decoder decoder) {
  std::string reason;
  if (decoder == Decoder::kOwn) return KitMakeSoundData(file.data(), file.size(), false, false, &reason);
  auto data = std::make_shared<KitSoundData>();
  data->codec = KitSoundCodec::kFfmpeg;
  data->image = file;
  if (!KitProbeFfmpeg(data.get(), false, &reason)) return nullptr;
  data->storeRate = data->rate;
  return data;
}

void DecodeSeconds(benchmark::State& state, const std::vector<uint8_t>& file, Decoder decoder) {
  const std::shared_ptr<KitSoundData> data = StreamedData(file, decoder);
  // An empty file from an encoder is skipped as well as data that could not be prepared.
  if (!data || file.empty()) {
    state.SkipWithError("cannot decode");
    return;
  }
  std::vector<float> block(static_cast<size_t>(KitSourceCursor::kMaxReadFrames) * 2);
  int64_t frames = 0;
  for (auto _ : state) {
    // A new cursor each iteration decodes the whole file from the start; frames keep adding up
    // across iterations.
    std::unique_ptr<KitSourceCursor> cursor = KitOpenSoundCursor(data);
    for (int got; (got = cursor->ReadStereo(block.data(), KitSourceCursor::kMaxReadFrames)) > 0;) frames += got;
    benchmark::DoNotOptimize(block.data());
  }
  // Dividing by the data's own rate turns decoded frames into seconds of sound.
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(frames) / data->rate, benchmark::Counter::kIsRate);
}

const std::vector<uint8_t>& PcmWavFile() {
  // Each function-local static encodes its file once per process and shares it between the
  // own-reader and FFmpeg benchmarks.
  static const std::vector<uint8_t> file = WavWriter(2, kSourceRate, WavSampleFormat::kSigned16).Write(DecodeTestSignal());
  return file;
}
const std::vector<uint8_t>& VorbisFile() {
  static const std::vector<uint8_t> file = WriteOggVorbis(DecodeTestSignal(), 2, kSourceRate, {});
  return file;
}
const std::vector<uint8_t>& OpusFile() {
  static const std::vector<uint8_t> file = WriteOggOpus(DecodeTestSignal(), 2, kSourceRate, {});
  return file;
}
const std::vector<uint8_t>& EncodedFile(EncodedSoundKind kind) {
  // Eight slots are indexed by kind, and an empty slot means that kind is not yet written; the
  // kind's value must stay below 8.
  static std::vector<std::vector<uint8_t>> files(8);
  std::vector<uint8_t>& file = files[static_cast<size_t>(kind)];
  if (file.empty()) {
    EncodedSoundOptions options;
    options.kind = kind;
    file = WriteEncodedSound(DecodeTestSignal(), 2, kSourceRate, options);
  }
  return file;
}

void BM_DecodeWavPcmOwnReader(benchmark::State& state) { DecodeSeconds(state, PcmWavFile(), Decoder::kOwn); }
BENCHMARK(BM_DecodeWavPcmOwnReader)->Unit(benchmark::kMillisecond);
void BM_DecodeWavPcmFfmpeg(benchmark::State& state) { DecodeSeconds(state, PcmWavFile(), Decoder::kFfmpeg); }
BENCHMARK(BM_DecodeWavPcmFfmpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeVorbisLibvorbisfile(benchmark::State& state) { DecodeSeconds(state, VorbisFile(), Decoder::kOwn); }
BENCHMARK(BM_DecodeVorbisLibvorbisfile)->Unit(benchmark::kMillisecond);
void BM_DecodeVorbisFfmpeg(benchmark::State& state) { DecodeSeconds(state, VorbisFile(), Decoder::kFfmpeg); }
BENCHMARK(BM_DecodeVorbisFfmpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeOpusOpusfile(benchmark::State& state) { DecodeSeconds(state, OpusFile(), Decoder::kOwn); }
BENCHMARK(BM_DecodeOpusOpusfile)->Unit(benchmark::kMillisecond);
void BM_DecodeOpusFfmpeg(benchmark::State& state) { DecodeSeconds(state, OpusFile(), Decoder::kFfmpeg); }
BENCHMARK(BM_DecodeOpusFfmpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeMp3Ffmpeg(benchmark::State& state) {
  DecodeSeconds(state, EncodedFile(EncodedSoundKind::kMp3), Decoder::kFfmpeg);
}
BENCHMARK(BM_DecodeMp3Ffmpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeAdpcmMsFfmpeg(benchmark::State& state) {
  DecodeSeconds(state, EncodedFile(EncodedSoundKind::kWavAdpcmMs), Decoder::kFfmpeg);
}
BENCHMARK(BM_DecodeAdpcmMsFfmpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeAdpcmImaFfmpeg(benchmark::State& state) {
  DecodeSeconds(state, EncodedFile(EncodedSoundKind::kWavAdpcmIma), Decoder::kFfmpeg);
}
BENCHMARK(BM_DecodeAdpcmImaFfmpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeMuLawFfmpeg(benchmark::State& state) {
  DecodeSeconds(state, EncodedFile(EncodedSoundKind::kWavMuLaw), Decoder::kFfmpeg);
}
BENCHMARK(BM_DecodeMuLawFfmpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeALawFfmpeg(benchmark::State& state) {
  DecodeSeconds(state, EncodedFile(EncodedSoundKind::kWavALaw), Decoder::kFfmpeg);
}
BENCHMARK(BM_DecodeALawFfmpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeFlacFfmpeg(benchmark::State& state) {
  DecodeSeconds(state, EncodedFile(EncodedSoundKind::kFlac), Decoder::kFfmpeg);
}
BENCHMARK(BM_DecodeFlacFfmpeg)->Unit(benchmark::kMillisecond);

// The quality of an SE resampled once at load, measured as the libraries'
// above: a 44.1 kHz tone loaded with load type 0, read from its data.
std::vector<float> LoadTimeResampledTone(double hz) {
  // One second of tone at 16384, half of int16 full scale, which matches LevelDb's reference of
  // 0.5 once the samples are floats.
  std::vector<int16_t> tone = MakeSineWave(kSourceRate, 2, kSourceRate, hz, 16384);
  const std::vector<uint8_t> file = WavWriter(2, kSourceRate, WavSampleFormat::kSigned16).Write(tone);
  std::string reason;
  auto data = KitMakeSoundData(file.data(), file.size(), true, false, &reason);
  std::vector<float> left;
  if (!data) return left;
  KitResampleForMix(data.get());
  // The left channel is taken from the interleaved PCM the load-time resampling produced.
  for (size_t i = 0; i < data->pcm.size() / 2; ++i) left.push_back(data->pcm[2 * i]);
  return left;
}

void BM_ResampledAtLoadQuality(benchmark::State& state) {
  static bool printed = false;
  if (!printed) {
    printed = true;
    // The quality line is printed once per process, before the timed load benchmark runs.
    std::fprintf(stderr, "mixer, SE resampled at load (libsoxr SOXR_MQ): passband at 18 kHz %.2f dB, "
                         "image of 21 kHz at 23.1 kHz %.1f dB\n",
                 LevelDb(LoadTimeResampledTone(18000.0), 18000.0), LevelDb(LoadTimeResampledTone(21000.0), 23100.0));
  }
  // The cost of the load itself: a quarter second SE decoded and resampled.
  const std::vector<uint8_t> file =
      WavWriter(2, kSourceRate, WavSampleFormat::kSigned16).Write(MakeSineWave(kSourceRate / 4, 2, kSourceRate, 440.0, 3000));
  int64_t frames = 0;
  for (auto _ : state) {
    std::string reason;
    auto data = KitMakeSoundData(file.data(), file.size(), true, false, &reason);
    KitResampleForMix(data.get());
    benchmark::DoNotOptimize(data.get());
    // Each load counts a quarter second of source, 11025 frames, so realtime means seconds of SE
    // loaded per second.
    frames += kSourceRate / 4;
  }
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kSourceRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResampledAtLoadQuality)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs every registered benchmark in registration order unless a filter is
// given.
BENCHMARK_MAIN();
