// Start-up: the command line, the data check, the screen from Game.dat,
// the settings and the window, the game's fonts and archives, the
// databases, the first reset and the scene dispatch.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kit/kit_types.h"

// Runs start-up, the first reset and the scene dispatch. argv0 helps find
// the executable when /proc cannot say. gameFolder, when not empty, is the
// game folder named on the command line (absolute, ending in "/"); else
// the game folder is found beside the executable or is the current folder.
// kExitSuccess when the game ended normally (the caller then calls
// Shutdown), kExitStartupFailed when start-up stopped after its box.
int RunStartup(std::string_view commandLine, std::string_view argv0 = {}, std::string_view gameFolder = {});

// The whole program: the player's arguments read (help, version and usage
// errors answered at once, with their exit codes), RunStartup with the
// other arguments joined, then Shutdown. Returns the exit code only when
// the exit seam returns.
int RunPlayer(int argc, char** argv);

// The window hook: keeps gMaximised from the maximise and restore system
// commands; never claims a message.
int OnMainWindowMessage(KitWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);

// Seams for tests: the desktop's colour depth as start-up reads it (24
// shows the window-mode box), and the kit's start (-1 fails). Null
// restores the real ones.
void SetDesktopColourDepthSource(std::function<int()> source);
void SetKitInitializer(std::function<int()> initializer);

// The kit log lines of a test play, in order (through the catalogue).
inline constexpr std::string_view kLogLineStartupBegun = "Main 初期化開始\n";
inline constexpr std::string_view kLogLineGameInfoRead = "ゲーム基本情報ファイル読み込み完了\n";
inline constexpr std::string_view kLogLineTitleBegun = "タイトル処理開始\n";
