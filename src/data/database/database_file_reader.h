// Reading one type record, one Data record and one type definition at the
// current position of gDataStream (or, for the first two, of gSaveStream
// while gDatabaseUsesSaveStream is set).
//
// Every count is checked against the bytes left before anything is made
// for it, and every string length likewise.
#pragma once

#include "data/database/database_records.h"

// False when a read would pass the end of the data (for gSaveStream the
// overrun flag is then set, for gDataStream the damaged flag); the record
// keeps what was read up to there.
bool ReadDatabaseTypeContent(DatabaseTypeContent& content);
bool ReadDatabaseDataEntry(DatabaseDataEntry& entry, int numberCount, int stringCount);

// One ".project" definition from gDataStream; the extended part is read
// unless gDatabaseFileVersion is 0xC0. False when the stream ran out.
bool ReadDatabaseType(DatabaseType& definition);

// Starts reading the type records of one file or save block: Data of types
// without value fields (which take no bytes) count against one budget per
// file or block.
void BeginDatabaseTypeContents();

// The file's declared types into the list: a count, then the records.
// False when the data ran out.
bool ReadDatabaseTypeContents(std::vector<DatabaseTypeContent>& contents);
bool ReadDatabaseTypes(std::vector<DatabaseType>& types);
