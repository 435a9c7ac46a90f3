// The basic game data of Game.dat: setting bytes, 16-bit setting values and
// strings addressed by index, and whether its strings were UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kGameInfoSettingByteCount = 35;
inline constexpr int kGameInfoSettingValueCount = 22;
inline constexpr int kGameInfoStringCount = 13;

// Indexes the rest of the program reads by name.
inline constexpr int kSettingByteChipSize = 0;
// The text renderer's letter spacing and the line spacing of messages and
// of choices, in game pixels.
inline constexpr int kSettingByteCharacterSpacing = 10;
inline constexpr int kSettingByteMessageLineSpacing = 11;
inline constexpr int kSettingByteChoiceLineSpacing = 12;
// 0 smoothed fonts, 1 plain fonts, 2 plain fonts drawn at double size.
inline constexpr int kSettingByteFontSmoothing = 14;
// The line spacing is scaled by this byte (the tile size) capped at 32, out
// of 32: games of 32-pixel tiles and more keep it, 16-pixel games halve it.
inline constexpr int kSettingByteLineSpacingRatio = kSettingByteChipSize;
// 8: characters face eight directions.
inline constexpr int kSettingByteEightDirections = 1;
// 8 or 4: the directions the player's input and random steps use.
inline constexpr int kSettingByteMovementMode = 2;
// 1: characters cast shadows.
inline constexpr int kSettingByteShadows = 5;
// 3 or 5: the walking patterns of a character sheet.
inline constexpr int kSettingBytePatternCount = 7;
// 1: characters step two half tiles at once.
inline constexpr int kSettingByteStepSize = 8;
// 1: characters also stand on the half-tile row above their feet.
inline constexpr int kSettingByteTall = 9;
// Not 0: the walking pattern simply cycles through the sheet's columns.
inline constexpr int kSettingByteSimpleCycle = 34;
inline constexpr int kSettingByteDataEncoding = 17;
inline constexpr int kSettingByteSmoothing = 18;
inline constexpr int kSettingByteRunWhileInactive = 19;
inline constexpr int kSettingByteMessageLanguage = 20;
inline constexpr int kSettingByteScreenSizeStored = 21;
// Two move-speed tables interleaved: speed s of table t (0 the player and
// its followers, 1 the map events) is value 1 + 2s + t, in quarter pixels
// per game tick.
inline constexpr int kSettingValueSpeedTables = 1;
inline constexpr int kSpeedTableLength = 7;
inline constexpr int kSettingValueDataVersion = 15;
inline constexpr int kSettingValueScreenWidth = 16;
inline constexpr int kSettingValueScreenHeight = 17;
inline constexpr int kSettingValueRuntimeVersion = 18;
inline constexpr int kSettingValueEditorVersion = 21;
inline constexpr int kGameStringTitle = 0;
// The faces of font slots 0-3 are strings 3 to 6.
inline constexpr int kGameStringFirstFontFace = 3;

struct GameInfo {
  std::vector<uint8_t> settingBytes;
  std::vector<int16_t> settingValues;
  // -1 until Game.dat is read, then 1 when its strings were UTF-8, else 0.
  int stringsAreUtf8 = -1;
  std::vector<std::string> strings;
};

// Built with its defaults when the program starts.
extern GameInfo gGameInfo;

// The editor version the data was saved with (setting value 21), set by
// every good load.
extern int gEditorVersion;

// The data's version word, setting value 15 of gGameInfo. Read through
// this accessor, never through a pointer into the vector, which a load may
// grow: `gDataVersion > 230` reads the current value.
struct DataVersionAccessor {
  operator int() const;  // NOLINT: reads like the plain global it stands for
};
inline constexpr DataVersionAccessor gDataVersion{};

// Setting byte `index` of gGameInfo; 0 when Game.dat has no byte there.
uint8_t GameSettingByte(int index);

// Sizes the vectors to 35, 22 and 13 entries and writes every default.
void ResetGameInfo();

// Reads Game.dat at path (full UTF-8 path) into gGameInfo. 1 when loaded;
// 0 when the file is missing (a box when showMessages) or damaged (a
// runtime error report; what was read before the damage stays).
int LoadGameInfo(std::string_view path, bool showMessages);
