// vesk-demo-game <folder> [--archive | --scrambled] [--web-port N] [--playthrough-input
// FILE] [--continue-input FILE]: writes the demo game into folder: a 640 x
// 480 game at 60 frames a second that opens at a title over its 40 x 30
// town map (a fade in from black, a white flash and a rule transition, a
// title banner that fades in with the start count kept in slot 1's save,
// a star that travels across the screen and back turning as it goes, two
// copies of the star made by the effect command, one inverted by a filter
// and one beating under a red blink, a text picture, the looping Vorbis
// tune, and the choice New game / Continue / Quit, Continue loading slot
// 2). New game joins a follower and runs a start-up common event that
// imports the shop's CSV, plays the BGS and an SE after a delay, flashes
// red, saves the screen as Shots/start.jpg, with --web-port downloads a
// greeting text and a picture from the loopback server on that port of
// this machine (whose files it writes into <folder>/web) and shows them,
// asks for a name, writes DemoNotes.txt, greets the player through a
// common event called by name (a system message box) and requests a
// second one. The town: Vesk, who talks with a face, colours, ruby and an
// icon, asks a question whose answer turns Vesk's page and then looks up
// the shop's data; a save crystal that saves to slot 2; a wandering
// villager and cat, a child and a farmer pacing, a guard on a square
// route that switches to its second page, a chest that opens when touched
// and stays open, a sign that faces the player on Confirm, a play-time
// clock kept by a parallel common event, and a door to a cave behind the
// house (with the cave's looping movie, where two more followers join).
// Also 100 normal variables and a spare set of 20 with named rows, a
// parallel event that writes a heartbeat line into the debug text every
// two seconds, the icons, face sheet, window images
// and text colours the text and the windows draw with, System DB sound
// rows (a looping Vorbis tune and a MIDI tune as BGM, an Opus wind as BGS,
// two WAV blips as SE) with MIDI on, as the data folder Data/ (with
// --scrambled, its files scrambled and checked) or, with
// --archive, as Data.vesk; and, as plain files under Data/, those sounds
// and the movie the test scene plays on keys 1 to 4. With
// --playthrough-input and --continue-input it writes the scripted input of
// a playthrough (title, New game, talk, answer, save, chest, cave and back,
// quit) and of a
// Continue. The folder is created when missing; files of an earlier demo
// there are overwritten (and a plain demo removes an earlier Data.vesk,
// which would otherwise be read first).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "builder/demo_art.h"
#include "builder/demo_game_builder.h"
#include "builder/demo_second_map.h"
#include "builder/png_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/testplay_game_builder.h"
#include "demo_media.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kHighestPort = 65535;
constexpr int32_t kDemoHeartbeatVariable = 2'000'080;
constexpr int32_t kDemoHeartbeatTicks = 120;
constexpr int kDemoStringNames = 5;

int Usage() {
  std::fprintf(stderr,
               "usage: vesk-demo-game <folder> [--archive | --scrambled] [--web-port N] [--playthrough-input FILE]"
               " [--continue-input FILE]\n");
  return kUsageError;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  bool archive = false;
  bool scrambled = false;
  int webPort = 0;
  std::string playthroughInput;
  std::string continueInput;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--archive") {
      archive = true;
    } else if (arg == "--scrambled") {
      scrambled = true;
    } else if (arg == "--playthrough-input" && i + 1 < argc) {
      playthroughInput = argv[++i];
    } else if (arg == "--continue-input" && i + 1 < argc) {
      continueInput = argv[++i];
    } else if (arg == "--web-port" && i + 1 < argc) {
      webPort = std::atoi(argv[++i]);
      if (webPort <= 0 || webPort > kHighestPort) return Usage();
    } else if (!arg.empty() && arg.front() != '-' && folder.empty()) {
      folder = arg;
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "vesk-demo-game: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  // An archive left by an earlier run would be read before the new folder.
  if (!archive) std::filesystem::remove(std::filesystem::path(folder) / "Data.vesk", ec);
  std::string error;
  // The title, the start counter in slot 1's save, the town with Vesk,
  // the walkers, the follower, the clock and the save point (slot 2).
  StartupGameOptions demo = DemoPlayOptions();
  // Only the server on this machine: the demo talks to nothing else.
  if (webPort != 0) {
    demo.downloadBase = "http://127.0.0.1:" + std::to_string(webPort);
    if (!WriteStartupWebFiles((std::filesystem::path(folder) / "web").string(), &error)) {
      std::fprintf(stderr, "vesk-demo-game: %s\n", error.c_str());
      return 1;
    }
    // The picture it serves is a small drawn landscape.
    constexpr int kWebPictureSize = 96;
    const std::vector<uint8_t> web = PngWriter().Write(DemoWebPicture(kWebPictureSize));
    const std::string webPath = (std::filesystem::path(folder) / "web" / "web.png").string();
    if (!WriteText(webPath, std::string(web.begin(), web.end()))) {
      std::fprintf(stderr, "vesk-demo-game: cannot write %s\n", webPath.c_str());
      return 1;
    }
  }
  // Real sound rows, and MIDI on: the player starts the synthesizer.
  demo.soundTypeRows = DemoSoundRows();
  demo.useMidi = 1;
  GameFolderContent content = DemoGameContent(demo);
  // For a test play (scripts/demo.sh --test-play): named variables for the
  // F9 panel and a heartbeat line in the debug window every two seconds.
  AddTestPlayNotes(content, kDemoHeartbeatVariable, kDemoHeartbeatTicks, kDemoStringNames);
  GameFolderForm form = GameFolderForm::kPlain;
  if (archive) form = GameFolderForm::kArchive;
  if (scrambled) form = GameFolderForm::kScrambled;
  if (!WriteGameContent(folder, content, form, &error)) {
    std::fprintf(stderr, "vesk-demo-game: %s\n", error.c_str());
    return 1;
  }
  if (!WriteDemoMedia(folder, &error) || !WriteDemoSecondMapMedia(folder, &error)) {
    std::fprintf(stderr, "vesk-demo-game: %s\n", error.c_str());
    return 1;
  }
  // The folder the start-up event lists into DemoNotes.txt.
  const std::filesystem::path notes = std::filesystem::path(folder) / "Notes";
  std::filesystem::create_directories(notes, ec);
  for (const char* name : {"ideas.txt", "readme.txt"}) {
    if (std::FILE* file = std::fopen((notes / name).c_str(), "wb")) {
      std::fputs("A note of the demo game.\n", file);
      std::fclose(file);
    }
  }
  // The shop's items, which the start-up event imports.
  if (std::FILE* file = std::fopen((std::filesystem::path(folder) / kDemoShopCsv).c_str(), "wb")) {
    const std::string shop = DemoShopCsvText();
    std::fwrite(shop.data(), 1, shop.size(), file);
    std::fclose(file);
  }
  // The scripted input of a playthrough, for VESK_INPUT_SCRIPT.
  DemoPlaythroughPlan plan;
  if (!playthroughInput.empty() && !WriteText(playthroughInput, DemoPlaythroughInput(plan))) {
    std::fprintf(stderr, "vesk-demo-game: cannot write %s\n", playthroughInput.c_str());
    return 1;
  }
  plan.continueGame = true;
  if (!continueInput.empty() && !WriteText(continueInput, DemoPlaythroughInput(plan))) {
    std::fprintf(stderr, "vesk-demo-game: cannot write %s\n", continueInput.c_str());
    return 1;
  }
  std::printf("vesk-demo-game: wrote the demo game into %s (%s)\n", folder.c_str(),
              archive ? "Data.vesk" : "Data/");
  return 0;
}
