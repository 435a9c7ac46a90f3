// Common events: the command lists shared by the whole game, from
// BasicData/CommonEvent.dat and from ".common" files imported while the
// game runs.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/event_records.h"

inline constexpr int kCommonEventSlotTextCount = 100;
inline constexpr const char* kCommonEventFileName = "BasicData/CommonEvent.dat";

struct CommonEventDef {
  int32_t id = 0;  // always the record's index in its list
  std::string name;
  // Low 4 bits the start type, high 4 bits the comparison.
  uint8_t startCondition = 0x20;
  int32_t conditionVariable = 2000000;
  int32_t conditionValue = 0;
  uint8_t optionByte1 = 0;
  uint8_t optionByte2 = 0;
  std::vector<EventLine> lines = std::vector<EventLine>(1);
  // Stored with the event; the runtime keeps them but does not read them.
  std::vector<uint8_t> byteList = std::vector<uint8_t>(1, 0);
  std::string byteListText;
  std::vector<std::string> textList = std::vector<std::string>(11);
  std::vector<uint8_t> byteTable = std::vector<uint8_t>(10, 0);
  std::vector<std::vector<std::string>> textTable = std::vector<std::vector<std::string>>(10);
  std::vector<std::vector<int32_t>> intTable = std::vector<std::vector<int32_t>>(10);
  std::vector<int32_t> intList = std::vector<int32_t>(5, 0);
  std::array<std::string, kCommonEventSlotTextCount> slotTexts;
  int32_t extraValue = 0;
  std::string extraText1;
  // The self-variable slot (0-99) a call hands back; -1 none.
  int32_t returnSelfVariable = -1;
  std::string extraText2;
};

// Records never move while the list grows or shrinks at its end, so an
// import leaves every running interpreter's line list valid.
using CommonEventList = std::deque<CommonEventDef>;

extern CommonEventList gCommonEvents;
// False only during static construction, before gCommonEvents is built:
// records built then (the static system state's interpreter) read no
// common event.
bool CommonEventsAreBuilt();

// The version byte of the last CommonEvent.dat read (0 before any).
extern int gCommonEventFileVersion;

// One new record with id 0.
CommonEventList InitCommonEventList();
// Exactly n records (new ones appended, later ones dropped); every id
// becomes its index.
void ResizeCommonEvents(CommonEventList& list, size_t n);

// One record from gDataStream into an existing record. False when it is
// damaged (record mark or level mark 0, no line, a count that cannot fit,
// a text beyond its buffer, the stream ending early).
bool ReadCommonEvent(CommonEventDef& record);

// Reads count records from gDataStream into list[0, count), each in
// place; a record missing from the list is appended only when its turn
// comes (a copy of (*base)[baseFirst + i] when base holds one, else a new
// record), so a count the file does not hold builds no more records than
// its bytes do. Every record read gets its index as id. False at the first
// damaged record, which is then in the list with the ones before it.
bool ReadCommonEventRecords(CommonEventList& list, int32_t count, const CommonEventList* base = nullptr,
                            size_t baseFirst = 0);

// Reads gPathPrefix + fileName into gCommonEvents, cut to the file's count
// of records. False after the matching message (none for an unknown
// version or end byte; a file that ends before either is damaged). At a
// damaged record the records before it are read, and the list keeps the
// records it held past it, up to the file's count.
bool LoadCommonEvents(std::string_view fileName);

// How the last LoadCommonEvents ended: read, refused with a report of its
// own (a box, or the data check's report), or refused in silence. Other
// boxes on the way (the level warning) do not name the file.
enum class CommonEventsLoad { kRead, kFailedWithReport, kFailedSilently };
CommonEventsLoad LastCommonEventsLoad();

// Reads a ".common" file into gCommonEvents from insertIndex on: the
// record count, or -1 when the file cannot be opened, is of neither kind,
// lies outside the game folder or is damaged (gCommonEvents then unchanged).
int ImportCommonEvents(std::string_view path, size_t insertIndex);
