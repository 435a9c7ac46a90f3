// The system state: the running game's global, saveable state outside the
// map, the variables, the player and the pictures. One live instance,
// gSystemState; every in-memory save record holds another, copied to and
// from the live one on save and load. Event commands, the system values,
// the windows, the map renderer and the sound manager read and write its
// fields directly; a field named systemValueN is what system value N reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interpreter/event_interpreter.h"
#include "presentation/effects/screen_capture.h"
#include "presentation/effects/screen_filter.h"
#include "presentation/effects/screen_tone.h"
#include "runtime/key_config.h"

inline constexpr int kWindowSettingCount = 9;
inline constexpr int kPanoramaSettingCount = 3;
inline constexpr int kFogSettingCount = 5;
inline constexpr int kPartyValueCount = 5;
inline constexpr int kLayerValueCount = 5;
inline constexpr int kSystemStringCount = 2;
inline constexpr int kSoundVolumeCount = 3;
// Per BGM and BGS channel: volume, tempo, loop start.
inline constexpr int kSoundStateValues = 3;
inline constexpr int kCodeTextCount = 5;
inline constexpr int kFontSlotCount = 5;
// Seven key groups, each with its poll gate and its player gate.
inline constexpr int kInputGroupGateCount = 14;
inline constexpr int kKeyCodeGateCount = 256;
// The entry a channel keeps for a sound played by file name (a spare row).
inline constexpr int32_t kSoundEntryByName = -3;

// The picture-tile lists, indexed by picture-tile number.
struct TilesetOverrides {
  std::vector<std::string> imageNames;
  std::vector<int32_t> offsetsX;
  std::vector<int32_t> offsetsY;
  // width × 10000 + height, written by the map drawer.
  std::vector<int32_t> cellSizes;
};

struct TileOverrideLists {
  std::vector<int32_t> frameCounts;
  std::vector<int32_t> frameIntervals;
};

struct SystemState {
  // Starts the embedded main interpreter, gives partyValues five entries of
  // -1 and runs Reset.
  SystemState();
  // The same for a known data version, reading no game data: the static
  // live instance is built this way, before the game data exists.
  explicit SystemState(int dataVersion);
  // Every field is copied, the interpreter included, but the screen
  // captures and the filter surface, whose own copies say what they take
  // (screen_capture.h, screen_filter.h). There is no move.
  SystemState(const SystemState& other) = default;
  SystemState& operator=(const SystemState& other) = default;
  ~SystemState() = default;

  // The reset defaults: computed from the screen, the tile size and the
  // data version. Also clamps gFrameSkipMode and applies it to the live
  // record (this record takes the unclamped mode).
  void Reset();

  // Once a frame: the tone fade, the flash, the filter timers, and the
  // captured-this-frame flags cleared.
  void UpdateScreenEffects();
  // additive false: the base pass that sets the draw tint for the darkening
  // components (and stores it in tint when given); additive true: the
  // additive fill of the brightening ones, leaving the blend mode additive.
  void ApplyScreenTone(bool additive, int32_t* tint);
  // Makes the filter surface when there is none.
  void CreateFilterScreen();
  // Pass 0 chooses the draw target, passes 1 and 2 filter with the first
  // and the second set; pass 2 then draws the surface onto the back buffer.
  void ApplyScreenFilters(int pass);
  // Kind 1 the map screenshot, 2 the screenshot; 1 when a capture was made.
  int CaptureScreen(int kind);

