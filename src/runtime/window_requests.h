// The requests between the message and choice commands and the message
// and choice windows: the commands fill them and name the interpreter that
// waits; the windows pick them up in their own frame steps and release the
// waiter when they close. Both are records of the runtime state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/interpreter_handle.h"

inline constexpr int kChoiceItemTextCount = 10;
// MessageRequest.waitKind: an interpreter waits on the message, or none.
inline constexpr int32_t kMessageWaiterWaits = 1;
inline constexpr int32_t kNoMessageWait = -1;
// ChoiceRequest.options: left selects 98, right 99, a forced close 100.
inline constexpr int32_t kChoiceLeftOption = 1;
inline constexpr int32_t kChoiceRightOption = 2;
inline constexpr int32_t kChoiceForcedCloseOption = 4;
inline constexpr int32_t kChoiceForcedCloseResult = 100;
// branchState receives the chosen index + this.
inline constexpr int32_t kChoiceCaseOffset = 2;

// At rest (as the window's Close leaves it): texts empty, no waiter, every
// flag 0.
struct MessageRequest {
  // The requested text (text commands already encoded); not empty while a
  // message is requested or shown.
  std::string text;
  int32_t waitKind = kNoMessageWait;
  // The interpreter whose waitingForWindow the window clears on closing.
  InterpreterHandle waiter;
  // A message or choice window is open.
  uint8_t windowOpen = 0;
  // A choice is shown with this message; it has closed, so the message
  // closes too.
  uint8_t choiceAttached = 0;
  uint8_t choiceDone = 0;
  // 1 while the message window is open (read as a system value).
  int32_t messageShown = 0;
  // The whole text is on screen this frame.
  uint8_t textComplete = 0;
  // Close the message at once.
  uint8_t closeNow = 0;
  // Frames before the text starts.
  int32_t openDelay = 0;
  // The last message text after text-code expansion.
  std::string lastText;
};

struct ChoiceRequest {
  // The items, each followed by a line feed; not empty while a choice is
  // requested or shown.
  std::string text;
  int32_t itemCount = 0;
  // The index cancel chooses; cancel does nothing while it is -1.
  int32_t cancelIndex = 0;
  int32_t options = 0;
  // The indent whose branch state receives the result, -1 none.
  int32_t branchIndent = -1;
  InterpreterHandle waiter;
  // The cursor index while the window works, -1 otherwise.
  int32_t result = -1;
  uint8_t closeNow = 0;
  // The expanded texts of the first ten items.
  std::array<std::string, kChoiceItemTextCount> itemTexts;
};
