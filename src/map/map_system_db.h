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
