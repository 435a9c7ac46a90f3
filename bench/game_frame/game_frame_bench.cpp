// One frame of the demo's busiest scene, as the real player runs it on the
// headless kit: the demo's town map with its villager wandering and its
// guard on its route, fifty pictures of which ten are turned, a clock text
// picture that a parallel common event rewrites twice a second, an open
// message window, a screen tone, and a looping Vorbis BGM and a WAV BGS
// mixed by the virtual clock. A start common event sets the scene up; the
// message then waits for a key that never comes, with the characters kept
// moving. At 640 x 480 and 1280 x 720.
//
// Each measurement is a fresh player process (start-up fills process-wide
// state) with a frame limit; a hook on the kit's present takes the main
// thread's CPU time at every frame, so one frame is one whole pass of the
// frame loop: input, the game's update, the drawing and the sound mix. The
// frames after a warm-up give the median and the 99th percentile, printed
// beside the median time of a memcpy of the back buffer's bytes in the same
// run, and the child's peak resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builder/demo_game_builder.h"
#include "builder/event_script.h"
#include "builder/image_gen.h"
#include "builder/ogg_sound_writer.h"
#include "builder/png_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "builder/wav_writer.h"
#include "figure_report.h"
#include "player_child.h"

namespace {

// A sanitizer build (the test run's smoke pass) runs few frames: its
// figures are not measurements.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 60;
#else
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 1000;
#endif
constexpr int kPictures = 50;
constexpr int kTurnedPictures = 10;
constexpr int kPictureSize = 64;
constexpr int kClockPicture = 60;
constexpr int32_t kSceneReadyVariable = 2'000'050;
constexpr int32_t kClockSecondsVariable = 2'000'051;
constexpr int32_t kAutoRunWhileEqual = (kCompareEqual << 4) | 1;
constexpr uint8_t kParallelAlways = 3;
constexpr int32_t kAnchorCentre = 1;
constexpr int32_t kTextSource = 2;
constexpr int kSoundRate = 44100;
constexpr double kTargetMedianMs = 4.0;
constexpr double kTargetP99Ms = 8.0;

FigureReport gFigures;

// A round blot with a soft edge and a bar across, so a turn shows.
ImageRgba PictureImage() {
  ImageRgba image = MakeSolidImage(kPictureSize, kPictureSize, ColourRgba{0, 0, 0, 0});
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) {
      const int dx = 2 * x - kPictureSize + 1;
      const int dy = 2 * y - kPictureSize + 1;
      const int d = dx * dx + dy * dy;
      const int edge = kPictureSize * kPictureSize;
      if (d >= edge) continue;
      const bool bar = std::abs(dy) < kPictureSize / 6;
      ColourRgba c = bar ? ColourRgba{250, 240, 120, 255} : ColourRgba{60, 140, 220, 255};
      c.a = static_cast<uint8_t>(d < edge * 3 / 4 ? 255 : 128);
      SetPixel(image, x, y, c);
    }
  }
  return image;
}

std::vector<int16_t> Tone(int frames, double hz) {
  return MakeSineWave(frames, 2, kSoundRate, hz, 6000);
}

