// The screen captures shown by "<SCREENSHOT>" and "<MAP_SCREENSHOT>"
// pictures, and who owns their handles.
#include "presentation/effects/screen_capture.h"

#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"

void ReleaseScreenCapture(ScreenCapture& capture) {
  for (int32_t* handle : {&capture.mapShotSoft, &capture.shotSoft, &capture.mapShotImage, &capture.shotImage}) {
    KitDeleteHandle(*handle);
    *handle = -1;
  }
  capture.mapShotRequest = 0;
  capture.shotRequest = 0;
  capture.shotTaken = 0;
  capture.mapShotTaken = 0;
}

ScreenCapture& ScreenCapture::operator=(const ScreenCapture& other) {
  if (&other != this) ReleaseScreenCapture(*this);
  return *this;
}

ScreenCapture::~ScreenCapture() { ReleaseScreenCapture(*this); }

int SystemState::CaptureScreen(int kind) {
  if (kind != kCaptureMapShot && kind != kCaptureShot) return 0;
  ScreenCapture& c = screenCapture;
  const bool map = kind == kCaptureMapShot;
  int32_t& soft = map ? c.mapShotSoft : c.shotSoft;
  int32_t& image = map ? c.mapShotImage : c.shotImage;
  int32_t& request = map ? c.mapShotRequest : c.shotRequest;
  int32_t& taken = map ? c.mapShotTaken : c.shotTaken;
  // Once made, a capture is taken again only on request, and at most once
  // a frame (UpdateScreenEffects clears the taken flags).
  if (image != -1 && (request != 1 || taken != 0)) return 0;
  if (soft == -1) soft = KitCreateSoftImage(gScreenWidth, gScreenHeight);
  KitCopyScreenToSoftImage(0, 0, gScreenWidth, gScreenHeight, soft);
  KitDeleteHandle(image);
  image = KitCreateImageFromSoftImage(soft);
  request = 0;
  taken = 1;
  return 1;
}
