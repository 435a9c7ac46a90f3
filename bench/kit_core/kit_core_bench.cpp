// The kit's per-frame core on the headless backend: pump and present, and
// the mapping of key, mouse and pad events. Figures are printed, never
// asserted.
#include <benchmark/benchmark.h>

#include "kit/headless/kit_headless.h"
#include "kit/input/scancode_table.h"
#include "kit/kit.h"

namespace {

// Shared set-up for the timed kit benchmarks: it forces the headless backend and clears its state
// before setting a 640 x 480, 32-bit, 60 screen mode and initializing. The destructor resets
// again, so no benchmark inherits keys, pads or scale from the one before.
struct HeadlessKit {
  HeadlessKit() {
    KitHeadlessForce(true);
    KitHeadlessResetAll();
    KitSetScreenMode(640, 480, 32, 60);
    KitInitialize();
  }
  ~HeadlessKit() { KitHeadlessResetAll(); }
};

void BM_PumpAndPresent(benchmark::State& state) {
  HeadlessKit kit;
  for (auto _ : state) {
    // Passing the results to DoNotOptimize keeps the calls from being dropped.
    benchmark::DoNotOptimize(KitPumpMessages());
    benchmark::DoNotOptimize(KitPresent());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PumpAndPresent);

void BM_KeyEventAndKeyboardState(benchmark::State& state) {
  HeadlessKit kit;
  uint8_t keys[256];
  int scancode = kit_sc::kA;
  for (auto _ : state) {
    KitHeadlessKeyDown(scancode);
    KitGetKeyboardState(keys);
    KitHeadlessKeyUp(scancode);
    benchmark::DoNotOptimize(keys);
    // Steps from kA up to kZ, then wraps back to kA, so each iteration presses and releases a
    // different key.
    scancode = scancode == kit_sc::kZ ? kit_sc::kA : scancode + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyEventAndKeyboardState);

void BM_ScancodeMapping(benchmark::State& state) {
  int sum = 0;
  for (auto _ : state) {
    // Odd scancodes pass true and even ones false, so both flag values are mapped. This loop adds
    // kCount items per iteration.
    for (int sc = 0; sc < kit_sc::kCount; ++sc) sum += KitScancodeToDirectInput(sc, (sc & 1) != 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kit_sc::kCount);
}
BENCHMARK(BM_ScancodeMapping);

void BM_MouseEventAndPosition(benchmark::State& state) {
  HeadlessKit kit;
  KitSetWindowScale(2.0, -1.0);
  int x = 0, y = 0, i = 0;
  for (auto _ : state) {
    // Positions cycle through 0..1279 and 0..959, twice the 640 x 480 screen, under the window
    // scale set above.
    KitHeadlessMouseMove(i % 1280, i % 960);
    KitGetMousePosition(&x, &y);
    benchmark::DoNotOptimize(x + y);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MouseEventAndPosition);

void BM_PadEventAndRecords(benchmark::State& state) {
  HeadlessKit kit;
  // Events go to the slot that AddPad returned, while the state is read back through kKitFirstPad.
  int slot = KitHeadlessAddPad(kKitPadDualShock4, "Wireless Controller");
  KitSetPadDeadZone(kKitFirstPad, 0.15);
  KitPadStateDirectInput di;
  KitPadStateXInput xi;
  int i = 0;
  for (auto _ : state) {
    // The axis cycles through 0..5. The value spans -32768..32767, for example i = 1 gives 977 -
    // 32768 = -31791, with the 0.15 dead zone applied.
    KitHeadlessPadAxis(slot, i % 6, (i * 977) % 65536 - 32768);
    KitGetPadStateDirectInput(kKitFirstPad, &di);
    KitGetPadStateXInput(kKitFirstPad, &xi);
    benchmark::DoNotOptimize(KitGetPadButtons(kKitFirstPad));
    benchmark::DoNotOptimize(di);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PadEventAndRecords);

}  // namespace

BENCHMARK_MAIN();
