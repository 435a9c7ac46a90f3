/*
 * Lists the entries of one archive folder that match a "?"/"*" pattern, one result per call.
 * ArchiveFindFirst splits the search path into a folder part and a pattern, resolves the folder
 * with ArchiveChangeFolder and then puts the archive's current folder back, so the search keeps
 * its own folder offset. ArchiveFindNextEntry resumes from search.next on each call, walking the
 * folder's file entries first and then the "." and ".." names.
 */
#include "data/archive/archive_search.h"

#include "data/archive/archive_names.h"
#include "platform/text/code_page_conversion.h"

int ArchiveFindFirst(Archive& archive, std::string_view searchPath, ArchiveSearch& search,
                     ArchiveSearchResult& result) {
  // The search is reset first, so after a failed start its archive pointer is null and
  // ArchiveFindNext returns -1.
  search = ArchiveSearch{};
  if (!archive.open) return -1;
  std::string folderPart;
  std::string pattern;
  ArchiveSplitSearchPath(searchPath, archive.codePage, folderPart, pattern);
  uint64_t folder = archive.currentFolder;
  if (!folderPart.empty()) {
    const uint64_t saved = archive.currentFolder;
    // Restore is set so a failed change leaves the current folder alone; on success the found
    // folder is taken and the saved one put back by hand.
    if (ArchiveChangeFolder(archive, folderPart, true) != 0) return -1;
    folder = archive.currentFolder;
    archive.currentFolder = saved;
  }
  search.archive = &archive;
  search.folder = folder;
  search.pattern = std::move(pattern);
  return ArchiveFindNextEntry(search, result);
}

int ArchiveFindNext(ArchiveSearch& search, ArchiveSearchResult& result) { return ArchiveFindNextEntry(search, result); }

int ArchiveFindNextEntry(ArchiveSearch& search, ArchiveSearchResult& result) {
  if (search.archive == nullptr || !search.archive->open) return -1;
  const Archive& archive = *search.archive;
  ArchiveDirectoryEntry folder;
  if (!ArchiveReadDirectory(archive, search.folder, folder)) return -1;
  const bool isRoot = folder.parentOffset == kArchiveNone;
  // Every entry is a candidate, plus "." and, outside the root, "..". With 3 entries in a non-root
  // folder, indices 0-2 are entries, 3 is "." and 4 is "..".
  const uint64_t candidates = folder.entryCount + (isRoot ? 1 : 2);
  while (search.next < candidates) {
    const uint64_t index = search.next++;
    if (index >= folder.entryCount) {
      std::string_view dots = index == folder.entryCount ? "." : "..";
      if (!ArchiveMatchPattern(dots, search.pattern, archive.codePage)) continue;
      result = ArchiveSearchResult{};
      result.name = std::string(dots);
      result.storedName = result.name;
      result.isFolder = true;
      return 0;
    }
    ArchiveFileEntry entry;
    ArchiveNameView name;
    // Entries lie back to back from firstEntryOffset, kArchiveFileEntrySize apart; an unreadable
    // entry or name ends the whole search rather than being skipped.
    if (!ArchiveReadFileEntry(archive, folder.firstEntryOffset + index * kArchiveFileEntrySize, entry) ||
        !ArchiveReadName(archive, entry.namePosition, name)) {
      return -1;
    }
    // Matching uses the upper-cased copy of the name, while the result reports the stored
    // spelling.
    if (!ArchiveMatchPattern(ArchiveNameText(name.upper), search.pattern, archive.codePage)) continue;
    result = ArchiveSearchResult{};
    result.storedName = std::string(ArchiveNameText(name.stored));
    result.name = PlatformCodePageToUtf8(result.storedName, static_cast<int>(archive.codePage));
    result.isFolder = entry.IsFolder();
    // Folders report size 0.
    result.size = entry.IsFolder() ? 0 : entry.dataSize;
    result.creationTime = entry.creationTime;
    result.writeTime = entry.writeTime;
    return 0;
  }
  return -1;
}
