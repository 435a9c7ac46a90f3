// Any bytes as an archive image: open it with keys kept and with keys
// removed, list every folder with "*", open and read every file.
#include <random>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/seed_corpus_writer.h"
#include "data/archive/archive_key_strings.h"
#include "data/archive/archive_reader.h"
#include "data/archive/archive_search.h"
#include "data/archive/archive_stream.h"
#include "fuzz_entry.h"

namespace {

// Recursion stops beyond depth 8. Each folder's matches are gathered completely, at most 4,096,
// before any of them is opened or descended into.
void Walk(Archive& archive, const std::string& folder, int depth) {
  if (depth > 8) return;
  ArchiveSearch search;
  ArchiveSearchResult result;
  std::vector<ArchiveSearchResult> entries;
  // The search continues only while the find calls return 0.
  for (int r = ArchiveFindFirst(archive, folder + "*", search, result); r == 0 && entries.size() < 4096;
       r = ArchiveFindNext(search, result)) {
    entries.push_back(result);
  }
  for (const ArchiveSearchResult& e : entries) {
    // Skipping these two names keeps the walk from climbing back up or revisiting the same folder.
    if (e.storedName == "." || e.storedName == "..") continue;
    const std::string inner = folder + e.storedName;
    if (e.isFolder) {
      Walk(archive, inner + "/", depth + 1);
      continue;
    }
    ArchiveStream stream;
    if (ArchiveStreamOpen(stream, archive, inner, false) != 0) continue;
    uint8_t buffer[4096];
    while (ArchiveStreamRead(stream, buffer, sizeof buffer) > 0) {
    }
    // After reading to the end in 4,096-byte chunks, the stream seeks to 5 bytes before the end
    // and reads 3.
    ArchiveStreamSeek(stream, -5, kArchiveSeekEnd);
    ArchiveStreamRead(stream, buffer, 3);
    ArchiveStreamClose(stream);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool keepKeys : {true, false}) {
    // Each pass opens its own copy of the input, with keys first kept and then removed. A failed
    // open skips only that pass.
    std::vector<uint8_t> image(data, data + size);
    Archive archive;
    if (ArchiveOpenFromMemory(archive, image.data(), image.size(), false, keepKeys, kArchiveKeyString, "fuzz.vesk") != 0) {
      continue;
    }
    Walk(archive, "", 0);
    ArchiveChangeFolder(archive, "..", true);
    ArchiveClose(archive);
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  // The fixed seed makes the generated corpus the same on every run.
  std::mt19937 rng(5);
  std::vector<ArchiveSourceFile> files;
  auto add = [&](std::string path, size_t size, bool runs, ArchiveForm form) {
    ArchiveSourceFile f;
    f.path = std::move(path);
    // With runs on, byte i is i / 50, so bytes 0 to 49 are 0 and 50 to 99 are 1. Otherwise each
    // byte is a random value from 0 to 7.
    for (size_t i = 0; i < size; ++i) f.bytes.push_back(runs ? static_cast<uint8_t>(i / 50) : static_cast<uint8_t>(rng() % 8));
    f.form = form;
    files.push_back(std::move(f));
  };
  add("stored.bin", 300, false, ArchiveForm::kStored);
  add("Data/lz.bin", 900, true, ArchiveForm::kLz);
  add("Data/Map/huffman.bin", 2500, false, ArchiveForm::kHuffman);
  add("Data/Map/Deep/both.bin", 3000, true, ArchiveForm::kLzHuffman);
  add("empty.bin", 0, false, ArchiveForm::kAuto);
  // Two key choices, two header choices and two spans make eight packings. Only successful ones
  // are written, and n counts those, so the file names stay consecutive.
  int n = 0;
  for (bool noKey : {false, true}) {
    for (bool raw : {false, true}) {
      for (uint8_t span : {uint8_t{255}, uint8_t{1}}) {
        ArchiveWriterOptions options;
        options.noKey = noKey;
        options.rawHeaderBlock = raw;
        options.span = span;
        options.zeroTimes = true;
        ArchivePackResult packed = PackArchive(files, options);
        if (packed.ok) WriteSeed(dir, "archive" + std::to_string(n++) + ".vesk", packed.bytes);
      }
    }
  }
}
