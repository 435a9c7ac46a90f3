#include "data/descrambler.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/crt_random.h"
#include "data/runtime_services.h"
#include "data/whole_file_loader.h"

namespace {

constexpr const char* kBrokenSuffix = ".broken";
constexpr const char* kBrokenFileMessage =
    "ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。";

// Renames without ever replacing an existing file: renameat2 with
// RENAME_NOREPLACE, or, where the file system refuses that flag, a hard
// link to the new name (which fails when it exists) and removal of the old.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    ::unlink(to.c_str());
    return false;
  }
  return true;
}

std::string NativePath(std::string_view path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

// The catalogue's format text has exactly one %s, which is replaced here by
// hand: the text comes from a table, and the name may hold any bytes.
std::string FormatWithName(std::string_view format, std::string_view name) {
  std::string out(format);
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}

}  // namespace

uint8_t SumBytes(const uint8_t* buffer, int start, int end) {
  uint32_t sum = 0;
  for (int i = start; i < end; ++i) sum += buffer[i];
  return static_cast<uint8_t>(sum);
}

bool DescrambleDataFile(uint8_t* buffer, int start, int end, int seedCount, const uint8_t* seeds,
                        int mode, uint8_t* checkByte, std::string_view fileName) {
  if (seedCount > 3) seedCount = 3;
  if (seedCount >= 1) {
    bool allZero = true;
    for (int k = 0; k < seedCount; ++k) allZero = allZero && seeds[k] == 0;
    if (allZero) return true;
  }
  if (mode < 0 && checkByte) *checkByte = SumBytes(buffer, start, end);
  for (int pass = 0; pass < seedCount; ++pass) {
    CrtSeedRandom(seeds[pass]);
    const int step = kScramblePassSteps[pass];
    for (int i = start; i < end; i += step) {
      buffer[i] ^= static_cast<uint8_t>((CrtRandom() >> kScrambleRandomShift) & 0xFF);
    }
  }
  if (mode > 0) {
    const uint8_t expected = checkByte ? *checkByte : 0;
    if (SumBytes(buffer, start, end) != expected) {
      HandleFailedCheck(fileName);
      return false;
    }
  }
  return true;
}

std::string RenameBrokenFile(std::string_view path) { return RenameFileAside(path, kBrokenSuffix); }

std::string RenameFileAside(std::string_view path, std::string_view suffix) {
  if (!IsPlainDiskFile(path)) return {};
  const std::string from = NativePath(path);
  std::string to = from + std::string(suffix);
  for (int attempt = 0; attempt < kBrokenRenameAttempts; ++attempt) {
    if (RenameWithoutReplacing(from, to)) return to;
    to += 'x';
  }
  return {};
}

void HandleFailedCheck(std::string_view fileName) {
  // Only a plain file on disk can be renamed; a file served from an archive
  // is reported directly.
  RenameBrokenFile(fileName);
  const std::string message = FormatWithName(LocalizeMessage(kBrokenFileMessage), fileName);
  ReportRuntimeError(true, message);
  ExitProgram(1);
}
