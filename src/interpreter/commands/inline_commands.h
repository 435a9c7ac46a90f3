// The commands the dispatcher runs itself that are neither branches, loops
// nor fast forms: debug text, transitions, the map display, waits, event
// start requests, tile flags and tilesets, and the screen shake.
#pragma once

#include "data/records/event_records.h"

class EventInterpreter;

// 107: empties the debug text while the debug window is open.
void ClearDebugText();
// 141: speech synthesis is no longer supported: reported.
void ReportSpeechSynthesis();
// 160: the transition rule, frames and flag, stored and loaded.
void SetTransition(EventInterpreter& interpreter, const EventLine& line);
// 161: captures the screen for the next transition; false (try again next
// frame) while a window is open or a transition runs.
bool PrepareTransition();
// 174: back to the title.
void ReturnToTitle(EventInterpreter& interpreter);
// 177 and 178: the scene shows a still copy of the screen instead of the
// map, or the map again.
void FreezeMapDisplay();
void ResumeMapDisplay();
// 180: waits the resolved number of ticks (resolved twice: a random ID
// draws twice).
void Wait(EventInterpreter& interpreter, const EventLine& line);
// 211: a map event's start request, or a common event for the main
// interpreter to start when it is idle.
void RequestEventStart(EventInterpreter& interpreter, const EventLine& line);
// 240: one chip's tile flags, or all of them back to the map's own.
void ChangeTileFlags(EventInterpreter& interpreter, const EventLine& line);
// 241: the map takes another tileset.
void SwitchTileset(EventInterpreter& interpreter, const EventLine& line);
// 280: starts or stops the screen shake.
void ShakeScreen(EventInterpreter& interpreter, const EventLine& line);
