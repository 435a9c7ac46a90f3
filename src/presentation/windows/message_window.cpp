#include "presentation/windows/message_window.h"

#include <algorithm>

#include "data/records/game_info.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_registry.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"
#include "presentation/text/text_render.h"
#include "presentation/windows/window_settings.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"

namespace {

// From this data version on the open delay is the one taken when the
// message was requested; older data reads system value 10 at opening.
constexpr int kRequestDelayVersion = 315;
// The default place and the cursor's rows, in fifteenths of the screen.
constexpr double kScreenFifteenths = 15.0;
constexpr double kDefaultTextRow = 9.5;
constexpr double kDefaultCursorRow = 14.2;
constexpr double kLowestCursorRow = 14.5;
constexpr int kDefaultTextColumnDivisor = 20;
// The software drawing mode cannot draw opaque: the cursor is drawn
// alpha-blended just below full.
constexpr int kSoftModeCursorAlpha = 254;

bool KeyOrClickPressed() {
  return gInput.confirmPressed != 0 || gInput.cancelPressed != 0 || (MouseActsAsKeys() && gInput.mouseLeftPressed != 0);
}

}  // namespace

MessageWindow::~MessageWindow() {
  if (cursorImage != -1) KitDeleteHandle(cursorImage);
}

// Every step is named in the step log too, so the shell's frame order can
// be read back.
void MessageWindow::LoadSkin() {
  RecordStep("MessageWindow::LoadSkin");
  if (cursorImage != -1) KitDeleteHandle(cursorImage);
  cursorImage = -1;
  isOpen = 0;
  awaitingKey = 0;
  positioned = 0;
  delay = 0;
  const std::string name = ReadWindowImageName(kMessageCursorData);
  const int32_t frames = ReadCursorFrames(kMessageCursorData);
  cursorImage = LoadDividedImage(1, 1, nullptr, false, name);
  cursorLoaded = cursorImage != -1 ? 1 : 0;
  layout.colorsDirty = 1;
  int width = 0;
  int height = 0;
  if (cursorImage != -1) KitGetImageSize(cursorImage, &width, &height);
  cursorWidth = width;
  cursorHeight = height;
  // A frame is at least one pixel row: a huge count from the data cannot
  // overflow the animation counter.
  cursorFrames = std::clamp(frames, 1, std::max(1, height));
  blink = 0;
}

void MessageWindow::Update() {
  RecordStep("MessageWindow::Update");
  MessageRequest& request = gRuntimeState.messageRequest;
  request.textComplete = 0;
  request.messageShown = isOpen;
  blink = (blink + 1) % (cursorFrames * kCursorTicksPerFrame);
  if (delay > 0) {
    --delay;
    if (delay == 0) PlaceText();
    return;
  }
  AdvanceTypewriter(layout);

  if (isOpen != 0) {
    if (request.choiceAttached == 0 && request.closeNow != 0) {
      Close();
      return;
    }
    if (layout.keyStop != 0) {
      awaitingKey = 1;
      if (KeyOrClickPressed()) layout.keyStop = 0;
      return;
    }
    if (!TypewriterDone(layout)) return;
    request.textComplete = 1;
    awaitingKey = 1;
    if (request.choiceAttached == 0) {
      // Only a press in a frame in which the text is complete closes: a key
      // held since before does not.
      if (KeyOrClickPressed() || layout.autoClose != 0) Close();
    } else {
      // The choice shows instead of the cursor and closes the message.
      awaitingKey = 0;
      if (request.choiceDone != 0) Close();
    }
    return;
  }

  if (request.text.empty()) {
    if (positioned != 0) {
      positioned = 0;
      request.windowOpen = 0;
    }
    return;
  }
  isOpen = 1;
  request.windowOpen = 1;
  layout.speed = WindowSystemValue(9);
  layout.baseSpeed = layout.speed;
  layout.restartedText.clear();
  layout.sourceText = request.text;
  delay = gDataVersion >= kRequestDelayVersion ? request.openDelay : WindowSystemValue(10);
  RenderText(layout, false, 0.0, 1.0, 1.0);
  PlaceText();
}

void MessageWindow::PlaceText() {
  const int32_t x = WindowSystemValue(1);
  const int32_t y = WindowSystemValue(2);
  const int32_t left = x == kDefaultWindowPlace ? gScreenWidth / 2 / kDefaultTextColumnDivisor : x * gScreenScale;
  const int32_t top = y == kDefaultWindowPlace
                          ? static_cast<int32_t>(gScreenHeight * kDefaultTextRow / kScreenFifteenths)
                          : y * gScreenScale;
  layout.originX = static_cast<float>(left);
  layout.originY = static_cast<float>(top);
  windowY = top;
  positioned = 1;
}

void MessageWindow::Close() {
  RecordStep("MessageWindow::Close");
  awaitingKey = 0;
  layout.sourceText.clear();
  isOpen = 0;
  MessageRequest& request = gRuntimeState.messageRequest;
  // The waiter may be gone (its map was left, a load replaced it): its
  // handle then finds nothing.
  if (request.waitKind == kMessageWaiterWaits) {
    if (EventInterpreter* waiter = FindInterpreter(request.waiter)) waiter->waitingForWindow = 0;
  }
  request.closeNow = 0;
  request.text.clear();
  request.waitKind = kNoMessageWait;
  request.waiter = {};
  request.windowOpen = 0;
  request.choiceAttached = 0;
  request.choiceDone = 0;
}

void MessageWindow::Draw() {
  RecordStep("MessageWindow::Draw");
  if (cursorLoaded != 0 && awaitingKey != 0 && cursorImage != -1) {
    if (gSoftMode != 0) {
      KitSetBlendMode(kKitBlendAlpha, kSoftModeCursorAlpha);
    } else {
      KitSetBlendMode(kKitBlendNone, 255);
    }
    const int32_t frame = blink / kCursorTicksPerFrame;
    const int32_t frameHeight = cursorHeight / cursorFrames;
    const int32_t centre = WindowSystemValue(5);
    const int32_t left = centre - cursorWidth / 2;
    const int32_t messageY = WindowSystemValue(2);
    const bool defaultPlace = messageY == kDefaultWindowPlace;
    int32_t top = 0;
    if (defaultPlace) {
      top = static_cast<int32_t>(gScreenHeight * kDefaultCursorRow / kScreenFifteenths);
    } else {
      const auto lowest = static_cast<int32_t>(gScreenHeight * kLowestCursorRow / kScreenFifteenths);
      top = std::max(0, std::min(lowest, messageY + WindowSystemValue(6)));
    }
    const int32_t s = gScreenScale;
    if (s == 1) {
      KitDrawImageRegion(left, top, 0, frame * frameHeight, cursorWidth, frameHeight, cursorImage, 1, 0, 0);
    } else {
      // The default place is already in screen pixels.
      const int32_t drawTop = defaultPlace ? top : top * s;
      const int32_t bottom = drawTop + frameHeight * s;
      const int piece = KitCreateSubImage(0, frame * frameHeight, cursorWidth, frameHeight, cursorImage);
      KitDrawImageStretched(left * s, drawTop, (cursorWidth - cursorWidth / 2 + centre) * s, bottom, piece, 1);
      KitDeleteHandle(piece);
    }
  }
  if (delay <= 0) {
    KitSetBlendMode(kKitBlendNone, 255);
    RenderText(layout, true, 0.0, 1.0, 1.0);
  }
}
