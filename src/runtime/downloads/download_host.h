// What the download record needs of the running game, all of it on the main
// thread: the play clock and the throttle's wait, the message catalogue and
// the error report, the game folder and its path test, the proxy settings,
// the runtime state's HTTP status and the string variable that receives a
// text. The game's own host is in download_service.cpp; tests give their
// own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The event that started a request: its received text is expanded as that
// event's text would be.
struct DownloadEventContext {
  int32_t mapEventId = -1;
  int32_t commonEventId = -1;
  int32_t mapNumber = -1;
};

class DownloadHost {
 public:
  virtual ~DownloadHost() = default;
  // Whole seconds of play time.
  virtual int32_t PlaySeconds() = 0;
  // Blocks the main thread (the throttle before a request).
  virtual void WaitMs(int ms) = 0;
  virtual bool TestPlay() = 0;
  virtual std::string Localize(std::string_view japanese) = 0;
  // Where the running event is, for a report's third line.
  virtual std::string ErrorLocation() = 0;
  // Shows one error report (missing lines empty).
  virtual void Report(std::string_view message, std::string_view detail, std::string_view location) = 0;
  // False for a target that could leave the game folder.
  virtual bool TargetInsideGameFolder(std::string_view target) = 0;
  // Absolute, ending in "/".
  virtual std::string GameFolder() = 0;
  virtual std::string Proxy() = 0;
  virtual std::string ProxyPort() = 0;
  // The HTTP status of the running request (-1 while it is being sent).
  virtual void PublishHttpStatus(int32_t status) = 0;
  // Stores a received text (bytes up to its first zero) into a string
  // variable: converted from the data's code page when asked, its text
  // codes expanded in the starting event's context.
  virtual void DeliverText(int32_t variableId, std::string_view bytes, bool convertFromCodePage,
                           const DownloadEventContext& context) = 0;
  // Why a request failed, for test play's log.
  virtual void LogFailure(std::string_view line) = 0;
};
