// Starts the headless kit once for the fuzz targets that run event commands
// (a small screen; every later call does nothing).
#pragma once

#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "shell/start_globals.h"

inline void StartHeadlessKitOnce() {
  static const bool started = [] {
    KitHeadlessForce(true);
    gScreenWidth = 320;
    gScreenHeight = 240;
    KitSetScreenMode(gScreenWidth, gScreenHeight, 32, 60);
    KitInitialize();
    return true;
  }();
  (void)started;
}
