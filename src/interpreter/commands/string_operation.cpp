// Command 122, the string operation: a source text (literal, a string
// variable, a variable named by another, or typed text) goes through one
// operation against the target's current text, and the result is stored
// into the target, as a number when the target holds one.
//
// Positions are byte positions in UTF-8; a character is a UTF-8 sequence or
// one stored text command (0x01, a length byte, the rest of the command).
// Every step is bounded by the text's end, whatever the bytes claim.
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "data/text_command.h"
#include "data/text_search.h"
#include "data/windows_atoi.h"
#include "interpreter/commands/string_operation_steps.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"
#include "presentation/text/text_code_expansion.h"

namespace {

// The option word (int 2).
constexpr uint32_t kSourceKindMask = 0xF;
constexpr uint32_t kIndirectTarget = 1u << 4;
constexpr uint32_t kOperationMask = 0xF00 | 0x40000;

enum SourceKind : uint32_t {
  kLiteralSource = 0,
  kStringVariableSource = 1,
  kNamedVariableSource = 2,
  kTextEntrySource = 3,
};

enum Operation : uint32_t {
  kAssignText = 0x000,
  kAppendText = 0x100,
  kCopyFirstLine = 0x200,
  kCutFirstLine = 0x300,
  kCutFirstCharacter = 0x400,
  kLoadFile = 0x500,
  kWriteFile = 0x600,
  kListFolder = 0x700,
  kDeleteText = 0x800,
  kReplaceText = 0x900,
  kKeepBefore = 0xA00,
  kKeepAfter = 0xB00,
  kBase64File = 0xE00,
  kAppendTextToo = 0xF00,
  kUnescape = 0x40000,
  kCutLastCharacter = 0x40100,
};

constexpr char kTextCommandLead = static_cast<char>(kTextCommandByte);
// A backslash as event texts store it.
constexpr std::string_view kStoredBackslash = "\x01\x02\x01";
constexpr const char* kNotFound = "<<NotFound>>";
constexpr const char* kBadLeadByte =
    "【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可能性があります(内部処理はUTF-8)";

// The operations whose base is the target's current text.
bool StartsFromTarget(uint32_t operation) {
  switch (operation) {
    case kAppendText:
    case kWriteFile:
    case kDeleteText:
    case kReplaceText:
    case kKeepBefore:
    case kKeepAfter:
    case kAppendTextToo: return true;
    default: return false;
  }
}

// The bytes a UTF-8 lead byte claims for its character; 0 for a byte that
// starts no character.
size_t LeadByteLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The bytes of the character that starts at pos, as its first bytes claim
// (the caller bounds a command by the text's end); 0 for a byte that starts
// no character. A text command whose length byte is below 1 is malformed and
// counts as its 0x01 and length byte. A character cut short ends before a
// 0x01: a command is never part of a character, so a cut never splits one.
size_t CharacterBytesAt(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead == kTextCommandLead) {
    if (pos + 1 >= text.size()) return 1;
    const auto length = static_cast<int8_t>(text[pos + 1]);
    return length >= 1 ? static_cast<size_t>(length) + 1 : 2;
  }
  return CharacterBytesBeforeCommand(text, pos, LeadByteLength(lead));
}

size_t BoundedStep(std::string_view text, size_t pos, size_t bytes) {
  return bytes < text.size() - pos ? bytes : text.size() - pos;
}

// Every plain backslash in its stored form; text commands are copied whole.
std::string StoreBackslashes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == '\\') {
      out += kStoredBackslash;
      ++pos;
      continue;
    }
    const size_t step = text[pos] == kTextCommandLead ? BoundedStep(text, pos, CharacterBytesAt(text, pos)) : 1;
    out.append(text, pos, step);
    pos += step;
  }
  return out;
}

void RemoveCarriageReturns(std::string& text) { std::erase(text, '\r'); }

