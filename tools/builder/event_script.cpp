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
constexpr int kTransitionFlagShift = 16;
constexpr int kShakeSpeedShift = 4;
constexpr int kShakeKindShift = 8;

}  // namespace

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

EventScript& EventScript::FastLine(int32_t code, std::vector<int32_t> jumpTargets, std::vector<CellRef> valuePointers,
                                   std::vector<int32_t> args) {
  Add(code, std::move(args), {}, indent_);
  lines_.back().jumpTargets = std::move(jumpTargets);
  lines_.back().valuePointers = std::move(valuePointers);
  return *this;
}

EventLine& EventScript::Last() { return lines_.back(); }

EventScript& EventScript::Open(int32_t code, std::vector<int32_t> args, std::vector<std::string> strings) {
  Add(code, std::move(args), std::move(strings), indent_);
  open_.push_back(indent_);
  return *this;
}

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

EventScript& EventScript::ShakeScreen(int32_t kind, int32_t amplitudeExponent, int32_t speedExponent,
                                      int32_t frames) {
  const int32_t option = (kind << kShakeKindShift) | (speedExponent << kShakeSpeedShift) | amplitudeExponent;
  return Command(280, {option, frames});
}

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
    args.push_back(condition.op | (condition.rightIsVariable ? 0 : kRightIsLiteral));
  }
  return Open(111, std::move(args));
}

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
EventScript& EventScript::Else() { return Header(420, 0); }
EventScript& EventScript::ChoiceCase(int32_t number) { return Header(402, number); }
EventScript& EventScript::CancelCase(int32_t number) { return Header(421, number); }
EventScript& EventScript::EndBranch() { return Close(499); }

EventScript& EventScript::Loop() {
  Open(170, {});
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

std::vector<EventLine> EventScript::Lines() const {
  std::vector<EventLine> lines = lines_;
  EventLine end;
  end.args = {kEndCommandCode};
  lines.push_back(std::move(end));
  return lines;
}
