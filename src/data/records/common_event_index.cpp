/*
 * Maps common event names to their list positions, where a repeated name keeps its last position
 * and unnamed events get no entry.
 */
#include "data/records/common_event_index.h"

std::map<std::string, int> gCommonEventIndexByName;
std::map<std::string, int> gImportedCommonEventFiles;

std::map<std::string, int> BuildCommonEventIndexByName(const CommonEventList& events) {
  std::map<std::string, int> index;
  for (size_t i = 0; i < events.size(); ++i) {
    if (!events[i].name.empty()) index[events[i].name] = static_cast<int>(i);
  }
  return index;
}
