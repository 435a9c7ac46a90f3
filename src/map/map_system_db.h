// The System DB cells the map reads: type 0 lists the maps, data n being
// map n, with these fields.
#pragma once

inline constexpr int kMapListType = 0;
inline constexpr int kMapFileField = 0;
inline constexpr int kMapBgmField = 1;
inline constexpr int kMapBgsField = 2;
inline constexpr int kMapLoopField = 3;
inline constexpr int kMapPanoramaField = 4;
inline constexpr int kMapBgmFileField = 5;
inline constexpr int kMapBgsFileField = 6;
inline constexpr int kMapPanoramaTextField = 7;

// Type 9 names the shadow images (field 0) by shadow number.
inline constexpr int kShadowImageType = 9;
inline constexpr int kShadowImageField = 0;
// Type 13 lists the panorama and fog images: file, speed x and y, and,
// when the type has more than three fields, the scroll-link divisor.
inline constexpr int kScrollImageType = 13;
inline constexpr int kScrollImageFileField = 0;
inline constexpr int kScrollImageSpeedXField = 1;
inline constexpr int kScrollImageSpeedYField = 2;
inline constexpr int kScrollImageLinkField = 3;
