// Texts the media, save, download and system commands take from a line or a
// variable: expanded in the running event's context, file names from
// string variables, and the refusal of paths that leave the game folder.
#pragma once

#include <string>
#include <string_view>

class EventInterpreter;

// ExpandTextCodes in the interpreter's map event, common event and start
// map; substitutionOnly keeps the display codes as written.
std::string ExpandForEvent(const EventInterpreter& interpreter, std::string text, bool substitutionOnly);

// A file name taken from a string variable: every escaped backslash
// (0x01 0x02 0x01) becomes "\", then every run of backslashes one "\".
std::string NormaliseVariableFileName(std::string name);

// The refusal of a path that would leave the game folder: reported with
// the path as second line and the location as third.
void ReportPathOutsideGameFolder(std::string_view path);
inline constexpr const char* kPathOutsideGameFolderMessage =
    "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
