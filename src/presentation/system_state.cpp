#include "presentation/system_state.h"

#include <algorithm>

#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

// Built before the entry function runs, when the game data may not exist
// yet: it takes the default data version rather than reading it.
SystemState gSystemState{kDefaultDataVersionWord};
// The live record is assigned at every reset and load, never rebuilt in
// place, so its interpreter keeps this address for the whole run.
EventInterpreter& gMainInterpreter = gSystemState.mainInterpreter;

namespace {

constexpr float kDrawFactors[kMaxFrameSkipMode + 1] = {1.0f, 0.5f, 0.25f};
// Default font sizes by the game screen's width.
constexpr int kNarrowGameWidth = 640;
constexpr int kMediumGameWidth = 800;
constexpr int kNarrowFontSize = 12;
constexpr int kMediumFontSize = 22;
constexpr int kWideFontSize = 28;
constexpr int kNarrowRubyFontSize = 5;
constexpr int kWideRubyFontSize = 10;
// Message and text-entry layout values, in tiles.
constexpr int kMessageWidthTiles = 10;
constexpr double kMessageHeightTiles = 4.3;
constexpr double kEntryHeightTiles = 4.7;
constexpr double kEntryWidthTiles = 12.5;
// The choice window's two spacing values of newer data, before the scale.
constexpr int kFirstChoiceSpacingVersion = 230;
constexpr int kChoiceSpacing = 14;
constexpr int kChoiceSpacingUnset = -999;
constexpr int kFullVolume = 100;
constexpr int kDefaultEntryFontThickness = 5;
constexpr int kDefaultSystemValue129 = 100;
constexpr int kDefaultSystemValue130 = 100;

}  // namespace

void ApplyFrameSkipMode(SystemState& state, int32_t mode) {
  mode = std::clamp(mode, 0, kMaxFrameSkipMode);
  state.frameSkipMode = mode;
  state.drawFactor = kDrawFactors[mode];
}

SystemState::SystemState() : SystemState(CurrentDataVersionWord()) {}

SystemState::SystemState(int dataVersion) {
  EventInterpreter::Start(mainInterpreter, true);
  partyValues.assign(kPartyValueCount, -1);
  ResetFor(dataVersion);
}

void SystemState::Reset() { ResetFor(CurrentDataVersionWord()); }

void SystemState::ResetFor(int dataVersion) {
  const int scale = gScreenScale > 0 ? gScreenScale : 1;
  const int gameWidth = gScreenWidth / scale;
  const int tile = gChipSize;

  // This record keeps the mode as the settings gave it; the live one runs
  // with the clamped mode.
  frameSkipMode = gFrameSkipMode;
  gFrameSkipMode = std::clamp(gFrameSkipMode, 0, kMaxFrameSkipMode);
  ApplyFrameSkipMode(gSystemState, gFrameSkipMode);

  defaultFontSize = gameWidth < kNarrowGameWidth   ? kNarrowFontSize
                    : gameWidth < kMediumGameWidth ? kMediumFontSize
                                                   : kWideFontSize;
  systemValue5 = static_cast<int16_t>(tile * kMessageWidthTiles);
  systemValue6 = static_cast<int16_t>(static_cast<int>(tile * kMessageHeightTiles));
  systemValue40 = static_cast<int16_t>(static_cast<int>(tile * kEntryHeightTiles));
  systemValue41 = static_cast<int16_t>(static_cast<int>(tile * kEntryWidthTiles));
  systemValue28 = 0;
  std::fill(std::begin(soundVolumes), std::end(soundVolumes), kFullVolume);
  systemValue49 = 0;
  rubyFontSize = gameWidth >= kNarrowGameWidth ? kWideRubyFontSize : kNarrowRubyFontSize;
  systemValue123 = 0;
  systemValue122 = 0;
  systemValue125 = kDefaultEntryFontThickness;
  systemValue129 = kDefaultSystemValue129;
  systemValue130 = kDefaultSystemValue130;
  systemValue131 = 0;
  systemValue132 = 0;
  // Every filter setting off; the surface stays.
  const int32_t surface = screenFilter.filterScreen;
  screenFilter = ScreenFilter();
  screenFilter.filterScreen = surface;
  const bool newerData = dataVersion >= kFirstChoiceSpacingVersion;
  systemValue26 = newerData ? kChoiceSpacing / scale : kChoiceSpacingUnset;
  systemValue27 = systemValue26;
  fontSettingText.clear();
  fontSlotNames.assign(kFontSlotCount, std::string());
  fontSlotFlags.assign(kFontSlotCount, 0);
  fontSettingValue = -1;
  std::fill(std::begin(inputGroupEnabled), std::end(inputGroupEnabled), 1);
  std::fill(std::begin(keyCodeEnabled), std::end(keyCodeEnabled), 1);
  mouseEnabled = 1;
  padEnabled = 1;
  systemValue146 = 1;
}
