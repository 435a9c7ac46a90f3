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
