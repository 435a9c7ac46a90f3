// Command 124, the variable operation+: reads one figure of the running game
// (of a character, a map point, the game as a whole or a picture) and
// combines it with a numeric variable by an assignment operator.
#include "interpreter/commands/variable_operation_plus.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database_loading.h"
#include "data/database/database_messages.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/commands/variable_arithmetic.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/normal_variables.h"
#include "interpreter/variable_ids.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_input.h"
#include "map/character_chip_view.h"
#include "map/map_drawer.h"
#include "map/map_state.h"
#include "map/tile_queries.h"
#include "map/tile_rules.h"
#include "platform/memory_figures.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_property.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"

// Starts at 1; WarnPointOutside clears it just before its report, so every later point outside the
// map passes without a message.
uint8_t gPointOutsideWarningPending = 1;

namespace {

using namespace variable_plus;

// Bit 5 of the command word: when set, point coordinates are half tiles; when clear they are tiles
// and are doubled before any map lookup.
constexpr int32_t kHalfTileBit = 1 << 5;
// The point item sits in bits 16-23 of the command word; OperateVariablePlus masks it with 0xFF.
constexpr int32_t kPointItemShift = 16;
// Values of the kind nibble at kKindShift (kCharacterKind, 1, is in the header); any other kind
// makes the command return true with nothing stored.
enum : int32_t { kPointKind = 2, kGameKind = 3, kPictureKind = 4 };

// An indirect target below the variable IDs addresses a normal variable.
constexpr int32_t kNormalVariableBase = 2'000'000;
// The figure read when the thing asked about does not exist or has no value.
constexpr int32_t kNone = -1;
// The picture property that tells whether a picture is shown.
constexpr int32_t kPictureShownProperty = 9;

// Data versions where the figures changed.
constexpr int kErasedEventsVersion = 321;
// Point item 0 reads the tags layer by layer only at versions from 318 on or at 202 and below;
// between them it reads the tile's combined tag.
constexpr int kNewTagVersion = 318;
constexpr int kOldTagVersion = 202;
// Below this version the outside-the-map warning never shows.
constexpr int kPointWarningVersion = 230;
// A character with no page reads trigger -1 from this version on, 0 before it.
constexpr int kNoPageTriggerVersion = 230;
// From this version, when the game's strings are UTF-8, tile indices are returned as stored,
// without renumbering.
constexpr int kUtf8Version = 230;

// Renumbering maps indices 16-31 to -1, shifts indices above 31 down by 16 and keeps 0-15.
constexpr int32_t kLastAutotileIndex = 31;
constexpr int32_t kFirstOldBaseIndex = 16;
constexpr int32_t kOldBaseIndexShift = 16;
// Item 18 of the game figures reads 500,000 plus the common event id for a common event, so common
// event 7 reads 500,007.
constexpr int32_t kCommonEventFigureBase = 500'000;
constexpr int32_t kBytesPerMegabyte = 1024 * 1024;
constexpr int kXInputPadOne = 4097;
constexpr std::array<int32_t, 11> kLanguageCodes = {1, 1, 6, 5, 4, 2, 3, 0, 0, 0, 5};

// The map event behind a character, null for the player and its followers.
Game_Event* AsMapEvent(Game_Character& character) {
  // Only the player and its followers are told apart by address; any other character is cast to
  // Game_Event, which holds only when it really is one.
  if (&character == &gPlayer) return nullptr;
  for (Game_Character& follower : gPlayer.followers) {
    if (&character == &follower) return nullptr;
  }
  return static_cast<Game_Event*>(&character);
}

// True when any of the three movement flags is non-zero.
bool MovedLately(const Game_Character& c) { return c.moving != 0 || c.wasMoving != 0 || c.wasMoving2 != 0; }

// The tile index a map figure reads in older numbering: the 16 autotile
// slots of older games are followed directly by the base chips.
int32_t Renumbered(int32_t index) {
  // Games at version 230 or later with UTF-8 strings keep the stored numbering.
  if (gDataVersion >= kUtf8Version && gGameInfo.stringsAreUtf8 == 1) return index;
  if (index >= kFirstOldBaseIndex && index <= kLastAutotileIndex) return kNone;
  // A base chip at index 40 reads 24.
  if (index > kLastAutotileIndex) return index - kOldBaseIndexShift;
  return index;
}

int32_t TagOf(int32_t index) {
  // An index outside the tag table, including -1 from an empty lookup, reads tag 0.
  if (index < 0 || static_cast<size_t>(index) >= gMapState.tileTags.size()) return 0;
  return gMapState.tileTags[static_cast<size_t>(index)];
}

// Bits 4, 8-9 and 6-7 of a tile's flags as bits 0, 1-2 and 3-4.
int32_t AttributeCode(int32_t index) {
  // Flags 0x150 (bits 4, 6 and 8) give 1 | (1 << 1) | (1 << 3) = 11; an index outside the table
  // reads -1.
  if (index < 0 || static_cast<size_t>(index) >= gMapState.tileFlags.size()) return kNone;
  const int32_t f = gMapState.tileFlags[static_cast<size_t>(index)];
  return ((f >> 4) & 1) | (((f >> 8) & 3) << 1) | (((f >> 6) & 3) << 3);
}

int32_t CharacterFigure(Game_Character& c, int32_t item) {
  // The positions, read most, need not know whether c is a map event.
  if (item >= 0 && item <= 3) return PositionFigure(c, item);
  const int64_t width = MapState::Width(gMapState);
  const int64_t height = MapState::Height(gMapState);
  Game_Event* event = AsMapEvent(c);
  // The player and its followers always count as having a page.
  const bool hasPage = event == nullptr || event->pageIndex >= 0;
  // From version 321 an erased map event reads -1 for its page, trigger, pattern and cell.
  if (event != nullptr && event->erased != 0 && gDataVersion >= kErasedEventsVersion &&
      (item == 12 || item == 13 || item == 16 || item == 20)) {
    return kNone;
  }
  CharacterChipView* view = c.chipView.view;
  switch (item) {
    case 4: return c.heightOffset;
    case 5: return c.facing;
    case 6: return Game_Character::ScreenX(c, gMapState.loopX != 0);
    case 7: return Game_Character::ScreenY(c, gMapState.loopY != 0);
    // The first option, or -1 when the character has none.
    case 8: return c.options.empty() ? kNone : c.options[0];
    case 9: return MapState::TileTagAt(gMapState, c.x, c.y);
    case 10: return c.id;
    // Item 11 tells whether the character is on screen, with a margin of one chip on the left, top
    // and right and two chips below.
    case 11: {
      const int64_t spanX = width * gChipSize;
      const int64_t spanY = height * gChipSize;
      // A zero-sized map reads 0 rather than dividing by zero.
      if (spanX == 0 || spanY == 0) return 0;
      // The looped screen position is reduced modulo the map's pixel span; in C++ a negative
      // position stays negative after %.
      const int64_t sx = Game_Character::ScreenX(c, true) % spanX;
      const int64_t sy = Game_Character::ScreenY(c, true) % spanY;
      // The scale is at least 1, so the width and height divisions never divide by zero.
      const int64_t scale = std::max(1, static_cast<int>(gScreenScale));
      // With 16-pixel chips, a 320-pixel-wide screen and scale 1, sx from -15 to 335 counts as
      // inside.
      const bool inside = sx > -gChipSize && sx < gScreenWidth / scale + gChipSize && sy > -gChipSize &&
                          sy < gScreenHeight / scale + 2 * int64_t{gChipSize};
      return inside ? 1 : 0;
    }
    case 12:
      if (event == nullptr) return 0;
      // The page is refreshed before it is read, so the figure is pageIndex + 1, which is 0 when
      // no page applies (-1).
      event->RefreshPage(1);
      return event->pageIndex + 1;
    case 13:
      if (event == nullptr) return 0;
      // An event with no page reads -1 from version 230 on, 0 before it.
      if (event->pageIndex < 0) return gDataVersion >= kNoPageTriggerVersion ? kNone : 0;
      return event->trigger;
    case 14:
    case 15: {
      if (event == nullptr || event->pageIndex < 0) return 0;
      const std::vector<uint8_t>& bytes = event->page.pageOptions;
      // Items 14 and 15 read bytes 1 and 2 of the page options; a list shorter than 3 bytes reads
      // 0.
      return bytes.size() < 3 ? 0 : bytes[static_cast<size_t>(item - 13)];
    }
    case 16:
      if (!hasPage) return 0;
      switch (c.chipKind) {
        case kChipKindNormal: return c.pattern;
        // Tall chips read pattern + 1 while moving and 0 at rest; extended tall chips add the
        // configured pattern count while moving and read the plain pattern at rest.
        case kChipKindTall: return MovedLately(c) ? c.pattern + 1 : 0;
        case kChipKindTallExtended:
          return MovedLately(c) ? c.pattern + GameSettingByte(kSettingBytePatternCount) : c.pattern;
        default: return 0;
      }
    case 17:
      if (!hasPage) return 0;
      // The player also counts the second pair of pixel-movement flags and the three movement
      // flags; other characters use IsMoving and the first pair only.
      if (&c == &gPlayer) {
        return MovedLately(c) || c.prevPixelMovedX != 0 || c.prevPixelMovedY != 0 || c.prevPixelMovedX2 != 0 ||
                       c.prevPixelMovedY2 != 0
                   ? 1
                   : 0;
      }
      return Game_Character::IsMoving(c) || c.prevPixelMovedX != 0 || c.prevPixelMovedY != 0 ? 1 : 0;
    case 18:
    case 19:
    case 20:
      // Items 18-20 refresh the chip graphic first; with graphicIndex 0 or more, both 18 and 19
      // read 1, otherwise 18 reads the columns and 19 reads 4.
      if (view == nullptr) return 0;
      CharacterChipView::RefreshGraphic(*view);
      if (item == 20) return view->cell;
      if (view->graphicIndex >= 0) return 1;
      return item == 18 ? view->columns : 4;
    // Sub-positions read 0 for a character with no chip view.
    case 21: return view != nullptr ? c.subX : 0;
    case 22: return view != nullptr ? c.subY : 0;
    default: return 0;
  }
}

// The first non-zero tile index from the top layer down, 0 none.
int32_t TopTileIndex(int64_t x, int64_t y) {
  // Layers are scanned from kTopLayer down to 0, so the topmost non-empty tile wins.
  for (int layer = kTopLayer; layer >= 0; --layer) {
    const int index = TileIndexAt(gMapState, x, y, layer);
    if (index != kEmptyTileIndex) return index;
  }
  return kEmptyTileIndex;
}

// Indices 1-31 are autotiles; 0 is not one.
bool IsAutotileIndex(int32_t index) { return index >= 1 && index <= kLastAutotileIndex; }

// Whether the point (half tiles; in tile mode the tile (X, Y) at (x, y) =
// (2X, 2Y)) blocks a step.
bool PointBlocked(int32_t x, int32_t y, bool halfTiles) {
  // Half tiles ask the point check alone, without the tall setting.
  if (halfTiles) return !MapState::IsPointPassable(gMapState, x, y);
  const uint8_t tallSetting = GameSettingByte(kSettingByteTall);
  // With tall setting 1, the tile is free when it and the cell one row up (WrapSub(y, 1)) are both
  // passable.
  if (tallSetting == 1 && MapState::IsPassable(gMapState, x, y, 0, 0, true) &&
      MapState::IsPassable(gMapState, x, WrapSub(y, 1), 0, 0, true)) {
    return false;
  }
  // With tall setting 0, the tile is free only when it is passable.
  return !(tallSetting == 0 && MapState::IsPassable(gMapState, x, y, 0, 0, false));
}

void WarnPointOutside(int64_t px, int64_t py, int64_t m) {
  // m is 2 for half tiles, so a 20-tile-wide map allows x from 0 to 19 in tiles and 0 to 39 in
  // half tiles.
  const int64_t lastX = MapState::Width(gMapState) * m - 1;
  const int64_t lastY = MapState::Height(gMapState) * m - 1;
  if (px >= 0 && px <= lastX && py >= 0 && py <= lastY) return;
  // The warning shows only in test play, while still pending, with bit 0 of gSilencedWarnings
  // clear and, below, at version 230 or later.
  if (gTestPlay == 0 || gPointOutsideWarningPending == 0 || (gSilencedWarnings & 1) != 0) return;
  if (gDataVersion < kPointWarningVersion) return;
  // The flag is cleared before the report, so the warning shows once even if the report itself
  // does not return at once.
  gPointOutsideWarningPending = 0;
  ReportRuntimeError(true,
                     LocalizeMessage("【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です "
                                     "(動作は可、このｴﾗｰは1度だけ表示されます)"),
                     FormatDatabaseMessage(LocalizeMessage("指定した位置 X %d Y %d  （マップ限界 X %d  Y %d）"),
                                           {std::to_string(px), std::to_string(py), std::to_string(lastX),
                                            std::to_string(lastY)}),
                     AppendErrorLocation());
}

// Out of line, as are the game and picture figures: the character figures
// run in loops and keep a small frame.
[[gnu::noinline]] int32_t PointFigure(int32_t pointX, int32_t pointY, int32_t item, bool halfTiles) {
  // Bounds are checked on the caller's coordinates, before tiles are doubled.
  WarnPointOutside(pointX, pointY, halfTiles ? 2 : 1);
  // Tile (3, 4) becomes half-tile point (6, 8).
  const int32_t x = halfTiles ? pointX : WrapMul(pointX, 2);
  const int32_t y = halfTiles ? pointY : WrapMul(pointY, 2);
  switch (item) {
    case 0: {
      // Outside these versions, or in tile mode, the combined tag at the point is read instead of
      // the topmost non-zero layer tag.
      const bool layered = gDataVersion >= kNewTagVersion || gDataVersion <= kOldTagVersion;
      if (!halfTiles || !layered) return MapState::TileTagAt(gMapState, x, y);
      for (int layer = kTopLayer; layer >= 0; --layer) {
        const int32_t tag = TagOf(TileIndexAt(gMapState, x, y, layer));
        if (tag != 0) return tag;
      }
      return 0;
    }
    case 1:
      for (const Game_Event& event : gMapState.events) {
        // Events whose eraseFrames is not -1 are skipped; the first match in list order wins.
        if (event.eraseFrames != -1) continue;
        const bool here = halfTiles ? event.x == pointX && event.y == pointY
                                    : event.x / 2 == pointX && event.y / 2 == pointY;
        if (here) return event.id;
      }
      return kNone;
    case 2: return PointBlocked(x, y, halfTiles) ? 1 : 0;
    // Item 3 also counts the point as blocked when an event stands on it.
    case 3: return PointBlocked(x, y, halfTiles) || !IsPointFreeOfEvents(x, y) ? 1 : 0;
    case 4: return Renumbered(TopTileIndex(x, y));
    case 5:
    case 6:
    // Items 5-7 read the raw index of layers 0-2.
    case 7: return Renumbered(TileIndexAt(gMapState, x, y, item - 5));
    case 8:
    case 9:
    case 10: {
      const int layer = item - 8;
      if (halfTiles) return TagOf(TileIndexAt(gMapState, x, y, layer));
      // The feet row of the tile; the right cell wins a tie.
      const int64_t feet = int64_t{y} + 1;
      return std::max(TagOf(TileIndexAt(gMapState, x, feet, layer)),
                      TagOf(TileIndexAt(gMapState, int64_t{x} + 1, feet, layer)));
    }
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: {
      int layer = 0;
      // The highest layer above 0 holding an autotile is chosen; when none does, layer 0 is used.
      for (int candidate = kTopLayer; candidate > 0; --candidate) {
        if (IsAutotileIndex(TileIndexAt(gMapState, x, y, candidate))) {
          layer = candidate;
          break;
        }
      }
      const int32_t index = TileIndexAt(gMapState, x, y, layer);
      // Without a scene map drawer, or with no autotile on the chosen layer, the figure is -1.
      if (gSceneMapDrawer == nullptr || !IsAutotileIndex(index)) return kNone;
      // Items 11-16 pass parts 0-5 to TileCodeAt; only part 5 is renumbered.
      const int32_t code = MapDrawer::TileCodeAt(*gSceneMapDrawer, item - 11, index, x, y, layer, halfTiles);
      return item == 16 ? Renumbered(code) : code;
    }
    case 17:
    case 18:
    // Items 17-19 read the attribute codes of layers 0-2.
    case 19: return AttributeCode(TileIndexAt(gMapState, x, y, item - 17));
    default: return 0;
  }
}

// The live interpreter the main interpreter's calls lead to.
const EventInterpreter& DeepestMainInterpreter() {
  const EventInterpreter* interpreter = &gMainInterpreter;
  while (!interpreter->children.empty()) interpreter = &interpreter->children.front();
  return *interpreter;
}

int32_t SoundPositionOrLength(SoundKind kind, bool length) {
  const SoundManager& sound = gSoundManager;
  // A MIDI BGM is read from the MIDI player; any other sound is read through its handle, and
  // handle 0 reads 0.
  if (kind == kSoundBgm && sound.bgmIsMidi) return length ? ReadMidiSongLengthMs(sound.midiKey) : ReadMidiPlayPositionMs();
  const int handle = kind == kSoundBgm ? sound.bgmHandle : sound.bgsHandle;
  if (handle == 0) return 0;
  return Clamp32(length ? KitGetSoundLengthMs(handle) : KitGetSoundPositionMs(handle));
}

// A sound's row, -1 in the spare rows of sounds played by file name.
int32_t SoundEntry(SoundKind kind, int32_t entry) {
  // Entries at or past the spare-row start of that sound kind read -1.
  return entry >= gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kind] ? kNone : entry;
}

