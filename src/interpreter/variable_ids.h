// Variable IDs: every value an event can name is one signed 32-bit number
// whose range says what it addresses (a literal, a self variable, a normal
// or spare variable, a string variable, a random number, a system value, a
// character property, a common-event self variable, a database cell) and
// how the indexes inside that container are split out of it.
//
// Every split divides with truncation and takes each remainder on the
// non-negative ID, and uses only the digits of its own range: 1,234,567 is
// map event 3,456 slot 7; 2,312,345 spare set 3 index 12,345; 15,012,345
// common event 123 slot 45; 1,102,030,405 Variable DB type 2, Data 304,
// field 5.
#pragma once

#include <cstdint>

// An inclusive range of variable IDs.
struct VariableIdRange {
  int32_t first;
  int32_t last;
  constexpr bool Contains(int32_t id) const { return id >= first && id <= last; }
};

// Below this an ID is a literal: it reads as the number itself.
inline constexpr int32_t kFirstVariableId = 1'000'000;

// Self variables of a map event of the current map (or the one-shot map
// override): event = (ID mod 100,000) / 10, slot = ID mod 10.
inline constexpr VariableIdRange SelfVariableIds{1'000'000, 1'099'999};
// "This event's" self variables; the interpreter turns them into
// SelfVariableIds before they reach the store, where they act as self
// variables with the same split.
inline constexpr VariableIdRange ThisEventSelfIds{1'100'000, 1'199'999};
// Every ID the store treats as a self variable (1,200,000-1,499,999 too).
inline constexpr VariableIdRange AnySelfVariableIds{1'000'000, 1'499'999};
// The old common-event self form, refused with a report.
inline constexpr VariableIdRange OldCommonSelfIds{1'500'000, 1'599'999};
// "This common event's" self variables; the interpreter turns them into
// CommonSelfIds. Slots 5-9 hold strings.
inline constexpr VariableIdRange ThisCommonSelfIds{1'600'000, 1'699'999};
// The part of ThisCommonSelfIds the fast-form lookup resolves itself.
inline constexpr VariableIdRange ThisCommonSelfSlotIds{1'600'000, 1'600'099};
// This common event's five string slots.
inline constexpr VariableIdRange ThisCommonSelfStringIds{1'600'005, 1'600'009};
// Normal variables (set 0) and spare variables 1-9: set = (ID - 2,000,000)
// / 100,000, index = ID mod 100,000.
inline constexpr VariableIdRange NormalVariableIds{2'000'000, 2'999'999};
// String variables: index = ID - 3,000,000.
inline constexpr VariableIdRange StringVariableIds{3'000'000, 3'999'999};
// A random number 0..ID - 8,000,000.
inline constexpr VariableIdRange RandomValueIds{8'000'000, 8'999'999};
// System values: index = ID - 9,000,000.
inline constexpr VariableIdRange SystemValueIds{9'000'000, 9'099'999};
// Properties of map events: event = (ID - 9,100,000) / 10, item = ID mod 10.
inline constexpr VariableIdRange MapEventInfoIds{9'100'000, 9'179'999};
// Properties of the player (member 0) and followers 1-5.
inline constexpr VariableIdRange PartyInfoIds{9'180'000, 9'189'999};
// "This event's" properties; the interpreter turns them into
// MapEventInfoIds.
inline constexpr VariableIdRange ThisEventInfoIds{9'190'000, 9'199'999};
// Every character-property ID (map events, party, this event).
inline constexpr VariableIdRange CharacterInfoIds{9'100'000, 9'199'999};
// System strings: index = ID - 9,900,000.
inline constexpr VariableIdRange SystemStringIds{9'900'000, 9'999'999};
// Common-event self variables: common event = (ID - 15,000,000) / 100,
// slot = ID mod 100; slots 5-9 hold strings.
inline constexpr VariableIdRange CommonSelfIds{15'000'000, 15'999'999};
// Database cells: base + type x 1,000,000 + Data x 100 + field.
inline constexpr VariableIdRange UserDbIds{1'000'000'000, 1'099'999'999};
inline constexpr VariableIdRange VariableDbIds{1'100'000'000, 1'199'999'999};
inline constexpr VariableIdRange SystemDbIds{1'300'000'000, 1'399'999'999};
// From here on an ID addresses the databases (or nothing, in the gaps).
inline constexpr int32_t kFirstDatabaseId = 1'000'000'000;
// Above this only database IDs resolve to a number cell.
inline constexpr int32_t kLastNonDatabaseCellId = 16'000'000;

// What a text read gives for an ID that holds no string.
inline constexpr const char* kNoStringText = "<<ERROR>>";

// The item of a character property that holds the graphic's file name.
inline constexpr int32_t kGraphicNameItem = 9;
// Common-self slots 5-9 are the five strings of a common event.
inline constexpr int32_t kFirstCommonSelfStringSlot = 5;
inline constexpr int32_t kLastCommonSelfStringSlot = 9;
inline constexpr int kCommonSelfNumberCount = 100;
inline constexpr int kCommonSelfStringCount = 5;
// Normal variables and the nine spare sets.
inline constexpr int kNumberSetCount = 10;

struct SelfVariableIndex {
  int32_t event;
  int32_t slot;
};
// For AnySelfVariableIds.
constexpr SelfVariableIndex SplitSelfVariableId(int32_t id) { return {(id % 100'000) / 10, id % 10}; }

struct NumberSetIndex {
  int32_t set;
  int32_t index;
};
// For NormalVariableIds.
constexpr NumberSetIndex SplitNumberSetId(int32_t id) {
  return {(id - NormalVariableIds.first) / 100'000, id % 100'000};
}

struct CommonSelfIndex {
  int32_t commonEvent;
  int32_t slot;
};
// For CommonSelfIds.
constexpr CommonSelfIndex SplitCommonSelfId(int32_t id) { return {(id % 1'000'000) / 100, id % 100}; }
constexpr bool IsCommonSelfStringSlot(int32_t slot) {
  return slot >= kFirstCommonSelfStringSlot && slot <= kLastCommonSelfStringSlot;
}

// A database cell: which database (kUserDbKind, kVariableDbKind,
// kSystemDbKind of database.h, or -1 for an ID in no database range) and
// the cell's type, Data and field.
struct DatabaseCellIndex {
  int database;
  int32_t type;
  int32_t data;
  int32_t field;
};
DatabaseCellIndex SplitDatabaseId(int32_t id);

// False exactly for the IDs that hold a string: this common event's string
// slots (1,600,005-1,600,009), string variables, graphic-name items of
// character properties, system strings, common-self string slots, and
// database IDs unless the type exists, the field is below its field count
// and the field holds a number (a missing type or field counts as a
// string). Negative and unassigned IDs are numbers.
bool IsNumericVariableId(int32_t id);
