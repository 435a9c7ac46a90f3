#include "builder/demo_music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kRate = kDemoTownTuneRate;
constexpr double kBeat = 0.4;  // 150 beats a minute
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// MIDI key to frequency, A4 = 440 Hz.
double Hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

struct Note {
  double beat;    // start, in beats from the part's start
  double length;  // in beats
  int key;        // MIDI key
};

// An envelope that rises in `attack` seconds, then falls exponentially with
// time constant `decay` toward `sustain`, and fades to nothing over the
// last `release` seconds of the note, so no note ends in a click.
double Envelope(double t, double length, double attack, double decay, double sustain, double release) {
  if (t < 0 || t >= length) return 0.0;
  double level = t < attack ? t / attack : sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
  const double left = length - t;
  if (left < release) level *= left / release;
  return level;
}

// Adds one voice's notes into `out` from sample `from`.
template <typename Voice>
void Play(std::vector<double>& out, size_t from, const std::vector<Note>& notes, double gain, Voice voice) {
  for (const Note& note : notes) {
    const double start = note.beat * kBeat;
    const double length = note.length * kBeat;
    const size_t first = from + static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    const double hz = Hz(note.key);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      out[first + i] += gain * voice(t, length, hz);
    }
  }
}

// The lead: a reedy tone (odd harmonics strong, even ones soft) with a
// gentle vibrato that comes in after the attack.
double Lead(double t, double length, double hz) {
  const double vibrato = t > 0.12 ? 0.004 * std::sin(kTwoPi * 5.0 * t) : 0.0;
  const double phase = kTwoPi * hz * t * (1.0 + vibrato);
  double v = 0;
  for (int n = 1; n <= 6; ++n) v += std::sin(n * phase) * (n % 2 == 1 ? 1.0 : 0.35) / n;
  return v * Envelope(t, length, 0.012, 0.15, 0.7, 0.05);
}

// The bass: a plucked string, bright at first and mellowing as it rings.
double Bass(double t, double length, double hz) {
  const double phase = kTwoPi * hz * t;
  double v = 0;
  for (int n = 1; n <= 5; ++n) v += std::sin(n * phase) * std::exp(-t * n * 2.0) / n;
  return v * Envelope(t, length, 0.006, 0.35, 0.25, 0.03);
}

// The bell: a sine with a soft inharmonic overtone, dying away.
double Bell(double t, double length, double hz) {
  const double v = std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * hz * 2.76 * t) * std::exp(-t * 8.0);
  return v * Envelope(t, length, 0.004, 0.22, 0.0, 0.02);
}

// A soft pedal tone under a whole part, its phase counted from the part's
// start (the body's holds a whole number of cycles, so its loop joins).
void Pedal(std::vector<double>& out, size_t from, size_t count, double hz, double gain) {
  for (size_t i = 0; i < count && from + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[from + i] += gain * std::sin(kTwoPi * hz * t);
  }
}

// Off-beat hats: short bursts of high, bright noise from a fixed sequence.
void Hats(std::vector<double>& out, size_t from, int beats, double gain) {
  uint32_t seed = 12345;
  for (int b = 0; b < beats; ++b) {
    const size_t first = from + static_cast<size_t>((b + 0.5) * kBeat * kRate);
    const size_t count = static_cast<size_t>(0.04 * kRate);
    double previous = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
      const double high = noise - previous;  // keeps the highs only
      previous = noise;
      const double t = static_cast<double>(i) / kRate;
      out[first + i] += gain * high * std::exp(-t * 90.0);
    }
  }
}

// A fourth-order high-pass (two Butterworth sections) at `hz`: the music
// keeps nothing below its bass, where the pedal tones speak.
void HighPass(std::vector<double>& samples, double hz) {
  constexpr double kQ[2] = {0.5411961, 1.3065630};
  for (const double q : kQ) {
    const double w = kTwoPi * hz / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cw = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 + cw) / 2.0 / a0;
    const double b1 = -(1.0 + cw) / a0;
    const double b2 = b0;
    const double a1 = -2.0 * cw / a0;
    const double a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : samples) {
      const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
}

// The chord roots of the loop's four bars and their arpeggios.
constexpr int kA = 57;  // A3
constexpr int kF = 53;  // F3
constexpr int kC = 48;  // C3
constexpr int kG = 55;  // G3

