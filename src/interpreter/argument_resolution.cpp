// Arguments in the context of one interpreter: the IDs relative to the
// running event become absolute before the variable store is asked, the
// self variables of a map event are those of the map it started on, and
// every store to a watched variable is logged into the debug text.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/database/database_messages.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/text_conversion.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/store_indexing.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "runtime/debug_text_state.h"

std::set<int32_t> gWatchedVariables;

namespace {

// From this data version on a common event reads the self variables of the
// current map; before it, and for map events always, those of the map the
// event started on.
constexpr int kFirstCurrentMapSelfVersion = 317;
// From this data version on a route keeps the self variables and normal
// variables it names, to be read when the route runs.
constexpr int kFirstLateRouteArgumentVersion = 325;
// The route codes whose argument 0 is the variable ID they store into.
constexpr uint8_t kRouteStoreCodes[] = {28, 55};
constexpr int32_t kSelfSlotsPerMapEvent = 10;
constexpr int32_t kSelfSlotsPerCommonEvent = 100;
constexpr const char* kWatchHeader = "# ValWatch=>  %d = %s";

// This map event's self variable n mod 10 (999,990 + n mod 10 when the
// interpreter runs no map event: a literal).
int32_t ThisEventSelfId(int32_t id, int32_t mapEventId) {
  const int32_t slot = (id - ThisEventSelfIds.first) % kSelfSlotsPerMapEvent;
  return WrapAdd(WrapAdd(SelfVariableIds.first, WrapMul(mapEventId, kSelfSlotsPerMapEvent)), slot);
}

int32_t ThisCommonSelfId(int32_t id, int32_t commonEventId) {
  const int32_t slot = (id - ThisCommonSelfIds.first) % kSelfSlotsPerCommonEvent;
  return WrapAdd(WrapAdd(CommonSelfIds.first, WrapMul(commonEventId, kSelfSlotsPerCommonEvent)), slot);
}

int32_t ThisEventInfoId(int32_t id, int32_t mapEventId) {
  const int32_t slot = (id - ThisEventInfoIds.first) % kSelfSlotsPerMapEvent;
  return WrapAdd(WrapAdd(MapEventInfoIds.first, WrapMul(mapEventId, kSelfSlotsPerMapEvent)), slot);
}

std::string FormatNumber(std::string_view format, int32_t value) {
  return FormatDatabaseMessage(format, {std::to_string(value)});
}

void AppendWatchLine(std::string header) {
  header += "\r\n    ";
  header += RunningLocationSuffix();
  gDebugText += ConvertUtf8ToCodePage(header, DataLocaleName());
  gDebugText += "\r\n";
  gDebugTextChanged = true;
}

bool IsWatched(int32_t id) {
  return gDebugWindowOpen > 0 && !gWatchedVariables.empty() && gWatchedVariables.count(id) != 0;
}

void AppendNumberWatchLine(int32_t id, int32_t value) {
  AppendWatchLine(FormatDatabaseMessage(LocalizeMessage(kWatchHeader), {std::to_string(id), std::to_string(value)}));
}

// Runs with every store: the test stays small enough to be inlined.
void LogNumberStore(int32_t id, int32_t value) {
  if (IsWatched(id)) AppendNumberWatchLine(id, value);
}

// The text goes after the header as it is: the format part of the header
// is cut out rather than filled, so a "%" in the text is never a format.
void LogStringStore(int32_t id, const std::string& text) {
  if (!IsWatched(id)) return;
  std::string header = LocalizeMessage(kWatchHeader);
  const size_t number = header.find("%d");
  const size_t string = header.find("%s", number == std::string::npos ? 0 : number);
  if (number != std::string::npos && string != std::string::npos) header.erase(number, string + 2 - number);
  AppendWatchLine(header + std::to_string(id) + " = " + text);
}

// The map override: a map event (or any event of older data) addresses the
// self variables of the map it started on.
void ApplyMapOverride(const EventInterpreter& interpreter) {
  if (interpreter.commonEventId == -1 || gDataVersion < kFirstCurrentMapSelfVersion) {
    gVariableStore.mapOverride = interpreter.startMap;
  }
}

// The cell of a normal or spare variable, null outside its set. Those IDs
// are relative to nothing and read no map: the store's own read of them
// comes to the same cell and only clears the map override.
int32_t* NumberSetCell(int32_t id) {
  const NumberSetIndex at = SplitNumberSetId(id);
  std::vector<std::vector<int32_t>>& sets = gVariableStore.numberSets;
  if (!IsIndexIn(at.set, sets.size())) return nullptr;
  std::vector<int32_t>& set = sets[static_cast<size_t>(at.set)];
  return IsIndexIn(at.index, set.size()) ? &set[static_cast<size_t>(at.index)] : nullptr;
}

// A common event's self number as the store reads it: 0 for its string
// slots and for slots it does not have.
int32_t CommonSelfNumber(int32_t id) {
  const CommonSelfIndex at = SplitCommonSelfId(id);
  const std::vector<std::vector<int32_t>>& events = gVariableStore.commonSelfNumbers;
  if (IsCommonSelfStringSlot(at.slot) || !IsIndexIn(at.commonEvent, events.size())) return 0;
  const std::vector<int32_t>& slots = events[static_cast<size_t>(at.commonEvent)];
  return IsIndexIn(at.slot, slots.size()) ? slots[static_cast<size_t>(at.slot)] : 0;
}

}  // namespace

