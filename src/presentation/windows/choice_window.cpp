#include "presentation/windows/choice_window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_registry.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"
#include "presentation/text/text_render.h"
#include "presentation/windows/window_settings.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "sound/sound_playback.h"

namespace {

// From this data version on the frame and the cursor follow the margins of
// system values 26 and 27; older data uses the geometry of its tile size.
constexpr int kMarginVersion = 230;
// Data of versions 228 and 229 lowers the frame's bottom of tile class 2.
constexpr int kClassTwoBottomVersion = 228;
// Older data measures the text this much larger both ways.
constexpr int32_t kOldDataPadding = 26;
constexpr int32_t kOpenDelayFrames = 4;
// The delay falls this much faster once the frame is fully faded in.
constexpr int32_t kFadedInDelayStep = 3;
constexpr int32_t kFadeInStep = 64;
constexpr int32_t kFadeOutStep = 60;
constexpr int32_t kOpaque = 255;
constexpr int32_t kBlinkStep = 3;
constexpr int32_t kBlinkPeriod = 140;
constexpr int32_t kBlinkMiddle = 70;
constexpr int32_t kLowestCursorAlpha = 185;
// The default place: x at ten tiles, y centred on this line.
constexpr int32_t kDefaultXTiles = 10;
constexpr int32_t kDefaultCentreY = 170;
// The cursor reaches this far out at most, and 3 pixels above and below
// its line.
constexpr int32_t kLargestCursorMargin = 4;
constexpr int32_t kCursorOverhang = 3;
constexpr int kPieceGrid = 3;
constexpr int kPiecesPerFrame = kPieceGrid * kPieceGrid;
// vertical with key repeat: 8 up, 2 down.
constexpr int32_t kUp = 8;
constexpr int32_t kDown = 2;
// The sounds, by system value.
constexpr int kDecisionSound = 17;
constexpr int kCursorSound = 18;
constexpr int kCancelSound = 19;
// Kit blend modes for the cursor: system value 22 (0-3) + 1.
constexpr int32_t kLastLayerBlend = 3;

// The old data's geometry by tile class: frame left and right, frame
// bottom (data 228-229 and older), cursor left, right, top and bottom, as
// offsets from X, X + W, Y + H and so on.
struct OldGeometry {
  int32_t frameLeft;
  int32_t frameRight;
  int32_t frameBottomNew;
  int32_t frameBottomOld;
  int32_t cursorLeft;
  int32_t cursorRight;
  int32_t cursorTop;
  int32_t cursorBottom;
};
constexpr std::array<OldGeometry, 4> kOldGeometry = {{
    {-1, -8, -10, -10, -3, -9, 1, 3},
    {0, 3, 2, 2, -8, 3, 0, 3},
    {0, 13, 8, 2, -8, 13, 0, 3},
    {0, 16, 12, 12, -13, 21, 0, 3},
}};

int TileClass() {
  switch (gChipSize) {
    case 48: return 3;
    case 40: return 2;
    case 32: return 1;
    default: return 0;
  }
}

}  // namespace

// The items are walked in choice mode both when measured and when drawn:
// an empty item keeps a line of height 0, lines are spaced by the choice
// spacing, and a key-wait code stops nothing. Drawing in another mode
// would put items away from the lines the cursor was measured for.
ChoiceWindow::ChoiceWindow() { layout.choiceMode = 1; }

ChoiceWindow::~ChoiceWindow() { ReleaseAll(); }

