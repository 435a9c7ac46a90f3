// Runtime error reports: an authoring error found while the game runs is
// logged to Game_ErrorLog.txt, shown in a band over the current frame,
// added to the debug text, and the game waits for the player to confirm.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Shows, logs and waits for one report. flushSaves writes pending save
// changes first. Nothing happens during a return to the title or the end.
// A report raised while another one waits (the wait polls input, and input
// can report) is logged and kept in the debug text but neither shown nor
// waited for.
void ShowRuntimeError(bool flushSaves, std::string_view line1, std::string_view line2,
                      std::string_view line3);


// The report lines as they are logged and shown: the game folder's path is
// dropped from line 1 up to its first occurrence, from lines 2 and 3 only
// at their start.
std::string HideGameFolderInFirstLine(std::string_view line);
std::string HideGameFolderAtStart(std::string_view line);

// Makes ShowRuntimeError the handler of the data layer's reports.
void InstallRuntimeErrorReport();

// What a report needs of the floors above the runtime: the mask screen,
// the saves, the running event, the debug text window and the function
// keys. The shell sets them at start-up (shell/run/shell_hooks.cpp); one
// left null is skipped.
struct RuntimeErrorReportHooks {
  // The mask screen is on: the report is drawn without it.
  bool (*maskScreenOn)() = nullptr;
  // Writes pending save changes (a report's flushSaves).
  void (*flushPendingSaves)() = nullptr;
  // The map event, common event (-1 none) and line that run now, named
  // after the report in the debug text.
  void (*runningPlace)(int32_t& mapEventId, int32_t& commonEventId, int32_t& line) = nullptr;
  // The debug text window shows the text as it is now.
  void (*refreshDebugTextWindow)() = nullptr;
  // F12 and F11 while the report waits.
  void (*requestTitleReturn)() = nullptr;
  void (*requestScreenSwitch)(bool pressed, bool shiftHeld) = nullptr;
  // The game's default font size, set again once the report is confirmed.
  int32_t (*defaultFontSize)() = nullptr;
};
void SetRuntimeErrorReportHooks(const RuntimeErrorReportHooks& hooks);

// The band's geometry and colours.
inline constexpr int kReportBandTop = 192;
inline constexpr int kReportBandBottom = 288;
inline constexpr int kReportBandAlpha = 240;
inline constexpr int kReportBandGreen = 50;
inline constexpr int kReportFontSize = 11;
inline constexpr int kReportFontType = 2;
inline constexpr int kReportFontThickness = 5;
inline constexpr int kReportTextX = 10;
inline constexpr int kReportLine1Y = 200;
inline constexpr int kReportLine2Y = 234;
inline constexpr int kReportLine3Y = 260;
inline constexpr int kReportSplitLineGap = 10;
// Polls a held Confirm must outlast before it ends the wait.
inline constexpr int kReportHeldPollLimit = 10;
inline constexpr int kReportPollIntervalMs = 16;
// The line count that makes the running interpreter stop for the frame.
inline constexpr int kStopFrameLineCount = 5'000'000;
