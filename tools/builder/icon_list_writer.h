// The icon list file "BasicData/EncodedIconList.xxxxx": one icon file name
// (below BasicData) per line, the icon's number in the name's bytes 4 to 7.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes: each line followed by CR LF, or by LF alone.
std::vector<uint8_t> WriteIconList(const std::vector<std::string>& lines, bool crlf = true);
