// The event interpreter: the state of one running list of event command
// lines. The main interpreter (gMainInterpreter, a member of the live system
// state) runs the events that start one at a time; every parallel map event
// and parallel common event owns one; an interpreter that calls an event
// holds the callee's interpreter as its only child, so a chain of children
// is the call stack.
//
// No pointer into a list that can move outlives a frame: the list being run
// is named by a LineSource and found again when lines start to run and after
// every line that may change lists; the line being run is an index.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/common_event_def.h"
#include "data/records/event_records.h"
#include "interpreter/interpreter_registry.h"

class Game_Character;

// The list an interpreter runs.
struct LineSource {
  enum class Kind : uint8_t {
    kNone,         // idle
    kOwn,          // the interpreter's own copy (ownLines)
    kCommonEvent,  // the lines of gCommonEvents[index]
    // The list of the interpreter's holder (a map event's page), found
    // through the resolver the map installs (SetHolderLinesResolver) by key.
    kHolder,
  };
  Kind kind = Kind::kNone;
  int32_t index = 0;

  bool IsNone() const { return kind == Kind::kNone; }
  static LineSource None() { return {}; }
  static LineSource Own() { return {Kind::kOwn, 0}; }
  static LineSource CommonEvent(int32_t id) { return {Kind::kCommonEvent, id}; }
  static LineSource Holder(int32_t key) { return {Kind::kHolder, key}; }
};

// Entries of branchState: one per indent level; every event start clears
// the first 50.
inline constexpr int kBranchStateCount = 500;
inline constexpr int kBranchStatesClearedAtStart = 50;
// What branchState holds once a case was entered or the branch has ended.
inline constexpr int32_t kBranchCaseTaken = -100;
// The repetitions an endless loop keeps on the loop stack.
inline constexpr int32_t kEndlessLoopCount = 2'000'000'000;
inline constexpr int32_t kNoAwaitedCharacter = -1000;
// The branch states of one interpreter, one per indent level. They keep
// how far up any entry was reached, so that an interpreter made new again
// for another call clears only the entries its earlier runs reached.
class BranchStates {
 public:
  int32_t& operator[](size_t indent) {
    if (indent >= reached_) reached_ = indent + 1;
    return states_[indent];
  }
  int32_t operator[](size_t indent) const { return states_[indent]; }
  const int32_t* begin() const { return states_.data(); }
  const int32_t* end() const { return states_.data() + states_.size(); }
  static constexpr size_t size() { return kBranchStateCount; }
  // Entries 0 to count - 1 become 0.
  void ClearFirst(size_t count);
  // Every entry 0 again, as a new interpreter has them.
  void ClearAll() { ClearFirst(reached_); }

 private:
  std::array<int32_t, kBranchStateCount> states_{};
  // Every entry from here up is 0.
  size_t reached_ = 0;
};

// Lines and passes all interpreters may run in one frame.
inline constexpr int32_t kFrameLineLimit = 5'000'000;
// Ticks an interpreter waits after the line guard stopped it.
inline constexpr int32_t kFrameGuardWaitTicks = 3;
// The count the line guard starts again from when it trips: 0 in the game.
// A harness that starts each frame's count close to the limit raises it as
// well, so that the lines after a trip are bounded as tightly as before it.
void SetLineGuardRestartCountForTest(int32_t count);

class EventInterpreter {
 public:
  // The construction defaults: idle, depth 0, no text entry.
  EventInterpreter();
  // Copies are self-contained: every field is copied, children included,
  // and the copied children point at the copy; a copy never owns the
  // source's text-entry field (its textInput is 0). A copy is a new
  // interpreter with a handle of its own; a move takes the handle along
  // (interpreter_registry.h).
  EventInterpreter(const EventInterpreter& other);
  EventInterpreter(EventInterpreter&& other) noexcept;
  // An interpreter with an open text entry closes it before it takes the
  // other's state.
  EventInterpreter& operator=(const EventInterpreter& other);
  EventInterpreter& operator=(EventInterpreter&& other) noexcept;
  // An open text entry is abandoned as a cancel (its field deleted, the
  // original text stored back while the live store exists); the running
  // interpreter mirror forgets this interpreter; its handle finds nothing
  // from now on.
  ~EventInterpreter();

  // The handle that names this interpreter in the window requests.
  InterpreterHandle Handle() const { return handle_; }

  // Lifecycle: put an interpreter into a known state.
  // main: the main flag. The main interpreter copies the auto-run common
  // events; then Reset.
  static void Start(EventInterpreter& interpreter, bool main);
  // Idle, no child, loops closed, branch states 0-49 cleared; lineIndex,
  // isMain, callDepth, nestingLevel, parent, isParallel and the text entry
  // are kept.
  static void Reset(EventInterpreter& interpreter);
  // Ends the running event: idle, lineIndex -1; the main interpreter gives
  // the map event it started its facing back.
  static void EndEvent(EventInterpreter& interpreter);

