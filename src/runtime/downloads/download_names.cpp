/*
 * String helpers for downloads. They derive a saved file name from a URL, test that the name stays
 * in the game folder, join folder, target and name into a path, split a POST text into its content
 * type and body, test URLs against localhost and refused hosts, and cut a URL for a report line.
 */
#include "runtime/downloads/download_names.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 4> kLocalhostPrefixes = {
    "http://localhost:", "https://localhost:", "http://localhost/", "https://localhost/"};
constexpr std::array<std::string_view, 3> kRefusedHosts = {"official.vesk.invalid", "www.vesk.invalid",
                                                           "download.vesk.invalid"};
constexpr std::string_view kUrlReportPrefix = "URL : ";
constexpr unsigned char kUtf8ContinuationMask = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::optional<std::string> DownloadFileNameFromUrl(std::string_view url) {
  if (url.size() <= 1) return std::string(kDefaultDownloadFileName);
  const std::string_view cut = url.substr(0, url.find('?'));
  const size_t slash = cut.rfind('/');
  // No slash, or a slash only at the very start, gives no name. A trailing slash gives the default
  // name.
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  if (slash == cut.size() - 1) return std::string(kDefaultDownloadFileName);
  return std::string(cut.substr(slash + 1));
}

bool DownloadFileNameStaysInFolder(std::string_view fileName) {
  // The game folder's paths read a "\" as a separator: no part between
  // them may be "." or "..".
  size_t start = 0;
  // The start may equal the size, so the empty last part after a trailing "\" is checked too. A
  // "/" does not split here.
  while (start <= fileName.size()) {
    const size_t end = std::min(fileName.find('\\', start), fileName.size());
    const std::string_view part = fileName.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool DownloadTargetIsFolder(std::string_view target) { return !target.empty() && IsSeparator(target.back()); }

std::string DownloadTargetPath(std::string_view gameFolder, std::string_view target, std::string_view fileName) {
  std::string path(gameFolder);
  for (const char c : target) {
    const char slashed = c == '\\' ? '/' : c;
    // Backslashes become "/", and a slash is dropped while the path already ends in one. Folder
    // "C:/g/" with target "\data//x" gives "C:/g/data/x".
    if (slashed == '/' && !path.empty() && path.back() == '/') continue;
    path += slashed;
  }
  // A target "dl/" with the name "a.zip" gives the folder followed by "dl/a.zip".
  if (DownloadTargetIsFolder(target)) path += fileName;
  return path;
}

std::string DownloadFolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path that starts with its only "/" gives an empty folder.
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash));
}

DownloadPostBody SplitDownloadPostText(std::string_view postText) {
  // The type lies between the two markers and is cut at its first line break. Without both
  // markers, the default type and the whole text are used.
  const size_t start = postText.find(kPostContentStart);
  if (start != std::string_view::npos) {
    const size_t typeStart = start + kPostContentStart.size();
    const size_t end = postText.find(kPostContentEnd, typeStart);
    if (end != std::string_view::npos) {
      std::string_view type = postText.substr(typeStart, end - typeStart);
      type = type.substr(0, type.find_first_of("\r\n"));
      return {std::string(type), std::string(postText.substr(end + kPostContentEnd.size()))};
    }
  }
  return {std::string(kDefaultPostContentType), std::string(postText)};
}

bool IsLocalhostUrl(std::string_view url) {
  for (const std::string_view prefix : kLocalhostPrefixes) {
    // Only the start of the URL is compared, so "localhost" later in the URL does not match.
    if (url.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

bool IsRefusedDownloadHost(std::string_view url) {
  for (const std::string_view host : kRefusedHosts) {
    // The host matching anywhere in the URL, including its path or query, refuses it.
    if (url.find(host) != std::string_view::npos) return true;
  }
  return false;
}

std::string DownloadUrlReportLine(std::string_view url) {
  size_t length = std::min(url.size(), kReportedUrlBytes);
  if (length < url.size()) {
    // url[length] is the first dropped byte. Stepping back over UTF-8 continuation bytes keeps the
    // cut from splitting a character.
    while (length > 0 && (static_cast<unsigned char>(url[length]) & kUtf8ContinuationMask) == kUtf8Continuation) {
      --length;
    }
  }
  std::string line(kUrlReportPrefix);
  line.append(url.substr(0, length));
  return line;
}
