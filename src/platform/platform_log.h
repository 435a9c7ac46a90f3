// Notes the platform layer writes about what it refused or could not do.
// They always go to standard error; a sink (the kit's log, once it runs) may
// receive them too.
#pragma once

#include <string_view>

using PlatformLogSink = void (*)(std::string_view line);

// Installs the sink that receives every note as well; null removes it.
void PlatformSetLogSink(PlatformLogSink sink);
// Writes one note (a line end is added).
void PlatformLogNote(std::string_view line);
