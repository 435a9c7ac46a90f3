// The show-range operations the picture command calls: every number from
// first to last (one number when they are equal) gets the show, its record
// found in the live picture list or inserted at its sorted place, and notes
// the map and event line that showed it. A range of 10,000 numbers or more
// is warned about first and shown all the same; the list's limit stops the
// walk with its own report.
#pragma once

#include <cstdint>
#include <string_view>

struct PictureArgs;

// An image file or special name (CreatePicture), in the window form when
// window is set.
void ShowPictures(int32_t first, int32_t last, std::string_view name, const PictureArgs& args, bool window);
// An image placed by its four corners (CreatePicture4Point).
void ShowPictures4Point(int32_t first, int32_t last, std::string_view name, const PictureArgs& args);
// A text, already expanded by the caller (CreateTextPicture).
void ShowTextPictures(int32_t first, int32_t last, std::string_view text, const PictureArgs& args);
