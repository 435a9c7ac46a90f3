// The picture operations that later work builds: the per-frame update, the
// text of a picture, the reload of the pictures of a file, the filters and
// the watch log.
// Stand-ins until then: each does the least its callers rely on and records
// its call (interpreter/stand_in_call_log.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Picture;

// Steps every picture of the live list once (StepPicture); removing the
// released ones and purging the image cache come later.
void UpdatePictures();
// The text of the picture with that number (a text picture's source text,
// else its file name); "<<NotFound>>" when there is none. The stand-in
// finds none.
std::string GetPictureTextByNumber(int number);
void ReloadPicturesOfFile(std::string_view name);
// Applies one filter entry (kind, three parameters, duration) to the
// picture's private image copy.
void ApplyPictureFilter(Picture& picture, const std::vector<int32_t>& filter);
// Over the existing pictures numbered first to last: code 1001 sets and
// 1002 clears each picture's rangeFlag (drawn through the mask screen);
// 15 copies and 16 moves the range, any other code is a picture effect with
// the four parameters. The stand-in does only the mask codes.
void ApplyPictureRange(int32_t first, int32_t last, int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t p4);
// The debug-text line of a picture operation on a watched picture (type 0
// show, 1 move, 2 erase); empty when the picture is not watched. The
// stand-in watches none.
std::string LogPictureWatch(const Picture& picture, int type);
