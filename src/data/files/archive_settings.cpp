/*
 * Keeps the archive layer's settings in one function-local static object made on first use, and
 * every getter and setter holds its mutex only for the field it touches. The setters return 0
 * whatever they are given: an extension out of range is cleared rather than refused, so the getter
 * falls back to the default.
 */
#include "data/files/archive_settings.h"

#include <mutex>

#include "data/files/archive_stream_table.h"
#include "platform/text/code_page_conversion.h"

namespace {

struct ArchiveSettings {
  std::mutex mutex;
  bool enabled = true;
  std::string extension;
  bool keySet = false;
  std::string keyString;
  int priority = 0;
};

ArchiveSettings& Settings() {
  static ArchiveSettings settings;
  return settings;
}

}  // namespace

int ArchiveSetEnabled(bool on) {
  // Read before the flag changes, since the default source depends on the flag; afterwards it
  // would be compared with the other setting's default.
  bool wasDefault = ArchiveIsDefaultStreamTable() == 1;
  bool changed;
  {
    ArchiveSettings& s = Settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    changed = s.enabled != on;
    s.enabled = on;
  }
  // Called after the mutex is released, because selecting the default calls ArchiveIsEnabled,
  // which takes the same non-recursive mutex.
  if (changed && wasDefault) ArchiveSelectStreamTable(nullptr);
  return 0;
}

bool ArchiveIsEnabled() {
  ArchiveSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.enabled;
}

int ArchiveSetExtension(std::string_view extension) {
  ArchiveSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The length is counted in UTF-16 units of the converted text, not in bytes.
  size_t length = PlatformUtf8ToUtf16(extension).size();
  if (length == 0 || length > kArchiveMaxExtensionLength) {
    s.extension.clear();
  } else {
    s.extension = std::string(extension);
  }
  return 0;
}

std::string ArchiveGetExtension() {
  ArchiveSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.extension.empty() ? std::string(kArchiveDefaultExtension) : s.extension;
}

int ArchiveSetKeyString(std::optional<std::string_view> keyString) {
  ArchiveSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  // keySet keeps an empty key string apart from no key at all.
  s.keySet = keyString.has_value();
  s.keyString = keyString ? std::string(keyString->substr(0, kArchiveMaxKeyStringBytes)) : std::string();
  return 0;
}

std::optional<std::string> ArchiveGetKeyString() {
  ArchiveSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.keySet) return std::nullopt;
  return s.keyString;
}

int ArchiveSetPriority(int priority) {
  ArchiveSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.priority = priority;
  return 0;
}

int ArchiveGetPriority() {
  ArchiveSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.priority;
}
