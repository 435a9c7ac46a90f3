// Builds event command lines command by command, with the argument layouts
// the runtime reads, for tests, fuzz seeds, benchmarks and the demo game.
// Branches, cases and loops keep their indents: a branch or loop at indent
// d has its case headers and end at d and its bodies at d + 1. Lines()
// closes the list with the end line (code -1); the list then goes to a
// common event or a map-event page and through the data writers.
//
//   EventScript script;
//   script.LoopTimes(3).Wait(10).EndLoop()
//         .BranchOnNumbers({{2000000, 7, kCompareEqual}}).Case(1).Comment("seven").EndBranch();
//   common.lines = script.Lines();
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/records/event_records.h"

// The comparison operators of number branches and auto-run conditions.
inline constexpr int32_t kCompareGreater = 0;
inline constexpr int32_t kCompareAtLeast = 1;
inline constexpr int32_t kCompareEqual = 2;
inline constexpr int32_t kCompareAtMost = 3;
inline constexpr int32_t kCompareLess = 4;
inline constexpr int32_t kCompareNotEqual = 5;
inline constexpr int32_t kCompareBitsSet = 6;
// The comparisons of string branches.
inline constexpr int32_t kStringEqual = 0;
inline constexpr int32_t kStringNotEqual = 1;
inline constexpr int32_t kStringContains = 2;
inline constexpr int32_t kStringStartsWith = 3;

// One condition of a number branch: left is resolved; right is a literal
// unless rightIsVariable (then it is resolved as well).
struct NumberCondition {
  int32_t left = 0;
  int32_t right = 0;
  int32_t op = kCompareEqual;
  bool rightIsVariable = false;
};

// One condition of a string branch: the string left names (an ID below
// 16,777,216) against the literal text, or against the string the ID
// rightVariable names when it is not 0.
struct StringCondition {
  int32_t left = 0;
  std::string text;
  int32_t op = kStringEqual;
  int32_t rightVariable = 0;
};

// One string argument of a call: a literal text (expanded in the caller's
// context) or the string a variable ID names.
struct CallString {
  std::string text;
  int32_t variable = 0;
  bool literal = true;
  static CallString Literal(std::string text) { return {std::move(text), 0, true}; }
  static CallString Variable(int32_t id) { return {"", id, false}; }
};

// What a call hands its callee: up to 15 int arguments (literals or
// variable IDs), up to 15 string arguments and an optional variable ID that
// receives the return value.
struct CallArguments {
  std::vector<int32_t> ints;
  std::vector<CallString> strings;
  bool hasReturnTarget = false;
  int32_t returnTarget = 0;

  static CallArguments Ints(std::vector<int32_t> values) {
    CallArguments call;
    call.ints = std::move(values);
    return call;
  }
};

// The choice word of a show-choice line: cancel setting 0 lets cancel
// write case 0, 1 disables it, n >= 2 lets cancel choose item n - 2;
// option bits: 1 left, 2 right, 4 a forced close selects 100.
struct ChoiceWord {
  int32_t cancelSetting = 1;
  int32_t options = 0;
};

// The option word of a variable operation (121): an assignment (0-11:
// =, +=, -=, *=, /=, mod=, max, min, abs, angle, sine, cosine), a
// calculation (0-6: +, -, *, /, mod, and, random) and the flags below.
inline constexpr int32_t kVarClamp = 1 << 0;           // results within +-999,999
inline constexpr int32_t kVarFloating = 1 << 1;        // floating-point calculation
inline constexpr int32_t kVarLiteralA = 1 << 2;        // A is a number as written
inline constexpr int32_t kVarLiteralB = 1 << 3;        // B is a number as written
inline constexpr int32_t kVarIndirectTarget = 1 << 4;  // the target holds the ID to operate on
inline constexpr int32_t kVarIndirectA = 1 << 5;       // A's value is the ID to read
inline constexpr int32_t kVarIndirectB = 1 << 6;       // B's value is the ID to read
inline constexpr int32_t kVarRange = 1 << 16;          // the target and the next int-5 variables
constexpr int32_t VariableWord(int32_t assignment, int32_t calculation, int32_t flags = 0) {
  return flags | assignment << 8 | calculation << 12;
}
// The target of 121 that names a Variable DB cell by ints 5-7.
inline constexpr int32_t kVariableDbCellTarget = 1'100'000'000;

// The option word of a string operation (122): the source kind (0 the
// literal string 0, 1 the string variable int 3, 2 the variable that the
// variable int 3 names, 3 the keyboard text entry), an operation (0x000
// assign ... 0xF00, 0x40000 unescape, 0x40100 cut the last character) and
// the flags below.
inline constexpr int32_t kStrIndirectTarget = 1 << 4;  // the target holds the ID to store into
inline constexpr int32_t kStrCancelAllowed = 1 << 12;  // the text entry may be cancelled
inline constexpr int32_t kStrPresetText = 1 << 13;     // the text entry starts with the target's text
constexpr int32_t StringWord(int32_t sourceKind, int32_t operation, int32_t flags = 0) {
  return flags | sourceKind | operation;
}

class EventScript {
 public:
  // Any command at the current indent, with its ints after the code.
  EventScript& Command(int32_t code, std::vector<int32_t> args = {}, std::vector<std::string> strings = {});
  // A fast form as the speed-up pass writes it: its code, jumpTargets and
  // valuePointers, and the ints it keeps of its general form.
  EventScript& FastLine(int32_t code, std::vector<int32_t> jumpTargets, std::vector<CellRef> valuePointers = {},
                        std::vector<int32_t> args = {});
  // The last line added, to adjust what a builder method does not set.
  EventLine& Last();

