/*
 * At shutdown, turns the interpreter's variable store and database into dump bytes and replaces
 * the named file with them; nothing is written before the first reset has run.
 */
#include "shell/run/variables_dump_hook.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/database/database.h"
#include "interpreter/variable_store.h"
#include "interpreter/variables_dump.h"
#include "platform/fs/plain_file.h"
#include "shell/run/shutdown.h"

void WriteVariablesDumpWhenAsked() {
  const char* path = std::getenv(kDumpVariablesEnvironment);
  if (path == nullptr || *path == '\0' || !gShutdownFacts.firstResetDone) return;
  const std::string bytes = WriteVariablesDump(gVariableStore, gVariableDb);
  if (!PlatformReplaceFile(path, bytes)) {
    std::fprintf(stderr, "vesk: cannot write the variables dump to %s\n", path);
  }
}
