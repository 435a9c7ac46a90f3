// Creating the folders of a path before a file is written there.
#pragma once

#include <string>
#include <string_view>

// Creates every folder named on relativePath below baseFolder (absolute,
// ending in "/"; callers pass gExeFolder) and returns the last component of
// relativePath: the file name, or "" for a path ending in "/". A path holding
// ":\" gives "" and creates nothing. "\" counts as "/" and every ".." is
// removed, so nothing is ever created outside baseFolder. A folder that
// exists in another letter case is used, never doubled. The process's
// current folder is never changed.
std::string CreateFolderPath(std::string_view relativePath, std::string_view baseFolder);
