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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/records/event_records.h"

// first, then rest, in a new vector (GCC's flow analysis misreads an insert
// at the front of a vector that has to grow, and warns).
inline std::vector<int32_t> PrependedTo(int32_t first, const std::vector<int32_t>& rest) {
  std::vector<int32_t> all{first};
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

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

// The cell of a database command: database 0 Variable DB, 1 System DB, 2
// User DB; a name that is not empty gives that part by name instead (the
// number is then kept as written).
struct DatabaseCell {
  DatabaseCell(int32_t database_, int32_t type_, int32_t data_, int32_t field_, std::string typeName_ = {},
               std::string dataName_ = {}, std::string fieldName_ = {})
      : database(database_), type(type_), data(data_), field(field_), typeName(std::move(typeName_)),
        dataName(std::move(dataName_)), fieldName(std::move(fieldName_)) {}
  int32_t database = 0;
  int32_t type = 0;
  int32_t data = 0;
  int32_t field = 0;
  std::string typeName;
  std::string dataName;
  std::string fieldName;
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

// A sound line (140): the option word's operation (0 play, 1 preload, 2
// release one, 3 release idle), kind (0 BGM, 1 BGS, 2 SE) and row source
// (0 the row below, 1 rowVariable resolved, 2 the file name), then ints 2-7.
struct SoundLine {
  int32_t operation = 0;
  int32_t kind = 0;
  int32_t row = 0;
  int32_t source = 0;
  int32_t fade = 0;
  int32_t rowVariable = 0;
  int32_t startMs = 0;
  int32_t volume = 0;
  int32_t frequency = 0;
  // BGM and BGS by file name: the loop start; SE: the tag.
  int32_t loopOrTag = 0;
  std::string fileName;
  // The line's ints after the code (7 writes them all, fewer cut it short).
  size_t intCount = 7;
};

// A picture line (150) with every int of its layout; intCount cuts it short.
struct PictureLine {
  int32_t operation = 0;  // 0 show, 1 move, 2 erase, 3 delay reset
  int32_t source = 0;     // 0 file, 1 file from a variable, 2 text, 3/4 window form
  int32_t blendMode = 0;
  int32_t anchor = 0;
  bool relative = false;
  int32_t zoomMode = 0;
  bool range = false;
  bool scrollLinked = false;  // option bit 25
  bool fourPoint = false;     // option bit 26
  bool optionBit9 = false;    // option bit 27
  int32_t number = 1;
  int32_t duration = 0;    // the delay reset's range end
  int32_t divisionsX = 1;  // the erase's delay
  int32_t divisionsY = 1;
  int32_t pattern = 1;  // the erase's range end
  int32_t opacity = 255;
  int32_t x = 0;
  int32_t y = 0;
  int32_t zoom = 100;
  int32_t angle = 0;
  int32_t nameVariable = 0;
  int32_t colour = 6579300;
  int32_t delay = 0;
  int32_t rangeEnd = 0;
  int32_t red = 100;
  int32_t green = 100;
  int32_t blue = 100;
  int32_t zoomY = 100;
  // Corners 2, 3 and 4 (x, y each); corner 1 is (x, y).
  int32_t corners[6] = {0, 0, 0, 0, 0, 0};
  std::string text;
  size_t intCount = 25;
  int32_t Word() const;
};

// A download line (260): the URL, the target, the form body (a third
// string only when post is set), int 1 (bit 0 text only, bit 1 wait), the
// result variable and the option bits.
struct DownloadLine {
  std::string url;
  std::string target;
  std::string body;
  bool textOnly = false;
  bool wait = false;
  int32_t resultVariable = -1;
  int32_t options = 0;
  bool post = false;
};

// The option word of the database commands (250, 251, 252): the operand
// form of int 5 (0 a number or variable, 1 the variable it names, 2 the
// line's string 0), an operator (0-7: =, +=, -=, *=, /=, mod=, max, min;
// on strings 0 replaces and 1 appends), the database (selector 0 Variable
// DB, 1 System DB, 2 User DB), the operation (250: 0 write, 1 read; 251: 0
// import, 1 export; 252: 0 insert, 1 remove, 2 copy) and the by-name
// flags, which take strings 1-3.
inline constexpr int32_t kDbVariable = 0;
inline constexpr int32_t kDbSystem = 1;
inline constexpr int32_t kDbUser = 2;
inline constexpr int32_t kDbWrite = 0;
inline constexpr int32_t kDbRead = 1;
inline constexpr int32_t kDbImport = 0;
inline constexpr int32_t kDbExport = 1;
inline constexpr int32_t kDbInsert = 0;
inline constexpr int32_t kDbRemove = 1;
inline constexpr int32_t kDbCopy = 2;
inline constexpr int32_t kDbTypeName = 1 << 16;
inline constexpr int32_t kDbDataName = 1 << 17;
inline constexpr int32_t kDbFieldName = 1 << 18;
constexpr int32_t DatabaseWord(int32_t database, int32_t operation, int32_t op = 0, int32_t operandForm = 0,
                               int32_t flags = 0) {
  return flags | operation << 12 | database << 8 | op << 4 | operandForm;
}
// Ints 2 and 3 of 250 written as these select its special forms.
inline constexpr int32_t kDbCount = -1;
inline constexpr int32_t kDbReinitialise = -2;
inline constexpr int32_t kDbName = -3;

// Strings 1-3 of a database line: the type, Data and field names.
struct DatabaseNames {
  std::string type;
  std::string data;
  std::string field;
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

  // 250: type, Data and field (ints 1-3), the option word (DatabaseWord),
  // int 5 (the operand or the target) and string 0 (the text operand); the
  // names make strings 1-3.
  EventScript& OperateDatabase(int32_t type, int32_t data, int32_t field, int32_t word, int32_t value,
                               const std::string& text = "", const std::optional<DatabaseNames>& names = {});
  // 251: type, first Data, the option word, the count of Data and the file
  // name (string 0); the names make strings 1-3.
  EventScript& TransferDatabaseCsv(int32_t type, int32_t first, int32_t word, int32_t count,
                                   const std::string& file, const std::optional<DatabaseNames>& names = {});
  // 252: type, Data, the option word and int 5 (the count, or the copy's
  // source Data); the names make strings 1-3.
  EventScript& InsertOrRemoveData(int32_t type, int32_t data, int32_t word, int32_t value,
                                  const std::optional<DatabaseNames>& names = {});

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

  // The media, save, download, effect and system commands
  // (event_script_media.cpp).
  EventScript& Sound(const SoundLine& sound);                              // 140
  EventScript& PlaySound(int32_t kind, int32_t row, int32_t fade = 0);     // 140
  EventScript& Picture(const PictureLine& picture);                        // 150
  EventScript& ShowPicture(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t duration = 0);
  // 151: percents (100 neutral) over frames; the six-int form.
  EventScript& ScreenTone(int32_t red, int32_t green, int32_t blue, int32_t frames);
  EventScript& ScreenFlash(int32_t red, int32_t green, int32_t blue, int32_t frames);
  EventScript& CaptureTransition();                                        // 162
  // 220: operation 0 save, 1 load, 2 replay; target a slot or a string
  // variable ID holding a file name.
  EventScript& SaveOrLoad(int32_t operation, int32_t target);
  // 221 and 222: the running game's variable, the save target, the ID
  // inside the save (resolved first when resolveId).
  EventScript& ReadSavedVariable(int32_t variable, int32_t target, int32_t savedId, bool resolveId = false);
  EventScript& WriteSavedVariable(int32_t source, int32_t target, int32_t savedId, bool resolveId = false);
  EventScript& Download(const DownloadLine& download);                     // 260
  // 290: family and effect in int 1, ints 2-7, string 0.
  EventScript& Effect(int32_t family, int32_t effect, std::vector<int32_t> ints, const std::string& text = "");
  // 10001: the sub-command and its text.
  EventScript& SystemCommand(int32_t operation, const std::string& text = "");

  // 250 on one cell with operator op (0-7): a write puts value (a literal
  // or a variable ID) into the cell, a read puts the cell into the variable
  // value names; operandForm is the option word's bits 0-3.
  EventScript& OperateDatabase(const DatabaseCell& cell, int32_t value, int32_t op = 0, bool read = false,
                               int32_t operandForm = 0);

  // The map and input commands (event_script_map.cpp).
  // 123: target variable, the option word, and the requested key code as
  // int 3 when given.
  EventScript& KeyInput(int32_t target, int32_t word, std::optional<int32_t> requestedCode = std::nullopt);
  // 124: target variable, the option word, then ints 3 and 4 (character,
  // point X, game item or picture; item, point Y or picture property).
  EventScript& VariablePlus(int32_t target, int32_t word, int32_t first, int32_t second = 0);
  // 125 and 126: the option word and up to two values.
  EventScript& InjectInput(int32_t word, std::vector<int32_t> values = {});
  EventScript& InputPermission(int32_t word, std::vector<int32_t> values = {});
  // 130: target, x, y, map, and the option word as int 5 when given.
  EventScript& PlaceMove(int32_t target, int32_t x, int32_t y, int32_t map,
                         std::optional<int32_t> word = std::nullopt);
  // 242: layer 1-3, the rectangle and the chip number.
  EventScript& MapChips(int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t chip);
  // 270: the option word, the member number and the name's string variable;
  // the name as string 0.
  EventScript& Party(int32_t word, int32_t member = 0, const std::string& name = "", int32_t nameVariable = 0);
  // 281: the option word and the distances.
  EventScript& Scroll(int32_t word, int32_t x = 0, int32_t y = 0);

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
