/*
 * Hands out the one back-buffer pixel store, created on first use.
 */
#include "kit/kit_surface.h"

KitPixelStore& KitBackBuffer() {
  static KitPixelStore store;
  return store;
}
