// The picture operations that later work builds: the per-frame update, the
// text of a picture, the reload of the pictures of a file and the filters.
// Stand-ins until then: each does the least its callers rely on and records
// its call (interpreter/stand_in_call_log.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Picture;

void UpdatePictures();
// The text of the picture with that number (a text picture's source text,
// else its file name); "<<NotFound>>" when there is none. The stand-in
// finds none.
std::string GetPictureTextByNumber(int number);
void ReloadPicturesOfFile(std::string_view name);
// Applies one filter entry (kind, three parameters, duration) to the
// picture's private image copy.
void ApplyPictureFilter(Picture& picture, const std::vector<int32_t>& filter);
