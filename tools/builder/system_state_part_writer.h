// Writes the system-state part of a save at any save version from a plain
// list of field values, for test fixtures and fuzz seeds. Independent of the
// runtime's writer: it follows the part's layout table on its own. Strings
// are written as given (their bytes in whatever code page the fixture
// needs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The values of the part in its order; the defaults are those of a fresh
// record of a 640 × 480 game with 32-pixel tiles and data version 230 or
// above.
struct SystemStatePartFields {
  uint8_t spareBytes[2] = {};
  int32_t playSeconds = 0;
  int32_t spareInt = 0;
  // Written as given: the runtime's -3 rule for spare rows is the caller's.
  int32_t bgmEntry = -1;
  int32_t bgsEntry = -1;
  float drawFactor = 1.0f;
  int32_t frameSkipMode = 0;
  int32_t windowSettings[9] = {0, -1, -1, -1, -1, -1, -1, -1, 0};
  // current, target and start triples, frames left, duration.
  int16_t tone[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1};
  // colour triple, frames left, duration.
  int16_t flash[5] = {0, 0, 0, -1, -1};
  int32_t defaultFontSize = 22;
  int32_t panoramaSettings[3] = {-1, 0, 0};
  int32_t fogSettings[5] = {-1, 0, 0, 0, 255};
  uint8_t eventByteFlag = 0;
  int16_t systemValue36 = 0;
  int32_t systemValue15 = 16;
  int32_t systemValue16 = 5;
  int16_t systemValue5 = 320;
  int16_t systemValue6 = 137;
  int16_t systemValue40 = 150;
  int16_t systemValue41 = 400;
  int32_t systemValue9 = 120;
  int32_t systemValue11 = 1000000;
  int32_t systemValue10 = 1;
  uint8_t systemValue14 = 1;
  // Saves of version 96 and below hold this int32 before scrollFlag.
  int32_t olderExtraInt = 0;
  int32_t scrollFlag = 0;
  int32_t textShadowOffset = 0;
  int32_t systemValue73 = 0;
  int32_t transitionRule = -1;
  int32_t transitionFrames = 20;
  uint8_t transitionFlag = 0;
  std::vector<std::string> partyStrings;
  std::vector<int32_t> partyValues = {-1, -1, -1, -1, -1};
  int32_t layerValues[5] = {};
  int32_t keyCodes[3] = {144, 145, 146};
  int32_t padMasks[3] = {16, 32, 64};
  int16_t systemValue37 = 2;
  std::string systemStrings[2];
  int32_t systemValue28 = 0;
  int32_t soundVolumes[3] = {100, 100, 100};
  std::string bgmFileName;
  int32_t bgmState[3] = {};
  std::string bgsFileName;
  int32_t bgsState[3] = {};
  // In record order; the part stores the last three as 3, 5, 4.
  std::string codeTexts[5];
  uint8_t mouseCursorShown = 1;
  uint8_t followerFlag = 1;
  int32_t systemValue49 = 0;
  int32_t systemValue42 = 1;
  int32_t systemValue50 = 0;
  int32_t rubyFontSize = 10;
  int32_t systemValue121 = 0;
  int32_t systemValue123 = 0;
  int32_t systemValue125 = 5;
  int32_t systemValue122 = 0;
  int32_t systemValue127 = 0;
  int32_t systemValues129To132[4] = {100, 100, 0, 0};
  uint8_t systemValue134 = 1;
  uint8_t systemValue135 = 1;
  int32_t tileDrawValue = 0;
  int32_t filterOn = 0;
  int32_t hueTypes[2] = {};
  // The 24 filter values in their save order.
  int32_t filterValues[24] = {};
  int32_t layerDrawValue = 0;
  int32_t systemValue26 = 14;
  int32_t systemValue27 = 14;
  int32_t fontSettingValue = -1;
  std::string fontSettingText;
  std::vector<std::string> fontSlotNames = std::vector<std::string>(5);
  std::vector<uint8_t> inputGroupEnabled = std::vector<uint8_t>(14, 1);
  std::vector<uint8_t> keyCodeEnabled = std::vector<uint8_t>(256, 1);
  uint8_t mouseEnabled = 1;
  uint8_t padEnabled = 1;
  int32_t systemValue146 = 1;
};

// The part as a save of the given version stores it.
std::vector<uint8_t> WriteSystemStatePart(const SystemStatePartFields& fields, int version);

// A record whose every field differs from the defaults (and whose lists
// keep the default lengths), with the order-catching values: window
// settings 7, 11, 22, 33, 44, 170, 180, 190, 70; tone values 1-11; keys
// 130-132 with pads 128, 256, 512; code texts "P", "F", "C", "D", "E"; the
// two filter sets 1-12 and 101-112 by field; BGM entry 15.
SystemStatePartFields PopulatedSystemStatePartFields();