  // Takes an interpreter (and its called children) out of use while its
  // frame step may still be on the stack: no further line of it runs, and
  // its holder destroys it once that frame step has returned.
  static void TakeOutOfUse(EventInterpreter& interpreter);
  // Whether the interpreter, or an event it called, is running lines now.
  static bool IsRunningNow(const EventInterpreter& interpreter);

  // The frame step: tests the waits, runs the child, picks the next event
  // for an idle main interpreter and runs lines until one stops the frame.
  static void RunFrame(EventInterpreter& interpreter);
  // Loads the next startable event into an idle main interpreter.
  static void PickNextEvent(EventInterpreter& interpreter);
  // Runs lines from the one after lineIndex - 1 on; true: go on (the frame
  // step tests its waits again), false: this frame is over.
  static bool RunLines(EventInterpreter& interpreter);

  // Arguments in this interpreter's context: the relative ranges of this
  // event (self variables and information items of the map event, self
  // variables of the common event) become absolute IDs, and the self
  // variables of a map event are those of the map it started on.
  int32_t ResolveNumber(int32_t id);
  std::string ResolveString(int32_t id);
  // False when the store was refused with a report.
  bool StoreNumber(int32_t id, int32_t value);
  // Stores value into cell, the number cell the absolute ID id names now
  // (found by the caller), as StoreNumber(id, value) would store it.
  void StoreNumberCell(int32_t id, int32_t& cell, int32_t value);
  void StoreString(int32_t id, const std::string& text);
  // An append to the text id names, without copying the text already
  // there. Begin maps this event's ranges and applies the map override as
  // ResolveString(id) does, and gives the absolute ID of the string
  // variable or common-self string it names; 0 for every other ID, and
  // while stores to it are logged (the caller then reads and stores the
  // whole text). Finish appends text to that variable as
  // StoreString(id, ResolveString(id) + text) would store it.
  int32_t BeginStringAppend(int32_t id);
  void FinishStringAppend(int32_t absoluteId, std::string_view text);
  // The ID a number store into id reaches: this event's and this common
  // event's ranges made absolute. False, after the report, for this map
  // event's self variables while no map event runs.
  bool MakeStoreIdAbsolute(int32_t& id);
  // A route prepared for the character characterId (its caller has found
  // it): "this event" in the route means that character; each argument is
  // resolved now or kept as a variable the route reads when it runs.
  MoveRoute ResolveMoveRoute(const MoveRoute& route, int32_t characterId);
  // The character an argument names (resolved): -2 the player, -3..-7 the
  // followers, -1 this map event, 0 and above a live map event by id.
  Game_Character* FindCharacter(int32_t argument);

  // Command 121 on the line being run (commands/variable_operation.cpp):
  // always true.
  bool OperateVariable(EventLine& line);
  // Command 122 (commands/string_operation.cpp): false only while a text
  // entry is open and the line would open another.
  bool OperateString(EventLine& line);
  // Command 250, the database operation (commands/database_write.cpp, its
  // read forms in commands/database_read.cpp); command 251, the CSV
  // transfer, and 252, the insert, removal and copy of Variable DB Data
  // (commands/database_rows.cpp). Always true.
  bool OperateDatabase(EventLine& line);
  bool TransferDatabaseCsv(EventLine& line);
  bool InsertOrRemoveData(EventLine& line);
  // Command 123, the key input (commands/key_input_command.cpp): reads at
  // once or starts the wait, noting what is already down. Always true.
  bool StartKeyInput(EventLine& line);
  // Command 124, the variable operation+ (commands/variable_operation_plus.cpp):
  // a figure of a character, a map point, the game or a picture combined
  // with a variable. Always true.
  bool OperateVariablePlus(EventLine& line);
  // Commands 125 and 126 (commands/input_injection.cpp): input injected for
  // the next poll, and the input permissions. Always true.
  bool InjectInput(EventLine& line);
  bool SetInputPermissions(EventLine& line);
  // Command 130, the place move (commands/place_move.cpp): false while a
  // player transfer must wait for one pending or a running transition.
  bool TransferCharacter(EventLine& line);
  // Command 242, the map chips (commands/map_chips.cpp). Always true.
  bool RewriteMapChips(EventLine& line);
  // Command 270, the party (commands/party_command.cpp). Always true.
  bool OperateParty(EventLine& line);
  // Command 281, the screen scroll (commands/scroll_command.cpp). Always
  // true; it may start the scroll wait.
  bool ScrollScreen(EventLine& line);

  // The list being run now, null when idle or when its source is gone.
  std::vector<EventLine>* Lines();
  // Starts running a copy of lines (a list without lines runs as one end
  // line): Reset, then ownLines, startMap = the current map, lineIndex 0 and
  // branch states 0-49 cleared. The ids are the caller's to set.
  void StartOwnLines(std::vector<EventLine> lines);
  // Clears branch states 0-49, as every start of an event does.
  void ClearStartBranchStates();

