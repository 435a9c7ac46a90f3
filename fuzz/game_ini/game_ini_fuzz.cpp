// The input as a whole Game.ini file, read as start-up reads it.
#include <string>
#include <string_view>

#include "builder/game_ini_writer.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "fuzz_entry.h"
#include "runtime/game_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input becomes the game folder's settings file, read as start-up
  // reads it. The folder lives for the whole run.
  static TempGameFolder folder("vesk-fuzz-game-ini");
  folder.WriteFile(kGameIniName, std::string_view(reinterpret_cast<const char*>(data), size));
  gExeFolder = folder.Path() + "/";
  int32_t start = 0, soft = 0, window = 0, sound = 0, frameSkip = 0;
  ReadGameIni(start, soft, window, sound, frameSkip);
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  auto write = [&](const std::string& name, const std::string& bytes) { WriteSeedText(dir, name, bytes); };
  gProxy = "proxy.example.com";
  gProxyPort = "8080";
  write("written", GameIniBytes(1, 2));
  gProxy.clear();
  gProxyPort.clear();
  write("defaults", GameIniBytes(0, 0));
  HandMadeGameIni ini;
  ini.entries = {{"FrameSkip", "12"}, {"Proxy", ""}, {"Start", "99999999999"}, {"WindowModeFlag", "-1"}};
  ini.header = false;
  ini.bareLineFeeds = true;
  ini.spacesAroundEquals = true;
  ini.comments = true;
  write("hand_made", HandMadeGameIniBytes(ini));
  write("key_at_end", "SoftModeFlag=");
  write("long_proxy", "Proxy=" + std::string(4000, 'p'));
  write("nul_inside", std::string("Start=1\0FrameSkip=2\r\n", 22));
  write("past_the_limit", std::string(kGameIniReadLimit - 3, ';') + "FrameSkip=2\r\nProxy=x");
  write("invalid_utf8", "Proxy=\xff\xfe\xc3\r\nProxyPort=\x80");
}
