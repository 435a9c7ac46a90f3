// The steps of the string operation command (122) that reach outside the
// variables: files, folders, Base64, the "<<GET_...>>" keywords and the
// keyboard text entry. Each works on the source text (the work text) and
// reports its own refusals; an empty result means the operation ended
// without a store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/records/event_records.h"

class EventInterpreter;

// What event texts and read files carry of text codes expanded for the
// interpreter's event.
std::string ExpandForEvent(EventInterpreter& interpreter, std::string text);

// 0x500: the keyword's answer, or the text file's contents ("<NoFile>" when
// it is missing); nothing after a refused name.
std::optional<std::string> LoadTextOrKeyword(EventInterpreter& interpreter, const EventLine& line,
                                             const std::string& source);
// The keyword's answer; nothing when the source starts with no keyword.
std::optional<std::string> EvaluateKeyword(EventInterpreter& interpreter, const std::string& source);
// 0x600: writes base into the file the source names. Stores nothing.
void WriteTextFile(const EventLine& line, const std::string& source, const std::string& base);
// 0x700: the names in the folder, one a line; "<<ERROR>>" for a refused,
// missing or non-folder name.
std::string ListFolder(const std::string& source);
// 0xE00: the file's bytes in Base64 ("<NoFile>" when missing); nothing
// after a refused name.
std::optional<std::string> ReadFileAsBase64(const std::string& source);
// Source kind 3: opens the keyboard text entry that will store into target,
// keeping base as the text the entry appends to.
void StartTextEntry(EventInterpreter& interpreter, const EventLine& line, int32_t target, const std::string& base);
// True while a text entry of any interpreter is open.
bool IsTextEntryOpen();

// Shared by the file operations: a name with ":" or "..", or one that could
// leave the game folder, is refused (the caller reports).
bool IsNameInsideGameFolder(std::string_view name);
// The report of a refused file name of the load, Base64 and keyword forms;
// shown in test play only.
void ReportNameOutsideGameFolder();
// The file's bytes through the kit's file layer (archives included); false
// when it cannot be opened.
bool ReadWholeFile(const std::string& name, std::string& bytes);