  float drawFactor = 1.0f;
  EventInterpreter mainInterpreter;
  uint8_t spareBytes[3] = {};
  int32_t playSeconds = 0;
  int32_t spareInt = 0;
  int32_t playMilliseconds = 0;
  // System DB type 1 and 2 entry playing, -1 none, -3 by file name.
  int32_t bgmEntry = -1;
  int32_t bgsEntry = -1;
  int32_t framesPerSecond = 0;
  // Frames drawn in the last completed second (the window title counts them).
  int32_t drawnFps = 0;
  int32_t systemValue32 = 0;
  // System values 0, 1, 2, 3, 4, 17, 18, 19, 7 in this order.
  int32_t windowSettings[kWindowSettingCount] = {0, -1, -1, -1, -1, -1, -1, -1, 0};
  ScreenTone screenTone;
  ScreenFlash screenFlash;
  // 1 in the copy a save stores (system value 24).
  int32_t restoredFromSave = 0;
  int32_t frameSkipMode = 0;
  int32_t defaultFontSize = 0;
  int32_t panoramaSettings[kPanoramaSettingCount] = {-1, 0, 0};
  int32_t fogSettings[kFogSettingCount] = {-1, 0, 0, 0, 255};
  int16_t systemValue36 = 0;
  // Key repeat delay and interval in 60-per-second ticks.
  int32_t systemValue15 = kDefaultRepeatDelayTicks;
  int32_t systemValue16 = kDefaultRepeatIntervalTicks;
  int32_t systemValue25 = -1;
  // 1: autonomous moves go on while an event runs.
  uint8_t eventByteFlag = 0;
  int16_t systemValue5 = 0;
  int16_t systemValue6 = 0;
  // 0: the scene shows the frozen screen instead of the map.
  uint8_t liveMapShown = 1;
  int16_t systemValue37 = 2;
  int32_t systemValue39 = 0;
  int16_t systemValue40 = 0;
  int16_t systemValue41 = 0;
  int32_t systemValue9 = 120;
  int32_t systemValue11 = 1000000;
  int32_t systemValue10 = 1;
  uint8_t systemValue14 = 1;
  int32_t scrollFlag = 0;
  int32_t textShadowOffset = 0;
  int32_t systemValue73 = 0;
  // The last transition settings, applied again after a load.
  int32_t transitionRule = -1;
  int32_t transitionFrames = 20;
  uint8_t transitionFlag = 0;
  std::vector<std::string> partyStrings;
  std::vector<int32_t> partyValues;
  int32_t layerValues[kLayerValueCount] = {};
  KeyConfig keyConfig;
  // The frame counter.
  int32_t systemValue28 = 0;
  std::string systemStrings[kSystemStringCount];
  int32_t soundVolumes[kSoundVolumeCount] = {};
  std::string bgmFileName;
  std::string bgsFileName;
  int32_t bgmState[kSoundStateValues] = {};
  int32_t bgsState[kSoundStateValues] = {};
  std::string codeTexts[kCodeTextCount];
  uint8_t mouseCursorShown = 1;
  uint8_t followerFlag = 1;
  int32_t systemValue49 = 0;
  int32_t systemValue42 = 1;
  int32_t systemValue50 = 0;
  int32_t rubyFontSize = 0;
  // 1: the map is drawn in picture-tile mode.
  int32_t systemValue121 = 0;
  TilesetOverrides tilesetOverrides;
  int32_t systemValue123 = 0;
  // The map's sampling switch.
  int32_t systemValue122 = 0;
  int32_t systemValue125 = 0;
  int32_t systemValue127 = 0;
  int32_t systemValue129 = 0;
  int32_t systemValue130 = 0;
  // The screen offset x and y.
  int32_t systemValue131 = 0;
  int32_t systemValue132 = 0;
  // The pad's hat and first stick count as directions.
  uint8_t systemValue134 = 1;
  uint8_t systemValue135 = 1;
  TileOverrideLists tileOverrideLists;
  int32_t tileDrawValue = 0;
  ScreenFilter screenFilter;
  ScreenCapture screenCapture;
  int32_t layerDrawValue = 0;
  int32_t systemValue26 = 0;
  int32_t systemValue27 = 0;
  std::string fontSettingText;
  std::vector<std::string> fontSlotNames;
  std::string defaultFontName;
  std::vector<int32_t> fontSlotFlags;
  int32_t fontSettingValue = 0;
  // The saved copy of the input permissions.
  uint8_t inputGroupEnabled[kInputGroupGateCount] = {};
  uint8_t keyCodeEnabled[kKeyCodeGateCount] = {};
  uint8_t mouseEnabled = 0;
  uint8_t padEnabled = 0;
  // DirectInput pads: map the second stick and the triggers by pad type.
  int32_t systemValue146 = 0;

 private:
  void ResetFor(int dataVersion);
};

extern SystemState gSystemState;

// Applies a frame-skip mode (clamped to 0-2) to a record: its mode and its
// draw factor (1.0, 0.5, 0.25).
void ApplyFrameSkipMode(SystemState& state, int32_t mode);
