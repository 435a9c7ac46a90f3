// The run-time state the subsystems share and that is never saved: the
// scene, the requests between the interpreter and the message and choice
// windows (runtime/window_requests.h), the pending player transfer, the
// screen transition, frame timings, the last error text and flags. One live
// instance, gRuntimeState, replaced by a fresh record at every reset. The
// screen transition's fields and operations are the presentation's
// (presentation/effects/).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime_version.h"
#include "runtime/window_requests.h"

class EventInterpreter;
class MapDrawer;
class ScrollLayer;

// The data version the record assumes before any Game.dat was read.
inline constexpr int kDefaultDataVersionWord = 10000;
// Data of this version or older gets the old-data values.
inline constexpr int kLastOldDataVersion = 202;
inline constexpr int kMapDrawRangeCount = 6;
inline constexpr int32_t kMapDrawRangeUnset = -99999;
inline constexpr int kSoundSpareRowCount = 6;
inline constexpr int kFrameStartSlots = 5;
// LoadTransitionRule's rule number that loads the same rule image again.
inline constexpr int kReloadTransitionRule = -2;

// The values of RuntimeState::infoMode: the game's title, the information
// line, and either of them asked to be built at the next drawn frame.
inline constexpr int32_t kInfoModeTitle = 0;
inline constexpr int32_t kInfoModeLine = 1;
inline constexpr int32_t kInfoModeTitlePending = -10;
inline constexpr int32_t kInfoModeLinePending = -11;

class RuntimeState {
 public:
  // Reads the data version of the loaded Game.dat (through an accessor that
  // is safe before the game data exists).
  RuntimeState();
  // Takes the data version as given, reading nothing: the static instance
  // is built this way, before the game data exists.
  explicit RuntimeState(int dataVersion);
  ~RuntimeState() = default;
  RuntimeState(const RuntimeState&) = default;
  RuntimeState& operator=(const RuntimeState&) = default;

  // Takes the source's strings over (leaving them empty) and copies every
  // other field.
  void MoveAssign(RuntimeState& source);

  // Screen transitions and the cursor lock (presentation/effects/).
  // (Re)makes screenImage and frozenScreenImage. A pending common event is
  // kept (a graphics restore must not lose it): the save loader, which
  // also calls this, drops it itself.
  void CreateTransitionBuffers();
  // Sets the transition settings: a rule row of System DB type 11 (its
  // image loaded), -2 to load the same rule image again after a graphics
  // restore, any other negative number a plain fade.
  void LoadTransitionRule(int rule, int frames, int waits);
  // Starts a transition from the old screen already in screenImage.
  void StartTransition();
  // Draws the running transition; once a drawn frame.
  void DrawTransition();
  // -1 keeps the lock setting, 0 or 1 sets it; confines the cursor to the
  // window while the lock applies, else frees it.
  void ClipCursorToWindow(int lock);

