// The name of a live interpreter without a pointer to it: the message and
// choice requests of the runtime state hold one for the interpreter that
// waits on them. The interpreter's registry (interpreter/interpreter_registry.h)
// hands them out and looks them up.
#pragma once

#include <cstdint>

struct InterpreterHandle {
  // Index of the registry entry and the serial it must still hold; serial 0
  // is no interpreter.
  uint32_t slot = 0;
  uint64_t serial = 0;

  bool IsNone() const { return serial == 0; }
  friend bool operator==(const InterpreterHandle&, const InterpreterHandle&) = default;
};
