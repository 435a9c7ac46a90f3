#include "catalogue/message_catalogue_rows.h"

#include <iterator>

// One row per line; the groups follow the operations that pass their keys,
// then the rows no operation passes. Rows for messages that only this
// program shows go after those.
//
// Every backslash of a text is written doubled: "\v", "\f", "\b" and "\?"
// would otherwise turn into other bytes, and the keys hold such text codes.
// Only \r, \n and \" are escapes. A "?" after a "?" is written "\?" so that
// no "??x" is ever read as a trigraph.
constexpr MessageCatalogueRow kMessageCatalogueRows[] = {
#include "catalogue/message_rows_shell.inc"
#include "catalogue/message_rows_data.inc"
#include "catalogue/message_rows_interpreter.inc"
#include "catalogue/message_rows_map.inc"
#include "catalogue/message_rows_pictures.inc"
#include "catalogue/message_rows_sound.inc"
#include "catalogue/message_rows_shared.inc"
#include "catalogue/message_rows_unused.inc"
#include "catalogue/message_rows_own.inc"
};

constexpr std::size_t kMessageCatalogueRowCount = std::size(kMessageCatalogueRows);
