/*
 * Concatenates each line's bytes and its terminator, the last line included, so no lines give no
 * bytes.
 */
#include "builder/icon_list_writer.h"

std::vector<uint8_t> WriteIconList(const std::vector<std::string>& lines, bool crlf) {
  std::vector<uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    if (crlf) bytes.push_back('\r');
    bytes.push_back('\n');
  }
  return bytes;
}
