// Type, field and Data names, with the indirect Data names.
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"

namespace {

// Name sources: where a type's Data names come from.
constexpr int32_t kNamesFromDefinition = 0;
constexpr int32_t kNamesFromFirstString = 1;
constexpr int32_t kNamesFromEarlierType = 2;
// Linked sources: 10000 to 19999 name a System DB type, the 20000s a User DB type and the 30000s a
// Variable DB type; the type is source % 10000, so 20003 means type 3 of the User DB.
constexpr int32_t kNamesFromSystemDb = 10000;
constexpr int32_t kNamesFromUserDb = 20000;
constexpr int32_t kNamesFromVariableDb = 30000;
constexpr int32_t kNameSourceRange = 10000;

std::string NoData() { return LocalizeMessage("×NoData"); }

bool IsIndexIn(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

std::string Database::GetTypeName(int type) const {
  const DatabaseType* definition = TypeOf(type);
  return definition ? definition->name : NoData();
}

std::string Database::GetFieldName(int type, int field) const {
  const DatabaseType* definition = TypeOf(type);
  if (!definition || !IsIndexIn(field, definition->fieldNames.size())) return NoData();
  return definition->fieldNames[static_cast<size_t>(field)];
}

std::string Database::GetDataName(int type, int data, int depth) const {
  // Depth counts indirect hops, so at kMaxDataNameDepth the chain is cut with a loop message,
  // which ends cycles such as two types naming each other.
  if (depth >= kMaxDataNameDepth) return LocalizeMessage("×LoopError");
  const DatabaseType* definition = TypeOf(type);
  const DatabaseTypeContent* content = ContentOf(type);
  // Every source needs the Data inside the definition's name list, so a number past it gives
  // NoData even when names come from the Data's strings.
  if (!definition || !content || !IsIndexIn(data, definition->dataNames.size())) return NoData();
  const int32_t source = content->nameSource;
  if (source == kNamesFromDefinition) return definition->dataNames[static_cast<size_t>(data)];
  if (source == kNamesFromFirstString) {
    // A Data missing from entries, or one with no strings, gives an empty name rather than NoData.
    if (!IsIndexIn(data, content->entries.size())) return std::string();
    const std::vector<std::string>& strings = content->entries[static_cast<size_t>(data)].strings;
    return strings.empty() ? std::string() : strings.front();
  }
  if (source == kNamesFromEarlierType) {
    // Skips each directly preceding type also set to 2: for type 5 with types 3 and 4 set to 2,
    // type 2 is used, through its own source.
    int earlier = type - 1;
    while (earlier >= 0 && ContentOf(earlier) && ContentOf(earlier)->nameSource == kNamesFromEarlierType) {
      --earlier;
    }
    const DatabaseType* earlierDefinition = TypeOf(earlier);
    if (earlier < 0 || !earlierDefinition || !IsIndexIn(data, earlierDefinition->dataNames.size())) {
      return NoData();
    }
    return GetDataName(earlier, data, depth + 1);
  }
  const Database* linked = nullptr;
  if (source >= kNamesFromSystemDb && source < kNamesFromSystemDb + kNameSourceRange) {
    linked = systemDb;
  } else if (source >= kNamesFromUserDb && source < kNamesFromUserDb + kNameSourceRange) {
    linked = userDb;
  } else if (source >= kNamesFromVariableDb && source < kNamesFromVariableDb + kNameSourceRange) {
    linked = variableDb;
  } else {
    // Any other source, such as 3 or 40000, gives an empty name.
    return std::string();
  }
  // A database of a save record has no links.
  if (!linked) return std::string();
  const int linkedType = source % kNameSourceRange;
  const DatabaseType* linkedDefinition = linked->TypeOf(linkedType);
  const DatabaseTypeContent* linkedContent = linked->ContentOf(linkedType);
  // A linked type whose own source equals this one is refused at once; longer loops end at the
  // depth limit.
  if (!linkedDefinition || !linkedContent || !IsIndexIn(data, linkedDefinition->dataNames.size()) ||
      linkedContent->nameSource == source) {
    return NoData();
  }
  return linked->GetDataName(linkedType, data, depth + 1);
}