int32_t MouseButton(uint8_t held, uint8_t pressed) {
  // A press reads 2 and wins over a hold, which reads 1.
  if (pressed != 0) return 2;
  return held != 0 ? 1 : 0;
}

// The map event under the pointer: the smallest id among the events whose
// cell holds the pointer (the lower half of the cell, the whole cell for a
// tall one).
int32_t EventUnderMouse() {
  const int32_t half = gChipSize / 2;
  int32_t found = kNone;
  for (Game_Event& event : gMapState.events) {
    const int64_t centre = Game_Character::ScreenX(event, gMapState.loopX != 0);
    const int64_t bottom = Game_Character::ScreenBaseY(event);
    // With 16-pixel chips, an event centred at x 100 with its base at y 200 covers x 92-107 and y
    // 192-199, or y 184-199 when tall.
    const int64_t top = bottom - (event.tall != 0 ? gChipSize : half);
    const bool over = gInput.mouseX >= centre - half && gInput.mouseX < centre + half && gInput.mouseY >= top &&
                      gInput.mouseY < bottom;
    // On an overlap, the smallest id wins, whatever the list order.
    if (over && (found == kNone || event.id < found)) found = event.id;
  }
  return found;
}

[[gnu::noinline]] int32_t GameFigure(const EventInterpreter& interpreter, int32_t item) {
  const InputState& in = gInput;
  switch (item) {
    // While a transfer is pending, the destination map is read instead of the current map.
    case 0: return gRuntimeState.transferRequested != 0 ? gRuntimeState.transferMap : gMapState.mapNumber;
    case 1: return SoundEntry(kSoundBgm, gSystemState.bgmEntry);
    case 2: return SoundEntry(kSoundBgs, gSystemState.bgsEntry);
    case 3: return SoundPositionOrLength(kSoundBgm, false);
    case 4: return SoundPositionOrLength(kSoundBgs, false);
    case 5: return SoundPositionOrLength(kSoundBgm, true);
    case 6: return SoundPositionOrLength(kSoundBgs, true);
    case 7: return MouseButton(in.mouseLeft, in.mouseLeftPressed);
    case 8: return MouseButton(in.mouseRight, in.mouseRightPressed);
    case 9: return MouseButton(in.mouseMiddle, in.mouseMiddlePressed);
    case 10: return in.wheel;
    case 11: return in.mouseDx;
    case 12: return in.mouseDy;
    case 13: return EventUnderMouse();
    case 14: return interpreter.mapEventId;
    case 15: return MapState::Width(gMapState);
    case 16: return MapState::Height(gMapState);
    case 17: return interpreter.commonEventId;
    case 18:
    case 19: {
      // With no lines running in the main interpreter, items 18 and 19 read -1.
      if (gMainInterpreter.lines.IsNone()) return kNone;
      const EventInterpreter& running = DeepestMainInterpreter();
      // The current line is read only when the deepest interpreter runs a common or a map event.
      if (item == 19) return running.commonEventId >= 0 || running.mapEventId >= 0 ? running.currentLine : kNone;
      if (running.commonEventId >= 0) return WrapAdd(kCommonEventFigureBase, running.commonEventId);
      return running.mapEventId;
    }
    case 20: return in.mouseX;
    case 21: return in.mouseY;
    // Bytes become whole megabytes, clamped to the int32 range.
    case 22: return Clamp32(static_cast<int64_t>(PlatformWorkingSetBytes() / kBytesPerMegabyte));
    case 23: return Clamp32(static_cast<int64_t>(PlatformAvailablePhysicalMemory() / kBytesPerMegabyte));
    case 24: {
      // Setting values the table does not cover name no language.
      const size_t setting = GameSettingByte(kSettingByteDataEncoding) % 100;
      return setting < kLanguageCodes.size() ? kLanguageCodes[setting] : 0;
    }
    case 25: return gMapState.mapDef.properties.tileSetId;
    case 26: return static_cast<int32_t>(gMapState.events.size());
    case 27: return KitIsXInputPad(kXInputPadOne) != 0 ? 1 : 0;
    default: return 0;
  }
}

