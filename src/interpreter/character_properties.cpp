/*
 * Reads and stores the position, height, shadow, facing, pixel offset and graphic name of map
 * events, the player and followers by variable ID. FindOwner picks the character from the ID's
 * offset divided by ten, and each entry point selects the item by id % 10. Absent characters give
 * a per-owner fallback on reads and change nothing on stores.
 */
#include "interpreter/character_properties.h"

#include <algorithm>

#include "interpreter/variable_ids.h"
#include "map/event_columns.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "presentation/system_state.h"

namespace {

// An absent map event reads 0; a party member past the followers, and the
// this-event form reaching the store unchanged, read -1.
constexpr int32_t kAbsentEventValue = 0;
constexpr int32_t kAbsentMemberValue = -1;
constexpr int kItemsPerCharacter = 10;
constexpr int32_t kFirstFacing = 1;
constexpr int32_t kLastFacing = 9;
constexpr int32_t kCentreFacing = 5;

enum Item : int {
  kTileX = 0,
  kTileY = 1,
  kHalfTileX = 2,
  kHalfTileY = 3,
  kHeight = 4,
  kShadow = 5,
  kFacing = 6,
  kPixelX = 7,
  kPixelY = 8,
};

// What FindOwner found: character is null when absent, and absentValue is then what a read
// returns.
struct Owner {
  Game_Character* character = nullptr;
  bool isMapEvent = false;
  // 0 the player, k follower k; -1 for a map event.
  int member = -1;
  int32_t absentValue = kAbsentMemberValue;
};

Owner FindOwner(int32_t id) {
  Owner owner;
  if (MapEventInfoIds.Contains(id)) {
    owner.absentValue = kAbsentEventValue;
    // The offset divided by ten is the map event's ID; FindMapEventIndex turns it into a position
    // in gMapState.events, and a negative result leaves the owner absent.
    const int32_t index = FindMapEventIndex((id - MapEventInfoIds.first) / kItemsPerCharacter);
    if (index >= 0) {
      owner.character = &gMapState.events[static_cast<size_t>(index)];
      owner.isMapEvent = true;
    }
  } else if (PartyInfoIds.Contains(id)) {
    // Example: PartyInfoIds.first + 23 gives member 2, read from followers[1]; members past
    // kFollowerCount stay null.
    const int member = (id - PartyInfoIds.first) / kItemsPerCharacter;
    owner.member = member;
    if (member == 0) {
      owner.character = &gPlayer;
    } else if (member <= kFollowerCount) {
      owner.character = &gPlayer.followers[static_cast<size_t>(member - 1)];
    }
  }
  return owner;
}

// Unsigned arithmetic wraps instead of overflowing; positions are held in half tiles, so tile 3
// becomes 6.
int32_t Doubled(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) * 2U); }
int32_t Difference(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// A map event takes its page's settings first, as a store of the shadow,
// the facing or the graphic does.
void RefreshIfMapEvent(const Owner& owner) {
  if (owner.isMapEvent) owner.character->RefreshPage(1);
}

int16_t FacingFor(const Owner& owner, int32_t value) {
  const int32_t v = std::clamp(value, kFirstFacing, kLastFacing);
  const Game_Character& c = *owner.character;
  const bool odd = (v % 2) != 0;
  if (owner.isMapEvent) {
    // After clamping to 1..9, a map event without eight directions turns odd values to down, and
    // any map event turns 5 to down.
    return static_cast<int16_t>(((c.eightDirections == 0 && odd) || v == kCentreFacing) ? kDirectionDown : v);
  }
  // Without eight directions, the player and followers turn odd values up to 5 into down and those
  // above 5 into up: 3 gives down, and 12 clamps to 9 and gives up.
  if (c.eightDirections == 0 && odd) return static_cast<int16_t>(v <= kCentreFacing ? kDirectionDown : kDirectionUp);
  return static_cast<int16_t>(v == kCentreFacing ? kDirectionDown : v);
}

void StoreShadow(const Owner& owner, int32_t value) {
  Game_Character& c = *owner.character;
  // The shadow lives in options[0], cut to 8 bits (300 stores 44); for the player its low 16 bits
  // also go to systemValue36, and for a follower the whole value goes to partyValues when that
  // slot exists.
  if (c.options.empty()) c.options.resize(1);
  c.options[0] = static_cast<uint8_t>(static_cast<uint32_t>(value));
  if (owner.isMapEvent) return;
  SystemState& live = gSystemState;
  if (owner.member == 0) {
    live.systemValue36 = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
  } else if (static_cast<size_t>(owner.member - 1) < live.partyValues.size()) {
    live.partyValues[static_cast<size_t>(owner.member - 1)] = value;
  }
}

}  // namespace

int32_t ReadCharacterProperty(int32_t id) {
  const Owner owner = FindOwner(id);
  if (owner.character == nullptr) return owner.absentValue;
  const Game_Character& c = *owner.character;
  switch (id % kItemsPerCharacter) {
    // Integer division truncates, so half-tile 7 reads as tile 3.
    case kTileX: return c.x / 2;
    case kTileY: return c.y / 2;
    case kHalfTileX: return c.x;
    case kHalfTileY: return c.y;
    case kHeight: return c.heightOffset;
    case kShadow: return c.options.empty() ? 0 : c.options[0];
    case kFacing: return c.facing;
    case kPixelX: return c.subX;
    case kPixelY: return c.subY;
    default: return 0;  // the graphic name is a text
  }
}

void StoreCharacterProperty(int32_t id, int32_t value) {
  const Owner owner = FindOwner(id);
  if (owner.character == nullptr) return;
  Game_Character& c = *owner.character;
  switch (id % kItemsPerCharacter) {
    // A new column is noted in the frame's index of events by column, so a
    // character stepping later in the same frame meets the event there.
    case kTileX:
      c.x = Doubled(value);
      NoteCharacterMoved(c);
      break;
    case kTileY: c.y = Doubled(value); break;
    case kHalfTileX:
      c.x = value;
      NoteCharacterMoved(c);
      break;
    case kHalfTileY: c.y = value; break;
    case kHeight: c.heightOffset = value; break;
    case kShadow:
      // The refresh comes before the store, so the stored value is written after anything the
      // refresh sets.
      RefreshIfMapEvent(owner);
      StoreShadow(owner, value);
      break;
    case kFacing:
      RefreshIfMapEvent(owner);
      c.facing = FacingFor(owner, value);
      break;
    // The pixel offset is reached by moving by its difference from the current one: with subX 4, a
    // value of 10 moves by 6 in x.
    case kPixelX: Game_Character::MoveByPixels(c, Difference(value, c.subX), 0); break;
    case kPixelY: Game_Character::MoveByPixels(c, 0, Difference(value, c.subY)); break;
    default: break;  // a number into the graphic name changes nothing
  }
}

std::string ReadCharacterGraphicName(int32_t id) {
  const Owner owner = FindOwner(id);
  // An absent character, or any item other than the graphic name, reads kNoStringText.
  if (owner.character == nullptr || id % kItemsPerCharacter != kGraphicNameItem) return kNoStringText;
  return owner.character->graphicName;
}

void StoreCharacterGraphicName(int32_t id, std::string_view text) {
  const Owner owner = FindOwner(id);
  if (owner.character == nullptr || id % kItemsPerCharacter != kGraphicNameItem) return;
  RefreshIfMapEvent(owner);
  Game_Character::SetGraphic(*owner.character, text);
}