// Every step is named in the step log too, so the shell's frame order can
// be read back.
void ChoiceWindow::LoadSkin() {
  RecordStep("ChoiceWindow::LoadSkin");
  ReleaseAll();
  const std::string frameName = ReadWindowImageName(kChoiceFrameData);
  const std::string cursorName = ReadWindowImageName(kChoiceCursorData);
  const int32_t frames = ReadCursorFrames(kChoiceCursorData);

  frameLoaded = 0;
  pieceWidth = 0;
  pieceHeight = 0;
  if (LoadDividedImage(kPieceGrid, kPieceGrid, &framePieces, false, frameName) != -1 &&
      framePieces.size() == 1 + kPiecesPerFrame) {
    int width = 0;
    int height = 0;
    KitGetImageSize(framePieces[0], &width, &height);
    frameLoaded = 1;
    pieceWidth = width / kPieceGrid;
    pieceHeight = height / kPieceGrid;
  } else {
    for (int handle : framePieces) KitDeleteHandle(handle);
    framePieces.clear();
  }

  cursorLoaded = 0;
  cursorPieceWidth = 0;
  cursorPieceHeight = 0;
  cursorFrames = 1;
  // The grid is never cut finer than the image's pixels, so a frame count
  // beyond them asks for no more pieces than the image has rows.
  const int64_t rowsWanted = int64_t{kPieceGrid} * frames;
  DividedImageGrid grid;
  cursorImage = LoadDividedImage(kPieceGrid, static_cast<int>(std::min<int64_t>(rowsWanted, std::numeric_limits<int>::max())),
                                 &cursorPieces, false, cursorName, &grid);
  if (cursorImage == -1) {
    cursorPieces.clear();
    return;
  }
  int width = 0;
  int height = 0;
  KitGetImageSize(cursorImage, &width, &height);
  if (height / rowsWanted == 0) {
    ReportRuntimeError(true, LocalizeMessage("システムデータベース タイプ10「ウィンドウ画像」、データ2の"),
                     LocalizeMessage("選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！"),
                     LocalizeMessage("「縦分割数」を減らしてください。一部環境でゲームが強制終了する可能性があります。"));
    // Pieces 0 pixels high would be drawn from nothing: no cursor.
    ReleaseCursor();
    return;
  }
  if (grid.rows != rowsWanted || grid.columns != kPieceGrid) {
    // Narrower than three pixels: no cursor either.
    ReleaseCursor();
    return;
  }
  cursorLoaded = 1;
  cursorFrames = frames;
  cursorPieceWidth = width / kPieceGrid;
  cursorPieceHeight = static_cast<int32_t>(height / rowsWanted);
}

void ChoiceWindow::ReleaseImages() {
  RecordStep("ChoiceWindow::ReleaseImages");
  ReleaseAll();
}

void ChoiceWindow::ReleaseAll() {
  ReleaseCursor();
  for (int handle : framePieces) KitDeleteHandle(handle);
  framePieces.clear();
  frameLoaded = 0;
}

void ChoiceWindow::ReleaseCursor() {
  // The whole cursor image is element 0 of its pieces when it was cut.
  if (cursorImage != -1 && (cursorPieces.empty() || cursorPieces[0] != cursorImage)) KitDeleteHandle(cursorImage);
  cursorImage = -1;
  for (int handle : cursorPieces) KitDeleteHandle(handle);
  cursorPieces.clear();
  cursorLoaded = 0;
}

int32_t ChoiceWindow::ItemHeight(int32_t item) const {
  if (item < 0 || static_cast<size_t>(item) >= layout.lineHeights.size()) return 0;
  return layout.lineHeights[static_cast<size_t>(item)];
}

int32_t ChoiceWindow::ItemTop(int32_t item) const {
  if (item < 0 || static_cast<size_t>(item) >= layout.lineTops.size()) return 0;
  return layout.lineTops[static_cast<size_t>(item)];
}

int32_t ChoiceWindow::SelectableFrom(int32_t from, int32_t step, bool includeFrom) const {
  const int32_t count = gRuntimeState.choiceRequest.itemCount;
  if (count <= 0) return -1;
  int32_t item = ((from % count) + count) % count;
  if (!includeFrom) item = (item + step + count) % count;
  // Every item is tried once at most: a choice of empty items ends.
  for (int32_t tried = 0; tried < count; ++tried) {
    if (ItemHeight(item) != 0) return item;
    item = (item + step + count) % count;
  }
  return -1;
}

void ChoiceWindow::Open() {
  ChoiceRequest& request = gRuntimeState.choiceRequest;
  chosen = WindowSystemValue(7);
  SetInitialChoiceCursor(0);
  chosen = std::max(0, std::min(chosen, request.itemCount - 1));
  if (gRuntimeState.messageRequest.choiceAttached != 0) delay = WindowSystemValue(10);
  if (!request.text.empty()) {
    layout.restartedText.clear();
    layout.sourceText = request.text;
  }
  layout.choiceMode = 1;
  RenderText(layout, false, 0.0, 1.0, 1.0);

  // No line to choose (no measured line, or every item empty): the cancel
  // setting at once.
  const int32_t first = layout.lineHeights.empty() ? -1 : SelectableFrom(chosen, 1, true);
  if (first == -1) {
    chosen = request.cancelIndex;
    Close();
    request.result = chosen;
    return;
  }
  chosen = first;
  int32_t width = 0;
  for (int32_t lineWidth : layout.lineWidths) width = std::max(width, lineWidth);
  const size_t lines = std::min(layout.lineTops.size(), layout.lineHeights.size());
  int32_t height = 0;
  if (lines > 0) height = layout.lineTops[lines - 1] + layout.lineHeights[lines - 1];
  windowWidth = width;
  windowHeight = height;
  if (gDataVersion < kMarginVersion) {
    windowWidth += kOldDataPadding;
    windowHeight += kOldDataPadding;
  }
}

