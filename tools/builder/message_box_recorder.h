// A message-box service that records every box instead of showing it, for
// tests and tools that must never wait for a user.
#pragma once

#include <functional>
#include <vector>

#include "platform/message_box.h"

class MessageBoxRecorder : public PlatformMessageBoxService {
 public:
  // Installs itself; the destructor restores the real service.
  MessageBoxRecorder();
  ~MessageBoxRecorder() override;
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  int Show(const PlatformMessageBoxRequest& request) override;

  std::vector<PlatformMessageBoxRequest> boxes;
  // Called for each box after it is recorded (a tool prints it).
  std::function<void(const PlatformMessageBoxRequest&)> onShow;
};
