/*
 * Produces Game.ini text in two ways: through the runtime's own formatter, or as hand-written
 * lines shaped by the HandMadeGameIni flags.
 */
#include "builder/game_ini_writer.h"

#include "runtime/game_ini.h"

std::string GameIniBytes(int32_t start, int32_t frameSkipMode) { return FormatGameIniBytes(start, frameSkipMode); }

std::string HandMadeGameIniBytes(const HandMadeGameIni& ini) {
  const std::string end = ini.bareLineFeeds ? "\n" : "\r\n";
  std::string out;
  if (ini.header) out += "[DEFAULT]" + end;
  for (const auto& [key, value] : ini.entries) {
    // With comments on, an entry becomes "; key set by hand", then "key=value  # edited", each
    // line ended by end.
    if (ini.comments) out += "; " + key + " set by hand" + end;
    out += key;
    out += ini.spacesAroundEquals ? " = " : "=";
    out += value;
    if (ini.comments) out += "  # edited";
    out += end;
  }
  return out;
}
