// The variable store as far as the reset uses it. A stand-in: it links to
// the system state and takes the four message-window layout values.
#pragma once
#include <cstdint>
#include <string_view>

struct SystemState;
class Database;

class VariableStore {
 public:
  SystemState* systemState = nullptr;
  // System values 1-4: the message window's layout.
  int32_t messageLayout[4] = {};
};

extern VariableStore gVariableStore;

// Stores a system value with its side effects; -1 into values 1-4 asks for the
// message-window layout defaults.
void ApplySystemVariable(VariableStore& store, int index, int32_t value);
// Stores a text by variable ID (variableDb, when given, stands for the
// Variable DB). A stand-in: records the ID and the text.
void SetStringVariable(VariableStore& store, int32_t id, Database* variableDb, std::string_view text);
