// The few services of the running program that the data layer calls but
// does not own: ending the program, the clock, and the runtime error report.
// Each goes through a replaceable handler so that tests can capture what
// would happen, and so the shell can install its own error report.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Ends the program with the exit code. The default handler calls
// std::exit; a test handler may return, so every caller must treat a return
// as "stop what you were doing and fail".
void ExitProgram(int code);
// Null restores the default.
void SetExitProgramHandler(std::function<void(int code)> handler);

// The current time in whole seconds since 1970 (the save seeds use it).
uint32_t CurrentTimeSeconds();
void SetCurrentTimeSource(std::function<uint32_t()> source);

// Shows and logs one runtime error report of up to three lines; flushSaves
// asks for pending save writes to be written first. Until the shell installs
// its own, the default handler writes the report to standard error and
// appends it to "Game_ErrorLog.txt" in the current folder.
void ReportRuntimeError(bool flushSaves, std::string_view line1, std::string_view line2 = {},
                        std::string_view line3 = {});
using RuntimeErrorHandler = std::function<void(bool flushSaves, std::string_view line1,
                                               std::string_view line2, std::string_view line3)>;
void SetRuntimeErrorHandler(RuntimeErrorHandler handler);
