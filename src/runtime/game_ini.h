// Game.ini, the player's settings file in the game folder: read once at
// start-up into the settings globals, and rewritten whole from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kGameIniName = "Game.ini";
// Only this many bytes of the file are read.
inline constexpr size_t kGameIniReadLimit = 5000;

extern int32_t gSoftMode;
extern int32_t gWindowMode;
extern int32_t gSoundMode;
extern int32_t gFrameSkipMode;
// The frame-skip modes: every frame drawn, every second, every fourth.
inline constexpr int kMaxFrameSkipMode = 2;
// Proxy host and port of downloads. Touched on the main thread only; a
// download copies them when it starts.
extern std::string gProxy;
extern std::string gProxyPort;
extern int32_t gScreenShotEnabled;
extern int32_t gF12Reset;
extern int32_t gDisplayNumber;
extern int32_t gOldDirectX;
extern int32_t gClipboardEnabled;
extern int32_t gMainTextToClipboard;
extern int32_t gSelectedTextToClipboard;

// Reads gExeFolder + "Game.ini" and stores every setting, read or default:
// the start marker and four modes through the references, the rest into
// their globals. A missing or empty file gives the defaults silently.
// Always 1.
int ReadGameIni(int32_t& start, int32_t& softMode, int32_t& windowMode, int32_t& soundMode,
                int32_t& frameSkipMode);
// The same from the file's bytes as read (any length; only the first
// 5,000 bytes up to the first NUL count).
int ApplyGameIniBytes(std::string_view bytes, int32_t& start, int32_t& softMode, int32_t& windowMode,
                      int32_t& soundMode, int32_t& frameSkipMode);

// The file's text as formatted from the settings globals (LF line ends, the
// header line ending in CR LF).
std::string FormatGameIniText(int32_t start, int32_t frameSkipMode);
// The file's bytes: the text with every LF written as CR LF.
std::string FormatGameIniBytes(int32_t start, int32_t frameSkipMode);

// Writes gExeFolder + "Game.ini" through a temporary file in the same
// folder, synced and renamed over the old file; where the folder refuses
// the temporary file, over the old file in place. A read-only Game.ini is
// left alone. On any failure the old file stays as it was (unless the write
// in place broke off) and the result is false; the write-error box is shown
// for the first failure only, until a write works again or
// RearmGameIniWriteError is called.
bool WriteGameIni(int32_t start, int32_t frameSkipMode);

// The next failed write shows the write-error box again (a new run).
void RearmGameIniWriteError();
