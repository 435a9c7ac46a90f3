#include "interpreter/interpreter_registry.h"

#include <vector>

namespace {

struct RegistryEntry {
  EventInterpreter* interpreter = nullptr;
  // 0 while the entry is free.
  uint64_t serial = 0;
};

struct Registry {
  std::vector<RegistryEntry> entries;
  std::vector<uint32_t> freeSlots;
  uint64_t lastSerial = 0;
};

// Interpreters live in static records (the system state's main
// interpreter) that are built and destroyed around every other static, so
// the registry is made on first use and never destroyed. Entries are
// reused, so registering costs no allocation once the registry has grown
// to the most interpreters alive at once.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

RegistryEntry* EntryOf(InterpreterHandle handle) {
  Registry& registry = TheRegistry();
  if (handle.IsNone() || handle.slot >= registry.entries.size()) return nullptr;
  RegistryEntry& entry = registry.entries[handle.slot];
  return entry.serial == handle.serial ? &entry : nullptr;
}

}  // namespace

InterpreterHandle RegisterInterpreter(EventInterpreter* interpreter) {
  Registry& registry = TheRegistry();
  uint32_t slot = 0;
  if (!registry.freeSlots.empty()) {
    slot = registry.freeSlots.back();
    registry.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(registry.entries.size());
    registry.entries.emplace_back();
  }
  const uint64_t serial = ++registry.lastSerial;
  registry.entries[slot] = {interpreter, serial};
  return {slot, serial};
}

void MoveInterpreterRegistration(InterpreterHandle handle, EventInterpreter* interpreter) {
  if (RegistryEntry* entry = EntryOf(handle)) entry->interpreter = interpreter;
}

void UnregisterInterpreter(InterpreterHandle handle) {
  RegistryEntry* entry = EntryOf(handle);
  if (entry == nullptr) return;
  *entry = {};
  TheRegistry().freeSlots.push_back(handle.slot);
}

EventInterpreter* FindInterpreter(InterpreterHandle handle) {
  const RegistryEntry* entry = EntryOf(handle);
  return entry != nullptr ? entry->interpreter : nullptr;
}
