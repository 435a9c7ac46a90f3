// Moving what a game downloaded into its staging folder into the data
// folder at start-up.
#pragma once

#include <string_view>

// The staging folder's name inside the data folder.
inline constexpr std::string_view kDownloadStagingFolder = "_NetDownloadData";

// Moves the contents of folder source into folder target: per entry, in
// listing order, folders by the same operation (then removed when empty),
// files copied over the target (a file of the same name in any letter case
// is replaced) and then deleted. Names beginning with "." stay. False for an
// empty argument, a missing source, source and target the same folder
// without regard to case, a target inside the source, or the first entry
// that cannot be moved (a path over the system's limit included); what
// moved before stays moved. The source folder itself is not removed.
bool MoveFolderTree(std::string_view source, std::string_view target);

// When <gPathPrefix>_NetDownloadData/ exists, moves its contents into the
// data folder and removes the staging folder when that left it empty.
void ApplyDownloadedFiles();
