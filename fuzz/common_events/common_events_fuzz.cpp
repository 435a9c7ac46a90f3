// Any bytes as BasicData/CommonEvent.dat and as a ".common" import file.
#include <string>
#include <vector>

#include "builder/common_event_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "fuzz_entry.h"
#include "kit/file/kit_file_path.h"

namespace {

// Builds five events with levels 0 to 4. Each holds a text line with control bytes, a move line
// with one route and an empty closing line, plus one text table and one int table. Event 2 also
// gets a level warning mark.
std::vector<CommonEventEntry> SampleEvents() {
  std::vector<CommonEventEntry> events;
  for (int level = 0; level <= 4; ++level) {
    CommonEventEntry entry;
    entry.record.name = "Ev" + std::to_string(level);
    EventLine line;
    line.args = {101, level};
    line.strings = {"Text\x01\x04\x0C" "ab"};
    EventLine move;
    move.args = {201};
    move.routes.resize(1);
    entry.record.lines = {line, move, EventLine{}};
    entry.record.textTable[0] = {"a", "b"};
    entry.record.intTable[1] = {1, 2, 3};
    entry.form.level = level;
    events.push_back(entry);
  }
  events[2].form.marks[2] = 0x99;  // a level warning
  return events;
}

}  // namespace

// Writes the same bytes as both the common event file and an import file. It loads the first into
// a fresh list, then imports the second into another fresh list, so neither read sees what the
// other left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempGameFolder folder("vesk-fuzz-commonevents");
  static ReaderCapture capture;
  static bool setUp = false;
  if (!setUp) {
    setUp = true;
    // The folder, capture and current folder are set once and shared by every case.
    KitSetCurrentFolder(folder.Path());
  }
  const std::vector<uint8_t> bytes(data, data + size);
  folder.WriteFile(kCommonEventFileName, bytes);
  folder.WriteFile("Input.common", bytes);
  gPathPrefix = folder.Path() + "/";
  gCommonEvents = InitCommonEventList();
  LoadCommonEvents(kCommonEventFileName);
  gCommonEvents = InitCommonEventList();
  ImportCommonEvents("Input.common", 1);
  capture.Clear();
  return 0;
}

// The scrambled option stays on after it is set, so the v143 and damaged seeds are scrambled too.
// The damaged seed differs only in event 1's record mark being 0.
void VeskWriteSeedCorpus(const std::string& dir) {
  CommonEventFileContent content;
  content.events = SampleEvents();
  ScrambledFileOptions options;
  options.scrambled = false;
  WriteSeed(dir, "plain", WriteCommonEventFile(content, options));
  options.scrambled = true;
  options.seeds[0] = 3;
  options.seeds[2] = 5;
  WriteSeed(dir, "scrambled", WriteCommonEventFile(content, options));
  content.version = 143;
  content.endByte = 144;
  WriteSeed(dir, "v143", WriteCommonEventFile(content, options));
  WriteSeed(dir, "import_utf8.common", WriteCommonEventImportFile(content.events, true));
  WriteSeed(dir, "import_cp.common", WriteCommonEventImportFile(content.events, false));
  content.events[1].form.recordMark = 0;
  WriteSeed(dir, "damaged", WriteCommonEventFile(content, options));
}
