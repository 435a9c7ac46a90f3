#include "presentation/presentation_services.h"

#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_registry.h"
#include "interpreter/stand_in_call_log.h"
#include "shell/input_state.h"
#include "shell/runtime_state.h"

MessageWindow* gMessageWindow = nullptr;
ChoiceWindow* gChoiceWindow = nullptr;

void MessageWindow::LoadSkin() { RecordStandInCall("MessageWindow::LoadSkin"); }
void MessageWindow::Draw() { RecordStandInCall("MessageWindow::Draw"); }
void ChoiceWindow::LoadSkin() { RecordStandInCall("ChoiceWindow::LoadSkin"); }
void ChoiceWindow::Draw() { RecordStandInCall("ChoiceWindow::Draw"); }
void ChoiceWindow::ReleaseImages() { RecordStandInCall("ChoiceWindow::ReleaseImages"); }

// Stand-in windows: they draw nothing, but they take the requests of the
// message and choice commands and close them as the windows will, so a
// game with messages and choices plays on. A message opens at once and
// closes on the next Confirm, Cancel or left click (or when it is closed at
// once); a choice answers its first item on Confirm and its cancel index
// on Cancel.
void MessageWindow::Update() {
  RecordStandInCall("MessageWindow::Update");
  MessageRequest& request = gRuntimeState.messageRequest;
  request.textComplete = 0;
  request.messageShown = isOpen;
  if (isOpen != 0) {
    request.textComplete = 1;
    if (request.choiceAttached != 0) {
      if (request.choiceDone != 0) Close();
    } else if (request.closeNow != 0 || gInput.confirmPressed != 0 || gInput.cancelPressed != 0 ||
               gInput.mouseLeftPressed != 0) {
      Close();
    }
    return;
  }
  if (request.text.empty()) return;
  isOpen = 1;
  request.windowOpen = 1;
  request.messageShown = 1;
  request.textComplete = 1;
}

void MessageWindow::Close() {
  RecordStandInCall("MessageWindow::Close");
  isOpen = 0;
  MessageRequest& request = gRuntimeState.messageRequest;
  // The waiter may be gone: the handle then finds nothing.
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

void ChoiceWindow::Update() {
  RecordStandInCall("ChoiceWindow::Update");
  ChoiceRequest& request = gRuntimeState.choiceRequest;
  if (isOpen == 0) {
    // An all-empty choice has already written its branch and asks for
    // nothing.
    if (request.text.empty()) return;
    isOpen = 1;
    chosen = 0;
    request.result = chosen;
    gRuntimeState.messageRequest.windowOpen = 1;
    return;
  }
  if (request.closeNow != 0) {
    chosen = (request.options & kChoiceForcedCloseOption) != 0 ? kChoiceForcedCloseResult : 0;
    Close();
    return;
  }
  if (gInput.confirmPressed != 0) {
    chosen = 0;
    Close();
    return;
  }
  if (request.cancelIndex != -1 && gInput.cancelPressed != 0) {
    chosen = request.cancelIndex;
    Close();
    return;
  }
  request.result = chosen;
}

void ChoiceWindow::Close() {
  RecordStandInCall("ChoiceWindow::Close");
  isOpen = 0;
  ChoiceRequest& request = gRuntimeState.choiceRequest;
  MessageRequest& message = gRuntimeState.messageRequest;
  if (request.branchIndent >= 0 && request.branchIndent < kBranchStateCount) {
    if (EventInterpreter* waiter = FindInterpreter(request.waiter)) {
      waiter->branchState[static_cast<size_t>(request.branchIndent)] = chosen + kChoiceCaseOffset;
      waiter->waitingForWindow = 0;
    }
  }
  request.text.clear();
  request.branchIndent = -1;
  request.waiter = {};
  request.result = -1;
  request.closeNow = 0;
  message.windowOpen = 0;
  message.closeNow = 0;
  // An attached message closes next.
  message.choiceDone = message.choiceAttached;
}