  // 1 the game scene runs, 0 return to the title (reset), -1 quit.
  int32_t scene = 0;
  // The message and choice windows' requests.
  MessageRequest messageRequest;
  ChoiceRequest choiceRequest;
  int32_t messageLimit = 99;
  int32_t gPendingCommonEvent = -1;
  uint8_t transferRequested = 0;
  // A screen transition is running.
  uint8_t transitionStarted = 0;
  // The old screen was already captured for the next transition.
  uint8_t transitionPrepared = 0;
  // Setting: interpreters wait while a transition runs.
  uint8_t transitionWaits = 0;
  // The pending transfer: map number, x and y in half tiles.
  int32_t transferMap = 0;
  int32_t transferX = 0;
  int32_t transferY = 0;
  // The player's facing when the transfer was asked for.
  int32_t transferFacing = 0;
  int32_t transferMessageValues[7] = {};
  // Nothing is drawn while it is set.
  uint8_t screenHold = 0;
  uint8_t playerStepFlag = 0;
  // The transition settings: 1 a plain cross-fade (no rule image), its
  // counter (lowered by the scene frame) and length in frames, the rule
  // image (0 or -1 none) and its path (empty for a plain fade).
  uint8_t ruleIsFade = 1;
  int32_t transitionTimer = 20;
  int32_t transitionLength = 20;
  int32_t ruleImage = 0;
  std::string rulePath;
  // Screen-sized image holding the old screen.
  int32_t screenImage = 0;
  // Run a second transition when this one ends (fade out, then in).
  uint8_t secondPhase = 0;
  uint8_t gRestartFlag = 0;
  // Screen-sized image of the frozen map display.
  int32_t frozenScreenImage = 0;
  // What the window title shows (kInfoMode...).
  int32_t infoMode = 0;
  uint8_t graphicsReloadRequest = 0;
  int64_t frameStartUs[kFrameStartSlots] = {};
  int64_t drawDurationUs = 0;
  OsVersionRecord systemVersion;
  std::string systemTexts[3];
  uint8_t refreshEventGraphics = 0;
  // The picture-tile drawing rebuilds its skip list and lowers it.
  uint8_t gLayerCacheDirty = 0;
  int32_t soundValue = 0;
  int32_t soundChannel = -1;
  // 1 while the MIDI player is paused because the MIDI BGM's volume reached
  // 0; only the sound playback and fades write and read it.
  uint8_t midiPaused = 0;
  int32_t inputValues[2] = {};
  // First spare row of System DB types 1-3, then the next spare row per type.
  int32_t SoundSpareRows[kSoundSpareRowCount] = {};
  uint8_t panoramaFlag = 0;
  uint8_t fogFlag = 0;
  // The row volume percent (0 read as 100) of the current BGM and BGS.
  int32_t bgmEntryVolume = 0;
  int32_t bgsEntryVolume = 0;
  int32_t gFrameLineCount = 0;
  // 1 and -1 for data of version 202 or older, else 0 and 0.
  int32_t oldDataFlag = 0;
  int32_t oldDataFontRemap = 0;
  // The volume percent of the latest sound request by file name.
  int32_t byNameVolume = 0;
  int32_t cursorLockOn = 1;
  // The cursor is confined to the window only while this is not 0.
  int32_t cursorLockAvailable = 0;
  // HTTP status of the last download (-1 while a request runs).
  int32_t downloadStatus = 0;
  uint8_t reloadMapLayers = 0;
  std::string lastErrorText;
  uint8_t pictureFlag = 1;
  EventInterpreter* gRunningInterpreter = nullptr;
  MapDrawer* gMapDrawer = nullptr;
  int32_t owedWaitMs = 0;
  // Start column, start row, end column, end row, column and row offset.
  int32_t gMapDrawRange[kMapDrawRangeCount] = {kMapDrawRangeUnset, kMapDrawRangeUnset,
                                               kMapDrawRangeUnset, kMapDrawRangeUnset,
                                               kMapDrawRangeUnset, kMapDrawRangeUnset};
  // KitGetMilliseconds when the current play second began.
  int32_t playTimeSecondStart = 0;
  // The clock the system values read: 1 UTC, else local time; and seconds
  // added to the time of day.
  int32_t clockMode = 0;
  int32_t clockOffset = 0;
  // The running transition: its ruleIsFade (-1 idle), rule image (-1
  // none), frames left and length.
  int32_t activeIsFade = -1;
  int32_t activeRule = -1;
  int32_t transitionLeft = -1;
  int32_t transitionDuration = -1;
  int32_t presentClearedScreen = 0;
  ScrollLayer* panoramaLayer = nullptr;
  ScrollLayer* fogLayer = nullptr;

 private:
  static constexpr int kStringCount = 3 + 3 + kChoiceItemTextCount + 2;
  std::array<std::string*, kStringCount> Strings();
};

extern RuntimeState gRuntimeState;

// The data version word of the loaded Game.dat, or kDefaultDataVersionWord
// while the game data holds no settings yet.
int CurrentDataVersionWord();

// Into SoundSpareRows of gRuntimeState: the first spare row of each System
// DB sound type (Data count - 10, -11 for a missing type) and the
// next-spare-row counters back to 0 (slots in data/database/database_loading.h).
void SetSoundSpareRows();
