// Writes common events: BasicData/CommonEvent.dat and ".common" import
// files, with records that end at any level and damaged variants.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "builder/byte_writer.h"
#include "builder/scrambled_file_writer.h"
#include "data/records/common_event_def.h"

// How far a record is written: level 0 ends after the byte list, level
// 1-4 after section 1-4. marks[k] is the byte written after section k (0:
// after the byte list); none gives the mark that ends at the level or opens
// the next section.
struct CommonEventForm {
  int level = 4;
  std::array<std::optional<uint8_t>, 5> marks;
  uint8_t recordMark = 1;
};

struct CommonEventEntry {
  CommonEventDef record;
  CommonEventForm form;
};

struct CommonEventFileContent {
  uint8_t version = 201;
  uint8_t endByte = 143;
  std::vector<CommonEventEntry> events;
  std::optional<int32_t> count;  // none: the number of events
};

// One record. lines are written as they are (lineCount = lines.size()).
void WriteCommonEventRecord(ByteWriter& w, const CommonEventDef& record, const CommonEventForm& form);

std::vector<uint8_t> WriteCommonEventBody(const CommonEventFileContent& content);
std::vector<uint8_t> WriteCommonEventFile(const CommonEventFileContent& content, ScrambledFileOptions options);
// A ".common" file: kind (code page or UTF-8), count, records.
std::vector<uint8_t> WriteCommonEventImportFile(const std::vector<CommonEventEntry>& events, bool utf8);
