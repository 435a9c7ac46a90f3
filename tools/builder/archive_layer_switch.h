// Puts the archive layer in the state the runtime starts a game folder in:
// archives on and tried first, the default extension and key string, the
// default stream table, and the folder as the current folder. Tests and tools
// that read a built game through the archive layer start from here.
#pragma once

#include <string>

void SwitchOnArchiveLayer(const std::string& gameFolder);
