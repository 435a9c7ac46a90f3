#include "data/files/folder_creation.h"

#include <filesystem>
#include <system_error>

#include "platform/fs/path_resolver.h"

namespace fs = std::filesystem;

namespace {

// Every occurrence of `from`, left to right, without overlaps.
std::string ReplaceEvery(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// The folder `folder` (ending in "/") as it exists in any letter case, made
// when missing. Returns the spelling to go on from, ending in "/".
std::string EnsureFolder(const std::string& folder) {
  std::string real;
  if (PlatformResolveExisting(folder, real)) {
    std::error_code ec;
    if (fs::is_directory(real, ec)) {
      if (real.back() != '/') real += '/';
      return real;
    }
  }
  // `real` holds the existing part resolved and the rest as given.
  std::error_code ec;
  fs::create_directory(real, ec);
  PlatformForgetParentFolder(real);
  if (real.back() != '/') real += '/';
  return real;
}

}  // namespace

std::string CreateFolderPath(std::string_view relativePath, std::string_view baseFolder) {
  if (relativePath.find(":\\") != std::string_view::npos) return {};
  std::string path = ReplaceEvery(ReplaceEvery(relativePath, "\\", "/"), "..", "");
  std::string base = ReplaceEvery(baseFolder, "//", "/");
  if (!base.empty() && base.back() != '/') base += '/';
  size_t i = 0;
  if (path.size() > 1) {
    size_t slash;
    while ((slash = path.find('/', i)) != std::string::npos) {
      std::string_view part = std::string_view(path).substr(i, slash - i);
      i = slash + 1;
      // An empty or "." part names the folder already reached.
      if (part.empty() || part == ".") continue;
      base = EnsureFolder(base + std::string(part) + "/");
    }
  }
  return path.substr(i);
}
