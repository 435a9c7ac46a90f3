// CSV transfer of one database type.
//
// Written: the byte-order mark EF BB BF, a header row of `"name",` per
// field, then one row per Data (numbers in decimal, strings quoted), every
// row ending with "," and CR LF. A double quote inside a string is doubled,
// except inside a stored text command, which is copied as it stands.
//
// Read: a mark or valid UTF-8 means UTF-8, anything else is the data code
// page; every CR is dropped; a LF ends a row; the header row is skipped.
#pragma once

#include <string>
#include <string_view>

class Database;

// Appends the mark, the header and count Data rows (Data first onwards).
// Cells are read with ReadInt and ReadString, so missing Data report.
void WriteCsvRows(Database& db, std::string& out, int type, int firstData, int count);

// Parses the text (ending at its first zero byte or its end) and returns
// the number of rows read. With store clear nothing is stored or converted
// and only quotes, commas and LFs count. Sets gDataStream's UTF-8 flag to
// the encoding found.
int ParseCsvType(Database& db, std::string_view text, int type, int firstData, int count, bool store);

// Whether the file below the game folder opens through the file layer
// (archives included, any letter case); false for a refused name.
bool CsvFileExists(std::string_view fileName);
// The report of an import whose file is missing.
void ReportMissingCsvFile(std::string_view fileName);