// Every occurrence of pattern removed, as searching from the start again
// after each removal would remove them, in one pass; an empty pattern is
// never found.
void DeleteEvery(std::string& base, std::string_view pattern) { base = RemoveEveryOutsideEscapes(base, pattern); }

// Every occurrence of pattern replaced, the search going on after each
// inserted replacement (so the replacement is never searched).
std::string ReplaceEvery(const std::string& base, std::string_view pattern, std::string_view replacement) {
  std::string out;
  size_t done = 0;
  for (int at = FindOutsideEscapes(base, pattern); at >= 0;
       at = FindOutsideEscapes(base, pattern, static_cast<int>(done))) {
    out.append(base, done, static_cast<size_t>(at) - done);
    out += replacement;
    done = static_cast<size_t>(at) + pattern.size();
  }
  out.append(base, done);
  return out;
}

class StringOperation {
 public:
  StringOperation(EventInterpreter& interpreter, const EventLine& line)
      : in_(interpreter), line_(line), word_(static_cast<uint32_t>(ArgAt(line, 2))) {}

  bool Run();

 private:
  uint32_t Kind() const { return word_ & kSourceKindMask; }
  std::string SourceText();
  // The variable the cuts of the first line store the rest into.
  int32_t LineSourceVariable();
  // The variable the cuts of one character store the rest into.
  int32_t CharacterSourceVariable();
  bool HasSourceVariable() const { return Kind() == kStringVariableSource || Kind() == kNamedVariableSource; }
  // The operation on work_ and base_; false when it ended without a store.
  bool Apply(uint32_t operation);
  bool CutFirstCharacter();
  void CutLastCharacter();
  void TakeFirstLine(bool cut);
  void Store(const std::string& result);

  EventInterpreter& in_;
  const EventLine& line_;
  const uint32_t word_;
  int32_t target_ = 0;
  std::string base_;
  std::string work_;
};

bool StringOperation::Run() {
  // A second entry waits until the open one has ended.
  if (Kind() == kTextEntrySource && IsTextEntryOpen()) return false;
  target_ = ArgAt(line_, 1);
  if ((word_ & kIndirectTarget) != 0) target_ = in_.ResolveNumber(target_);
  const uint32_t operation = word_ & kOperationMask;
  // The most frequent text work of games, a text built piece by piece: the
  // piece goes onto the end of the stored text, which is neither read out
  // nor stored back whole.
  if ((operation == kAppendText || operation == kAppendTextToo) && Kind() != kTextEntrySource &&
      !IsNumericVariableId(target_)) {
    if (const int32_t cell = in_.BeginStringAppend(target_); cell != 0) {
      const std::string piece = ExpandForEvent(in_, SourceText());
      in_.FinishStringAppend(cell, piece);
      return true;
    }
  }
  if (StartsFromTarget(operation)) base_ = in_.ResolveString(target_);
  if (Kind() == kTextEntrySource) {
    StartTextEntry(in_, line_, target_, base_);
    base_.clear();
  } else {
    work_ = SourceText();
  }
  if (!Apply(operation)) return true;
  base_ += ExpandForEvent(in_, std::move(work_));
  Store(base_);
  return true;
}

std::string StringOperation::SourceText() {
  const int32_t source = ArgAt(line_, 3);
  switch (Kind()) {
    case kLiteralSource: return ExpandForEvent(in_, StringAt(line_, 0));
    case kStringVariableSource: return in_.ResolveString(source);
    case kNamedVariableSource:
      return in_.ResolveString(IsNumericVariableId(source) ? in_.ResolveNumber(source) : source);
    default: return std::string();
  }
}

int32_t StringOperation::LineSourceVariable() {
  const int32_t source = ArgAt(line_, 3);
  if (Kind() == kNamedVariableSource && IsNumericVariableId(source)) return in_.ResolveNumber(source);
  return source;
}

int32_t StringOperation::CharacterSourceVariable() {
  const int32_t source = ArgAt(line_, 3);
  if (Kind() == kNamedVariableSource && in_.ResolveString(source) == kNoStringText) return in_.ResolveNumber(source);
  return source;
}

