#include "data/files/download_merge.h"

#include <climits>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/files/start_paths.h"
#include "kit/file/kit_file_path.h"
#include "platform/fs/folder_listing.h"
#include "platform/fs/path_resolver.h"

namespace fs = std::filesystem;

namespace {

// Longer paths are refused: they could not be opened anyway, and cutting
// them would move files to another place than meant.
constexpr size_t kMaxPathBytes = PATH_MAX - 1;

// The absolute, normalised form ending in "/"; empty when refused.
std::string FolderForm(std::string_view path) {
  std::string out;
  if (KitMakeAbsolutePath(path, out, kMaxPathBytes) != 0) return {};
  if (out.back() != '/') out += '/';
  if (out.size() > kMaxPathBytes) return {};
  return out;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && PlatformNameEqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool MoveFile(const std::string& from, const std::string& target, const std::string& name) {
  std::string wanted = target + name;
  if (wanted.size() > kMaxPathBytes) return false;
  // A file of this name in another letter case is the one replaced.
  std::string destination;
  PlatformResolveExisting(wanted, destination);
  std::error_code ec;
  if (fs::is_directory(destination, ec)) return false;
  fs::copy_file(from, destination, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  PlatformForgetParentFolder(destination);
  fs::remove(from, ec);
  PlatformForgetParentFolder(from);
  return !ec;
}

bool MoveTree(const std::string& source, const std::string& target) {
  // target ends in "/"; find it in any letter case, or make it.
  std::string realTarget;
  std::error_code ec;
  if (!PlatformResolveExisting(target, realTarget) || !fs::is_directory(realTarget, ec)) {
    fs::create_directory(realTarget, ec);
    PlatformForgetParentFolder(realTarget);
    if (!fs::is_directory(realTarget, ec)) return false;
  }
  if (realTarget.back() != '/') realTarget += '/';

  for (const PlatformFolderEntry& entry : PlatformListFolder(source)) {
    if (entry.name.empty() || entry.name[0] == '.') continue;
    std::string from = source + entry.name;
    if (from.size() > kMaxPathBytes) return false;
    fs::file_status status = fs::symlink_status(from, ec);
    if (ec) return false;
    if (fs::is_directory(status)) {
      std::string sub = realTarget + entry.name + "/";
      if (sub.size() > kMaxPathBytes) return false;
      if (!MoveTree(from + "/", sub)) return false;
      // Left in place when something stayed behind in it.
      fs::remove(from, ec);
      PlatformForgetFolder(source);
    } else {
      // Links are moved as what they point at, never followed into folders.
      if (!MoveFile(from, realTarget, entry.name)) return false;
    }
  }
  return true;
}

}  // namespace

bool MoveFolderTree(std::string_view source, std::string_view target) {
  if (source.empty() || target.empty()) return false;
  std::string from = FolderForm(source);
  std::string to = FolderForm(target);
  if (from.empty() || to.empty()) return false;
  std::string realFrom;
  if (!PlatformResolveExisting(from, realFrom) || !PlatformFolderExists(realFrom)) return false;
  if (realFrom.back() != '/') realFrom += '/';
  std::string realTo = PlatformResolvePath(to);
  if (realTo.back() != '/') realTo += '/';
  if (PlatformNameEqualsIgnoringCase(from, to) || PlatformNameEqualsIgnoringCase(realFrom, realTo)) return false;
  // A target inside the source would be walked again and again.
  if (StartsWithIgnoringCase(realTo, realFrom) || StartsWithIgnoringCase(to, from)) return false;
  return MoveTree(realFrom, realTo);
}

void ApplyDownloadedFiles() {
  std::string prefix = FolderForm(gPathPrefix);
  if (prefix.empty()) return;
  std::string staging = prefix + std::string(kDownloadStagingFolder) + "/";
  if (!PlatformFolderExists(staging)) return;
  MoveFolderTree(staging, prefix.substr(0, prefix.size() - 1));
  std::string realStaging;
  if (PlatformResolveExisting(staging, realStaging)) {
    while (realStaging.size() > 1 && realStaging.back() == '/') realStaging.pop_back();
    std::error_code ec;
    fs::remove(realStaging, ec);  // only when empty
    PlatformForgetParentFolder(realStaging);
  }
}