void ChoiceWindow::PlaceWindow() {
  const int32_t s = std::max(1, static_cast<int32_t>(gScreenScale));
  const int32_t x = WindowSystemValue(3);
  const int32_t y = WindowSystemValue(4);
  windowX = (x == kDefaultWindowPlace ? gChipSize * kDefaultXTiles : x) - windowWidth / 2;
  windowY = y == kDefaultWindowPlace ? kDefaultCentreY / s - windowHeight / 2 : y;
  if (gDataVersion >= kMarginVersion) {
    layout.originX = static_cast<float>(windowX * s);
    layout.originY = static_cast<float>((WindowSystemValue(27) + windowY) * s);
  } else {
    const int32_t inset = gChipSize * 4 / 10 + 2;
    layout.originX = static_cast<float>((windowX + inset) * s);
    layout.originY = static_cast<float>((windowY + inset) * s);
  }
}

void ChoiceWindow::Update() {
  RecordStep("ChoiceWindow::Update");
  ChoiceRequest& request = gRuntimeState.choiceRequest;
  MessageRequest& message = gRuntimeState.messageRequest;
  blinkPhase = (blinkPhase + kBlinkStep) % kBlinkPeriod;
  cursorAlpha = std::abs(blinkPhase - kBlinkMiddle) + kLowestCursorAlpha;
  cursorCounter = (cursorCounter + 1) % (cursorFrames * kCursorTicksPerFrame);
  // A choice shown with a message waits until the message text is complete.
  if (message.choiceAttached != message.textComplete) {
    request.result = -1;
    return;
  }
  if (delay > 0) {
    delay -= alpha == kOpaque ? kFadedInDelayStep : 1;
    return;
  }
  AdvanceTypewriter(layout);
  if (shown != 0 && fades != 0) {
    alpha = std::min(kOpaque, alpha + kFadeInStep);
  } else {
    alpha = std::max(0, alpha - kFadeOutStep);
  }

  if (isOpen == 0) {
    if (request.text.empty()) {
      if (shown != 0) {
        shown = 0;
        message.windowOpen = 0;
      }
      request.result = -1;
      return;
    }
    isOpen = 1;
    message.windowOpen = 1;
    shown = 1;
    delay = kOpenDelayFrames;
    Open();
    if (WindowSystemValue(14) == 0) {
      fades = 0;
      alpha = 0;
    } else if (WindowSystemValue(14) == 1) {
      fades = 1;
    }
    PlaceWindow();
    return;
  }

  if (!TypewriterDone(layout)) return;
  if (request.closeNow != 0) {
    if ((request.options & kChoiceForcedCloseOption) != 0) chosen = kChoiceForcedCloseIndex;
    Close();
    return;
  }
  const int32_t count = request.itemCount;
  if (count > 0 && (gInput.verticalRepeat == kUp || gInput.verticalRepeat == kDown)) {
    const int32_t step = gInput.verticalRepeat == kUp ? -1 : 1;
    const int32_t next = SelectableFrom(chosen, step, false);
    if (next != -1) chosen = next;
    PlaySystemSe(WindowSystemValue(kCursorSound));
  }
  if (gInput.confirmPressed != 0) Choose(chosen, kDecisionSound);
  if (request.cancelIndex != -1 && gInput.cancelPressed != 0) Choose(request.cancelIndex, kCancelSound);
  if ((request.options & kChoiceLeftOption) != 0 && gInput.leftPressed != 0) Choose(kChoiceLeftIndex, kCancelSound);
  if ((request.options & kChoiceRightOption) != 0 && gInput.rightPressed != 0) {
    Choose(kChoiceRightIndex, kCancelSound);
  }
  if (MouseActsAsKeys()) {
    const size_t lines = layout.lineHeights.size();
    for (size_t i = 0; i < lines; ++i) {
      const auto item = static_cast<int32_t>(i);
      if (ItemHeight(item) == 0) continue;
      const Box box = CursorBox(item);
      if (gInput.mouseX > box.left && gInput.mouseX < box.right && gInput.mouseY > box.top &&
          gInput.mouseY < box.bottom) {
        chosen = item;
        break;
      }
    }
    if (gInput.mouseLeftPressed != 0) Choose(chosen, kDecisionSound);
    if (request.cancelIndex != -1 && gInput.mouseRightPressed != 0) Choose(request.cancelIndex, kCancelSound);
  }
  request.result = chosen;
}

void ChoiceWindow::Choose(int32_t index, int sound) {
  chosen = index;
  Close();
  PlaySystemSe(WindowSystemValue(sound));
}

