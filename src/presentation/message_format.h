// Filling the catalogue's message formats: each "%s" or "%d" in turn takes
// the next value as text. The formats come from the catalogue, the values
// from game data, so nothing a game writes is ever read as a format.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

std::string FillMessage(std::string_view format, std::initializer_list<std::string_view> values);
