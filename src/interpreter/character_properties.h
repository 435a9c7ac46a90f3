// Properties of live characters by variable ID: map events of the current
// map (9,100,000-9,179,999), the player and followers (9,180,000-9,189,999),
// ten items each, item 9 the graphic's file name. Stand-ins: map events read
// 0, party members and the this-event form -1, graphic names "<<ERROR>>",
// and stores change nothing; the characters' own code replaces them,
// keeping these names.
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
