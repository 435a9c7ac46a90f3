// Fuzz target for VESK_INPUT_SCRIPT files: the parser, then every parsed
// event delivered to a headless kit with the state read back after each.
#include <cstdio>
#include <string>
#include <string_view>

#include "builder/input_script_writer.h"
#include "builder/seed_corpus_writer.h"
#include "fuzz_entry.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"

namespace {

int CloseToolOnClose(KitWindow window, unsigned message, uintptr_t, intptr_t) {
  if (message == kKitMsgClose) KitDestroyToolWindow(window);
  return 0;
}

int IgnoreHook(KitWindow, unsigned, uintptr_t, intptr_t) { return 0; }

void ReadEverything() {
  uint8_t keys[256];
  KitGetKeyboardState(keys);
  int x = 0, y = 0, id = 0;
  KitGetMousePosition(&x, &y);
  KitGetMouseButtons();
  KitGetMouseWheel(1);
  for (int pad = kKitFirstPad; pad < kKitFirstPad + 3; ++pad) {
    KitPadStateDirectInput di;
    KitPadStateXInput xi;
    KitGetPadStateDirectInput(pad, &di);
    KitGetPadStateXInput(pad, &xi);
    KitGetPadButtons(pad);
  }
  for (int i = 0; i < KitGetTouchCount() + 1; ++i) KitGetTouchPoint(i, &x, &y, &id);
  KitGetWindowScale();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<KitScriptEvent> events;
  std::string error;
  bool ok = KitParseInputScript(text, "fuzz", &events, &error);
  if (!ok && error.empty()) __builtin_trap();  // a failure always says why

  KitHeadlessForce(true);
  KitHeadlessResetAll();
  KitSetScreenMode(64, 48, 32, 60);  // small: the run is about input, not pixels
  if (KitInitialize() != 0) __builtin_trap();
  KitSetWindowHook(IgnoreHook);
  KitSetTextEventHook([](const KitTextEvent& e) {
    if (!e.utf8) __builtin_trap();
  });
  KitSetDialogWindow(KitCreateToolWindow("tool", 64, 32, KitGetMainWindow()), CloseToolOnClose);
  KitSetPadDeadZone(kKitFirstPad, 0.15);
  // Present numbers may be huge: deliver in order, presenting in between,
  // rather than running that many frames.
  for (const KitScriptEvent& e : events) {
    KitHeadlessDeliver(e);
    if (KitPumpMessages() != 0) break;
    ReadEverything();
    KitPresent();
  }
  KitHeadlessResetAll();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  for (const auto& [name, bytes] : InputScriptSeedCorpus()) WriteSeedText(dir, name, bytes);
}
