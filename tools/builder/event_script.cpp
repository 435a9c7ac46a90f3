/*
 * Builds a list of event lines for one script. Each line's ints start with its command code and
 * every builder method ends in Add. Nesting is tracked by indent_ together with the open_ stack of
 * opener indents. Open records where a branch or loop starts, Header puts a case header at that
 * indent and moves the body one deeper, and Close puts the end line back at the opener's indent.
 * Packing helpers build the option words of calls, choices, branches and database lines. Lines()
 * hands out a copy that ends with the end line.
 */
#include "builder/event_script.h"

#include <utility>

namespace {

// Number branch flags: the right operand is a literal when set.
constexpr int32_t kRightIsLiteral = 0x10;
// String branch condition word: left ID in bits 0-23, the right operand's
// source in bits 24-27 (0 the line's text, 1 a variable), the operator in
// bits 28-31.
constexpr int32_t kStringLeftMask = 0x00FFFFFF;
constexpr int kStringSourceShift = 24;
constexpr int kStringOperatorShift = 28;
// TransitionSettings puts the flag in bit 16 above frames in bits 0-15. ShakeScreen packs kind
// from bit 8, speed from bit 4 and amplitude in bits 0-3, so kind 1, speed 2, amplitude 3 gives
// 0x123.
constexpr int kTransitionFlagShift = 16;
constexpr int kShakeSpeedShift = 4;
constexpr int kShakeKindShift = 8;
// The call argument word: int count in bits 0-3, string count in bits 4-7,
// bit 8 expands the name of a call by name, bit 12 + j marks string j as a
// literal, bit 24 asks for the return value.
constexpr int kCallStringCountShift = 4;
constexpr int32_t kCallExpandName = 1 << 8;
constexpr int kCallLiteralShift = 12;
constexpr int32_t kCallReturnValue = 1 << 24;
// A common event with id n is called as target 500,000 + n, so id 12 becomes 500012.
constexpr int32_t kCommonEventTarget = 500'000;
// The choice word: item count in bits 0-3, cancel setting in 4-7, options
// in 8-11.
constexpr int kChoiceCancelShift = 4;
constexpr int kChoiceOptionShift = 8;
// The route's flag byte: the interpreter waits for the route.
constexpr uint8_t kRouteWaitFlag = 4;

// args[1..] of a call after its target: the word, the ints, the string
// variable IDs and the return target; the literal texts from strings[1].
void AppendCall(const CallArguments& call, bool expandName, std::vector<int32_t>& args,
                std::vector<std::string>& strings) {
  // Example: two ints, one literal string and a return target give 2 | 0x10 | 1 << 12 | 1 << 24 =
  // 0x01001012.
  int32_t word = static_cast<int32_t>(call.ints.size() & 0x0F) |
                 static_cast<int32_t>((call.strings.size() & 0x0F) << kCallStringCountShift);
  if (expandName) word |= kCallExpandName;
  if (call.hasReturnTarget) word |= kCallReturnValue;
  for (size_t j = 0; j < call.strings.size(); ++j) {
    if (call.strings[j].literal) word |= 1 << (kCallLiteralShift + static_cast<int>(j));
  }
  args.push_back(word);
  args.insert(args.end(), call.ints.begin(), call.ints.end());
  // Each call string adds one int and one text at the same position: a literal gives int 0 and its
  // text, and a variable gives its ID and an empty text. This keeps both lists aligned after the
  // string 0 the caller already placed.
  for (const CallString& text : call.strings) {
    args.push_back(text.literal ? 0 : text.variable);
    strings.push_back(text.literal ? text.text : "");
  }
  // The return target comes last and only when bit 24 is set, so a reader can tell from the word
  // whether to read it.
  if (call.hasReturnTarget) args.push_back(call.returnTarget);
}
// Database command option word: operand form in bits 0-3, operator 4-7,
// database 8-11, 1 in bits 12-15 for a read; bits 16-18 type, Data and
// field by name (strings 1-3).
constexpr int kDatabaseOperatorShift = 4;
constexpr int kDatabaseShift = 8;
constexpr int kDatabaseReadShift = 12;
constexpr int32_t kTypeByName = 1 << 16;
constexpr int32_t kDataByName = 1 << 17;
constexpr int32_t kFieldByName = 1 << 18;

}  // namespace

