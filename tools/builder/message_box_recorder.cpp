/*
 * Records each box, calls onShow if it is set and answers OK; construction installs the recorder
 * as the service and destruction passes null.
 */
#include "builder/message_box_recorder.h"

MessageBoxRecorder::MessageBoxRecorder() { PlatformSetMessageBoxService(this); }

MessageBoxRecorder::~MessageBoxRecorder() { PlatformSetMessageBoxService(nullptr); }

int MessageBoxRecorder::Show(const PlatformMessageBoxRequest& request) {
  boxes.push_back(request);
  if (onShow) onShow(request);
  return kPlatformAnswerOk;
}
