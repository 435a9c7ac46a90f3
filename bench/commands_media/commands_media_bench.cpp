// The picture command moving a range of 1,000 existing pictures, the form
// busy games run every frame, against a plain loop that makes the same
// 1,000 calls in the same run. Both call one counting stub in place of the
// move, so the figure is what the command's decoding and its walk over the
// range add (target: at most 1.5 x the loop). Moves per second as context.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/reader_capture.h"
#include "counter_summary.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "interpreter/commands/command_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/runtime_state.h"

namespace {

constexpr int32_t kPictures = 1000;
constexpr const char* kRateCounter = "moves_per_second";

int64_t gMoves = 0;

// The stub both sides call: counts, and starts the picture's transition
// as every move does, so that the call is not optimised away and touches
// the picture where a move always writes.
void CountingMove(Picture& picture, const PictureArgs& args) {
  ++gMoves;
  picture.framesLeft = args.duration;
}

void PrepareGame() {
  static ReaderCapture capture;
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  gSystemDb.contents.assign(24, DatabaseTypeContent());
  ResizeCommonEvents(gCommonEvents, 1);
  gVariableStore = VariableStore();
  gMapState.mapNumber = 0;
  gRuntimeState.scene = 1;
  gPictureManager.Clear(false);
  for (int32_t n = 1; n <= kPictures; ++n) {
    Picture picture;
    picture.number = n;
    gPictureManager.pictures.push_back(picture);
  }
  gPictureManager.RebuildIndex();
  gCommandServices.movePicture = CountingMove;
}

void CommandMove(benchmark::State& state) {
  PrepareGame();
  PictureLine move;
  move.operation = 1;
  move.range = true;
  move.number = 1;
  move.rangeEnd = kPictures;
  move.x = 40;
  move.duration = 20;
  gCommonEvents[0].lines = EventScript().Picture(move).Lines();
  EventInterpreter interpreter;
  interpreter.commonEventId = 0;
  gMoves = 0;
  for (auto _ : state) {
    interpreter.lines = LineSource::CommonEvent(0);
    interpreter.lineIndex = 0;
    gRuntimeState.gFrameLineCount = 0;
    EventInterpreter::RunFrame(interpreter);
  }
  if (gMoves != static_cast<int64_t>(state.iterations()) * kPictures) state.SkipWithError("not every picture moved");
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(gMoves), benchmark::Counter::kIsRate);
}

void PlainLoop(benchmark::State& state) {
  PrepareGame();
  PictureArgs args;
  args.x = 40;
  args.duration = 20;
  void (*move)(Picture&, const PictureArgs&) = gCommandServices.movePicture;
  benchmark::DoNotOptimize(move);
  gMoves = 0;
  for (auto _ : state) {
    for (Picture& picture : gPictureManager.pictures) move(picture, args);
    benchmark::ClobberMemory();
  }
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(gMoves), benchmark::Counter::kIsRate);
}

BENCHMARK(CommandMove)->Name("command_move_1000");
BENCHMARK(PlainLoop)->Name("plain_loop_1000");

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithSummary(argc, argv, kRateCounter, [](const CounterSummaryReporter& rates) {
    const double ours = rates.Value("command_move_1000");
    const double loop = rates.Value("plain_loop_1000");
    if (ours <= 0 || loop <= 0) {
      std::printf("\nno ratio\n");
      return;
    }
    std::printf("\npicture command moving 1,000 pictures: %.3g moves per second, the plain loop %.3g: "
                "%.2f x the loop's time (target 1.5 or less)\n",
                ours, loop, loop / ours);
  });
}
