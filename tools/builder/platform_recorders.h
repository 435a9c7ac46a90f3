// Doubles of the platform services that record what they were asked to do
// instead of doing it, and an environment variable set for a scope: for
// tests that must never touch the desktop.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "platform/process_launch.h"

// Records every text put on the clipboard.
class RecordingClipboard : public PlatformClipboardService {
 public:
  bool SetText(std::string_view utf8) override {
    texts.emplace_back(utf8);
    return true;
  }
  std::vector<std::string> texts;
};

// Records every program started and every restart asked for (which then
// fails, so the test goes on).
class RecordingLauncher : public PlatformProcessLauncher {
 public:
  bool Spawn(const std::vector<std::string>& argv) override {
    spawned.push_back(argv);
    return true;
  }
  bool Exec(const std::string& path, const std::vector<std::string>& argv) override {
    execPath = path;
    execArgv = argv;
    return false;
  }
  std::vector<std::vector<std::string>> spawned;
  std::string execPath;
  std::vector<std::string> execArgv;
};

// Sets (or, with a null value, clears) one environment variable for the
// life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// As if a desktop were there: the services that ask for a display reach
// their doubles.
struct PretendDisplay {
  ScopedEnv headless{"VESK_HEADLESS", nullptr};
  ScopedEnv display{"DISPLAY", ":0"};
};