void ChoiceWindow::Close() {
  RecordStep("ChoiceWindow::Close");
  ChoiceRequest& request = gRuntimeState.choiceRequest;
  MessageRequest& message = gRuntimeState.messageRequest;
  layout.sourceText.clear();
  isOpen = 0;
  shown = 0;
  // Only a waiter that still exists is released (a map change or a load
  // may have ended it), and only an indent inside its branch state is
  // written.
  if (request.branchIndent != -1) {
    if (EventInterpreter* waiter = FindInterpreter(request.waiter)) {
      if (request.branchIndent >= 0 && request.branchIndent < kBranchStateCount) {
        waiter->branchState[static_cast<size_t>(request.branchIndent)] = chosen + kChoiceCaseOffset;
      }
      waiter->waitingForWindow = 0;
    }
  }
  request.text.clear();
  request.branchIndent = -1;
  request.waiter = {};
  message.windowOpen = 0;
  request.closeNow = 0;
  message.closeNow = 0;
  alpha = 0;
  // An attached message closes next.
  message.choiceDone = message.choiceAttached;
}

ChoiceWindow::Box ChoiceWindow::FrameBox() const {
  const int32_t x = windowX;
  const int32_t y = windowY;
  const int32_t w = windowWidth;
  const int32_t h = windowHeight;
  if (gDataVersion >= kMarginVersion) {
    const int32_t mx = WindowSystemValue(26);
    const int32_t my = WindowSystemValue(27);
    return {x - mx, y, x + mx + w, y + 2 * my + h};
  }
  const OldGeometry& g = kOldGeometry[static_cast<size_t>(TileClass())];
  const int32_t bottom = gDataVersion >= kClassTwoBottomVersion ? g.frameBottomNew : g.frameBottomOld;
  return {x + g.frameLeft, y, x + w + g.frameRight, y + h + bottom};
}

ChoiceWindow::Box ChoiceWindow::CursorBox(int32_t item) const {
  const int32_t x = windowX;
  const int32_t y = windowY;
  const int32_t w = windowWidth;
  const int32_t top = ItemTop(item);
  const int32_t height = ItemHeight(item);
  if (gDataVersion >= kMarginVersion) {
    const int32_t s = std::max(1, static_cast<int32_t>(gScreenScale));
    const int32_t margin = std::min(WindowSystemValue(26), kLargestCursorMargin);
    const int32_t my = WindowSystemValue(27);
    return {x - margin / s, top - kCursorOverhang / s + y + my, x + margin / s + w,
            top + height + y + kCursorOverhang / s + my};
  }
  const OldGeometry& g = kOldGeometry[static_cast<size_t>(TileClass())];
  const int32_t t2 = gChipSize * 2 / 10;
  const int32_t t4 = gChipSize * 4 / 10;
  return {x + t2 + t4 + g.cursorLeft, y + t4 + top + g.cursorTop, x + w - t4 + g.cursorRight,
          y + t4 + top + height + g.cursorBottom};
}

void ChoiceWindow::DrawNinePiece(const Box& box, const std::vector<int>& pieces, size_t first, int32_t width,
                                 int32_t height) const {
  const int32_t s = std::max(1, static_cast<int32_t>(gScreenScale));
  const std::array<int32_t, 4> xs = {box.left, box.left + width, box.right - width, box.right};
  const std::array<int32_t, 4> ys = {box.top, box.top + height, box.bottom - height, box.bottom};
  for (size_t row = 0; row < kPieceGrid; ++row) {
    for (size_t column = 0; column < kPieceGrid; ++column) {
      const size_t index = first + row * kPieceGrid + column;
      if (index >= pieces.size()) return;
      if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
      KitDrawImageStretched(xs[column] * s, ys[row] * s, xs[column + 1] * s, ys[row + 1] * s, pieces[index], 1);
    }
  }
}

void ChoiceWindow::Draw() {
  RecordStep("ChoiceWindow::Draw");
  if (shown == 0) return;
  if (alpha > 0 && frameLoaded != 0) {
    if (alpha == kOpaque) {
      KitSetBlendMode(kKitBlendNone, kOpaque);
    } else {
      KitSetBlendMode(kKitBlendAlpha, alpha);
    }
    DrawNinePiece(FrameBox(), framePieces, 1, pieceWidth, pieceHeight);
  }
  if ((fades == 0 || alpha == kOpaque) && chosen >= 0 && cursorLoaded != 0) {
    const int32_t blend = std::clamp(WindowSystemValue(22), 0, kLastLayerBlend) + 1;
    KitSetBlendMode(blend, cursorAlpha);
    const auto frame = static_cast<size_t>(cursorCounter / kCursorTicksPerFrame);
    DrawNinePiece(CursorBox(chosen), cursorPieces, frame * kPiecesPerFrame + 1, cursorPieceWidth, cursorPieceHeight);
  }
  KitSetBlendMode(kKitBlendNone, kOpaque);
  layout.choiceMode = 1;
  if (delay < 1) RenderText(layout, true, 0.0, 1.0, 1.0);
}
