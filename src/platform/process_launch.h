// Starting other programs: opening a file with the desktop's program for it,
// and starting this runtime anew in place of the running process.
#pragma once

#include <string>
#include <vector>

class PlatformProcessLauncher {
 public:
  virtual ~PlatformProcessLauncher() = default;
  // Starts argv[0] (looked up on PATH) with argv, no shell between; does not
  // wait for it. True when the program was started.
  virtual bool Spawn(const std::vector<std::string>& argv) = 0;
  // Replaces this process with the program at path. Returns only on failure.
  virtual bool Exec(const std::string& path, const std::vector<std::string>& argv) = 0;
};

// Opens path with the desktop's program for it (xdg-open). The path travels
// as one argument, whatever characters it holds. With no display only a note
// is written. The outcome is not reported: callers never act on it.
void PlatformOpenWithDefaultProgram(const std::string& path);

// Starts the runtime's executable anew with the original argv (so arguments
// holding spaces arrive unchanged) in place of this process. Returns false
// only when that failed.
bool PlatformRestartSelf(const std::vector<std::string>& argv);

// Installs the launcher (tests install a recording double); null restores
// the real one.
void PlatformSetProcessLauncher(PlatformProcessLauncher* launcher);
