/*
 * Writes the startup game into a temporary folder in one of the three forms and builds Game.ini
 * text. The plain and archive-beside forms go straight to BuildStartupGame. The third form builds
 * the plain file set and packs each first-level folder into its own archive under Data/.
 */
#include "support/game_folders.h"

#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "builder/archive_writer.h"

void WriteStartupGameForm(const TempGameFolder& folder, const StartupGameOptions& options, StartupGameForm form) {
  if (form == StartupGameForm::kPlainFolder) {
    BuildStartupGame(folder, options, GameFolderForm::kPlain);
    return;
  }
  if (form == StartupGameForm::kArchiveBeside) {
    BuildStartupGame(folder, options, GameFolderForm::kArchive);
    return;
  }
  // One archive per first-level folder of the data folder, named after it.
  std::map<std::string, std::vector<ArchiveSourceFile>> groups;
  // Each path's part before its first slash names the group, and the rest is the path inside the
  // archive: "A/b/c" joins group "A" as "b/c".
  for (auto& [path, bytes] : BuildGameFiles(StartupGameContent(options), GameFolderForm::kPlain)) {
    const size_t slash = path.find('/');
    ArchiveSourceFile source;
    source.path = path.substr(slash + 1);
    source.bytes = bytes;
    groups[path.substr(0, slash)].push_back(std::move(source));
  }
  for (const auto& [name, sources] : groups) {
    const ArchivePackResult packed = PackArchive(sources, ArchiveWriterOptions{});
    folder.WriteFile("Data/" + name + ".vesk", packed.bytes);
  }
}

std::string GameIniWith(const std::string& lines) {
  std::string text = "[DEFAULT]\r\n";
  std::istringstream in(lines);
  // Each '\n'-separated line gets CR LF: "a=1\nb=2" gives "[DEFAULT]\r\na=1\r\nb=2\r\n".
  for (std::string line; std::getline(in, line);) text += line + "\r\n";
  return text;
}