// The scene's start: music and wind, a cool tone, the pictures spread over
// the screen (the first ten turned and zoomed), then the message, which
// stays open.
std::vector<EventLine> SceneLines(int w, int h) {
  EventScript script;
  script.KeepMovingDuringEvents(true).PlaySound(0, 0).PlaySound(1, 0).ScreenTone(85, 95, 115, 0);
  for (int i = 0; i < kPictures; ++i) {
    PictureLine p;
    p.number = i + 1;
    p.text = "Picture/Blot.png";
    p.anchor = kAnchorCentre;
    p.x = 40 + (i % 10) * (w - 80) / 9;
    p.y = 40 + (i / 10) * (h - 80) / 4;
    p.opacity = 160 + (i % 4) * 30;
    if (i < kTurnedPictures) {
      p.angle = 150 + i * 300;  // tenths of a degree
      p.zoom = 120;
    }
    script.Picture(p);
  }
  script.ShowMessage("The square is busy today: \\c[2]fifty pictures\\c[0], a clock,\n"
                     "music and wind, and people walking about.")
      .OperateVariable(kSceneReadyVariable, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  return script.Body();
}

// The clock: the play time's seconds as a text picture, rewritten twice a
// second.
std::vector<EventLine> ClockLines() {
  constexpr int32_t kPlaySecondsValue = 9'000'029;
  EventScript script;
  PictureLine text;
  text.number = kClockPicture;
  text.source = kTextSource;
  text.text = "Time \\v[51] s";
  text.x = 8;
  text.y = 8;
  script.OperateVariable(kClockSecondsVariable, kPlaySecondsValue, 0, VariableWord(0, 0, kVarLiteralB))
      .Picture(text)
      .Wait(30);
  return script.Body();
}

GameFolderContent SceneContent(int w, int h) {
  StartupGameOptions options = DemoTownOnlyOptions();
  options.screenWidth = w;
  options.screenHeight = h;
  options.useMidi = 0;
  options.soundTypeRows = {{{{"Sound/Tune.ogg", 80}}, {{"Sound/Wind.wav", 60}}, {{"Sound/Wind.wav"}}}};
  GameFolderContent content = DemoGameContent(options);

  CommonEventEntry scene = content.commonEvents->events.front();
  scene.record.name = "BusyScene";
  scene.record.lines = SceneLines(w, h);
  scene.record.startCondition = kAutoRunWhileEqual;
  scene.record.conditionVariable = kSceneReadyVariable;
  scene.record.conditionValue = 0;
  CommonEventEntry clockEvent = content.commonEvents->events.front();
  clockEvent.record.name = "Clock";
  clockEvent.record.lines = ClockLines();
  clockEvent.record.startCondition = kParallelAlways;
  content.commonEvents->events.push_back(scene);
  content.commonEvents->events.push_back(clockEvent);

  content.extraFiles.emplace_back("Picture/Blot.png", PngWriter().Write(PictureImage()));
  // Two seconds of tune that loop after the first half second; a second
  // of wind (noise) looping whole.
  std::vector<int16_t> tune = Tone(kSoundRate / 2, 330.0);
  const std::vector<int16_t> body = Tone(kSoundRate * 3 / 2, 440.0);
  tune.insert(tune.end(), body.begin(), body.end());
  content.extraFiles.emplace_back(
      "Sound/Tune.ogg", WriteOggVorbis(tune, 2, kSoundRate,
                                       {"LOOPSTART=" + std::to_string(kSoundRate / 2),
                                        "LOOPLENGTH=" + std::to_string(kSoundRate * 3 / 2)}));
  WavWriter wind(2, kSoundRate, WavSampleFormat::kSigned16);
  wind.SetLoop({0, static_cast<uint32_t>(kSoundRate - 1)});
  content.extraFiles.emplace_back("Sound/Wind.wav", wind.Write(MakeNoise(kSoundRate, 2, 3000, 7)));
  return content;
}

// --- The child: the CPU time at every present --------------------------------

std::vector<double>* gPresentMs = nullptr;

void NotePresent() { gPresentMs->push_back(ThreadMs()); }
void SendPresentTimes() { SendToBench(gPresentMs->data(), gPresentMs->size() * sizeof(double)); }

struct SceneRun {
  std::vector<double> frameMs;  // one per frame after the warm-up
  long peakKb = 0;
  bool ok = false;
};

SceneRun RunScene(const std::string& folder) {
  static std::vector<double> presents;  // the child's
  presents.clear();
  presents.reserve(kWarmUpFrames + kMeasuredFrames + 8);
  gPresentMs = &presents;
  const BenchChildResult child =
      RunPlayerInBenchChild(folder, kWarmUpFrames + kMeasuredFrames + 1, NotePresent, SendPresentTimes);
  std::vector<double> times(child.bytes.size() / sizeof(double));
  std::memcpy(times.data(), child.bytes.data(), times.size() * sizeof(double));
  SceneRun run;
  run.peakKb = child.peakKb;
  run.ok = child.exitedZero && times.size() > static_cast<size_t>(kWarmUpFrames) + 1;
  for (size_t i = static_cast<size_t>(kWarmUpFrames) + 1; i < times.size(); ++i) {
    run.frameMs.push_back(times[i] - times[i - 1]);
  }
  return run;
}

double PercentileOf(std::vector<double> samples, double percent) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, static_cast<size_t>(std::ceil(percent / 100.0 * samples.size())) - 1);
  return samples[at];
}

void BusiestFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  TempGameFolder folder("vesk-bench-game-frame");
  std::string error;
  if (!WriteGameContent(folder.Path(), SceneContent(w, h), GameFolderForm::kPlain, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<double> ms;
  long peakKb = 0;
  for (auto _ : state) {
    const SceneRun run = RunScene(folder.Path());
    if (!run.ok) {
      state.SkipWithError("the player did not run the scene to its frame limit");
      return;
    }
    ms.insert(ms.end(), run.frameMs.begin(), run.frameMs.end());
    peakKb = std::max(peakKb, run.peakKb);
    state.SetIterationTime(MedianOf(run.frameMs) / 1000.0);
  }
  const double median = MedianOf(ms);
  const double p99 = PercentileOf(ms, 99.0);
  const double copy = MemcpyMedianMs(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  const bool narrow = w <= 640;
  char line[240];
  std::vector<std::string>& out = gFigures.Lines(std::to_string(w));
  std::snprintf(line, sizeof line, "busiest frame %dx%d: median %.3f ms, 99th percentile %.3f ms (%zu frames)%s", w,
                h, median, p99, ms.size(),
                !narrow                                            ? ""
                : median <= kTargetMedianMs && p99 <= kTargetP99Ms ? "  (target: median <= 4 ms, p99 <= 8 ms, met)"
                                                                   : "  (target: median <= 4 ms, p99 <= 8 ms, missed)");
  out.emplace_back(line);
  std::snprintf(line, sizeof line, "memcpy of the %dx%d back buffer (%d bytes): %.3f ms; frame/memcpy %.1f", w, h,
                w * h * 4, copy, copy > 0 ? median / copy : 0.0);
  out.emplace_back(line);
  std::snprintf(line, sizeof line, "peak resident memory of the player in the scene %dx%d: %.1f MiB", w, h,
                static_cast<double>(peakKb) / 1024.0);
  out.emplace_back(line);
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["peak_mib"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BusiestFrame)
    ->Name("busiest frame")
    ->Args({640, 480})
    ->Args({1280, 720})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
