/*
 * Reads and stores the system values 0-146 through a VariableStore. ReadSystemValue first screens
 * out a store without a system state, indexes outside the table and reserved indexes. It then
 * answers from the store's own record, from the live gSystemState, or from runtime globals read on
 * the spot. ApplySystemVariable mirrors that switch. It clamps or truncates values and hands the
 * side effects on the window, the mouse, the sound channels and the scroll to the helpers in the
 * unnamed namespace. IsLiveStore, a pointer comparison, lets only the live store move the scroll
 * and the channel volume on a correction change.
 */
#include "interpreter/system_values.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>

#include "data/records/game_info.h"
#include "interpreter/download_service.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/system_clock.h"
#include "interpreter/variable_store.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_input.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_time.h"
#include "kit/kit_window.h"
#include "kit/render/kit_render.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "map/scroll_layer.h"
#include "platform/runtime_version.h"
#include "presentation/key_config_values.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "runtime/frame_count.h"
#include "runtime/game_ini.h"
#include "runtime/game_random.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/shell_calls.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

namespace {

// Read for every reserved index and for any index the read switch lists no case for.
constexpr int32_t kReservedValue = -1;
// Read for a negative index or one above kLastSystemValue, unless the store has no system state,
// which reads 0 first.
constexpr int32_t kOutOfTableValue = -1;
// Below this data version, stores into values 26 and 27 are dropped.
constexpr int kFirstChoiceMarginDataVersion = 230;
// Value 30 reads at most this many milliseconds since the play-time second began.
constexpr int32_t kLongestPlayMilliseconds = 1999;
constexpr int32_t kMaxResetCause = 2;
constexpr int32_t kMaxScreenCentreCorrection = 99'999;
constexpr int32_t kMaxCounterSetting = 10'000;
constexpr int32_t kMaxFontThickness = 10;
constexpr int32_t kMaxChoiceBlendMode = 3;
constexpr int32_t kMaxSystemValue42 = 3;
constexpr int32_t kSmallestWindowScalePercent = 25;
// Style codes handed to KitSetWindowStyle for the framed window and for the maximised one.
constexpr int kWindowStyleFramed = 7;
constexpr int kWindowStyleFrameless = 2;
// Window scales are set twice, first this much above the target and then at it; in StoreWindowMode
// a read scale at or below it counts as no scale.
constexpr double kScaleNudge = 0.01;
// Added before truncating value 137, so a scale read back as 1.2499999 gives (1.2499999 + 0.001) x
// 100 = 125.09, i.e. 125 rather than 124.
constexpr double kScaleReadRounding = 0.001;
// Values of system value 138; gWindowMode itself holds 1 for both windowed modes and 0 for full
// screen.
constexpr int kWindowModeWindow = 0;
constexpr int kWindowModeMaximised = 1;
constexpr int kWindowModeFullScreen = 2;
// A volume store with no fade running starts a fade of this many frames.
constexpr int kSoundFadeFrames = 3;
// Screen tiles the scroll bounds assume, whatever the game's size.
constexpr int kScrollScreenTilesX = 20;
// Looping maps let the scroll run this many tiles past either edge; Y uses halves, so it stays a
// double.
constexpr double kScrollScreenTilesY = 15.0;
constexpr int kScrollLoopMarginX = 10;
constexpr double kScrollLoopMarginY = 7.5;
// gMapState.scroll* hold quarter pixels: reads divide by 4 and stores multiply by 4.
constexpr int kQuarterPixels = 4;
constexpr int kClockModeUtc = 1;
constexpr int kFirstCalendarYear = 1900;

// Reserved indexes reading -1 and those reading 0; both store nothing.
constexpr int kReservedIndexes[] = {34,  38,  58,  86,  92,  93,  94,  99,  103, 106, 107, 109,
                                    124, 126, 128, 133, 136, 139, 140, 141, 142, 144, 145};

// Requires low <= high; each call site passes constant bounds in that order.
int32_t Clamp(int32_t v, int32_t low, int32_t high) { return std::max(low, std::min(v, high)); }

// The low 16 bits, read back sign-extended.
int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

// 32-bit products that wrap as the machine's arithmetic does.
int32_t WrappingProduct(int32_t a, int32_t b) {
  // Multiplying as uint32_t keeps the overflow defined: 100,000 x 100,000 keeps only the low 32
  // bits instead of being undefined behaviour.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Clamps into int32_t range: 3,000,000,000 becomes INT32_MAX.
int32_t SaturateToInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Keeps the low 32 bits as two's complement: 2^32 + 5 gives 5, and 2^31 gives INT32_MIN.
int32_t WrapToInt(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Divisor for the screen sizes and the default of value 4; a scale of 0 or below counts as 1, so
// nothing divides by zero.
int32_t ScreenScale() { return std::max(gScreenScale, 1); }

// The stores that act only through the live store: its record is the one
// gVariableStore points at.
bool IsLiveStore(const VariableStore& store) { return store.systemState == gVariableStore.systemState; }

// Callers pass k = index - 87, i.e. 0-4; an index past the record's partyValues reads 0.
int32_t PartyValue(const SystemState& s, int k) {
  return k < static_cast<int>(s.partyValues.size()) ? s.partyValues[static_cast<size_t>(k)] : 0;
}

// A store past the record's partyValues is dropped without a report.
void SetPartyValue(SystemState& s, int k, int32_t v) {
  if (k < static_cast<int>(s.partyValues.size())) s.partyValues[static_cast<size_t>(k)] = v;
}

// 0 for a 320 x 240 game, 1 for 640 x 480, 2 for 800 x 600, else -1.
int32_t ConfiguredScreenSize() {
  const std::vector<int16_t>& values = gGameInfo.settingValues;
  // Too few setting values for the height index means no known size.
  if (static_cast<int>(values.size()) <= kSettingValueScreenHeight) return -1;
  const int w = values[kSettingValueScreenWidth];
  const int h = values[kSettingValueScreenHeight];
  if (w == 320 && h == 240) return 0;
  if (w == 640 && h == 480) return 1;
  if (w == 800 && h == 600) return 2;
  return -1;
}

// The calendar field of the clock: the offset added, UTC in clock mode 1.
int32_t ClockField(int index) {
  // The fixed offset (value 83) is added in seconds before the split, so an offset of 3,600 reads
  // an hour later. ReadSystemClock goes through the settable source, so tests see a fixed time.
  const std::time_t t = static_cast<std::time_t>(ReadSystemClock()) + gRuntimeState.clockOffset;
  std::tm parts{};
  // The POSIX reentrant calls fill the local parts, leaving no shared static tm behind.
  if (gRuntimeState.clockMode == kClockModeUtc) {
    gmtime_r(&t, &parts);
  } else {
    localtime_r(&t, &parts);
  }
  switch (index) {
    case 77: return parts.tm_year + kFirstCalendarYear;
    case 78: return parts.tm_mon + 1;
    case 79: return parts.tm_mday;
    case 80: return parts.tm_hour;
    case 81: return parts.tm_min;
    // Index 82, and any index not listed above, gives the seconds.
    default: return parts.tm_sec;
  }
}

// Works on the bare clock in local time; it ignores both the offset and the UTC mode. tm_isdst is
// positive, zero or negative (unknown) as the C library fills it.
int32_t DaylightSavingFlag() {
  const std::time_t t = static_cast<std::time_t>(ReadSystemClock());
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts.tm_isdst;
}

// The scroll folded into the map: truncating mod, then shifted left by a
// map width while past the last screen's start. 0 without a map.
int32_t ReadScrollX() {
  // The map's width in pixels; with no map, or a width of 0, the read is 0.
  const int64_t span = static_cast<int64_t>(MapState::Width(gMapState)) * gChipSize;
  if (span <= 0) return 0;
  // Truncating modulo, so a negative scroll stays negative: -100 px on a 480 px span stays -100.
  int64_t r = (gMapState.scrollX / kQuarterPixels) % span;
  const int64_t last = static_cast<int64_t>(MapState::Width(gMapState) - kScrollLoopMarginX) * gChipSize;
  // Drops whole spans until r is at most last. Width 30, chip 16: span 480, last 320; r = 400
  // takes (80 + 479) / 480 = 1 span and gives -80.
  if (r > last) r -= ((r - last + span - 1) / span) * span;
  return WrapToInt(r);
}

int32_t ReadScrollY() {
  const int64_t span = static_cast<int64_t>(MapState::Height(gMapState)) * gChipSize;
  if (span <= 0) return 0;
  int64_t r = (gMapState.scrollY / kQuarterPixels) % span;
  // The Y margin is 7.5 tiles, so last is a double. Height 20, chip 16: span 320, last 200, and r
  // = 250 reads -70.
  const double last = (MapState::Height(gMapState) - kScrollLoopMarginY) * gChipSize;
  while (static_cast<double>(r) > last) r -= span;
  return WrapToInt(r);
}

void StoreScrollX(int32_t v) {
  const int64_t chip = gChipSize;
  const int64_t w = MapState::Width(gMapState);
  int64_t pixels = 0;
  // A looping map lets the scroll go 10 tiles before the start, less one pixel, and up to 10 tiles
  // short of the width.
  if (gMapState.loopX != 0) {
    pixels = std::min(std::max<int64_t>(v, 1 - kScrollLoopMarginX * chip), (w - kScrollLoopMarginX) * chip);
  } else {
    const int64_t bound = (w - kScrollScreenTilesX) * chip;
    // Otherwise 0 up to the last 20-tile screen's start; a map narrower than 20 tiles pins the
    // scroll at 0. Width 30, chip 16: 500 is clamped to 160 and stored as 640 quarters.
    pixels = bound < 0 ? 0 : std::min(std::max<int64_t>(v, 0), bound);
  }
  gMapState.scrollX = WrapToInt(pixels * kQuarterPixels);
}

void StoreScrollY(int32_t v) {
  const int64_t chip = gChipSize;
  const int64_t h = MapState::Height(gMapState);
  int64_t pixels = 0;
  if (gMapState.loopY != 0) {
    // The looping low bound is 7.5 tiles before the start, less one pixel; the high bound is 7.5
    // tiles short of the height, plus one pixel and truncated.
    const int64_t low = -static_cast<int64_t>(static_cast<double>(chip) * kScrollLoopMarginY) - 1;
    const auto high = static_cast<int64_t>((static_cast<double>(h) - kScrollLoopMarginY) * static_cast<double>(chip) + 1.0);
    pixels = std::min(std::max<int64_t>(v, low), high);
  } else {
    // A non-looping Y ends one pixel past the last 15-tile screen: height 20, chip 16 gives a
    // bound of 81. A map shorter than 15 tiles pins the scroll at 0.
    const int64_t bound = (h - static_cast<int64_t>(kScrollScreenTilesY)) * chip + 1;
    pixels = bound < 0 ? 0 : std::min(std::max<int64_t>(v, 0), bound);
  }
  gMapState.scrollY = WrapToInt(pixels * kQuarterPixels);
}

// Volume 95 / 97: the channel's volume fades to v x correction / 100 over
// three frames, or over what is left of a running fade.
void StoreChannelVolume(bool bgm, int32_t v) {
  // Always acts on the live record and the live channel, whichever store the value came through.
  SystemState& live = gSystemState;
  SoundManager& m = gSoundManager;
  (bgm ? live.bgmState : live.bgsState)[kSoundStateVolume] = v;
  (bgm ? gRuntimeState.bgmEntryVolume : gRuntimeState.bgsEntryVolume) = v;
  int& counter = bgm ? m.bgmFadeCounter : m.bgsFadeCounter;
  int& length = bgm ? m.bgmFadeLength : m.bgsFadeLength;
  // A running fade keeps its counter and length, so the new target is reached over what is left of
  // it.
  if (counter == kNoSoundFade) {
    counter = kSoundFadeFrames;
    length = kSoundFadeFrames;
  }
  int& volume = bgm ? m.bgmVolume : m.bgsVolume;
  (bgm ? m.bgmFadeFromVolume : m.bgsFadeFromVolume) = volume;
  // The correction is a percentage worked in 64 bits: v = 80 with a correction of 50 fades to 40.
  volume = WrapToInt(static_cast<int64_t>(v) * live.soundVolumes[bgm ? 0 : 1] / 100);
}

// Correction 100 / 101: the live store moves the channel at the next fade
// step; every store keeps the correction.
void StoreVolumeCorrection(const VariableStore& store, SystemState& s, bool bgm, int32_t v) {
  // Other stores only keep the correction; the channel sounds from the live record.
  if (IsLiveStore(store)) {
    SoundManager& m = gSoundManager;
    int& counter = bgm ? m.bgmFadeCounter : m.bgsFadeCounter;
    // Counter 0 with length 1 makes the next fade step land straight on the target.
    if (counter == kNoSoundFade) {
      counter = 0;
      (bgm ? m.bgmFadeLength : m.bgsFadeLength) = 1;
    }
    int& volume = bgm ? m.bgmVolume : m.bgsVolume;
    (bgm ? m.bgmFadeFromVolume : m.bgsFadeFromVolume) = volume;
    const int32_t percent = bgm ? gRuntimeState.bgmEntryVolume : gRuntimeState.bgsEntryVolume;
    // The target is the entry volume scaled by the new correction: entry 80 with v = 50 gives 40.
    volume = WrapToInt(static_cast<int64_t>(v) * percent / 100);
  }
  // The kept correction is floored at 0.
  s.soundVolumes[bgm ? 0 : 1] = std::max(v, 0);
}

// The tempo of a sound at v percent: its base frequency scaled in 64 bits.
void SetSoundTempo(int handle, int32_t v) {
  // 64 bits keep the product exact: 44,100 Hz at 200% gives 88,200; a result past int32_t
  // saturates.
  const int64_t hz = static_cast<int64_t>(gSoundManager.BaseFrequencyOf(handle)) * v / 100;
  KitSetSoundFrequency(SaturateToInt(hz), handle);
}

// A MIDI BGM keeps its song and list key: requested again at a position
// it plays on from there at the new tempo, and its length stays readable.
void StoreBgmTempo(int32_t v) {
  SoundManager& m = gSoundManager;
  // The tempo is kept first, so value 96 reads it back whichever path below applies it.
  m.bgmTempo = v;
  // A MIDI BGM changes through the player's master tempo; anything else changes the frequency of
  // its sound handle.
  if (m.bgmIsMidi) {
    MidiSetMasterTempo(v);
  } else {
    SetSoundTempo(m.bgmHandle, v);
  }
}

void StoreWindowScale(int32_t v) {
  int cx = 0;
  int cy = 0;
  KitGetWorkAreaSize(&cx, &cy);
  // Largest percentage that still fits the work area: 1920 x 1040 over a 640 x 480 screen gives
  // 300 and 216. A screen dimension of 0 sets no limit on that axis.
  const int64_t byWidth = gScreenWidth > 0 ? static_cast<int64_t>(cx) * 100 / gScreenWidth : INT32_MAX;
  const int64_t byHeight = gScreenHeight > 0 ? static_cast<int64_t>(cy) * 100 / gScreenHeight : INT32_MAX;
  // The result is at least 25% and at most what fits: v = 300 in the case above becomes 216, a
  // scale of 2.16.
  const int64_t p = std::min({static_cast<int64_t>(std::max(v, kSmallestWindowScalePercent)), byWidth, byHeight});
  const double scale = static_cast<double>(p) / 100.0;
  // The window is restored before the style and scale change.
  KitRestoreWindow();
  KitSetWindowStyle(kWindowStyleFramed);
  KitSetWindowScale(scale + kScaleNudge, -1.0);
  KitSetWindowStyle(kWindowStyleFramed);
  KitSetWindowScale(scale, -1.0);
}

void StoreWindowMode(int32_t v) {
  // The mode before the change: 0 (full screen) or below means the graphics must be rebuilt on
  // leaving it.
  const int32_t old = gWindowMode;
  // Mouse visibility comes from the live record and is applied again after each mode change.
  const int mouseShown = gSystemState.mouseCursorShown;
  switch (v) {
    case kWindowModeWindow: {
      gWindowMode = 1;
      double s = KitGetWindowScale();
      // The current scale is kept unless none is set, the window comes from full screen or it was
      // maximised; then it goes back to 100%.
      if (s <= kScaleNudge || old == 0 || gMaximised == 1) s = 1.0;
      KitSetWindowed(1);
      KitSetDrawTarget(kKitBackBufferTarget);
      KitRestoreWindow();
      KitSetMouseVisible(mouseShown);
      if (old <= 0) RebuildGraphicsAfterModeChange();
      KitSetWindowStyle(kWindowStyleFramed);
      KitSetWindowScale(s + kScaleNudge, -1.0);
      KitSetWindowStyle(kWindowStyleFramed);
      KitSetWindowScale(s, -1.0);
      int x = 0;
      int y = 0;
      KitGetWindowTopLeft(&x, &y);
      // A window whose top ended above the screen is moved down to y = 0, keeping its x.
      if (y < 0) KitMoveWindow(x, 0);
      break;
    }
    case kWindowModeMaximised:
      gWindowMode = 1;
      KitSetWindowed(1);
      KitSetDrawTarget(kKitBackBufferTarget);
      KitSetWindowStyle(kWindowStyleFrameless);
      KitMaximiseWindow();
      KitSetMouseVisible(mouseShown);
      if (old <= 0) RebuildGraphicsAfterModeChange();
      break;
    case kWindowModeFullScreen:
      gWindowMode = 0;
      KitSetWindowed(0);
      KitSetDrawTarget(kKitBackBufferTarget);
      RebuildGraphicsAfterModeChange();
      KitSetMouseVisible(mouseShown);
      break;
    // Any other mode number leaves the window as it is.
    default:
      break;
  }
}

bool IsReserved(int index) {
  // Linear search over the 23 reserved indexes.
  return std::find(std::begin(kReservedIndexes), std::end(kReservedIndexes), index) != std::end(kReservedIndexes);
}

}  // namespace

// Reads value index through store. The store's own record answers settings, while live figures
// (the message, the choice, downloads, the mouse, the clock, sound volumes and tempos, the scroll,
// the window) come from globals whichever store asks.
int32_t ReadSystemValue(const VariableStore& store, int index) {
  // Checked before the range, so any index through a store with no system state reads 0, even one
  // above 146.
  if (store.systemState == nullptr) return 0;
  if (index < 0 || index > kLastSystemValue) return kOutOfTableValue;
  // Reserved indexes never reach the switch; 113, 114 and 143 are not reserved and read 0 from
  // their own case.
  if (IsReserved(index)) return kReservedValue;
  const SystemState& s = *store.systemState;
  const SystemState& live = gSystemState;
  switch (index) {
    case 0: return s.windowSettings[0];
    case 1:
    case 2:
    case 3:
    case 4: return s.windowSettings[index];
    case 5: return s.systemValue5;
    case 6: return s.systemValue6;
    case 7: return s.windowSettings[8];
    case 8: return s.defaultFontSize;
    case 9: return s.systemValue9;
    case 10: return s.systemValue10;
    case 11: return s.systemValue11;
    case 12: return gRuntimeState.messageRequest.messageShown;
    // 1 while the main interpreter has lines to run, else 0.
    case 13: return gMainInterpreter.lines.IsNone() ? 0 : 1;
    // Value 14 is kept as one byte and read back sign-extended: a stored 200 reads -56.
    case 14: return static_cast<int8_t>(s.systemValue14);
    case 15: return s.systemValue15;
    case 16: return s.systemValue16;
    case 17:
    case 18:
    // Values 17-19 are windowSettings 5-7.
    case 19: return s.windowSettings[index - 12];
    case 20: return gRuntimeState.choiceRequest.result;
    case 21: return live.textShadowOffset;
    case 22: return live.layerValues[0];
    case 23: return live.rubyFontSize;
    case 24: return s.restoredFromSave;
    case 25: return s.systemValue25;
    case 26: return s.systemValue26;
    case 27: return s.systemValue27;
    case 28: return s.systemValue28;
    case 29: return s.playSeconds;
    case 30: {
      // The millisecond clock wraps; the difference is taken modulo 2^32,
      // as the frame counter takes it.
      const int32_t since = static_cast<int32_t>(static_cast<uint32_t>(KitGetMilliseconds()) -
                                                 static_cast<uint32_t>(gRuntimeState.playTimeSecondStart));
      // The unsigned difference survives the counter wrapping: a start of 4,294,967,000 and a
      // current count of 200 give 496. The result is capped at 1999.
      return std::min(kLongestPlayMilliseconds, since);
    }
    case 31: return s.framesPerSecond;
    case 32: return s.systemValue32;
    case 33: return s.frameSkipMode;
    case 35: return Game_Character::IsMoving(gPlayer) ? 1 : 0;
    case 36: return s.systemValue36;
    case 37: return s.systemValue37;
    case 39: return s.systemValue39;
    case 40: return s.systemValue40;
    case 41: return s.systemValue41;
    case 42: return s.systemValue42;
    case 43: return gDownload.published.received;
    case 44: return gDownload.published.total;
    case 45: return gDownload.published.bytesPerSecond;
    case 46: return gDownload.published.secondsElapsed;
    case 47: return gDownload.published.secondsRemaining;
    case 48: return gDownload.published.status;
    case 49: return s.systemValue49;
    case 50: return s.systemValue50;
    case 51: return gRuntimeState.downloadStatus;
    case 52:
    case 53:
    case 54: return s.keyConfig.keyCodes[index - 52];
    case 55:
    case 56:
    // Pad buttons are read back as codes from the record's masks, through the record passed in.
    case 57: return PadMaskToCode(index - 55, false, &s);
    case 59:
    // Values 59 and 60 are layerValues 3 and 4.
    case 60: return s.layerValues[index - 56];
    case 61:
    case 62:
    case 63:
    case 64:
    case 65: return s.fogSettings[index - 61];
    case 66:
    case 67:
    case 68: return s.panoramaSettings[index - 66];
    case 69: return gRuntimeState.cursorLockAvailable;
    case 70: return gRuntimeState.cursorLockOn;
    case 71: return gInput.mouseX;
    case 72: return gInput.mouseY;
    case 73: return s.systemValue73;
    case 74: return s.mouseCursorShown != 0 ? 1 : 0;
    case 75: return gRuntimeState.clockMode;
    case 76: return DaylightSavingFlag();
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82: return ClockField(index);
    case 83: return gRuntimeState.clockOffset;
    case 84: return ConfiguredScreenSize();
    // Reads 1 for software rendering and 0 for hardware.
    case 85: return KitIsHardwareRendering() == 1 ? 0 : 1;
    case 87:
    case 88:
    case 89:
    case 90:
    case 91: return PartyValue(s, index - 87);
    case 95: return live.bgmState[kSoundStateVolume];
    case 96: return gSoundManager.bgmTempo;
    case 97: return live.bgsState[kSoundStateVolume];
    case 98: return gSoundManager.bgsTempo;
    case 100:
    case 101:
    case 102: return s.soundVolumes[index - 100];
    case 104: return ReadScrollX();
    case 105: return ReadScrollY();
    case 108: return gRuntimeState.gFrameLineCount;
    // Reads the generator's current value; store 110 sets it.
    case 110: return GameRandom(kGameRandomRead, 0);
    case 111: return KitIsWindowActive();
    case 112: return gTestPlay;
    case 113:
    case 114:
    case 143: return 0;
    case 115: return gRuntimeVersion;
    // The logical screen size: a 1280-pixel-wide window at scale 2 reads 640.
    case 116: return gScreenWidth / ScreenScale();
    case 117: return gScreenHeight / ScreenScale();
    // The chip size byte is read sign-extended.
    case 118: return static_cast<int8_t>(GameSettingByte(kSettingByteChipSize));
    case 119: return gScreenScale;
    case 120: return gResetCause;
    case 121: return s.systemValue121;
    case 122: return s.systemValue122;
    case 123: return s.systemValue123;
    case 125: return s.systemValue125;
    case 127: return s.systemValue127;
    case 129: return s.systemValue129;
    case 130: return s.systemValue130;
    case 131: return s.systemValue131;
    case 132: return s.systemValue132;
    case 134: return s.systemValue134;
    case 135: return s.systemValue135;
    case 137: return static_cast<int32_t>((KitGetWindowScale() + kScaleReadRounding) * 100.0);
    case 138:
      // gWindowMode 0 is full screen; otherwise gMaximised tells maximised from a plain window.
      if (gWindowMode == 0) return kWindowModeFullScreen;
      return gMaximised == 1 ? kWindowModeMaximised : kWindowModeWindow;
    case 146: return live.systemValue146;
    default: return kReservedValue;
  }
}

void ApplySystemVariable(VariableStore& store, int index, int32_t v) {
  // Nothing happens for a store with no system state or an out-of-table index; reserved indexes
  // fall to the default case.
  if (store.systemState == nullptr || index < 0 || index > kLastSystemValue) return;
  SystemState& s = *store.systemState;
  SystemState& live = gSystemState;
  switch (index) {
    case 0: s.windowSettings[0] = v; break;
    // -1 asks for a default place from the chip size: chip 16 gives 8, 152 and 160 for values 1-3.
    // Value 4's default is 170 / scale, 85 at scale 2.
    case 1: s.windowSettings[1] = v == -1 ? gChipSize / 2 : v; break;
    case 2: s.windowSettings[2] = v == -1 ? static_cast<int32_t>(gChipSize * 9.5) : v; break;
    case 3: s.windowSettings[3] = v == -1 ? WrappingProduct(gChipSize, 10) : v; break;
    case 4: s.windowSettings[4] = v == -1 ? 170 / ScreenScale() : v; break;
    // Keeps the low 16 bits, sign-extended: 70,000 becomes 4,464 and 40,000 becomes -25,536.
    case 5: s.systemValue5 = Low16(v); break;
    case 6: s.systemValue6 = Low16(v); break;
    case 7: s.windowSettings[8] = v; break;
    case 8: s.defaultFontSize = v; break;
    case 9: s.systemValue9 = v; break;
    case 10: s.systemValue10 = v; break;
    case 11: s.systemValue11 = v; break;
    // Only the low byte is kept; the read sign-extends it.
    case 14: s.systemValue14 = static_cast<uint8_t>(static_cast<uint32_t>(v)); break;
    // Values 15 and 16 are at least 1.
    case 15: s.systemValue15 = std::max(v, 1); break;
    case 16: s.systemValue16 = std::max(v, 1); break;
    case 17:
    case 18:
    case 19: s.windowSettings[index - 12] = v; break;
    // Values 21-23 go to the live record whichever store is written.
    case 21: live.textShadowOffset = v; break;
    case 22: live.layerValues[0] = Clamp(v, 0, kMaxChoiceBlendMode); break;
    case 23: live.rubyFontSize = std::max(v, 0); break;
    case 25: s.systemValue25 = v; break;
    case 26:
      // Dropped on data versions below 230.
      if (gDataVersion >= kFirstChoiceMarginDataVersion) s.systemValue26 = v;
      break;
    case 27:
      if (gDataVersion >= kFirstChoiceMarginDataVersion) s.systemValue27 = v;
      break;
    case 28: s.systemValue28 = v; break;
    case 29: s.playSeconds = v; break;
    // Kept in the record; value 30 reads from the millisecond clock and never returns this field.
    case 30: s.playMilliseconds = v; break;
    case 33:
      // The store record keeps the mode as given; the live settings take
      // the level (when both are one record, the level wins).
      s.frameSkipMode = v;
      SetFrameSkipMode(Clamp(v, 0, kMaxFrameSkipMode));
      break;
    case 36: s.systemValue36 = Low16(v); break;
    case 37: s.systemValue37 = Low16(v); break;
    case 40: s.systemValue40 = Low16(v); break;
    case 41: s.systemValue41 = Low16(v); break;
    case 42: s.systemValue42 = Clamp(v, 0, kMaxSystemValue42); break;
    case 48:
      // Only -1 acts, stopping the download; any other value is dropped.
      if (v == -1) StopDownload();
      break;
    case 52:
    case 53:
    // CheckKeyConfigValue decides whether the record takes the code; the flag tells key codes
    // (52-54) from pad codes (55-57).
    case 54: CheckKeyConfigValue(v, index - 52, true, &s); break;
    case 55:
    case 56:
    case 57: CheckKeyConfigValue(v, index - 55, false, &s); break;
    case 59:
    case 60: s.layerValues[index - 56] = v; break;
    case 61:
      s.fogSettings[0] = v;
      // Only the first fog setting reloads a fog layer that exists; 62-65 are just stored.
      if (gRuntimeState.fogLayer != nullptr) ChangeFog(*gRuntimeState.fogLayer);
      break;
    case 62:
    case 63:
    case 64:
    case 65: s.fogSettings[index - 61] = v; break;
    case 66:
      s.panoramaSettings[0] = v;
      if (gRuntimeState.panoramaLayer != nullptr) ChangePanorama(*gRuntimeState.panoramaLayer);
      break;
    case 67:
    case 68: s.panoramaSettings[index - 66] = v; break;
    case 71:
      // The pointer moves in window pixels, the logical position times the scale, keeping the
      // other axis. Previous and current are set alike, so the jump is no motion.
      KitSetMousePosition(WrappingProduct(v, gScreenScale), WrappingProduct(gInput.mouseY, gScreenScale));
      gInput.mouseX = v;
      gInput.previousMouseX = v;
      break;
    case 72:
      KitSetMousePosition(WrappingProduct(gInput.mouseX, gScreenScale), WrappingProduct(v, gScreenScale));
      gInput.mouseY = v;
      gInput.previousMouseY = v;
      break;
    case 73: s.systemValue73 = v; break;
    case 74:
      s.mouseCursorShown = v != 0 ? 1 : 0;
      // Above the client area the pointer belongs to the title bar.
      if (KitIsWindowActive() == 0 || gInput.rawMouseY < 0) {
        KitSetMouseVisible(1);
      } else {
        KitSetMouseVisible(live.mouseCursorShown);
      }
      break;
    case 75: gRuntimeState.clockMode = v; break;
    case 83: gRuntimeState.clockOffset = v; break;
    case 87:
    case 88:
    case 89:
    case 90:
    case 91: SetPartyValue(s, index - 87, v); break;
    // Volumes 95 and 97 always drive the live channels.
    case 95: StoreChannelVolume(true, v); break;
    case 96: StoreBgmTempo(v); break;
    case 97: StoreChannelVolume(false, v); break;
    case 98:
      gSoundManager.bgsTempo = v;
      SetSoundTempo(gSoundManager.bgsHandle, v);
      break;
    case 100: StoreVolumeCorrection(store, s, true, v); break;
    case 101: StoreVolumeCorrection(store, s, false, v); break;
    // The third correction is only kept; no channel is moved here.
    case 102: s.soundVolumes[2] = std::max(v, 0); break;
    case 104:
      // Scroll stores through any other store are dropped.
      if (IsLiveStore(store)) StoreScrollX(v);
      break;
    case 105:
      if (IsLiveStore(store)) StoreScrollY(v);
      break;
    // Sets the generator's state to v.
    case 110: GameRandom(kGameRandomSet, v); break;
    case 120: gResetCause = Clamp(v, 0, kMaxResetCause); break;
    case 122: s.systemValue122 = Clamp(v, 0, 1); break;
    case 123: s.systemValue123 = Clamp(v, 0, 1); break;
    case 125: {
      const int32_t before = s.systemValue125;
      s.systemValue125 = Clamp(v, 1, kMaxFontThickness);
      // Compares the unclamped v with the old value, so v = 12 over a stored 10 keeps 10 yet still
      // resets the font cache.
      if (v != before) gFontCache.Reset();
      break;
    }
    case 127: s.systemValue127 = Clamp(v, 0, 1); break;
    case 129: s.systemValue129 = Clamp(v, 0, kMaxCounterSetting); break;
    case 130: s.systemValue130 = Clamp(v, 0, kMaxCounterSetting); break;
    case 131: s.systemValue131 = Clamp(v, -kMaxScreenCentreCorrection, kMaxScreenCentreCorrection); break;
    case 132: s.systemValue132 = Clamp(v, -kMaxScreenCentreCorrection, kMaxScreenCentreCorrection); break;
    // Any value of 1 or more stores 1; 0 and below store 0.
    case 134: s.systemValue134 = v >= 1 ? 1 : 0; break;
    case 135: s.systemValue135 = v >= 1 ? 1 : 0; break;
    case 137: StoreWindowScale(v); break;
    case 138: StoreWindowMode(v); break;
    case 146: live.systemValue146 = Clamp(v, 0, 1); break;
    default:
      // Read-only figures and reserved indexes store nothing.
      break;
  }
}
