// Database cells addressed by variable ID (1,000,000,000 and above): the
// User DB, the Variable DB (or a substitute the caller passes, such as a
// save record's) and the System DB. IDs between and past those ranges hold
// nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Database;

// gUserDb, gVariableDb or gSystemDb by kind (database.h); null for any
// other kind.
Database* LiveDatabase(int kind);

// Reads of the live Variable DB grow the type to hold the Data first while
// the data version is below 319; nothing else grows on a read. 0 and
// "<<ERROR>>" for an ID in no database range.
int32_t ReadDatabaseNumber(int32_t id, Database* variableDb);
std::string ReadDatabaseText(int32_t id, Database* variableDb);
// Stores grow the type to hold the Data in every database and at every
// version; a refused store (the field holds the other kind, or does not
// exist) is reported, and so is a store into no database.
// False after a report.
bool StoreDatabaseNumber(int32_t id, int32_t value, Database* variableDb);
void StoreDatabaseText(int32_t id, std::string_view text, Database* variableDb);
