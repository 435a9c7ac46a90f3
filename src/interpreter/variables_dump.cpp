/*
 * Writes and reads the variables dump through the shared gSaveStream, using the same writers and
 * readers as a save: first the store's part, then the Variable DB's. Writing runs both writers
 * twice, once with BeginPass(true) and once with BeginPass(false), then copies the written bytes
 * out and releases the stream. Reading loads the bytes, sets the stream to the current version and
 * UTF-8 form for the read, and afterwards puts back the caller's version and UTF-8 setting.
 */
#include "interpreter/variables_dump.h"

#include <utility>

#include "data/database/database.h"
#include "data/save_stream.h"
#include "interpreter/variable_store.h"

namespace {

void WriteParts(const VariableStore& store, Database& variableDb) {
  store.WriteVariableStore();
  variableDb.WriteSaveData();
}

}  // namespace

std::string WriteVariablesDump(const VariableStore& store, Database& variableDb) {
  SaveStream& stream = gSaveStream;
  // The parts are written twice; the bytes are copied out only after the second pass.
  stream.BeginPass(true);
  WriteParts(store, variableDb);
  stream.BeginPass(false);
  WriteParts(store, variableDb);
  std::string bytes(stream.Written());
  stream.Release();
  return bytes;
}

bool ReadVariablesDump(std::vector<uint8_t> bytes, VariableStore& store, Database& variableDb) {
  SaveStream& stream = gSaveStream;
  const int16_t savedVersion = stream.version;
  const int savedUtf8 = stream.utf8;
  stream.LoadBytes(std::move(bytes));
  // The dump is written in the current form: UTF-8 texts, int32 lengths.
  stream.version = kSaveDataVersion;
  stream.utf8 = 1;
  // Short-circuits: the database is not read when the store's part fails. Bytes that run out
  // mid-read also fail through overrun, even when both readers return true.
  const bool read = store.ReadVariableStore(false) && variableDb.ReadSaveData() && stream.overrun == 0;
  stream.Release();
  // Restored only after Release, so a later save load sees the settings it had before this read.
  stream.version = savedVersion;
  stream.utf8 = savedUtf8;
  return read;
}