  EventScript& Comment(const std::string& text = "");              // 103
  EventScript& ClearDebugText();                                   // 107
  EventScript& SpeechSynthesis();                                  // 141
  EventScript& Wait(int32_t ticks);                                // 180
  EventScript& EndEvent();                                         // 172
  EventScript& EraseEvent(int32_t target, int32_t frames = 0);     // 173 (target -1: this event)
  EventScript& ReturnToTitle();                                    // 174
  EventScript& EndGame();                                          // 175
  EventScript& FreezeMapDisplay();                                 // 177
  EventScript& ResumeMapDisplay();                                 // 178
  EventScript& WaitForRoutes();                                    // 202
  EventScript& RequestEvent(int32_t target);                       // 211
  EventScript& RequestCommonEvent(int32_t id) { return RequestEvent(500'000 + id); }
  EventScript& Label(const std::string& name);                     // 212
  EventScript& KeepMovingDuringEvents(bool on);                    // 230 / 231
  EventScript& ChangeTileFlags(int32_t chip, int32_t flags);       // 240
  EventScript& SwitchTileset(int32_t tileset);                     // 241
  // 280: kind 0 vertical, 1 horizontal, 2 stop; amplitude and speed are
  // powers of two (exponents 0-15).
  EventScript& ShakeScreen(int32_t kind, int32_t amplitudeExponent, int32_t speedExponent, int32_t frames);
  // 160: the frames in the option word (three ints), or as a resolved
  // fourth int.
  EventScript& TransitionSettings(int32_t rule, int32_t frames, bool flag, bool framesAsArgument = false);
  EventScript& PrepareTransition();                                // 161
  EventScript& Yield();                                            // 1002

  // 210: common event id (500,000 + id), or a raw target (map event id, -1
  // this event, 600,000 + offset relative to the running common event).
  EventScript& CallCommonEvent(int32_t id, const CallArguments& call = {});
  EventScript& CallEvent(int32_t target, const CallArguments& call = {});
  // 210 of a map event's page (page < 0: its current page).
  EventScript& CallMapEvent(int32_t eventId, int32_t page);
  // 300: by name, or the first common event of a ".common" file; with
  // expandName the name's text codes are expanded first.
  EventScript& CallByName(const std::string& name, const CallArguments& call = {}, bool expandName = false);
  EventScript& JumpToLabel(const std::string& name);               // 213

  EventScript& ShowMessage(const std::string& text);               // 101
  // 102 opens a branch whose cases are ChoiceCase(item + 2) (and
  // CancelCase), closed by EndBranch(); directly after ShowMessage it is
  // shown with the message.
  EventScript& ShowChoice(const std::vector<std::string>& items, ChoiceWord word = {});
  EventScript& CloseChoice();                                      // 104
  EventScript& CloseMessage();                                     // 105
  EventScript& DebugText(const std::string& text);                 // 106
  // 201: the character (-2 the player, -3..-7 followers, -1 this event, 0
  // and above a map event) gets the route; with wait the interpreter waits
  // until the route has ended.
  EventScript& SetMoveRoute(int32_t character, MoveRoute route, bool wait = false);

  // 121: target, operands A and B, the option word (VariableWord) and, when
  // given, ints 5-7 (the range count, or the Variable DB type, data and
  // item).
  EventScript& OperateVariable(int32_t target, int32_t a, int32_t b, int32_t word, std::vector<int32_t> more = {});
  // 122: target, the option word (StringWord), int 3 (the source variable
  // or the entry's length) and string 0 (the literal source); string 1
  // (the replacement) and int 4 (the file encoding) when given.
  EventScript& OperateString(int32_t target, int32_t word, int32_t source, const std::string& text = "",
                             const std::string* replacement = nullptr, const int32_t* encoding = nullptr);

  // 111 and 112 open a branch; Case(n) (401) and Else() (420, case 0) add
  // its headers, ChoiceCase(n) (402) and CancelCase(n) (421) those of a
  // choice, EndBranch() (499) closes it.
  EventScript& BranchOnNumbers(const std::vector<NumberCondition>& conditions);
  EventScript& BranchOnStrings(const std::vector<StringCondition>& conditions);
  EventScript& Case(int32_t number);
  EventScript& Else();
  EventScript& ChoiceCase(int32_t number);
  EventScript& CancelCase(int32_t number);
  EventScript& EndBranch();

  // 170 and 179 open a loop; EndLoop() (498) closes it.
  EventScript& Loop();
  EventScript& LoopTimes(int32_t count);
  EventScript& EndLoop();
  EventScript& Break();     // 171
  EventScript& Continue();  // 176

  // The lines so far, closed by the end line at indent 0.
  std::vector<EventLine> Lines() const;
  // The lines so far without the end line.
  const std::vector<EventLine>& Body() const { return lines_; }
  uint8_t CurrentIndent() const { return indent_; }

 private:
  EventScript& Add(int32_t code, std::vector<int32_t> args, std::vector<std::string> strings, uint8_t indent);
  EventScript& Header(int32_t code, int32_t number);
  EventScript& Open(int32_t code, std::vector<int32_t> args, std::vector<std::string> strings = {});
  EventScript& Close(int32_t code);

  std::vector<EventLine> lines_;
  // The indents of the open branches and loops.
  std::vector<uint8_t> open_;
  uint8_t indent_ = 0;
};
