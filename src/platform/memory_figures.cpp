#include "platform/memory_figures.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

constexpr std::string_view kMemAvailableKey = "MemAvailable:";
constexpr uint64_t kKibibyte = 1024;
// Neither file is anywhere near this; a longer one is not the file we know.
constexpr std::streamsize kProcFileLimit = 1 << 20;

std::string ReadSmallFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // Read a page at a time: these files are a few kilobytes, and a buffer
  // of the whole limit would be cleared (and its memory touched) for
  // nothing.
  constexpr std::streamsize kChunk = 4096;
  std::string text;
  while (static_cast<std::streamsize>(text.size()) < kProcFileLimit) {
    const size_t at = text.size();
    text.resize(at + static_cast<size_t>(kChunk));
    in.read(text.data() + at, kChunk);
    text.resize(at + static_cast<size_t>(in.gcount()));
    if (in.gcount() < kChunk) break;
  }
  return text;
}

// Skips spaces and tabs, then reads decimal digits; no value when there are
// none or the number overflows 64 bits.
std::optional<uint64_t> ReadNumber(std::string_view text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  size_t start = at;
  uint64_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    uint64_t digit = static_cast<uint64_t>(text[at] - '0');
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
    ++at;
  }
  if (at == start) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint64_t> PlatformParseMemAvailableBytes(std::string_view meminfo) {
  size_t lineStart = 0;
  while (lineStart < meminfo.size()) {
    size_t lineEnd = meminfo.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = meminfo.size();
    std::string_view line = meminfo.substr(lineStart, lineEnd - lineStart);
    if (line.substr(0, kMemAvailableKey.size()) == kMemAvailableKey) {
      size_t at = kMemAvailableKey.size();
      std::optional<uint64_t> kib = ReadNumber(line, at);
      if (!kib || *kib > std::numeric_limits<uint64_t>::max() / kKibibyte) return std::nullopt;
      return *kib * kKibibyte;
    }
    lineStart = lineEnd + 1;
  }
  return std::nullopt;
}

std::optional<uint64_t> PlatformParseResidentPages(std::string_view statm) {
  size_t at = 0;
  if (!ReadNumber(statm, at)) return std::nullopt;  // total program size
  return ReadNumber(statm, at);                      // resident set
}

uint64_t PlatformWorkingSetBytes() {
  std::optional<uint64_t> pages = PlatformParseResidentPages(ReadSmallFile("/proc/self/statm"));
  long pageSize = sysconf(_SC_PAGESIZE);
  if (!pages || pageSize <= 0) return 0;
  uint64_t size = static_cast<uint64_t>(pageSize);
  if (*pages > std::numeric_limits<uint64_t>::max() / size) return 0;
  return *pages * size;
}

uint64_t PlatformAvailablePhysicalMemory() {
  if (std::optional<uint64_t> bytes = PlatformParseMemAvailableBytes(ReadSmallFile("/proc/meminfo"))) return *bytes;
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
  return (static_cast<uint64_t>(info.freeram) + static_cast<uint64_t>(info.bufferram)) * unit;
}
