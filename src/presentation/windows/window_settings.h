// What the message and choice windows share: the system values they read
// from the live system state, the typewriter step of their layouts and the
// System DB rows of their images.
#pragma once

#include <cstdint>
#include <string>

#include "presentation/text/text_layout.h"

// System DB type 10: Data 0 the message cursor, 1 the choice frame, 2 the
// choice cursor; field 0 the image name, field 1 the frames stacked in it.
inline constexpr int kWindowImageType = 10;
inline constexpr int kMessageCursorData = 0;
inline constexpr int kChoiceFrameData = 1;
inline constexpr int kChoiceCursorData = 2;
inline constexpr int kWindowImageNameField = 0;
inline constexpr int kWindowImageFramesField = 1;
// Each frame of a cursor animation lasts this many frame steps.
inline constexpr int kCursorTicksPerFrame = 5;
// The value of system values 1-4 that asks for the default place.
inline constexpr int32_t kDefaultWindowPlace = -1;

// System value n as the windows read it: 1, 2 message place, 3, 4 choice
// place, 5 cursor centre x, 6 cursor y offset, 7 initial choice cursor, 9
// message speed, 10 open delay, 14 choice fade, 17-19 decision, cursor and
// cancel sounds, 22 cursor blend, 26, 27 choice margins, 73 mouse input.
// Any other number reads 0.
int32_t WindowSystemValue(int n);
// Sets the initial choice cursor (system value 7).
void SetInitialChoiceCursor(int32_t value);

// A left click counts as a key (system value 73 = 1).
bool MouseActsAsKeys();

// The typewriter step of a window's layout: the progress moves on by the
// frame step at the layout's speed unless a key wait or a short wait holds
// it, a short wait runs down, and a confirm press clears a key wait the
// layout lets a key release.
void AdvanceTypewriter(TextLayout& layout);
// The typewriter has reached the end of the walked text.
bool TypewriterDone(const TextLayout& layout);

// The image name of a Data of type 10; empty while the System DB holds
// nothing yet (before the game data is read).
std::string ReadWindowImageName(int data);
// The frame count a Data of type 10 gives (field 1), at least 1.
int32_t ReadCursorFrames(int data);
