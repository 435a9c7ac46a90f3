// Testing a game's archive before start-up relies on it.
#pragma once

#include <string_view>

inline constexpr int kProbeNoArchiveNoFolder = -1;
inline constexpr int kProbeFolderOnly = 0;
inline constexpr int kProbeNotArchive = -2;
inline constexpr int kProbeUnknownGeneration = -3;
inline constexpr int kProbeOtherVersion = 9;
inline constexpr int kProbeGeneration0 = 10;
inline constexpr int kProbeGeneration300 = 11;
inline constexpr int kProbeGeneration314 = 12;

// Reads the first 64 bytes of the archive file (bytes it lacks count as 0):
// -1 no file and no folder named like the path without its extension; 0 no
// file but that folder; -2 not "DX"; 9 a version other than 8; 10, 11, 12
// for the generation markers 0, 300, 314; -3 any other marker.
int ProbeArchiveFile(std::string_view path);
