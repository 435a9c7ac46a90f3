#include "shell/run/startup_fonts.h"

#include <string_view>

#include "data/files/start_paths.h"
#include "kit/text/kit_text.h"
#include "platform/fs/folder_listing.h"
#include "runtime/start_up_globals.h"

namespace {

constexpr std::string_view kGameFolderFontPatterns[] = {".ttf", ".ttc", ".otf", ".fnt"};
constexpr std::string_view kDataFolderFontPatterns[] = {".ttf", ".ttc"};

bool HasExtension(const std::string& name, std::string_view extension) {
  return name.size() > extension.size() &&
         PlatformNameEqualsIgnoringCase(std::string_view(name).substr(name.size() - extension.size()), extension);
}

// The files of a folder with the extension, in listing order.
void AppendMatches(std::vector<std::string>& out, const std::string& folder, std::string_view extension,
                   const std::string& recordPrefix) {
  for (const PlatformFolderEntry& entry : PlatformListFolder(folder)) {
    if (!entry.isFolder && HasExtension(entry.name, extension)) out.push_back(recordPrefix + entry.name);
  }
}

}  // namespace

std::vector<std::string> ListPrivateFontFiles() {
  std::vector<std::string> names;
  for (std::string_view extension : kGameFolderFontPatterns) AppendMatches(names, gExeFolder, extension, "");
  for (std::string_view extension : kDataFolderFontPatterns) {
    AppendMatches(names, gPathPrefix, extension, gDataFolder);
  }
  return names;
}

void AddPrivateFonts() {
  gPrivateFonts.clear();
  // Recorded names are relative to the game folder; the kit is given the
  // full path so that nothing depends on the current folder.
  for (const std::string& name : ListPrivateFontFiles()) {
    if (KitAddPrivateFont(gExeFolder + name) > 0) gPrivateFonts.push_back(name);
  }
}

void RemovePrivateFonts() {
  for (const std::string& name : gPrivateFonts) KitRemovePrivateFont(gExeFolder + name);
  gPrivateFonts.clear();
}
