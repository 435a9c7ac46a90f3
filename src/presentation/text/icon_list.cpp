/*
 * Fills gFontCache's icon lists with the images of the icon files. The (path, number) pairs come
 * from the icon list file when it opens, else from the file names in the icon folder. LoadIconList
 * first resets the fonts and deletes every icon image loaded before. It then loads each pair whose
 * number is 0 to 9999, growing iconHandles to the highest number loaded + 1.
 */
#include "presentation/text/icon_list.h"

#include <algorithm>
#include <iterator>

#include "data/files/start_paths.h"
#include "data/windows_atoi.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "platform/fs/folder_listing.h"
#include "presentation/graphic_cache.h"
#include "presentation/text/font_cache.h"

namespace {

constexpr std::string_view kIconPrefix = "icon";
constexpr std::string_view kIconExtension = ".png";
// The list file's numbers follow the four bytes of "icon".
constexpr size_t kListNumberStart = 4;
constexpr size_t kListNumberDigits = 4;
// "icon???.png" and "icon????.png".
constexpr size_t kShortPatternDigits = 3;
constexpr size_t kLongPatternDigits = 4;
constexpr int kFirstLongIconNumber = 1000;

// Checks only the prefix and extension, both case-insensitively, and the count of characters
// between them, not that they are digits. "icon12.png" passes with 3 digits; "icon0012.png" does
// not.
bool HasIconPattern(std::string_view name, size_t digits) {
  if (name.size() < kIconPrefix.size() + kIconExtension.size()) return false;
  const std::string_view stem = name.substr(0, name.size() - kIconExtension.size());
  return PlatformNameEqualsIgnoringCase(name.substr(stem.size()), kIconExtension) &&
         PlatformNameEqualsIgnoringCase(stem.substr(0, kIconPrefix.size()), kIconPrefix) &&
         stem.size() - kIconPrefix.size() <= digits;
}

// The decimal value of the characters after "icon" (what the pattern's
// question marks cover, read on into the extension when they matched
// nothing).
int NumberAfterPrefix(std::string_view name, size_t digits) {
  // With the name "icon5.png" and 3 digits, the substring is "5.p", so the number read is 5.
  return WindowsAtoi(name.substr(kIconPrefix.size(), digits));
}

}  // namespace

// Each line of 4 or more bytes becomes one entry, with CRs removed first. Its path is the icon
// folder plus the whole line, and its number comes from the line's bytes 4 to 7. So "icon0012.png"
// gives 12. Shorter lines are skipped and nothing else on the line is checked.
std::vector<IconListEntry> ParseIconList(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(text), [](char c) { return c != '\r'; });
  std::vector<IconListEntry> entries;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.size() < kListNumberStart) continue;
    entries.push_back({kIconFolder + std::string(line),
                       WindowsAtoi(line.substr(kListNumberStart, kListNumberDigits))});
  }
  return entries;
}

// Three-digit names come first, then four-digit names only from 1000. So a name such as
// "icon0012.png" is taken by neither pass.
std::vector<IconListEntry> FindIconFiles(const std::vector<std::string>& fileNames) {
  std::vector<IconListEntry> entries;
  for (const std::string& name : fileNames) {
    if (HasIconPattern(name, kShortPatternDigits)) {
      entries.push_back({kIconFolder + name, NumberAfterPrefix(name, kShortPatternDigits)});
    }
  }
  for (const std::string& name : fileNames) {
    if (!HasIconPattern(name, kLongPatternDigits)) continue;
    const int number = NumberAfterPrefix(name, kLongPatternDigits);
    if (number >= kFirstLongIconNumber) entries.push_back({kIconFolder + name, number});
  }
  return entries;
}

void LoadIconList() {
  FontCache& cache = gFontCache;
  cache.Reset();
  for (int32_t handle : cache.iconHandles) {
    if (handle > 0) KitDeleteHandle(handle);
  }
  cache.iconHandles.clear();
  cache.iconWidths.assign(kIconCount, 0);
  cache.iconHeights.assign(kIconCount, 0);

  std::vector<IconListEntry> entries;
  const std::string listPath = gPathPrefix + kIconListPath;
  if (const int file = KitOpenFile(listPath); file != 0) {
    const int64_t size = KitGetFileSize(listPath);
    // A negative size leaves the buffer empty. The buffer is then cut to the bytes actually read.
    std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    bytes.resize(KitReadFile(bytes.data(), bytes.size(), file));
    KitDeleteHandle(file);
    entries = ParseIconList(bytes);
  } else {
    // Only the plain folder is searched, never the archives; the current
    // folder is never changed for it.
    std::vector<std::string> names;
    for (const PlatformFolderEntry& entry : PlatformListFolder(gPathPrefix + kIconFolder)) {
      if (!entry.isFolder) names.push_back(entry.name);
    }
    entries = FindIconFiles(names);
  }

  for (const IconListEntry& entry : entries) {
    if (entry.number < 0 || entry.number >= kIconCount) continue;
    const int handle = LoadDividedImage(1, 1, nullptr, true, entry.path);
    // An image that fails to load leaves any earlier image of that number in place.
    if (handle == -1) continue;
    const size_t number = static_cast<size_t>(entry.number);
    if (cache.iconHandles.size() <= number) cache.iconHandles.resize(number + 1);
    // A later entry of the same number replaces the earlier, whose image
    // is no longer reachable.
    if (cache.iconHandles[number] > 0) KitDeleteHandle(cache.iconHandles[number]);
    cache.iconHandles[number] = handle;
    KitGetImageSize(handle, &cache.iconWidths[number], &cache.iconHeights[number]);
  }
}