// A property of the picture of that number; pictures not shown read -1,
// but 0 for whether they are shown.
[[gnu::noinline]] int32_t PictureFigure(int32_t number, int32_t property) {
  // The index found must lie inside the list and hold the same picture number; otherwise the
  // picture counts as not shown.
  const int32_t index = FindPictureIndex(number);
  std::vector<Picture>& pictures = gPictureManager.pictures;
  if (index >= 0 && static_cast<size_t>(index) < pictures.size() &&
      pictures[static_cast<size_t>(index)].number == number) {
    return GetPictureProperty(pictures[static_cast<size_t>(index)], property);
  }
  return property == kPictureShownProperty ? 0 : kNone;
}

}  // namespace

bool EventInterpreter::OperateVariablePlus(EventLine& line) {
  const int32_t word = ArgAt(line, kWordArg);
  // The assignment operator sits in bits 8-11, the kind in bits 12-15, the indirect flag in bit 4
  // and the clamp flag in bit 0.
  const int32_t assignment = (word >> kAssignmentShift) & 0xF;
  int32_t target = ArgAt(line, kTargetArg);
  // A plain assignment to a normal variable needs not its old value, whose
  // reading has no effect there.
  const bool plainStore = assignment == kAssign && (word & kIndirectBit) == 0 && NormalVariableIds.Contains(target);
  // Every other line reads the old value, which the operator combines with the figure.
  int32_t before = plainStore ? 0 : ResolveNumber(target);
  if ((word & kIndirectBit) != 0) {
    // Indirect: the target's value names the real target, and a value v below kFirstVariableId
    // becomes v + 2,000,000.
    target = before < kFirstVariableId ? before + kNormalVariableBase : before;
    // The old value is re-read from the real target.
    before = ResolveNumber(target);
  }

  int32_t figure = 0;
  switch ((word >> kKindShift) & 0xF) {
    case kCharacterKind: {
      // The player, the character read most, needs no search.
      const int32_t who = ArgAt(line, kFirstArg);
      // A character that is not found reads -1.
      Game_Character* character = who == kPlayerCharacterId ? &gPlayer : FindCharacter(who);
      figure = character != nullptr ? CharacterFigure(*character, ArgAt(line, kSecondArg)) : kNone;
      break;
    }
    case kPointKind: {
      // Point coordinates are resolved, so they may come from variables; the point item and the
      // half-tile flag come from the word.
      const int32_t x = ResolveNumber(ArgAt(line, kFirstArg));
      const int32_t y = ResolveNumber(ArgAt(line, kSecondArg));
      figure = PointFigure(x, y, (word >> kPointItemShift) & 0xFF, (word & kHalfTileBit) != 0);
      break;
    }
    case kGameKind: figure = GameFigure(*this, ResolveNumber(ArgAt(line, kFirstArg))); break;
    // The picture number is resolved, but the property is taken literally from the line.
    case kPictureKind: figure = PictureFigure(ResolveNumber(ArgAt(line, kFirstArg)), ArgAt(line, kSecondArg)); break;
    // An unknown kind stores nothing and requests no refresh.
    default: return true;
  }
  gMapState.refreshRequested = 1;
  int32_t result = figure;
  // Operators past kAssignAbsolute, like plain assignment, store the figure unchanged.
  if (assignment != kAssign && assignment <= kAssignAbsolute) AssignInteger(before, figure, assignment, result);
  // The clamp flag bounds the result to ±999,999.
  if ((word & kClampBit) != 0) result = std::clamp(result, -kSixDigitBound, kSixDigitBound);
  // Normal variables go to StoreNormalVariable first; StoreNumber handles every other target and
  // any store it refuses.
  if (!NormalVariableIds.Contains(target) || !StoreNormalVariable(target, result)) StoreNumber(target, result);
  return true;
}
