// Facts about the desktop read before any window exists: whether a video
// display answers, how many monitors it has and its colour depth.
#pragma once

struct DesktopFacts {
  bool videoAvailable = false;  // a display answered
  int displayCount = 1;         // at least 1
  int colourDepth = 32;         // 16 or 32
};

// Reads the facts through SDL's video subsystem, started and stopped again
// here when nobody else holds it. With no display: no video, one monitor,
// 32-bit colour.
DesktopFacts PlatformReadDesktopFacts();

// The colour depth games are told for a desktop of bitsPerPixel: 16 for a
// 15- or 16-bit desktop, 32 for everything else. A 24-bit desktop reads 32
// because games treat 24 as a mode that cannot show a window.
int PlatformColourDepthFromBits(int bitsPerPixel);
