/*
 * Keeps one process-wide log state behind a mutex, which every public call locks before it touches
 * the flag, the path or the open file. The file opens lazily with the first line written while
 * logging is on: in write mode on the first open after start-up or a path change, in append mode
 * after that. Turning logging off closes the file, so turning it on again appends to the earlier
 * lines. Wide text is turned into UTF-8 and goes through the same line writer.
 */
#include "kit/kit_log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "kit/kit_time.h"

namespace {

struct LogState {
  std::mutex mutex;
  bool enabled = false;
  bool started = false;  // a line was written in this run (the file is truncated)
  std::string path = "vesk-log.txt";
  std::FILE* file = nullptr;
};

LogState& Log() {
  static LogState state;
  return state;
}

void CloseFile(LogState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

// Picks the length from the code point: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// else four. For example, U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one makes one code point. For example, 0xD83D 0xDE00
      // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

void KitSetLogEnabled(int on) {
  LogState& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.enabled = on != 0;
  if (!s.enabled) CloseFile(s);
}

int KitIsLogEnabled() {
  LogState& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.enabled ? 1 : 0;
}

void KitSetLogFilePath(std::string_view path) {
  LogState& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  CloseFile(s);
  // An empty path falls back to the default name.
  s.path = path.empty() ? std::string("vesk-log.txt") : std::string(path);
  // Clearing started makes the next line truncate the file at the new path.
  s.started = false;
}

std::string KitGetLogFilePath() {
  LogState& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.path;
}

void KitLogLine(std::string_view utf8) {
  LogState& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.enabled) return;
  if (!s.file) {
    // started outlives CloseFile, so a reopen after logging was switched off appends instead of
    // wiping the run's earlier lines.
    s.file = std::fopen(s.path.c_str(), s.started ? "ab" : "wb");
    if (!s.file) return;
    s.started = true;
  }
  // The stamp wraps modulo 2^32 and is printed unsigned.
  uint32_t ms = static_cast<uint32_t>(KitGetMilliseconds());
  std::fprintf(s.file, "%u: ", ms);
  std::fwrite(utf8.data(), 1, utf8.size(), s.file);
  if (utf8.empty() || utf8.back() != '\n') std::fputc('\n', s.file);
  std::fflush(s.file);
}

void KitLogLineWide(std::u16string_view text) { KitLogLine(ToUtf8(text)); }
