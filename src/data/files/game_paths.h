// The game folder in its two text forms, base folders by kind, the test that
// keeps game-given paths inside the game folder, and the movie-file test.
#pragma once

#include <string>
#include <string_view>

// The game folder with its trailing "/": gExeFolder once start-up has set
// it, else the folder the platform finds for the running executable.
std::string GetExeFolder();
// The same as UTF-16.
std::u16string GetExeFolderW();

// Kind 0 and 2: path unchanged; 1: the game folder; any other: empty.
std::string GetPathByKind(int kind, std::string_view path);

// False for a path that could leave the game folder: one that begins with
// "//" or two backslashes, holds ".." from its second character on, ":",
// "%", ".\" or "./" anywhere, begins with "/" or "\" (absolute here), is
// ".." itself, or holds a zero byte (which would cut it short on its way
// to the system). True otherwise: "..abc" and "a//b" stay accepted.
bool IsPathInsideGameFolder(std::string_view path);

// True when name is longer than three characters, its fourth character from
// the end is "." and it ends in avi, mp4, mpg or ogv in any letter case.
bool IsMovieFile(std::string_view name);
