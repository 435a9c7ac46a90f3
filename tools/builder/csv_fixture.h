// CSV texts for the database import tests and fuzz seeds.
#pragma once

#include <string>
#include <vector>

struct CsvFixtureOptions {
  bool byteOrderMark = true;
  bool finalLineBreak = true;
  std::string lineEnd = "\r\n";
};

// The header line then the rows, each line ended by lineEnd (the last one
// only when finalLineBreak), after the mark when asked.
std::string MakeCsvText(const std::string& header, const std::vector<std::string>& rows,
                        const CsvFixtureOptions& options = {});

// The same text in the data code page (Shift-JIS for encoding 1), no mark.
std::string MakeCodePageCsvText(const std::string& header, const std::vector<std::string>& rows);
