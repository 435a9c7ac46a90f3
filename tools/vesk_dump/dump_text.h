// How vesk-dump writes texts: in double quotes, with backslash escapes for
// quotes, backslashes and control bytes, so each item stays on one line.
#pragma once

#include <string>
#include <string_view>

std::string Quote(std::string_view text);