// The code becomes args[0], so a command's own ints start at index 1. The indent is passed in
// because headers and end lines stand at their branch's indent, not at indent_.
EventScript& EventScript::Add(int32_t code, std::vector<int32_t> args, std::vector<std::string> strings,
                              uint8_t indent) {
  EventLine line;
  line.args.clear();
  line.args.push_back(code);
  line.args.insert(line.args.end(), args.begin(), args.end());
  line.indent = indent;
  line.strings = std::move(strings);
  lines_.push_back(std::move(line));
  return *this;
}

EventScript& EventScript::Command(int32_t code, std::vector<int32_t> args, std::vector<std::string> strings) {
  return Add(code, std::move(args), std::move(strings), indent_);
}

// A fast line carries no strings. Its jump targets and value pointers go onto the line Add has
// just appended.
EventScript& EventScript::FastLine(int32_t code, std::vector<int32_t> jumpTargets, std::vector<CellRef> valuePointers,
                                   std::vector<int32_t> args) {
  Add(code, std::move(args), {}, indent_);
  lines_.back().jumpTargets = std::move(jumpTargets);
  lines_.back().valuePointers = std::move(valuePointers);
  return *this;
}

// Needs at least one line. The reference is only good until the next line is added, since a
// growing vector may move its lines.
EventLine& EventScript::Last() { return lines_.back(); }

// Only records the opener's indent and leaves indent_ unchanged. Branches go deeper at their first
// header, and loops go deeper in Loop and LoopTimes.
EventScript& EventScript::Open(int32_t code, std::vector<int32_t> args, std::vector<std::string> strings) {
  Add(code, std::move(args), std::move(strings), indent_);
  open_.push_back(indent_);
  return *this;
}

// Example: LoopTimes at indent 0 puts the body at 1, and EndLoop writes 498 at 0 so the following
// commands are back at 0. With nothing open, the end line stands at the current indent and no
// state changes.
EventScript& EventScript::Close(int32_t code) {
  if (!open_.empty()) {
    indent_ = open_.back();
    open_.pop_back();
  }
  return Add(code, {}, {}, indent_);
}

EventScript& EventScript::Header(int32_t code, int32_t number) {
  // A header stands at its branch's indent; its body one deeper.
  const uint8_t branchIndent = open_.empty() ? indent_ : open_.back();
  Add(code, {number}, {}, branchIndent);
  indent_ = static_cast<uint8_t>(branchIndent + 1);
  return *this;
}

EventScript& EventScript::Comment(const std::string& text) { return Command(103, {}, {text}); }
EventScript& EventScript::ClearDebugText() { return Command(107); }
EventScript& EventScript::SpeechSynthesis() { return Command(141, {}, {""}); }
EventScript& EventScript::Wait(int32_t ticks) { return Command(180, {ticks}); }

EventScript& EventScript::OperateVariable(int32_t target, int32_t a, int32_t b, int32_t word,
                                          std::vector<int32_t> more) {
  std::vector<int32_t> args = {target, a, b, word};
  args.insert(args.end(), more.begin(), more.end());
  return Command(121, std::move(args));
}

// int 4 is written only when an encoding is given, and string 1 only when a replacement is given.
// Null pointers leave both out.
EventScript& EventScript::OperateString(int32_t target, int32_t word, int32_t source, const std::string& text,
                                        const std::string* replacement, const int32_t* encoding) {
  std::vector<int32_t> args = {target, word, source};
  if (encoding != nullptr) args.push_back(*encoding);
  std::vector<std::string> strings = {text};
  if (replacement != nullptr) strings.push_back(*replacement);
  return Command(122, std::move(args), std::move(strings));
}
namespace {

// String 0, then the three names when given.
std::vector<std::string> DatabaseStrings(const std::string& text, const std::optional<DatabaseNames>& names) {
  // Gives one string, or four when names are given. In the four-string case the names are written
  // even if they are empty.
  std::vector<std::string> strings = {text};
  if (names) strings.insert(strings.end(), {names->type, names->data, names->field});
  return strings;
}

}  // namespace

EventScript& EventScript::OperateDatabase(int32_t type, int32_t data, int32_t field, int32_t word, int32_t value,
                                          const std::string& text, const std::optional<DatabaseNames>& names) {
  return Command(250, {type, data, field, word, value}, DatabaseStrings(text, names));
}

EventScript& EventScript::TransferDatabaseCsv(int32_t type, int32_t first, int32_t word, int32_t count,
                                              const std::string& file, const std::optional<DatabaseNames>& names) {
  // int 3 (the field) is always 0 for a CSV transfer.
  return Command(251, {type, first, 0, word, count}, DatabaseStrings(file, names));
}