int32_t EventInterpreter::ResolveNumber(int32_t id) {
  if (id < kFirstVariableId) return id;
  // The most frequent argument of all, read without the store's range
  // chain; the override the store would take and clear is cleared.
  if (NormalVariableIds.Contains(id)) {
    gVariableStore.mapOverride = -1;
    const int32_t* cell = NumberSetCell(id);
    return cell != nullptr ? *cell : 0;
  }
  // Absolute common-event self variables (call arguments and return
  // values) likewise.
  if (CommonSelfIds.Contains(id)) {
    gVariableStore.mapOverride = -1;
    return CommonSelfNumber(id);
  }
  if (ThisEventSelfIds.Contains(id)) {
    id = ThisEventSelfId(id, mapEventId);
    if (id < kFirstVariableId) return id;
  } else if (ThisCommonSelfIds.Contains(id)) {
    id = ThisCommonSelfId(id, commonEventId);
  } else if (ThisEventInfoIds.Contains(id)) {
    id = ThisEventInfoId(id, mapEventId);
  }
  ApplyMapOverride(*this);
  return gVariableStore.GetVariable(id);
}

std::string EventInterpreter::ResolveString(int32_t id) {
  // Map events have no string self variables: 1,100,000-1,199,999 stays.
  if (ThisCommonSelfIds.Contains(id)) {
    id = ThisCommonSelfId(id, commonEventId);
  } else if (ThisEventInfoIds.Contains(id)) {
    id = ThisEventInfoId(id, mapEventId);
  }
  ApplyMapOverride(*this);
  return gVariableStore.GetStringVariable(id);
}

bool EventInterpreter::MakeStoreIdAbsolute(int32_t& id) {
  if (ThisCommonSelfIds.Contains(id)) {
    id = ThisCommonSelfId(id, commonEventId);
  } else if (ThisEventInfoIds.Contains(id)) {
    id = ThisEventInfoId(id, mapEventId);
  } else if (ThisEventSelfIds.Contains(id)) {
    if (mapEventId == -1) {
      ReportRuntimeError(
          true,
          FormatNumber(LocalizeMessage("マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d"),
                       id),
          AppendErrorLocation(), "");
      return false;
    }
    id = ThisEventSelfId(id, mapEventId);
  }
  return true;
}

bool EventInterpreter::StoreNumber(int32_t id, int32_t value) {
  if (NormalVariableIds.Contains(id)) {
    if (int32_t* cell = NumberSetCell(id)) {
      LogNumberStore(id, value);
      gVariableStore.mapOverride = -1;
      *cell = value;
      return true;
    }
    // Outside its set: the store reports it.
  }
  if (!MakeStoreIdAbsolute(id)) return false;
  LogNumberStore(id, value);
  ApplyMapOverride(*this);
  return gVariableStore.SetVariable(id, value);
}

void EventInterpreter::StoreNumberCell(int32_t id, int32_t& cell, int32_t value) {
  LogNumberStore(id, value);
  ApplyMapOverride(*this);
  cell = value;
}

void EventInterpreter::StoreString(int32_t id, const std::string& text) {
  if (ThisCommonSelfIds.Contains(id)) {
    id = ThisCommonSelfId(id, commonEventId);
  } else if (ThisEventInfoIds.Contains(id)) {
    id = ThisEventInfoId(id, mapEventId);
  }
  LogStringStore(id, text);
  ApplyMapOverride(*this);
  gVariableStore.SetStringVariable(id, nullptr, text);
}

int32_t EventInterpreter::BeginStringAppend(int32_t id) {
  if (ThisCommonSelfIds.Contains(id)) {
    id = ThisCommonSelfId(id, commonEventId);
  } else if (ThisEventInfoIds.Contains(id)) {
    id = ThisEventInfoId(id, mapEventId);
  }
  ApplyMapOverride(*this);
  const bool stringCell = StringVariableIds.Contains(id) ||
                          (CommonSelfIds.Contains(id) && IsCommonSelfStringSlot(SplitCommonSelfId(id).slot));
  return stringCell && !IsWatched(id) ? id : 0;
}

void EventInterpreter::FinishStringAppend(int32_t absoluteId, std::string_view text) {
  ApplyMapOverride(*this);
  gVariableStore.AppendStringVariable(absoluteId, text);
}

MoveRoute EventInterpreter::ResolveMoveRoute(const MoveRoute& route, int32_t characterId) {
  const int32_t runningEvent = mapEventId;
  mapEventId = characterId;
  MoveRoute resolved = route;
  const bool late = gDataVersion >= kFirstLateRouteArgumentVersion;
  for (MoveRouteCommand& command : resolved.commands) {
    const bool storesIntoFirst = command.code == kRouteStoreCodes[0] || command.code == kRouteStoreCodes[1];
    for (size_t k = 0; k < command.args.size(); ++k) {
      if (k == 0 && storesIntoFirst) continue;
      int32_t& argument = command.args[k];
      if (!late) {
        argument = ResolveNumber(argument);
      } else if (ThisEventSelfIds.Contains(argument)) {
        // The whole offset, not its last digit: the route reads the self
        // variable when it runs.
        argument = WrapAdd(WrapAdd(SelfVariableIds.first, WrapMul(mapEventId, kSelfSlotsPerMapEvent)),
                           argument - ThisEventSelfIds.first);
      } else if (!SelfVariableIds.Contains(argument) && !NormalVariableIds.Contains(argument)) {
        argument = ResolveNumber(argument);
      }
    }
  }
  mapEventId = runningEvent;
  return resolved;
}
