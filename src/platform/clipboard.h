// Putting text on the system clipboard. The clipboard is never read.
#pragma once

#include <string_view>

class PlatformClipboardService {
 public:
  virtual ~PlatformClipboardService() = default;
  // Places non-empty UTF-8 text on the clipboard; true on success.
  virtual bool SetText(std::string_view utf8) = 0;
};

// False for an empty text, with no display, or when the system refuses.
bool PlatformSetClipboardText(std::string_view utf8);

// Installs the service (tests install a recording double); null restores
// the real one.
void PlatformSetClipboardService(PlatformClipboardService* service);