std::vector<Note> BodyLead() {
  return {{0, 1, 69},   {1, 0.5, 72},  {1.5, 0.5, 76}, {2, 1, 81},    {3, 0.5, 79},  {3.5, 0.5, 76},
          {4, 1.5, 77}, {5.5, 0.5, 76}, {6, 1, 72},    {7, 1, 69},    {8, 0.5, 67},  {8.5, 0.5, 72},
          {9, 0.5, 76}, {9.5, 0.5, 79}, {10, 1, 76},   {11, 1, 72},   {12, 1, 74},   {13, 0.5, 71},
          {13.5, 0.5, 74}, {14, 1.5, 79}, {15.5, 0.5, 71}};
}

std::vector<Note> BodyBass() {
  std::vector<Note> notes;
  const int roots[] = {kA - 12, kF - 12, kC, kG - 12};
  for (int bar = 0; bar < 4; ++bar) {
    const double b = bar * 4.0;
    const int r = roots[bar];
    for (const Note& n : {Note{0, 1, r}, Note{1, 0.5, r}, Note{1.5, 0.5, r + 7}, Note{2, 1, r + 12}, Note{3, 1, r + 7}}) {
      notes.push_back({b + n.beat, n.length, n.key});
    }
  }
  return notes;
}

std::vector<Note> BodyBells() {
  std::vector<Note> notes;
  // Minor, major, major, major triads over A, F, C and G.
  const int chords[4][3] = {{kA + 12, kA + 15, kA + 19}, {kF + 12, kF + 16, kF + 19},
                            {kC + 24, kC + 28, kC + 31}, {kG + 12, kG + 16, kG + 19}};
  const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int bar = 0; bar < 4; ++bar) {
    for (int e = 0; e < 8; ++e) notes.push_back({bar * 4.0 + e * 0.5, 0.5, chords[bar][order[e]]});
  }
  return notes;
}

}  // namespace

DemoTune MakeDemoTownTune() {
  DemoTune tune;
  constexpr double kIntroBeats = 3;
  constexpr double kBodyBeats = 16;
  constexpr double kTailBeats = 4;
  tune.introFrames = static_cast<int>(kIntroBeats * kBeat * kRate);
  tune.bodyFrames = static_cast<int>(kBodyBeats * kBeat * kRate);
  tune.tailFrames = static_cast<int>(kTailBeats * kBeat * kRate);
  const size_t intro = 0;
  const size_t body = static_cast<size_t>(tune.introFrames);
  const size_t tail = body + static_cast<size_t>(tune.bodyFrames);
  std::vector<double> mix(tail + static_cast<size_t>(tune.tailFrames), 0.0);
  constexpr double kLead = 0.30;
  constexpr double kBassGain = 0.34;
  constexpr double kBellGain = 0.13;
  constexpr double kHatGain = 0.05;
  constexpr double kPedalGain = 0.2;
  constexpr double kLowestHz = 80.0;

  // The pickup on the dominant: E, D, C, B falling into the loop's A.
  Play(mix, intro, {{0, 1, 76}, {1, 0.5, 74}, {1.5, 0.5, 72}, {2, 1, 71}}, kLead, Lead);
  Play(mix, intro, {{0, 3, 40}}, kBassGain, Bass);
  Play(mix, intro, {{0, 1, 64}, {1, 1, 68}, {2, 1, 71}}, kBellGain, Bell);

  // The loop: every note ends inside it, so its end joins its start.
  Play(mix, body, BodyLead(), kLead, Lead);
  Play(mix, body, BodyBass(), kBassGain, Bass);
  Play(mix, body, BodyBells(), kBellGain, Bell);
  Hats(mix, body, static_cast<int>(kBodyBeats), kHatGain);

  // The closing bar: a held A minor chord.
  Play(mix, tail, {{0, 4, 69}}, kLead, Lead);
  Play(mix, tail, {{0, 4, 45}}, kBassGain, Bass);
  Play(mix, tail, {{0, 4, 72}, {0, 4, 76}}, kBellGain, Bell);

  // The music above its bass, then each part's pedal under it.
  HighPass(mix, kLowestHz);
  Pedal(mix, intro, body - intro, kDemoTownIntroPedalHz, kPedalGain);
  Pedal(mix, body, tail - body, kDemoTownBodyPedalHz, kPedalGain);
  Pedal(mix, tail, mix.size() - tail, kDemoTownTailPedalHz, kPedalGain);

  // Master the body to the stated RMS level.
  double energy = 0;
  for (size_t i = body; i < tail; ++i) energy += mix[i] * mix[i];
  const double rms = std::sqrt(energy / static_cast<double>(tail - body));
  const double target = 32767.0 * std::pow(10.0, kDemoTownTuneRmsDb / 20.0);
  const double scale = rms > 0 ? target / rms : 0.0;
  tune.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    tune.samples[i] = static_cast<int16_t>(std::clamp(std::lround(mix[i] * scale), -32767L, 32767L));
  }
  return tune;
}
