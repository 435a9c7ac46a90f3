// Text pictures: a text laid out, measured and typed out by the text
// renderer through the picture's own layout instead of an image. The text
// arrives with its substitution codes already expanded (the picture
// command does that); the renderer runs its display codes.
#pragma once

#include <string_view>

struct Picture;
struct PictureArgs;

// Makes the picture a text picture showing text: always as a first show
// (it fades in from opacity 0 and starts at the given position), letting go
// of any image it held. With a delay of 1 or more only queues the show.
void CreateTextPicture(Picture& picture, const PictureArgs& args, std::string_view text);
