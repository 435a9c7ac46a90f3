// smoke_map_window: the demo game as scripts/demo.sh writes it
// (vesk-demo-game), played by the real vesk-player in a real window on
// Xvfb (-fbdir), read from the XWD framebuffer file. Confirm is tapped now
// and then (an input script, which the window's backend plays as the
// headless one does) so that whatever the demo shows before its map
// (title, opening, greeting) moves on; the player itself stays at its
// start. Once the map is up, the client area must show:
// - every cell of the map that is on the screen, away from the
//   characters, in the pixels of its top tile from the demo's generated
//   tileset (base chips, and autotiles that do not animate), at the place
//   the start scroll puts the cell;
// - the player's sprite at the start position, in the body colour of one
//   of its sheet's cells.
// Everything expected is worked out here from DemoGameContent's own map
// game, so the check follows the demo as it grows. The window's place on
// the screen is the kit's (centred on the display).
//
// Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb missing and
// VESK_REQUIRE_XVFB is not 1).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "builder/demo_game_builder.h"
#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "shell/run/scene_manager.h"
#include "smoke_process.h"
#include "xwd_reader.h"

namespace {

constexpr int kSkip = 77;
constexpr int kFrames = 5000;
// Confirm is tapped every so many presents, from the first on.
constexpr int kTapEvery = 45;
constexpr int kTapLength = 3;
// Characters that walk on their own stay inside these many tiles of where
// they stand; cells nearer are not probed.
constexpr int kVillagerReach = 7;
constexpr int kGuardReach = 3;
constexpr int kStandingReach = 2;
constexpr int kAutotileFrames = 4;
constexpr int kProbesPerCell = 2;
constexpr int kSheetRows = 4;

using smoke::Clock;

int Fail(const std::string& why) {
  std::fprintf(stderr, "smoke_map_window: FAILED: %s\n", why.c_str());
  return 1;
}

struct Probe {
  int x = 0;  // game screen pixels
  int y = 0;
  uint32_t rgb = 0;
  std::string what;
};

uint32_t Packed(ColourRgba c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

const ImageRgba* FindImage(const std::vector<std::pair<std::string, ImageRgba>>& images, const std::string& name) {
  for (const auto& [path, image] : images) {
    if (path == name) return &image;
  }
  return nullptr;
}

// What the demo's map must show on the screen at its start, and the
// player's possible body colours at two heights of its body.
struct Expectation {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<Probe> cells;
  int feetX = 0;
  int feetY = 0;
  // The body is read at two heights above the feet; per sheet cell the
  // colours there.
  int lowAbove = 0;
  int highAbove = 0;
  std::vector<std::pair<uint32_t, uint32_t>> bodies;
  std::string problem;
};

Expectation Expect() {
  Expectation e;
  const StartupGameOptions options = DemoGameOptions();
  const MapGame demo = DemoMapGame(options);
  const auto images = MapGameImages(demo);
  const int chip = options.chipSize;
  const int scale = options.screenWidth == 320 && options.screenHeight == 240 ? 2 : 1;
  e.screenWidth = options.screenWidth * scale;
  e.screenHeight = options.screenHeight * scale;
  const MapGameMap& map = demo.maps.front();
  const int mapHeight = static_cast<int>(map.rows.size());
  const int mapWidth = mapHeight > 0 ? static_cast<int>(map.rows.front().size()) : 0;
  // The map entry puts the start in the middle of the screen as far as the
  // map's edges allow, as a transfer does.
  const int scrollX = TransferScroll(2 * demo.startX, chip, options.screenWidth, mapWidth, 0, false) / 4;
  const int scrollY = TransferScroll(2 * demo.startY, chip, options.screenHeight, mapHeight, 0, false) / 4;
  const std::vector<std::string>& names = demo.tileSets.front().imageNames;
  const ImageRgba* base = FindImage(images, names.front());
  const ImageRgba* hero = FindImage(images, demo.settings.playerGraphic);
  if (base == nullptr || hero == nullptr) {
    e.problem = "the demo's tileset or player sheet is not among its pictures";
    return e;
  }
  // The pixel a cell value shows at (dx, dy) of its cell: a base chip's,
  // or an autotile's that looks the same in every frame (an animated one
  // depends on the moment); none when it is not opaque there.
  const auto shown = [&](int32_t value, int dx, int dy, ColourRgba* c) {
    if (value < kEmptyCell) {
      *c = PixelAt(*base, (value % 8) * chip + dx, (value / 8) * chip + dy);
      return c->a == 255;
    }
    const size_t slot = static_cast<size_t>(value / kEmptyCell - 1);
    if (slot < 1 || slot >= names.size() || value % 10000 != 0) return false;
    const ImageRgba* autotile = FindImage(images, names[slot]);
    if (autotile == nullptr) return false;
    *c = PixelAt(*autotile, dx, dy);
    for (int frame = 1; frame < kAutotileFrames; ++frame) {
      const ColourRgba other = PixelAt(*autotile, frame * chip + dx, dy);
      if (other.r != c->r || other.g != c->g || other.b != c->b || other.a != c->a) return false;
    }
    return c->a == 255;
  };
  const auto nearCharacter = [&](int x, int y) {
    if (std::abs(x - demo.startX) <= 1 && y - demo.startY >= -2 && y - demo.startY <= 1) return true;
    for (const MapEventDef& event : map.events) {
      const int reach = event.id == kDemoVillagerId ? kVillagerReach
                        : event.id == kDemoGuardId  ? kGuardReach
                                                    : kStandingReach;
      if (std::abs(x - event.x) <= reach && std::abs(y - event.y) <= reach) return true;
    }
    return false;
  };
  for (int y = 0; y < mapHeight; ++y) {
    for (int x = 0; x < mapWidth; ++x) {
      const auto cell = map.legend.find(map.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
      if (cell == map.legend.end() || nearCharacter(x, y)) continue;
      const int sx = x * chip - scrollX;
      const int sy = y * chip - scrollY;
      if (sx < 0 || sy < 0 || sx + chip > options.screenWidth || sy + chip > options.screenHeight) continue;
      // The top layer that holds something decides the pixel.
      int layer = 2;
      while (layer > 0 && cell->second[static_cast<size_t>(layer)] == kEmptyCell) --layer;
      const int32_t value = cell->second[static_cast<size_t>(layer)];
      // Up to two pixels of the tile that differ from each of their four
      // neighbours (a grass blade, a line of mortar), so the probes hold
      // only at the one place where the map really is.
      int taken = 0;
      for (int dy = 1; dy + 1 < chip && taken < kProbesPerCell; ++dy) {
        for (int dx = 1 + (x + y) % 5; dx + 1 < chip && taken < kProbesPerCell; ++dx) {
          ColourRgba c;
          ColourRgba n[4];
          if (!shown(value, dx, dy, &c) || !shown(value, dx - 1, dy, &n[0]) || !shown(value, dx + 1, dy, &n[1]) ||
              !shown(value, dx, dy - 1, &n[2]) || !shown(value, dx, dy + 1, &n[3])) {
            continue;
          }
          bool distinct = true;
          for (const ColourRgba& other : n) distinct &= Packed(other) != Packed(c);
          if (!distinct) continue;
          e.cells.push_back({(sx + dx) * scale, (sy + dy) * scale, Packed(c),
                             "cell " + std::to_string(x) + "," + std::to_string(y) + " (layer " +
                                 std::to_string(layer + 1) + " value " + std::to_string(value) + ")"});
          ++taken;
          dy += chip / 3;
          break;
        }
      }
    }
  }
  // The player's feet: the middle of its tile's bottom edge.
  e.feetX = (demo.startX * chip + chip / 2 - scrollX) * scale;
  e.feetY = ((demo.startY + 1) * chip - scrollY) * scale;
  const int columns = 2 * demo.settings.patternCount;
  const int cw = hero->width / std::max(1, columns);
  const int ch = hero->height / kSheetRows;
  e.lowAbove = 4;
  e.highAbove = ch / 3;
  for (int cell = 0; cell < columns * kSheetRows; ++cell) {
    const int left = (cell % columns) * cw + cw / 2;
    const int bottom = (cell / columns + 1) * ch;
    e.bodies.push_back(
        {Packed(PixelAt(*hero, left, bottom - e.lowAbove)), Packed(PixelAt(*hero, left, bottom - e.highAbove))});
  }
  e.lowAbove *= scale;
  e.highAbove *= scale;
  return e;
}

// Whether the map shows with the game screen's top-left at (ox, oy) of the
// X screen: the player's sprite stands at its start and at least three
// quarters of the probes match (what the demo shows over its map,
// pictures and windows, may hide the rest). Else what was missed.
bool ShowsAt(const XwdImage& image, const Expectation& e, int ox, int oy, std::string* miss) {
  char b[240];
  if (ox < 0 || oy < 0 || ox + e.screenWidth > image.width || oy + e.screenHeight > image.height) {
    std::snprintf(b, sizeof b, "a %dx%d client area at %d,%d is not on the %dx%d screen", e.screenWidth,
                  e.screenHeight, ox, oy, image.width, image.height);
    *miss = b;
    return false;
  }
  size_t matched = 0;
  const Probe* first = nullptr;
  for (const Probe& p : e.cells) {
    if (image.At(ox + p.x, oy + p.y) == p.rgb) {
      ++matched;
    } else if (first == nullptr) {
      first = &p;
    }
  }
  if (matched * 4 < e.cells.size() * 3) {
    std::snprintf(b, sizeof b, "with the client area at %d,%d %zu of %zu probes match; %s shows #%06X, not #%06X", ox,
                  oy, matched, e.cells.size(), first->what.c_str(), image.At(ox + first->x, oy + first->y),
                  first->rgb);
    *miss = b;
    return false;
  }
  const uint32_t low = image.At(ox + e.feetX, oy + e.feetY - e.lowAbove);
  const uint32_t high = image.At(ox + e.feetX, oy + e.feetY - e.highAbove);
  bool player = false;
  for (const auto& [bodyLow, bodyHigh] : e.bodies) player |= low == bodyLow && high == bodyHigh;
  if (!player) {
    std::snprintf(b, sizeof b, "the map shows at %d,%d but the player's body at its start is #%06X / #%06X", ox, oy,
                  low, high);
    *miss = b;
    return false;
  }
  std::printf("smoke_map_window: %zu of %zu probes match\n", matched, e.cells.size());
  return true;
}

// The client area: where the kit places its window (centred on the
// display), or, should the X server have put it elsewhere, the box of
// the screen's non-black pixels.
bool Find(const XwdImage& image, const Expectation& e, int* atX, int* atY, std::string* miss) {
  const int cx = (image.width - e.screenWidth) / 2;
  const int cy = (image.height - e.screenHeight) / 2;
  if (ShowsAt(image, e, cx, cy, miss)) {
    *atX = cx;
    *atY = cy;
    return true;
  }
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right - left + 1 != e.screenWidth || bottom - top + 1 != e.screenHeight || (left == cx && top == cy)) {
    return false;
  }
  std::string other;
  if (!ShowsAt(image, e, left, top, &other)) return false;
  *atX = left;
  *atY = top;
  return true;
}

int RunTool(const std::string& tool, const std::string& folder) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execl(tool.c_str(), tool.c_str(), folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s path/to/vesk-player path/to/vesk-demo-game\n", argv[0]);
    return 2;
  }
  // The player runs in the game's folder: its path must not be relative.
  const std::string player = std::filesystem::absolute(argv[1]).string();
  const std::string tool = std::filesystem::absolute(argv[2]).string();
  const char* require = std::getenv("VESK_REQUIRE_XVFB");
  const bool required = require != nullptr && std::string(require) == "1";
  const std::string xvfb = smoke::FindInPath("Xvfb");
  if (xvfb.empty()) {
    if (required) return Fail("Xvfb is not installed (Debian package xvfb) and VESK_REQUIRE_XVFB=1 requires it");
    std::printf("smoke_map_window: SKIPPED: Xvfb is not installed (Debian package xvfb)\n");
    return kSkip;
  }
  const Expectation expected = Expect();
  if (!expected.problem.empty()) return Fail(expected.problem);
  if (expected.cells.size() < 50) return Fail("only " + std::to_string(expected.cells.size()) + " cells to probe");
  std::printf("smoke_map_window: %zu probes on the map's cells\n", expected.cells.size());

  smoke::TempDir temp;
  if (temp.path.empty()) return Fail("cannot make a temporary folder");
  const std::string game = temp.path + "/game";
  const std::string fbdir = temp.path + "/fb";
  std::filesystem::create_directories(game);
  std::filesystem::create_directories(fbdir);
  if (RunTool(tool, game) != 0) return Fail(tool + " did not write the demo");
  InputScriptWriter script;
  for (int present = 1; present < kFrames; present += kTapEvery) script.Hold(present, "Z", kTapLength);
  const std::string scriptPath = temp.path + "/input.txt";
  std::ofstream(scriptPath) << script.Script();

  smoke::Child server;
  std::string why;
  const std::string display = smoke::StartXvfb(xvfb, fbdir, "1024x768x24", temp.path + "/xvfb.log", &server, &why);
  if (display.empty()) return Fail(why);
  std::printf("smoke_map_window: Xvfb on display %s\n", display.c_str());

  smoke::Child app;
  app.pid = fork();
  if (app.pid == 0) {
    if (chdir(game.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("VESK_FRAMES", std::to_string(kFrames).c_str(), 1);
    setenv("VESK_INPUT_SCRIPT", scriptPath.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("VESK_HEADLESS");  // the point is the real window
    unsetenv("WAYLAND_DISPLAY");
    // The demo plays MIDI: without a SoundFont (an empty VESK_SOUNDFONT)
    // the player says so in a box, which in a real window waits for a
    // click. The default SoundFont (scripts/setup.sh installs it) is used.
    unsetenv("VESK_SOUNDFONT");
    execl(player.c_str(), player.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (app.pid < 0) return Fail("cannot start " + player);

  // Look until the map shows, while the player runs, for at most 150 s.
  const auto deadline = Clock::now() + std::chrono::seconds(150);
  std::string problem = "the framebuffer was never read";
  bool shown = false;
  int ox = 0;
  int oy = 0;
  while (!shown && Clock::now() < deadline) {
    int status = 0;
    if (waitpid(app.pid, &status, WNOHANG) == app.pid) {
      app.pid = -1;
      problem = "vesk-player ended (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                ") before its map was shown: " + problem;
      break;
    }
    XwdImage image;
    std::string error;
    if (!ReadXwd(fbdir + "/Xvfb_screen0", &image, &error)) {
      problem = error;
    } else {
      shown = Find(image, expected, &ox, &oy, &problem);
    }
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  const std::string errors = ReadFile(game + "/Game_ErrorLog.txt");
  if (!errors.empty()) return Fail("the demo reported an error: " + errors);
  if (!shown) {
    // The last screen stays beside the test for a look (an XWD file).
    std::error_code ec;
    std::filesystem::copy_file(fbdir + "/Xvfb_screen0", "smoke_map_window_screen.xwd",
                               std::filesystem::copy_options::overwrite_existing, ec);
    return Fail(problem + (ec ? "" : " (the last screen: smoke_map_window_screen.xwd)"));
  }
  std::printf("smoke_map_window: the client area at %d,%d shows the demo's map and the player at its start\n", ox,
              oy);
  app.Stop();
  server.Stop();
  std::printf("smoke_map_window: passed\n");
  return 0;
}