bool StringOperation::Apply(uint32_t operation) {
  switch (operation) {
    case kCopyFirstLine: TakeFirstLine(false); return true;
    case kCutFirstLine: TakeFirstLine(true); return true;
    case kCutFirstCharacter: return CutFirstCharacter();
    case kCutLastCharacter: CutLastCharacter(); return true;
    case kDeleteText:
      base_ = StoreBackslashes(base_);
      DeleteEvery(base_, work_);
      work_.clear();
      return true;
    case kReplaceText: {
      const std::string replacement = ExpandForEvent(in_, StringAt(line_, 1));
      base_ = ReplaceEvery(StoreBackslashes(base_), work_, replacement);
      work_.clear();
      return true;
    }
    case kKeepBefore:
    case kKeepAfter: {
      RemoveCarriageReturns(work_);
      base_ = StoreBackslashes(base_);
      const int at = FindOutsideEscapes(base_, work_);
      if (at < 0) {
        base_ = kNotFound;
      } else if (operation == kKeepBefore) {
        base_.resize(static_cast<size_t>(at));
      } else {
        base_.erase(0, static_cast<size_t>(at) + work_.size());
      }
      work_.clear();
      return true;
    }
    case kUnescape: work_ = UnescapeText(work_); return true;
    case kLoadFile: {
      std::optional<std::string> loaded = LoadTextOrKeyword(in_, line_, work_);
      if (!loaded) return false;
      work_ = std::move(*loaded);
      return true;
    }
    case kWriteFile: WriteTextFile(line_, work_, base_); return false;
    case kListFolder: work_ = ListFolder(work_); return true;
    case kBase64File: {
      std::optional<std::string> encoded = ReadFileAsBase64(work_);
      if (!encoded) return false;
      work_ = std::move(*encoded);
      return true;
    }
    default: return true;  // assign and append: the source as it is
  }
}

void StringOperation::TakeFirstLine(bool cut) {
  RemoveCarriageReturns(work_);
  const int end = FindOutsideEscapes(work_, "\n");
  std::string rest;
  if (end >= 0) {
    rest = work_.substr(static_cast<size_t>(end) + 1);
    work_.resize(static_cast<size_t>(end));
  }
  if (cut && HasSourceVariable()) in_.StoreString(LineSourceVariable(), rest);
}

bool StringOperation::CutFirstCharacter() {
  size_t bytes = 0;
  if (!work_.empty()) {
    bytes = CharacterBytesAt(work_, 0);
    if (bytes == 0) {
      ReportRuntimeError(true, LocalizeMessage(kBadLeadByte), AppendErrorLocation(), "");
      return false;
    }
    bytes = BoundedStep(work_, 0, bytes);
  }
  if (HasSourceVariable()) in_.StoreString(CharacterSourceVariable(), work_.substr(bytes));
  work_.resize(bytes);
  return true;
}

void StringOperation::CutLastCharacter() {
  size_t last = 0;
  for (size_t pos = 0; pos < work_.size();) {
    last = pos;
    // A byte that starts no character is stepped over alone.
    const size_t bytes = CharacterBytesAt(work_, pos);
    pos += BoundedStep(work_, pos, bytes == 0 ? 1 : bytes);
  }
  if (HasSourceVariable()) in_.StoreString(CharacterSourceVariable(), work_.substr(0, last));
  work_.erase(0, last);
}

void StringOperation::Store(const std::string& result) {
  if (IsNumericVariableId(target_)) {
    in_.StoreNumber(target_, WindowsAtoi(result));
  } else {
    in_.StoreString(target_, result);
  }
}

}  // namespace

std::string ExpandForEvent(EventInterpreter& interpreter, std::string text) {
  return ExpandTextCodes(std::move(text), interpreter.mapEventId, interpreter.commonEventId, interpreter.startMap,
                         false);
}

bool EventInterpreter::OperateString(EventLine& line) { return StringOperation(*this, line).Run(); }
