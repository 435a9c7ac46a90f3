#include "builder/game_folder_builder.h"

#include <cstdio>
#include <cstdlib>

#include "builder/archive_writer.h"

namespace {

// Fixed seeds, so scrambled fixtures are the same on every run.
constexpr uint8_t kScrambleSeeds[3] = {0x5A, 0x17, 0xC3};

ScrambledFileOptions OptionsFor(const GameFolderContent& content, GameFolderForm form) {
  ScrambledFileOptions options;
  options.utf8 = content.utf8;
  options.scrambled = form == GameFolderForm::kScrambled;
  if (options.scrambled) {
    for (int k = 0; k < 3; ++k) options.seeds[k] = kScrambleSeeds[k];
  }
  return options;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildGameFiles(const GameFolderContent& content,
                                                                          GameFolderForm form) {
  const ScrambledFileOptions options = OptionsFor(content, form);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  files.emplace_back(kGameDatPath, WriteGameDat(content.gameDat, options));
  if (content.tileSets) files.emplace_back(kTileSetDataPath, WriteTileSetFile(*content.tileSets, options));
  if (content.commonEvents) {
    files.emplace_back(kCommonEventDataPath, WriteCommonEventFile(*content.commonEvents, options));
  }
  for (const GameMapFile& map : content.maps) {
    files.emplace_back(map.path, WriteMapFile(map.map, options, map.options));
  }
  for (const auto& extra : content.extraFiles) files.push_back(extra);
  return files;
}

void BuildGameFolder(const TempGameFolder& folder, const GameFolderContent& content, GameFolderForm form,
                     const std::string& dataFolder) {
  const auto files = BuildGameFiles(content, form);
  if (form != GameFolderForm::kArchive) {
    for (const auto& [path, bytes] : files) folder.WriteFile(dataFolder + "/" + path, bytes);
    return;
  }
  std::vector<ArchiveSourceFile> sources;
  for (const auto& [path, bytes] : files) {
    ArchiveSourceFile source;
    source.path = path;
    source.bytes = bytes;
    sources.push_back(std::move(source));
  }
  const ArchivePackResult packed = PackArchive(sources, ArchiveWriterOptions{});
  if (!packed.ok) {
    std::fprintf(stderr, "cannot pack the game: %s\n", packed.error.c_str());
    std::abort();
  }
  folder.WriteFile(dataFolder + ".vesk", packed.bytes);
}