  // The children of calls. A call takes its child from a pool of spare
  // interpreters, and a child that has ended goes back there instead of
  // being destroyed, so that a call allocates nothing and clears only what
  // the interpreter's earlier runs changed.
  // The interpreter's only child, in the state of a new interpreter under
  // a handle of its own (any child it had before is destroyed).
  static EventInterpreter& AddCalledChild(EventInterpreter& interpreter);
  // Ends the interpreter's child as destroying it would (its open text
  // entry cancelled, its handle ended, its own child ended too) and keeps
  // it for a later call.
  static void ReleaseCalledChild(EventInterpreter& interpreter);

  uint8_t isMain = 0;
  int32_t callDepth = 0;
  int32_t lineIndex = 0;
  uint8_t waitingForWindow = 0;
  uint8_t waitingForRoutes = 0;
  uint8_t waitingForKey = 0;
  int32_t startMap = 0;
  int32_t mapEventId = -1;
  int32_t commonEventId = -1;
  // Ticks still to wait; falls by gFrameStep each frame.
  int32_t waitFrames = 0;
  // The called event's interpreter: 0 or 1 entries.
  std::vector<EventInterpreter> children;
  // The caller, set by the caller each time it runs this child; only the
  // running chain reads it.
  EventInterpreter* parent = nullptr;
  // Per indent: the case the last branch at that indent chose (1 the first
  // condition, 0 none held), kBranchCaseTaken once a case was entered.
  BranchStates branchState;
  LineSource lines;
  std::vector<EventLine> ownLines;
  // Main interpreter only: copies of the auto-run common events.
  std::vector<CommonEventDef> autoRunEvents;
  // The open loops: their indents and remaining repetitions, pushed and
  // popped together.
  std::vector<int32_t> loopIndents;
  std::vector<int32_t> loopCounts;
  int32_t lastKeyCode = 0;
  int32_t lastPadCode = 0;
  // Kit text-input field of an open text entry, 0 none.
  int32_t textInput = 0;
  int32_t textTarget = 0;
  int32_t textMaxLength = 0;
  std::string textOriginal;
  int32_t textCancelForbidden = 0;
  int32_t requestedKeyCode = 0;
  // The download's ticket while the download command waits, 0 none.
  int32_t downloadWait = 0;
  int32_t awaitedCharacter = kNoAwaitedCharacter;
  int32_t isParallel = 0;
  // Index of the line being run.
  int32_t currentLine = -1;
  // Variable ID that receives the child's return value, 0 none; the ID in
  // the called common event that holds it.
  int32_t returnTarget = 0;
  int32_t returnSource = 0;
  uint8_t waitingForScroll = 0;
  // Interpreters above this one in its call chain, every kind of call
  // counted; callDepth counts only the common-event calls since the last
  // map-event call and keeps its meaning for the event pick and the
  // 500-level checks. Bounds the nesting of calls, each of which runs as a
  // nested frame step.
  int32_t nestingLevel = 0;
  // Set by TakeOutOfUse: the frame step returns at once.
  uint8_t outOfUse = 0;

 private:
  void AdoptChildren();
  // Abandons an open text entry as a cancel.
  void CancelTextEntry();
  // What destroying and constructing again would do, in place: the
  // interpreter ends under its old handle and starts as a new one under a
  // new handle.
  void MakeNew();

  InterpreterHandle handle_;
};

// The holder lists of LineSource::kHolder: the map installs the resolver of
// its map events' page lists; without one such a source finds nothing.
using HolderLinesResolver = std::vector<EventLine>* (*)(int32_t key);
void SetHolderLinesResolver(HolderLinesResolver resolver);

// The main interpreter: the live system state's mainInterpreter
// (presentation/system_state.h).
extern EventInterpreter& gMainInterpreter;

// Mirrors of the running interpreter's ids and line for the error reports,
// the watch log and the text pictures; kept while no interpreter runs.
extern int32_t gRunningMapEventId;
extern int32_t gRunningCommonEventId;
extern int32_t gRunningLine;
// Set when an event command loaded a save in the middle of the frame: no
// interpreter runs lines while it is set.
extern uint8_t gLoadedByEvent;
// The variable IDs whose stores are logged into the debug text while the
// debug window is open.
extern std::set<int32_t> gWatchedVariables;
// The picture numbers whose operations the picture and effect commands log.
// Both watch lists last for the whole run and are never saved.
extern std::set<int32_t> gWatchedPictures;

// The text-entry box of an interpreter, drawn each frame when one is open.
void DrawTextEntryBox(EventInterpreter& interpreter);
// Whether the start condition of a common event holds now (its condition
// variable, a self variable of its own mapped to the absolute ID, against
// its value by its operator): the auto-run pick and the parallel slots
// share it.
bool CommonEventConditionHolds(const CommonEventDef& event);
// The speed-up pass over gCommonEvents (interpreter/speed_up_pass.h), run
// after every load of the common events.
void SpeedUpCommonEvents();