EventScript& EventScript::InsertOrRemoveData(int32_t type, int32_t data, int32_t word, int32_t value,
                                             const std::optional<DatabaseNames>& names) {
  // This line has no text operand, so string 0 stays empty.
  return Command(252, {type, data, 0, word, value}, DatabaseStrings("", names));
}

EventScript& EventScript::EndEvent() { return Command(172); }
EventScript& EventScript::EraseEvent(int32_t target, int32_t frames) { return Command(173, {target, frames}); }
EventScript& EventScript::ReturnToTitle() { return Command(174); }
EventScript& EventScript::EndGame() { return Command(175); }
EventScript& EventScript::FreezeMapDisplay() { return Command(177); }
EventScript& EventScript::ResumeMapDisplay() { return Command(178); }
EventScript& EventScript::WaitForRoutes() { return Command(202); }
EventScript& EventScript::RequestEvent(int32_t target) { return Command(211, {target}); }
EventScript& EventScript::Label(const std::string& name) { return Command(212, {}, {name}); }
EventScript& EventScript::KeepMovingDuringEvents(bool on) { return Command(on ? 230 : 231); }
EventScript& EventScript::ChangeTileFlags(int32_t chip, int32_t flags) { return Command(240, {chip, flags}); }
EventScript& EventScript::SwitchTileset(int32_t tileset) { return Command(241, {tileset}); }
EventScript& EventScript::PrepareTransition() { return Command(161); }
EventScript& EventScript::Yield() { return Command(1002); }

EventScript& EventScript::CallCommonEvent(int32_t id, const CallArguments& call) {
  return CallEvent(kCommonEventTarget + id, call);
}

EventScript& EventScript::CallEvent(int32_t target, const CallArguments& call) {
  std::vector<int32_t> args{target};
  // String 0 is left empty because only the by-name call (300) uses it for the name. The call's
  // own strings follow from string 1.
  std::vector<std::string> strings{""};
  AppendCall(call, false, args, strings);
  return Command(210, std::move(args), std::move(strings));
}

// Writes only the event and the page, with no argument word, unlike CallEvent.
EventScript& EventScript::CallMapEvent(int32_t eventId, int32_t page) { return Command(210, {eventId, page}); }

EventScript& EventScript::CallByName(const std::string& name, const CallArguments& call, bool expandName) {
  // int 1 is 0 where CallEvent puts a target, because the callee is named by string 0.
  std::vector<int32_t> args{0};
  std::vector<std::string> strings{name};
  AppendCall(call, expandName, args, strings);
  return Command(300, std::move(args), std::move(strings));
}

EventScript& EventScript::JumpToLabel(const std::string& name) { return Command(213, {}, {name}); }
EventScript& EventScript::ShowMessage(const std::string& text) { return Command(101, {}, {text}); }

EventScript& EventScript::ShowChoice(const std::vector<std::string>& items, ChoiceWord word) {
  // Example: three items with cancel setting 1 and options 0 give 3 | 1 << 4 = 19.
  const int32_t choiceWord = static_cast<int32_t>(items.size() & 0x0F) |
                             ((word.cancelSetting & 0x0F) << kChoiceCancelShift) |
                             ((word.options & 0x0F) << kChoiceOptionShift);
  return Open(102, {choiceWord}, items);
}

EventScript& EventScript::CloseChoice() { return Command(104); }
EventScript& EventScript::CloseMessage() { return Command(105); }
EventScript& EventScript::DebugText(const std::string& text) { return Command(106, {}, {text}); }

// Bit 4 is forced on or off to match wait, and the route's other flag bits are kept. The route is
// taken by value, so the caller's copy keeps its flags.
EventScript& EventScript::SetMoveRoute(int32_t character, MoveRoute route, bool wait) {
  if (wait) {
    route.routeFlags = static_cast<uint8_t>(route.routeFlags | kRouteWaitFlag);
  } else {
    route.routeFlags = static_cast<uint8_t>(route.routeFlags & ~kRouteWaitFlag);
  }
  Command(201, {character});
  lines_.back().routes.push_back(std::move(route));
  return *this;
}

EventScript& EventScript::ShakeScreen(int32_t kind, int32_t amplitudeExponent, int32_t speedExponent,
                                      int32_t frames) {
  // Each exponent sits in its own four-bit field.
  const int32_t option = (kind << kShakeKindShift) | (speedExponent << kShakeSpeedShift) | amplitudeExponent;
  return Command(280, {option, frames});
}

