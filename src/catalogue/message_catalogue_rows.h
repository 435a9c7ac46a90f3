// The rows from which both message lookups build their maps.
//
// Each row pairs a key, the Japanese message exactly as its callers pass it,
// with its English text. Both are UTF-8. The table is constant data, set up
// before any code of the program runs, so that lookups made by constructors
// of other globals find it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct MessageCatalogueRow {
  std::string_view key;
  std::string_view english;
};

// In table order. Where a key stands in more than one row, the later row's
// English text is the one the English map keeps.
extern const MessageCatalogueRow kMessageCatalogueRows[];
extern const std::size_t kMessageCatalogueRowCount;

inline std::span<const MessageCatalogueRow> MessageCatalogueRows() {
  return {kMessageCatalogueRows, kMessageCatalogueRowCount};
}
