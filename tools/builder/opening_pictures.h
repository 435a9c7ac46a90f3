// The demo's opening pictures: a title banner that fades in at the top, a
// star that travels across the middle of the screen and back, turning as it
// goes, two copies of the star that the effect command makes below its
// path, and a text picture at the bottom. The images and the picture and
// effect command lines that show them, for the start-up common event.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_gen.h"
#include "data/records/event_records.h"

// The images, below the data folder.
inline constexpr const char* kOpeningTitlePath = "Picture/title.png";
inline constexpr const char* kOpeningStarPath = "Picture/star.png";

// Picture 1: the banner, its top centre (anchor 5) at (320, 16), fading in
// over 30 frames.
inline constexpr int32_t kOpeningTitleNumber = 1;
inline constexpr int kOpeningTitleWidth = 320;
inline constexpr int kOpeningTitleHeight = 64;
inline constexpr int32_t kOpeningTitleX = 320;
inline constexpr int32_t kOpeningTitleY = 16;
inline constexpr int32_t kOpeningTitleFadeFrames = 30;

// Picture 2: the star, its centre (anchor 1) at (96, 240) at zoom 150. It
// rests while the opening fades in, then travels to (544, 240) turning once
// clockwise, and back turning once the other way, each leg taking
// kOpeningStarLegFrames, for kOpeningStarLegs legs (queued as delayed moves
// of the picture, so the event goes on at once).
inline constexpr int32_t kOpeningStarNumber = 2;
inline constexpr int kOpeningStarSize = 64;
// The solid centre: kOpeningStarCore pixels square, in kOpeningStarColour.
inline constexpr int kOpeningStarCore = 24;
inline constexpr ColourRgba kOpeningStarColour{255, 208, 64, 255};
inline constexpr int32_t kOpeningStarZoom = 150;
inline constexpr int32_t kOpeningStarStartX = 96;
inline constexpr int32_t kOpeningStarEndX = 544;
inline constexpr int32_t kOpeningStarY = 240;
inline constexpr int32_t kOpeningStarRestFrames = 60;
inline constexpr int32_t kOpeningStarLegFrames = 120;
inline constexpr int32_t kOpeningStarLegs = 120;

// Pictures 4 and 5: copies of the star made by the effect command before
// its legs are queued, so they stay where they are put, their centres at
// (kOpeningCopyX[i], kOpeningCopyY): 4 inverted by a filter, 5 beating
// (its zoom swelling by 30 %) under a red blink.
inline constexpr int32_t kOpeningCopyNumbers[2] = {4, 5};
inline constexpr int32_t kOpeningCopyX[2] = {160, 480};
inline constexpr int32_t kOpeningCopyY = 360;

// Picture 3: a text with one colour code, its bottom centre (anchor 6) at
// (320, 464).
inline constexpr int32_t kOpeningTextNumber = 3;
inline constexpr const char* kOpeningText = "\\c[2]Pictures:\\c[0] shown, moved, turned";
inline constexpr int32_t kOpeningTextX = 320;
inline constexpr int32_t kOpeningTextY = 464;

// A vertical gradient from deep blue to night blue inside a light frame
// 4 pixels wide; opaque.
ImageRgba MakeOpeningTitleImage();
// A four-pointed star with soft alpha edges around a solid core.
ImageRgba MakeOpeningStarImage();

// The picture and effect command lines: the shows, the copies and their
// effects, and the star's queued legs.
std::vector<EventLine> OpeningPictureLines();
