// Reads a folder tree into the packer's input: every regular file and
// folder below it, with modification times as Windows file times. Links and
// other non-regular files are skipped with a warning.
#pragma once

#include <string>
#include <vector>

#include "builder/archive_writer.h"

// False with error naming the file that could not be read.
bool ReadArchiveSourceFolder(const std::string& folder, std::vector<ArchiveSourceFile>& files,
                             std::vector<std::string>& warnings, std::string& error);