// frames either shares the word with the flag, keeping its low 16 bits, or follows as a separate
// int. Example: 30 frames with the flag set gives 65536 + 30 = 65566.
EventScript& EventScript::TransitionSettings(int32_t rule, int32_t frames, bool flag, bool framesAsArgument) {
  const int32_t flagBits = flag ? 1 << kTransitionFlagShift : 0;
  if (framesAsArgument) return Command(160, {rule, flagBits, frames});
  return Command(160, {rule, flagBits | (frames & 0xFFFF)});
}

EventScript& EventScript::BranchOnNumbers(const std::vector<NumberCondition>& conditions) {
  std::vector<int32_t> args{static_cast<int32_t>(conditions.size())};
  for (const NumberCondition& condition : conditions) {
    args.push_back(condition.left);
    args.push_back(condition.right);
    // Example: {2000000, 7, kCompareEqual} writes 1, 2000000, 7, 18, where 18 is operator 2 plus
    // the literal flag 0x10.
    args.push_back(condition.op | (condition.rightIsVariable ? 0 : kRightIsLiteral));
  }
  return Open(111, std::move(args));
}

// Layout: the count, one condition word per condition, then all the right-variable IDs together,
// with one text string per condition. Example: left 5, op 2, no variable gives 0x20000005. The
// operator is shifted as unsigned so values of 8 and up reach the sign bit without signed
// overflow.
EventScript& EventScript::BranchOnStrings(const std::vector<StringCondition>& conditions) {
  std::vector<int32_t> args{static_cast<int32_t>(conditions.size())};
  std::vector<int32_t> rightVariables;
  std::vector<std::string> texts;
  for (const StringCondition& condition : conditions) {
    const int32_t source = condition.rightVariable != 0 ? 1 : 0;
    args.push_back((condition.left & kStringLeftMask) | (source << kStringSourceShift) |
                   static_cast<int32_t>(static_cast<uint32_t>(condition.op) << kStringOperatorShift));
    rightVariables.push_back(condition.rightVariable);
    texts.push_back(condition.text);
  }
  args.insert(args.end(), rightVariables.begin(), rightVariables.end());
  return Open(112, std::move(args), std::move(texts));
}

EventScript& EventScript::Case(int32_t number) { return Header(401, number); }
// Else is header 420 with case number 0.
EventScript& EventScript::Else() { return Header(420, 0); }
EventScript& EventScript::ChoiceCase(int32_t number) { return Header(402, number); }
EventScript& EventScript::CancelCase(int32_t number) { return Header(421, number); }
EventScript& EventScript::EndBranch() { return Close(499); }

EventScript& EventScript::Loop() {
  Open(170, {});
  // Loops have no case headers, so the body moves one level deeper here, and EndLoop's Close
  // brings it back to the opener's level.
  indent_ = static_cast<uint8_t>(indent_ + 1);
  return *this;
}

EventScript& EventScript::LoopTimes(int32_t count) {
  Open(179, {count});
  indent_ = static_cast<uint8_t>(indent_ + 1);
  return *this;
}

EventScript& EventScript::EndLoop() { return Close(498); }
EventScript& EventScript::Break() { return Command(171); }
EventScript& EventScript::Continue() { return Command(176); }

// The builder is left unchanged, so Lines() can be called again after more commands are added.
// Each call ends with a fresh end line.
std::vector<EventLine> EventScript::Lines() const {
  std::vector<EventLine> lines = lines_;
  EventLine end;
  end.args = {kEndCommandCode};
  lines.push_back(std::move(end));
  return lines;
}

EventScript& EventScript::OperateDatabase(const DatabaseCell& cell, int32_t value, int32_t op, bool read,
                                          int32_t operandForm) {
  // Example: User DB (2), a write with op 1 and operand form 0 gives 16 | 2 << 8 = 528.
  int32_t options = operandForm | (op << kDatabaseOperatorShift) | (cell.database << kDatabaseShift) |
                    ((read ? 1 : 0) << kDatabaseReadShift);
  std::vector<std::string> strings = {""};
  // If any name is set, all four strings are written, with empty names as "". Only the parts that
  // are named get their by-name bit. Otherwise just an empty string 0 is written.
  if (!cell.typeName.empty() || !cell.dataName.empty() || !cell.fieldName.empty()) {
    strings = {"", cell.typeName, cell.dataName, cell.fieldName};
    if (!cell.typeName.empty()) options |= kTypeByName;
    if (!cell.dataName.empty()) options |= kDataByName;
    if (!cell.fieldName.empty()) options |= kFieldByName;
  }
  return Command(250, {cell.type, cell.data, cell.field, options, value}, std::move(strings));
}
