// The kit's current folder and absolute paths.
//
// Relative paths of the kit are taken from the kit's current folder, which
// start-up sets to the game folder once. The process's own current folder is
// never changed to serve a path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest absolute path the kit hands on, in bytes.
inline constexpr size_t kKitMaxAbsolutePath = 3072;

// Sets the folder relative paths start from ("\" or "/", made absolute from
// the process's current folder when relative).
void KitSetCurrentFolder(std::string_view folder);
// The folder relative paths start from: absolute, ending in "/". Until it is
// set, the process's current folder.
std::string KitGetCurrentFolder();

// The absolute form of path: a relative path is joined to the kit's current
// folder; "\" becomes "/"; repeated separators are collapsed, "." removed and
// ".." applied (never above the root); links are not resolved; a trailing
// separator is kept. 0, or -1 (out empty) when the result would exceed
// capacity bytes.
int KitMakeAbsolutePath(std::string_view path, std::string& out, size_t capacity = kKitMaxAbsolutePath);
