// Finding the files a game names on a case-sensitive file system.
//
// Games made on Windows spell their paths in any letter case and with "\".
// Every plain-file access of the runtime goes through this resolver: "\"
// becomes "/", and a path that does not exist as spelt is matched component
// by component without regard to ASCII letter case. The exact spelling of a
// component always wins; among several case variants the first in byte
// order is taken. Folder listings are cached per folder.
//
// Whoever creates, renames or removes something in a folder calls
// PlatformForgetFolder for it, so the new name is found at once. Changes
// made by other programs are noticed through the names the system reports
// as made or removed in a watched folder (one on a local file system), and
// in a folder that is not watched (on a network or FUSE file system, or past
// the number of watches) through its modification time. Safe to call from
// any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "\" turned into "/"; nothing else changes.
std::string PlatformSlashPath(std::string_view path);

// The spelling under which `path` exists. True and `out` set when a file or
// folder is found; false otherwise, with `out` holding the path with its
// longest existing folder prefix resolved and the rest as given, so that a
// file created at `out` lands in the folder the game meant. Relative paths
// are taken from the current folder. "." and ".." components are kept as
// they are.
bool PlatformResolveExisting(std::string_view path, std::string& out);

// PlatformResolveExisting's `out`, whether or not the path exists.
std::string PlatformResolvePath(std::string_view path);

// True when the path names an existing file or folder (in any letter case).
bool PlatformPathExists(std::string_view path);
// True when the path names an existing folder (in any letter case).
bool PlatformFolderExists(std::string_view path);

// Drops the cached listing of a folder (the folder itself, spelt as it
// exists) so that names made in it since are found at once.
void PlatformForgetFolder(std::string_view folder);
// Drops the cached listing of the folder that holds `path`.
void PlatformForgetParentFolder(std::string_view path);
// Drops every cached listing.
void PlatformForgetAllFolders();

// How many times a folder was forgotten (by any of the three above): a
// cache of names found missing is stale once this has changed, since
// whoever makes a name forgets its folder.
uint64_t PlatformFolderChangeCount();

// For tests: how many times a folder was read from the file system.
long PlatformFolderReadCountForTest();
