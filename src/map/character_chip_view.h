// The draw record of one character: which cached image and cell it shows,
// its sheet layout, shadow and overlay chips (map/character_graphics.cpp
// keeps them in step with the character's graphic), and the drawing of the
// chip with opacity, blend mode, colour effects, the half-transparent lower
// body on marked tiles and the map zoom (map/character_chip_view.cpp).
//
// A view names its character (the player, a follower, the map event at an
// index) and finds it again at every call, so a rebuilt event list never
// leaves a view holding a stale pointer; a name past the list draws
// nothing. The character's chipView points back at the view that drew it
// last, for the commands that read or refresh a character's sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Game_Character;

enum class ChipViewTarget : uint8_t { kNone, kPlayer, kFollower, kMapEvent };

class CharacterChipView {
 public:
  CharacterChipView() = default;
  CharacterChipView(ChipViewTarget named, int32_t index) : target(named), targetIndex(index) {}
  static CharacterChipView ForPlayer() { return {ChipViewTarget::kPlayer, 0}; }
  static CharacterChipView ForFollower(int32_t k) { return {ChipViewTarget::kFollower, k}; }
  static CharacterChipView ForMapEvent(int32_t index) { return {ChipViewTarget::kMapEvent, index}; }
  // A view leaving points its character away from itself.
  ~CharacterChipView();
  CharacterChipView(const CharacterChipView&) = default;
  CharacterChipView& operator=(const CharacterChipView&) = default;
  CharacterChipView(CharacterChipView&&) = default;
  CharacterChipView& operator=(CharacterChipView&&) = default;

  // The character the view names now; null when there is none.
  Game_Character* Character() const;

  // Brings the view up to date with its character's graphic and draws the
  // character once.
  static void Draw(CharacterChipView& view);
  // Brings the view up to date with the character's graphic, shadow and
  // overlays; cheap when nothing changed.
  static void RefreshGraphic(CharacterChipView& view);

  ChipViewTarget target = ChipViewTarget::kNone;
  int32_t targetIndex = 0;

  // Graphic cache entries (-1 none) and the elements drawn from them.
  int32_t imageEntry = -1;
  int32_t cell = 0;
  int32_t shadowCell = 0;
  int32_t shadowEntry = -1;
  // The last draw's screen centre, bottom (with jump and height) and base,
  // shake included.
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t topValue = 0;
  int32_t baseY = 0;
  int32_t opacity = 0;
  int32_t blendMode = 0;
  // As last loaded: -1 a sheet, 0 and up a base-tileset chip.
  int32_t graphicIndex = -1;
  int32_t anchorHalfWidth = 0;
  int32_t anchorHeight = 0;
  int32_t shadowHalfWidth = 0;
  int32_t shadowHeight = 0;
  std::string graphicName;
  // Set when the sheet could not be loaded: nothing is drawn until a later
  // load succeeds.
  uint8_t hidden = 0;
  // Set by the frame loop when it brought the view up to date in this
  // frame's step: the next Draw skips its own refresh and clears it.
  uint8_t refreshedThisFrame = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t chipKind = 0;
  int32_t columns = 6;
  int32_t shadowColumns = 0;
  std::vector<int32_t> overlayEntries;
  std::vector<std::string> overlayNames;
  std::vector<int32_t> overlayHalfWidths;
  std::vector<int32_t> overlayHeights;
  std::vector<int32_t> overlayCellWidths;
  std::vector<int32_t> overlayCellHeights;
};

// The animation pattern count of Game.dat (setting byte 7); a count below
// 1 lays sheets out as 3.
int CharacterPatternCount();
