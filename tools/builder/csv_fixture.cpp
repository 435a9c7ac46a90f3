/*
 * Builds CSV test texts: the header and rows joined by a chosen line end, after an optional UTF-8
 * byte order mark, or the same text converted to the default data code page.
 */
#include "builder/csv_fixture.h"

#include "data/data_encoding.h"
#include "data/text_conversion.h"

std::string MakeCsvText(const std::string& header, const std::vector<std::string>& rows,
                        const CsvFixtureOptions& options) {
  std::string text = options.byteOrderMark ? "\xEF\xBB\xBF" : "";
  text += header;
  text += options.lineEnd;
  for (size_t i = 0; i < rows.size(); ++i) {
    text += rows[i];
    // With finalLineBreak false, the last row gets no line end, and a header with no rows ends
    // with its own line end.
    if (i + 1 < rows.size() || options.finalLineBreak) text += options.lineEnd;
  }
  return text;
}

std::string MakeCodePageCsvText(const std::string& header, const std::vector<std::string>& rows) {
  CsvFixtureOptions options;
  options.byteOrderMark = false;
  return ConvertUtf8ToCodePage(MakeCsvText(header, rows, options), gLocaleNames[kDefaultDataEncoding]);
}
