// Properties of live characters by variable ID: map events of the current
// map (9,100,000-9,179,999), the player and followers (9,180,000-9,189,999),
// ten items each (ID mod 10): position in tiles and half tiles, height,
// shadow, facing, pixel offset, and item 9 the graphic's file name. An
// absent map event reads 0, an absent party member (and the this-event form
// reaching the store unchanged) -1, absent graphic names "<<ERROR>>";
// stores into absent characters change nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// For IDs of 9,100,000-9,199,999.
int32_t ReadCharacterProperty(int32_t id);
void StoreCharacterProperty(int32_t id, int32_t value);
// For IDs of 9,100,000-9,189,999 (only item 9 holds a text).
std::string ReadCharacterGraphicName(int32_t id);
void StoreCharacterGraphicName(int32_t id, std::string_view text);
