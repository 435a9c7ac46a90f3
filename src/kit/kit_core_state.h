// Internal: the kit's one state record and the helpers the area files of
// src/kit/ share. Backends use kit_core.h only.
#pragma once

#include <memory>

#include "kit/kit_core.h"
#include "kit/kit_lifecycle.h"

struct KitCoreState {
  KitWindowRecord window;
  std::unique_ptr<KitBackend> backend;
  bool forceHeadless = false;
  KitWindowHook hook = nullptr;
  bool hookResultUsed = false;
  KitRestoreCallback restoreCallback = nullptr;
  bool closeRequest = false;
  bool terminated = false;
  bool runWhileInactive = true;
  int codePage = 65001;
  bool hardware = true;
  bool colourKey = false;
  bool gentleVolumeCurve = false;
  int screenW = 640;  // the back-buffer size
  int screenH = 480;
  KitWindow focusedWindow = 0;
  KitCoreCounters counters;
};

KitCoreState& KitCore();
bool KitHeadlessRequestedByEnvironment();
KitBorders KitBordersForStyle(bool frameless);
KitRect KitMaximisedClient(int display);
KitRect KitDisplayBounds(int display);
// Sets the client rectangle of the record from the mode (full screen,
// maximised or the normal window).
void KitRecomputeClient();
// The built-in window icon.
KitPixelStore KitMakeWindowIcon(int id);
// The headless desktop and borders (headless/).
std::vector<KitDesktopMonitor> KitHeadlessDesktop();
KitBorders KitHeadlessBorders(bool frameless);
