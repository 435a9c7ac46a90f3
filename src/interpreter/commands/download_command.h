// Command 260: fetches a URL into a file of the game folder, optionally
// posting a form body and putting the received text into a string variable,
// through the game's one download (interpreter/download_service.h).
#pragma once

#include "data/records/event_records.h"

class CommandTable;
class EventInterpreter;

bool DownloadFile(EventInterpreter& interpreter, EventLine& line);
void RegisterDownloadCommand(CommandTable& table);
