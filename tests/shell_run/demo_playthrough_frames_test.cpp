// The demo's playthrough frame by frame: the player's own code in a child
// process plays the scripted input the demo tool writes, and at named
// presents records where the player stands, the variables the playthrough
// changes, and what the back buffer shows (the title banner's pixels on
// the title, the message window's while Vesk talks and while the cave
// door asks, the characters on the map before and after the cave, the
// opened chest, the wall beside the cave door, the party in the cave where
// the README's picture is taken, the sky and the cave's movie; the
// download notice's frame round its text). The same playthrough from the
// plain data, the scrambled data and Data.vesk gives the same facts at
// every named present (the chest, through the door into the cave and out
// again, back to the title and Quit); Continue then finds the player, the
// variables, the pictures and the BGM row as the save left them. The
// README's way to the sign passes the opened chest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "builder/demo_art.h"
#include "builder/demo_game_builder.h"
#include "builder/demo_second_map.h"
#include "builder/input_script_writer.h"
#include "builder/loopback_http_server.h"
#include "builder/map_game_builder.h"
#include "builder/opening_pictures.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_surface.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"
#include "support/player_child.h"
#include "vesk_test_paths.h"

namespace {

struct NamedPresent {
  const char* name;
  int present;
};

// The presents just before each key of the playthrough goes in.
const NamedPresent kNamedPresents[] = {
    {"title", kDemoPlayNewGamePresent - 1},        {"named", kDemoPlayStepEastPresent - 1},
    {"talking", kDemoPlayKeyWaitPresent - 1},      {"question", kDemoPlayAnswerPresent - 1},
    {"answered", kDemoPlayReplyClosedPresent - 1}, {"walked", kDemoPlayStepNorthPresent - 1},
    {"saved", kDemoPlaySavedClosedPresent - 1},    {"chest", kDemoPlayFromChestPresent - 1},
    {"atDoor", kDemoPlayDoorPresent - 1},          {"prompt", kDemoPlayEnterPresent - 1},
    {"cave", kDemoPlayLeaveCavePresent - 1},       {"townAgain", kDemoPlayTitleAgainPresent - 1},
    {"titleAgain", kDemoPlayQuitPresent - 1},
};

// The message's place on the 640 x 480 screen: the face cell at its left
// and the first line beside it.
constexpr int kMessageLeft = 16;
constexpr int kMessageTop = 304;
constexpr int kFaceSize = 48;
constexpr int kMessageRight = 624;

std::string Where() {
  return std::to_string(gPlayer.x) + "," + std::to_string(gPlayer.y) + " facing " + std::to_string(gPlayer.facing);
}

std::string Variables() {
  std::string text;
  for (int32_t id : {kDemoTitleChoiceVariable, kDemoSwordVariable, kDemoMapVariable, kDemoPlayerXVariable,
                     kDemoPlayerYVariable, kDemoStartsVariable}) {
    text += std::to_string(gVariableStore.GetVariable(id)) + " ";
  }
  const auto& self = gVariableStore.selfVariables;
  const size_t map = 0;
  const size_t talker = static_cast<size_t>(kDemoTalkerId);
  if (map < self.size() && talker < self[map].size() && !self[map][talker].empty()) {
    text += "self " + std::to_string(self[map][talker][kDemoTalkerSelfSlot]);
  }
  return text;
}

// The game's own pictures (the clock and up; the title's leftovers are not
// the game's).
std::string Pictures() {
  std::string text;
  for (const Picture& p : gPictureManager.pictures) {
    if (p.number >= kDemoClockPictureNumber) text += std::to_string(p.number) + ":" + p.fileName + " ";
  }
  return text;
}

// Pixels of the opaque banner that the back buffer shows as the image has
// them, of all its opaque pixels.
std::string BannerPixels() {
  static const ImageRgba banner = MakeOpeningTitleImage();
  const KitPixelStore& back = KitBackBuffer();
  const int left = kOpeningTitleX - banner.width / 2;
  const int top = kOpeningTitleY;
  int opaque = 0;
  int same = 0;
  for (int y = 0; y < banner.height; ++y) {
    for (int x = 0; x < banner.width; ++x) {
      const uint8_t* i = &banner.pixels[(static_cast<size_t>(y) * banner.width + x) * 4];
      if (i[3] != 255) continue;
      ++opaque;
      const uint8_t* b = back.At(left + x, top + y);
      if (b[0] == i[0] && b[1] == i[1] && b[2] == i[2]) ++same;
    }
  }
  return std::to_string(same) + "/" + std::to_string(opaque);
}

// The back buffer's pixels in [x0, x1) x [y0, y1), to compare two frames.
std::vector<uint8_t> Area(int x0, int y0, int x1, int y1) {
  std::vector<uint8_t> area;
  const KitPixelStore& back = KitBackBuffer();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = back.At(x, y);
      area.insert(area.end(), p, p + 3);
    }
  }
  return area;
}

// The share of pixels (in percent) that differ between two areas.
std::string ChangedPercent(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  if (before.size() != after.size() || before.empty()) return "-1";
  size_t changed = 0;
  for (size_t i = 0; i + 2 < after.size(); i += 3) {
    changed += (after[i] != before[i] || after[i + 1] != before[i + 1] || after[i + 2] != before[i + 2]) ? 1 : 0;
  }
  return std::to_string(changed * 100 / (after.size() / 3));
}

std::vector<uint8_t> FaceCell() {
  return Area(kMessageLeft, kMessageTop, kMessageLeft + kFaceSize, kMessageTop + kFaceSize);
}
std::vector<uint8_t> FirstLine() {
  return Area(kMessageLeft + kFaceSize, kMessageTop, kMessageRight, kMessageTop + kFaceSize);
}

// The message window's panel as the demo draws it, and where it stands.
const ImageRgba& Panel() {
  static const ImageRgba panel = DemoPanel(kDemoMessageWindowWidth, kDemoMessageWindowHeight);
  return panel;
}

// A panel's frame (its opaque pixels) on the back buffer with its top left
// at (left, top): "same/all".
std::string FramePixels(const ImageRgba& panel, int left, int top) {
  const KitPixelStore& back = KitBackBuffer();
  int opaque = 0;
  int same = 0;
  for (int y = 0; y < panel.height; ++y) {
    for (int x = 0; x < panel.width; ++x) {
      const ColourRgba p = PixelAt(panel, x, y);
      if (p.a != 255) continue;
      ++opaque;
      const uint8_t* b = back.At(left + x, top + y);
      if (b[0] == p.r && b[1] == p.g && b[2] == p.b) ++same;
    }
  }
  return std::to_string(same) + "/" + std::to_string(opaque);
}

// The message window's frame on the back buffer.
std::string WindowFramePixels() { return FramePixels(Panel(), kDemoMessageWindowX, kDemoMessageWindowY); }

// The box round the bright pixels (the text, the face, the arrow) inside
// the panel's frame, from row `from` down, and their count: "left top
// right bottom count".
std::string WindowContents(int from = 0) {
  constexpr int kInset = 5;
  const KitPixelStore& back = KitBackBuffer();
  int left = 1 << 20;
  int top = 1 << 20;
  int right = -1;
  int bottom = -1;
  int count = 0;
  for (int y = std::max(from, kDemoMessageWindowY + kInset); y < kDemoMessageWindowY + kDemoMessageWindowHeight - kInset;
       ++y) {
    for (int x = kDemoMessageWindowX + kInset; x < kDemoMessageWindowX + kDemoMessageWindowWidth - kInset; ++x) {
      const uint8_t* b = back.At(x, y);
      if (std::max({b[0], b[1], b[2]}) < 170) continue;
      ++count;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  return std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
         std::to_string(bottom) + " " + std::to_string(count);
}

// Every demo character on the screen: its sheet, facing and pattern, and
// what the back buffer shows in its cell (32 x 48 over its feet).
constexpr int kCellWidth = 32;
constexpr int kCellHeight = 48;
void RecordCharacters(ChildFacts& facts, const std::string& prefix = "") {
  std::vector<const Game_Character*> shown = {&gPlayer};
  for (const Game_Character& f : gPlayer.followers) shown.push_back(&f);
  for (const Game_Event& e : gMapState.events) shown.push_back(&e);
  const std::vector<std::string> names = DemoCharacterNames();
  const KitPixelStore& back = KitBackBuffer();
  int n = 0;
  for (const Game_Character* c : shown) {
    if (c->erased != 0 || std::find(names.begin(), names.end(), c->graphicName) == names.end()) continue;
    const int left = Game_Character::ScreenX(*c, true) - kCellWidth / 2;
    const int top = Game_Character::ScreenY(*c, true) - kCellHeight;
    if (left < 0 || top < 0 || left + kCellWidth > 640 || top + kCellHeight > 480) continue;
    std::string pixels;
    for (int y = top; y < top + kCellHeight; ++y) {
      for (int x = left; x < left + kCellWidth; ++x) pixels.append(reinterpret_cast<const char*>(back.At(x, y)), 3);
    }
    const std::string key = prefix + "char" + std::to_string(n++);
    facts[key] = c->graphicName + " " + std::to_string(c->facing) + " " + std::to_string(c->pattern);
    facts[key + ".pixels"] = pixels;
  }
  facts[prefix + "chars"] = std::to_string(n);
}

// The chest's cell on the screen (32 x 48 over its feet): how many of its
// pixels show the chest's gold, or "off" when the chest is not on the
// screen.
std::string ChestGold() {
  const Game_Event* chest = nullptr;
  for (const Game_Event& e : gMapState.events) {
    if (e.id == kDemoChestId) chest = &e;
  }
  if (chest == nullptr) return "off";
  const int left = Game_Character::ScreenX(*chest, true) - kCellWidth / 2;
  const int top = Game_Character::ScreenY(*chest, true) - kCellHeight;
  if (left < 0 || top < 0 || left + kCellWidth > 640 || top + kCellHeight > 480) return "off";
  const KitPixelStore& back = KitBackBuffer();
  int gold = 0;
  for (int y = top; y < top + kCellHeight; ++y) {
    for (int x = left; x < left + kCellWidth; ++x) {
      const uint8_t* p = back.At(x, y);
      gold += p[0] == kDemoChestGold.r && p[1] == kDemoChestGold.g && p[2] == kDemoChestGold.b;
    }
  }
  return std::to_string(gold);
}

// The town's wall chip: the second chip of the demo tileset's base image.
ImageRgba DemoWallChip() {
  constexpr int kChip = 32;
  constexpr int kWallChip = 1;
  static const MapGame game = DemoMapGame(DemoPlayOptions());
  ImageRgba chip = MakeSolidImage(kChip, kChip, {0, 0, 0, 0});
  for (const auto& [path, image] : game.images) {
    if (path != game.tileSets.front().imageNames.front()) continue;
    for (int y = 0; y < kChip; ++y) {
      for (int x = 0; x < kChip; ++x) SetPixel(chip, x, y, PixelAt(image, kWallChip * kChip + x, y));
    }
  }
  return chip;
}

// The town's tile (x, y) on the screen against the base chip it must show:
// "same/all" of its pixels, or "off" when it is not on the screen.
std::string TileShows(int tileX, int tileY, const ImageRgba& chip) {
  const int left = tileX * 32 - gMapState.scrollX / 4;
  const int top = tileY * 32 - gMapState.scrollY / 4;
  if (left < 0 || top < 0 || left + chip.width > 640 || top + chip.height > 480) return "off";
  const KitPixelStore& back = KitBackBuffer();
  int same = 0;
  for (int y = 0; y < chip.height; ++y) {
    for (int x = 0; x < chip.width; ++x) {
      const ColourRgba c = PixelAt(chip, x, y);
      const uint8_t* b = back.At(left + x, top + y);
      same += b[0] == c.r && b[1] == c.g && b[2] == c.b;
    }
  }
  return std::to_string(same) + "/" + std::to_string(chip.width * chip.height);
}

// Whether any half-tile point of the map's tile (x, y) lets a character
// stand on it.
std::string TilePassable(int tileX, int tileY) {
  bool passable = false;
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) passable = passable || MapState::IsPointPassable(gMapState, tileX * 2 + dx, tileY * 2 + dy);
  }
  return passable ? "passable" : "blocked";
}

// The characters' tiles, player first, then the followers: "x,y " each.
std::string PartyTiles() {
  std::string tiles = std::to_string(gPlayer.x / 2) + "," + std::to_string(gPlayer.y / 2) + " ";
  for (const Game_Character& f : gPlayer.followers) {
    if (!f.graphicName.empty()) tiles += std::to_string(f.x / 2) + "," + std::to_string(f.y / 2) + " ";
  }
  return tiles;
}

// The followers' sheets in order, each followed by a comma.
std::string Party() {
  std::string party;
  for (const Game_Character& f : gPlayer.followers) party += f.graphicName + ",";
  return party;
}

// How many different colours the back buffer shows in [x0, x1) x [y0, y1).
int Colours(int x0, int y0, int x1, int y1) {
  const std::vector<uint8_t> area = Area(x0, y0, x1, y1);
  std::vector<uint32_t> colours;
  for (size_t i = 0; i + 2 < area.size(); i += 3) {
    colours.push_back(static_cast<uint32_t>(area[i]) << 16 | static_cast<uint32_t>(area[i + 1]) << 8 | area[i + 2]);
  }
  std::sort(colours.begin(), colours.end());
  return static_cast<int>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// The sky row's pixels: one line across the open top row of the town.
constexpr int kSkyLineY = 12;
std::string SkyLine() {
  const std::vector<uint8_t> line = Area(0, kSkyLineY, 640, kSkyLineY + 1);
  return std::string(line.begin(), line.end());
}

// How often the colour changes from one pixel to the next along a line.
std::string ColourChanges(const std::string& line) {
  int changes = 0;
  for (size_t i = 3; i + 2 < line.size(); i += 3) changes += line.compare(i, 3, line, i - 3, 3) != 0 ? 1 : 0;
  return std::to_string(changes);
}

// The cave's movie on the screen (its map tile less the view's scroll):
// how many different colours its area shows.
std::string MovieColours() {
  const int left = kDemoCaveMovieTileX * 32 - gMapState.scrollX / 4;
  const int top = kDemoCaveMovieTileY * 32 - gMapState.scrollY / 4;
  if (left < 0 || top < 0 || left + kDemoCaveMovieWidth > 640 || top + kDemoCaveMovieHeight > 480) return "off";
  return std::to_string(Colours(left, top, left + kDemoCaveMovieWidth, top + kDemoCaveMovieHeight));
}

// The sheet cell an 8-direction character of 3 patterns shows.
std::vector<uint8_t> ExpectedCell(const std::string& name, int facing, int pattern) {
  static const int rows[10] = {0, 0, 0, 1, 1, 0, 2, 2, 3, 3};
  const bool diagonal = facing % 2 == 1;
  const int row = rows[std::clamp(facing, 0, 9)];
  const int column = (diagonal ? 3 : 0) + pattern;
  const ImageRgba sheet = DemoCharacterSheet(name, kCellWidth, kCellHeight);
  std::vector<uint8_t> cell;
  for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
    for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) {
      const ColourRgba c = PixelAt(sheet, x, y);
      cell.insert(cell.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return cell;
}

// The tool's folder for the form ("" plain, "--scrambled", "--archive")
// with the playthrough's input files beside it.
void WriteDemo(const TempGameFolder& folder, const std::string& form) {
  const std::string command = std::string(VESK_DEMO_GAME) + " '" + folder.Path() + "' " + form +
                              " --playthrough-input '" + folder.PathOf("new.txt") + "' --continue-input '" +
                              folder.PathOf("continue.txt") + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Plays one input and records the facts at the named presents (and at
// the end).
ChildFacts PlayInChild(const TempGameFolder& folder, const std::string& input, int frames) {
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(frames)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf(input)},
                         {"VESK_SOUNDFONT", ""}};
  options.timeoutSeconds = 120;
  options.beforeRun = [](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [&facts] {
      static std::vector<uint8_t> faceBeforeTalk;
      static std::vector<uint8_t> lineBeforeTalk;
      const int64_t present = KitHeadlessPresentCount();
      if (present == kDemoPlayTalkPresent - 1) {
        faceBeforeTalk = FaceCell();
        lineBeforeTalk = FirstLine();
      }
      for (const NamedPresent& named : kNamedPresents) {
        if (present != named.present || facts.count(std::string(named.name) + ".at") != 0) continue;
        const std::string name = named.name;
        facts[name + ".at"] = Where();
        facts[name + ".variables"] = Variables();
        facts[name + ".message"] = gRuntimeState.messageRequest.text.empty() ? "closed" : "open";
        facts[name + ".pictures"] = Pictures();
        facts[name + ".bgm"] = std::to_string(gSystemState.bgmEntry);
        if (name == "title") facts["banner"] = BannerPixels();
        if (name == "talking") {
          facts["face.changed"] = ChangedPercent(faceBeforeTalk, FaceCell());
          facts["line.changed"] = ChangedPercent(lineBeforeTalk, FirstLine());
          facts["window.frame"] = WindowFramePixels();
          facts["window.contents"] = WindowContents();
        }
        if (name == "walked") {
          RecordCharacters(facts);
          facts["sky.walked"] = SkyLine();
          facts["sky.changes"] = ColourChanges(SkyLine());
        }
        if (name == "saved") facts["sky.saved"] = SkyLine();
        if (name == "question") facts["question.second"] = WindowContents(kMessageTop + kFaceSize + 2);
        if (name == "prompt") {
          facts["prompt.frame"] = WindowFramePixels();
          facts["prompt.contents"] = WindowContents();
        }
        if (name == "cave") {
          facts["cave.movie"] = MovieColours();
          RecordCharacters(facts, "cave.");
          facts["cave.party"] = Party();
          facts["cave.tiles"] = PartyTiles();
        }
        if (name == "chest") facts["chest.gold"] = ChestGold();
        if (name == "atDoor") {
          facts["atDoor.wall"] = TileShows(kDemoDoorX + 1, kDemoDoorY, DemoWallChip());
          facts["atDoor.wallPassable"] = TilePassable(kDemoDoorX + 1, kDemoDoorY);
        }
        if (name == "townAgain") {
          RecordCharacters(facts, "townAgain.");
          facts["townAgain.party"] = Party();
          facts["townAgain.chestGold"] = ChestGold();
        }
      }
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["final.at"] = Where();
    facts["final.variables"] = Variables();
    facts["final.pictures"] = Pictures();
    facts["final.bgm"] = std::to_string(gSystemState.bgmEntry);
    facts["errors"] = ReadWholeFile("Game_ErrorLog.txt");
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  EXPECT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  return run.facts;
}

// "same/all" as two numbers.
std::pair<int, int> Fraction(const std::string& text) {
  return {std::stoi(text.substr(0, text.find('/'))), std::stoi(text.substr(text.find('/') + 1))};
}

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int count = 0;
};
Box BoxOf(const std::string& text) {
  Box box;
  EXPECT_EQ(std::sscanf(text.c_str(), "%d %d %d %d %d", &box.left, &box.top, &box.right, &box.bottom, &box.count), 5);
  return box;
}

// The characters recorded under the prefix, as "sheet facing pattern";
// each must draw its own sheet cell (nine in ten of its solid pixels),
// and no two the same pixels.
std::vector<std::string> CharactersDrawn(const ChildFacts& facts, const std::string& prefix) {
  std::vector<std::string> names;
  std::vector<std::string> drawn;
  const int characters = std::stoi(facts.at(prefix + "chars"));
  for (int i = 0; i < characters; ++i) {
    const std::string key = prefix + "char" + std::to_string(i);
    char name[128] = {};
    int facing = 0;
    int pattern = 0;
    EXPECT_EQ(std::sscanf(facts.at(key).c_str(), "%127s %d %d", name, &facing, &pattern), 3);
    const std::vector<uint8_t> cell = ExpectedCell(name, facing, pattern);
    const std::string& pixels = facts.at(key + ".pixels");
    EXPECT_EQ(pixels.size() * 4, cell.size() * 3);
    if (pixels.size() * 4 != cell.size() * 3) continue;
    int solid = 0;
    int matching = 0;
    for (size_t p = 0; p < cell.size() / 4; ++p) {
      if (cell[p * 4 + 3] != 255) continue;
      ++solid;
      matching += static_cast<uint8_t>(pixels[p * 3]) == cell[p * 4] &&
              static_cast<uint8_t>(pixels[p * 3 + 1]) == cell[p * 4 + 1] &&
              static_cast<uint8_t>(pixels[p * 3 + 2]) == cell[p * 4 + 2];
    }
    EXPECT_GE(matching * 10, solid * 9) << facts.at(key) << ": " << matching << " of " << solid;
    for (const std::string& other : drawn) EXPECT_TRUE(other != pixels) << facts.at(key) << " draws another's pixels";
    drawn.push_back(pixels);
    names.push_back(facts.at(key));
  }
  return names;
}

bool AnyStartsWith(const std::vector<std::string>& names, const std::string& start) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(start); });
}

TEST(e2e_demo_playthrough, EveryNamedPresentAlikeFromEachFormAndContinue) {
  std::vector<ChildFacts> newGames;
  ChildFacts continued;
  for (const std::string form : {"", "--scrambled", "--archive"}) {
    SCOPED_TRACE("form " + form);
    TempGameFolder folder("vesk-e2e-playthrough-frames");
    WriteDemo(folder, form);
    newGames.push_back(PlayInChild(folder, "new.txt", kDemoPlayFrames));
    if (form.empty()) continued = PlayInChild(folder, "continue.txt", kDemoPlayContinueFrames);
  }
  const ChildFacts& plain = newGames[0];
  EXPECT_EQ(plain.at("errors"), "");
  // The banner stands on the title as its image has it, but for the start
  // count written over it.
  const std::string banner = plain.at("banner");
  const int same = std::stoi(banner.substr(0, banner.find('/')));
  const int opaque = std::stoi(banner.substr(banner.find('/') + 1));
  EXPECT_GT(opaque, 0);
  EXPECT_GE(same * 10, opaque * 9) << banner;
  // Vesk's words: the face fills its cell and the text stands beside it
  // (the window frame is clear: the map shows through between the
  // letters).
  EXPECT_GE(std::stoi(plain.at("face.changed")), 90);
  EXPECT_GE(std::stoi(plain.at("line.changed")), 3);
  EXPECT_EQ(plain.at("talking.message"), "open");
  EXPECT_EQ(plain.at("walked.message"), "closed");
  // The talk sits in the message window: the panel's frame stands whole
  // round it, and the text, the face and the arrow lie inside, from the
  // face at the left of the first line to well across.
  const std::string frame = plain.at("window.frame");
  const int frameSame = std::stoi(frame.substr(0, frame.find('/')));
  const int frameAll = std::stoi(frame.substr(frame.find('/') + 1));
  EXPECT_GT(frameAll, 1000);
  EXPECT_EQ(frameSame, frameAll) << frame;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int bright = 0;
  ASSERT_EQ(std::sscanf(plain.at("window.contents").c_str(), "%d %d %d %d %d", &left, &top, &right, &bottom, &bright), 5);
  EXPECT_GT(bright, 300) << plain.at("window.contents");
  EXPECT_LE(left, kMessageLeft + 4);
  EXPECT_LE(top, kMessageTop + 16);
  EXPECT_GE(right, kMessageLeft + 300);
  // Every demo character on the screen draws its own sheet cell, and no
  // two of them draw the same pixels.
  EXPECT_GE(CharactersDrawn(plain, "").size(), 4u) << "the player, the companion, Vesk and the crystal at least";
  // Vesk's question, the line after the face's, starts beside the face as
  // the first line does, not under it.
  const Box second = BoxOf(plain.at("question.second"));
  EXPECT_GT(second.count, 50) << plain.at("question.second");
  EXPECT_GE(second.left, kMessageLeft + kFaceSize) << plain.at("question.second");
  // The sky row shows clouds across its width (along one line of it the
  // colour changes again and again, not once for a whole band) and they
  // drift.
  EXPECT_GE(std::stoi(plain.at("sky.changes")), 6);
  EXPECT_TRUE(plain.at("sky.walked") != plain.at("sky.saved")) << "the sky stood still";
  // The cave door asks in the message window: its panel's frame stands
  // (but where the choice beside the question covers its edge), and the
  // text lies inside it, from the window's left.
  const auto [promptSame, promptAll] = Fraction(plain.at("prompt.frame"));
  EXPECT_GT(promptAll, 1000);
  EXPECT_GE(promptSame * 100, promptAll * 95) << plain.at("prompt.frame");
  const Box prompt = BoxOf(plain.at("prompt.contents"));
  EXPECT_GT(prompt.count, 100) << plain.at("prompt.contents");
  EXPECT_LE(prompt.left, kMessageLeft + 4) << plain.at("prompt.contents");
  EXPECT_LE(prompt.top, kMessageTop + 16) << plain.at("prompt.contents");
  // The cave's movie shows a drawn scene: its frame has many colours.
  ASSERT_NE(plain.at("cave.movie"), "off");
  EXPECT_GE(std::stoi(plain.at("cave.movie")), 40);
  // The house of the cave door has its front wall whole: the tile right of
  // the door shows the wall, and nobody can stand on it.
  ASSERT_NE(plain.at("atDoor.wall"), "off");
  const auto [wallSame, wallAll] = Fraction(plain.at("atDoor.wall"));
  EXPECT_EQ(wallSame, wallAll) << "the tile right of the door is no wall";
  EXPECT_EQ(plain.at("atDoor.wallPassable"), "blocked");
  // The chest, once opened, stands empty: no gold shows in its cell, just
  // after it opened and again after the cave.
  EXPECT_EQ(plain.at("chest.gold"), "0");
  EXPECT_EQ(plain.at("townAgain.chestGold"), "0");
  // In the cave where the README's picture is taken: the player and the
  // three followers stand on four tiles, and each is drawn whole, none
  // under another.
  EXPECT_EQ(plain.at("cave.party"), std::string(kDemoFollowerGraphic) + "," + kDemoCaveFollowerA + "," +
                                        kDemoCaveFollowerB + ",,,");
  std::istringstream caveTiles(plain.at("cave.tiles"));
  std::vector<std::string> tiles{std::istream_iterator<std::string>(caveTiles), std::istream_iterator<std::string>()};
  EXPECT_EQ(tiles.size(), 4u) << plain.at("cave.tiles");
  std::sort(tiles.begin(), tiles.end());
  EXPECT_EQ(std::unique(tiles.begin(), tiles.end()), tiles.end()) << "two of the party on one tile: " << plain.at("cave.tiles");
  const std::vector<std::string> cave = CharactersDrawn(plain, "cave.");
  for (const std::string& sheet : {std::string("CharaChip/Hero.png"), std::string(kDemoFollowerGraphic),
                                   std::string(kDemoCaveFollowerA), std::string(kDemoCaveFollowerB)}) {
    EXPECT_TRUE(AnyStartsWith(cave, sheet + " ")) << sheet << " not drawn in the cave";
  }
  // Back in the town after the cave: the companion follows alone (the
  // miner and the lamplighter stayed in the cave) and is drawn, and the
  // chest stands open as it was left before the cave.
  EXPECT_EQ(plain.at("townAgain.party"), std::string(kDemoFollowerGraphic) + ",,,,,");
  const std::vector<std::string> town = CharactersDrawn(plain, "townAgain.");
  EXPECT_TRUE(AnyStartsWith(town, std::string(kDemoFollowerGraphic) + " ")) << "no companion drawn";
  EXPECT_TRUE(AnyStartsWith(town, std::string(kDemoOpenChestGraphic) + " 8 ")) << "no open chest drawn";
  // The talk turned Vesk to its second page; the player stands where the
  // crystal saved, in the town, its tune playing.
  // The crystal stops a whole step: the player saved standing in front of
  // it, a tile below.
  const std::string saved = "1 1 0 " + std::to_string(kDemoSavePointX) + " " + std::to_string(kDemoSavePointY + 1);
  EXPECT_EQ(plain.at("saved.variables"), saved + " 1 self 1");
  EXPECT_EQ(plain.at("saved.bgm"), std::to_string(kDemoTownBgmRow));
  // Through the door: the cave, its entry, its music.
  EXPECT_EQ(plain.at("prompt.variables").substr(0, 6), "1 1 0 ") << "still in the town at the prompt";
  EXPECT_EQ(plain.at("cave.variables").substr(0, 6), "1 1 " + std::to_string(kDemoSecondMapId) + " ");
  EXPECT_EQ(plain.at("cave.bgm"), std::to_string(kDemoCaveBgmRow));
  // F12: the title again, the game's variables fresh.
  EXPECT_EQ(plain.at("titleAgain.variables").substr(0, 4), "0 0 ");
  for (size_t form = 1; form < newGames.size(); ++form) {
    for (const NamedPresent& named : kNamedPresents) {
      const std::string name = named.name;
      EXPECT_EQ(newGames[form].at(name + ".at"), plain.at(name + ".at")) << name << " form " << form;
      EXPECT_EQ(newGames[form].at(name + ".variables"), plain.at(name + ".variables")) << name << " form " << form;
    }
    EXPECT_EQ(newGames[form].at("exitCodes"), plain.at("exitCodes")) << form;
  }
  // Continue: as the save left it.
  EXPECT_EQ(continued.at("errors"), "");
  EXPECT_EQ(continued.at("final.at"), plain.at("saved.at"));
  EXPECT_EQ(continued.at("final.variables"), plain.at("saved.variables"));
  EXPECT_EQ(continued.at("final.pictures"), plain.at("saved.pictures"));
  EXPECT_NE(plain.at("saved.pictures"), "") << "the clock";
  EXPECT_EQ(continued.at("final.bgm"), plain.at("saved.bgm"));
}

// The README's way to the sign once the chest is open, as its words say:
// the chest stands on the path, so one step right, down over the bridge's
// right half, one step left onto the path again, down to the path's end
// and Z in front of the sign. The playthrough's input up to the chest
// opens it first.
TEST(e2e_demo_playthrough, TheReadmeWayToTheSignPassesTheOpenChest) {
  constexpr auto steps = [](int count) { return kDemoStepPresents + (count - 1) * kDemoStepFrames; };
  constexpr int kGap = 16;
  constexpr int kTap = 3;
  constexpr int kRight = kDemoPlayFromChestPresent;
  constexpr int kPathRowY = 11;
  TempGameFolder folder("vesk-e2e-readme-sign");
  WriteDemo(folder, "");
  std::string input;
  std::istringstream lines(ReadWholeFile(folder.PathOf("new.txt")));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || std::atoi(line.c_str()) < kDemoPlayFromChestPresent) input += line + "\n";
  }
  InputScriptWriter way;
  constexpr int down = kRight + steps(1) + kGap;
  constexpr int left = down + steps(kPathRowY - kDemoChestY + 1) + kGap;
  constexpr int toSign = left + steps(1) + kGap;
  // Down the path to the tile above the sign, and once more against it.
  constexpr int confirm = toSign + steps(kDemoSignY - kPathRowY) + kGap;
  constexpr int atSign = confirm + 60;
  way.Hold(kRight, "RIGHT", steps(1)).Hold(down, "DOWN", steps(kPathRowY - kDemoChestY + 1));
  way.Hold(left, "LEFT", steps(1)).Hold(toSign, "DOWN", steps(kDemoSignY - kPathRowY)).Hold(confirm, "Z", kTap);
  input += way.Script();
  folder.WriteFile("sign.txt", std::vector<uint8_t>(input.begin(), input.end()));
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(atSign + 10)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("sign.txt")},
                         {"VESK_SOUNDFONT", ""}};
  options.timeoutSeconds = 120;
  options.beforeRun = [](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [&facts] {
      const int64_t present = KitHeadlessPresentCount();
      if (present == kDemoPlayFromChestPresent - 1) facts["chest.at"] = Where();
      if (present != atSign) return;
      facts["atSign.at"] = Where();
      facts["atSign.message"] = gRuntimeState.messageRequest.text;
      for (const Game_Event& e : gMapState.events) {
        if (e.id == kDemoSignId) facts["atSign.sign"] = std::to_string(e.facing);
        if (e.id == kDemoChestId) facts["atSign.chest"] = "page " + std::to_string(e.pageIndex);
      }
    });
  };
  options.atEnd = [](ChildFacts& facts) { facts["errors"] = ReadWholeFile("Game_ErrorLog.txt"); };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_EQ(run.facts.at("errors"), "");
  // Opened: the player stands a tile above the chest, facing it.
  EXPECT_EQ(run.facts.at("chest.at"), std::to_string(kDemoChestX * 2) + "," + std::to_string(kDemoChestY * 2 - 2) +
                                          " facing 2");
  ASSERT_EQ(run.facts.count("atSign.at"), 1u) << "the run ended early";
  EXPECT_EQ(run.facts.at("atSign.chest"), "page 1") << "the chest is not open";
  // In front of the sign, facing it; the sign turned to the player and
  // its text is open in the window.
  EXPECT_EQ(run.facts.at("atSign.at"), std::to_string(kDemoSignX * 2) + "," + std::to_string(kDemoSignY * 2 - 2) +
                                           " facing 2");
  EXPECT_EQ(run.facts.at("atSign.sign"), "8");
  EXPECT_NE(run.facts.at("atSign.message").find("reads:"), std::string::npos) << run.facts.at("atSign.message");
}

// The pictures of the download notice (numbers 1 to 3), with their files
// or texts.
std::string NoticePictures() {
  std::string text;
  for (const Picture& p : gPictureManager.pictures) {
    if (p.number >= kStartupNoticePanelPicture && p.number <= kStartupNoticeTextPicture) {
      text += std::to_string(p.number) + ":" + (p.isText != 0 ? p.layout.sourceText : p.fileName) + " ";
    }
  }
  return text;
}

// The rows the download notice's panel and the name entry's box share
// while both are shown, or "" while one of them is not.
std::string NoticeOverNameBox() {
  const Picture* panel = nullptr;
  const Picture* box = nullptr;
  for (const Picture& p : gPictureManager.pictures) {
    if (p.number == kStartupNoticePanelPicture) panel = &p;
    if (p.number == kStartupNameBoxPicture) box = &p;
  }
  if (panel == nullptr || box == nullptr) return "";
  const int top = static_cast<int>(std::max(panel->yTarget, box->yTarget));
  const int bottom = static_cast<int>(std::min(panel->yTarget + panel->height, box->yTarget + box->height));
  return std::to_string(std::max(0, bottom - top));
}

// The download notice as drawn: its panel's box and its text's box on the
// screen ("left top right bottom" each), and the panel's frame on the back
// buffer ("same/all" of its opaque pixels).
void RecordNoticeDrawn(ChildFacts& facts) {
  const Picture* panel = nullptr;
  const Picture* text = nullptr;
  for (const Picture& p : gPictureManager.pictures) {
    if (p.number == kStartupNoticePanelPicture) panel = &p;
    if (p.number == kStartupNoticeTextPicture) text = &p;
  }
  if (panel == nullptr || text == nullptr) return;
  const auto box = [](const Picture& p) {
    return std::to_string(static_cast<int>(p.drawLeft)) + " " + std::to_string(static_cast<int>(p.drawTop)) + " " +
           std::to_string(static_cast<int>(p.drawRight)) + " " + std::to_string(static_cast<int>(p.drawBottom));
  };
  facts["notice.panel"] = box(*panel);
  facts["notice.text"] = box(*text);
  static const ImageRgba image = DemoPanel(kStartupNoticeWidth, kStartupNoticeHeight);
  facts["notice.frame"] = FramePixels(image, static_cast<int>(panel->drawLeft), static_cast<int>(panel->drawTop));
}

TEST(e2e_demo_playthrough, TheDownloadNoticeSaysWhatHappenedAndGoes) {
  TempGameFolder folder("vesk-e2e-download-notice");
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  server.ServeFolder(folder.PathOf("web"));
  const std::string command = std::string(VESK_DEMO_GAME) + " '" + folder.Path() + "' --web-port " +
                              std::to_string(server.Port()) + " --playthrough-input '" + folder.PathOf("new.txt") +
                              "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // The downloads take the server's time, not the game's: the notice is
  // watched for from New game on, and looked at again ten seconds (600
  // frames) after it came.
  // The download's pauses run on the clock while the headless frames run
  // as fast as they can, so how many frames pass before the notice comes
  // depends on the machine. The run therefore has no fixed length: when
  // the notice comes, the frame limit is moved to just after the second
  // look, and the first limit only ends a run whose notice never comes.
  // The input stops after New game, and the game waits at the name entry.
  constexpr int kTenSeconds = 600;
  constexpr int kAfterSecondLook = 10;
  constexpr int kFramesWithoutNotice = 60000;
  constexpr int kNoticeDrawn = 2;
  std::string newGame;
  std::istringstream lines(ReadWholeFile(folder.PathOf("new.txt")));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || std::atoi(line.c_str()) < kDemoPlayNamePresent) newGame += line + "\n";
  }
  folder.WriteFile("newgame.txt", std::vector<uint8_t>(newGame.begin(), newGame.end()));
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kFramesWithoutNotice)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("newgame.txt")},
                         {"VESK_SOUNDFONT", ""}};
  options.timeoutSeconds = 240;
  options.beforeRun = [](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [&facts] {
      static int64_t cameAt = -1;
      const int64_t present = KitHeadlessPresentCount();
      const std::string now = NoticePictures();
      if (cameAt < 0 && !now.empty()) {
        cameAt = present;
        facts["cameAt"] = std::to_string(present);
        facts["shown"] = now;
        // The frame limit is read at every present; the variable exists,
        // so setting it replaces its value in place.
        setenv("VESK_FRAMES", std::to_string(present + kTenSeconds + kAfterSecondLook).c_str(), 1);
      }
      // The notice's first frames drawn: the frame the notice came in.
      if (cameAt >= 0 && present == cameAt + kNoticeDrawn) RecordNoticeDrawn(facts);
      if (cameAt >= 0 && present == cameAt + kTenSeconds) facts["later"] = now;
      // The notice never covers the name entry's box.
      const std::string shared = NoticeOverNameBox();
      if (!shared.empty() && (facts.count("sharedRows") == 0 || std::stoi(shared) > std::stoi(facts["sharedRows"]))) {
        facts["sharedRows"] = shared;
      }
    });
  };
  options.atEnd = [](ChildFacts& facts) { facts["errors"] = ReadWholeFile("Game_ErrorLog.txt"); };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_EQ(run.facts.at("errors"), "");
  ASSERT_EQ(run.facts.count("shown"), 1u) << "no notice came";
  ASSERT_EQ(run.facts.count("later"), 1u) << "the run ended before ten seconds passed after " << run.facts.at("cameAt");
  const std::string shown = run.facts.at("shown");
  EXPECT_NE(shown.find(std::to_string(kStartupNoticePanelPicture) + ":" + kStartupNoticeImage), std::string::npos)
      << shown;
  EXPECT_NE(shown.find(std::to_string(kStartupNoticeWebPicture) + ":Picture/Web.png"), std::string::npos) << shown;
  // The text says what happened and shows the greeting (its colour codes
  // are kept in the text as the layout's own commands).
  EXPECT_NE(shown.find("Downloaded"), std::string::npos) << shown;
  EXPECT_NE(shown.find(": greeting and picture"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Hello from the server on this machine!"), std::string::npos) << shown;
  // The notice's frame holds its text: the text's box lies inside the
  // panel, clear of its border, and the border is drawn whole (no letter
  // runs over it). The game screen is drawn at 640 x 480 and scaled whole
  // into the window, so this holds at every window size.
  ASSERT_EQ(run.facts.count("notice.panel"), 1u) << "the notice was not drawn";
  const Box panel = BoxOf(run.facts.at("notice.panel") + " 0");
  const Box text = BoxOf(run.facts.at("notice.text") + " 0");
  constexpr int kBorder = 8;
  EXPECT_GE(text.left, panel.left + kBorder) << run.facts.at("notice.text") << " in " << run.facts.at("notice.panel");
  EXPECT_GE(text.top, panel.top + kBorder) << run.facts.at("notice.text") << " in " << run.facts.at("notice.panel");
  EXPECT_LE(text.right, panel.right - kBorder) << run.facts.at("notice.text") << " in " << run.facts.at("notice.panel");
  EXPECT_LE(text.bottom, panel.bottom - kBorder) << run.facts.at("notice.text") << " in " << run.facts.at("notice.panel");
  const auto [frameSame, frameAll] = Fraction(run.facts.at("notice.frame"));
  EXPECT_GT(frameAll, 1000);
  EXPECT_EQ(frameSame, frameAll) << run.facts.at("notice.frame");
  EXPECT_EQ(run.facts.at("later"), "") << "the notice stays";
  ASSERT_EQ(run.facts.count("sharedRows"), 1u) << "the notice went before the name entry came";
  EXPECT_EQ(run.facts.at("sharedRows"), "0") << "rows of the name entry's box under the notice";
}

// Every message the demo's events show, line by line: none starts with a
// space (a line that must stand beside a face moves there with a code).
TEST(e2e_demo_playthrough, NoMessageLineStartsWithASpace) {
  constexpr int32_t kShowMessage = 101;
  const GameFolderContent content = DemoGameContent(DemoPlayOptions());
  std::vector<const EventLine*> lines;
  for (const GameMapFile& map : content.maps) {
    for (const MapEventDef& event : map.map.events) {
      for (const EventPage& page : event.pages) {
        for (const EventLine& line : page.lines) lines.push_back(&line);
      }
    }
  }
  ASSERT_TRUE(content.commonEvents.has_value());
  for (const CommonEventEntry& event : content.commonEvents->events) {
    for (const EventLine& line : event.record.lines) lines.push_back(&line);
  }
  int messages = 0;
  for (const EventLine* line : lines) {
    if (line->args.empty() || line->args[0] != kShowMessage || line->strings.empty()) continue;
    ++messages;
    std::istringstream text(line->strings[0]);
    for (std::string row; std::getline(text, row);) EXPECT_FALSE(row.starts_with(" ")) << line->strings[0];
  }
  EXPECT_GE(messages, 10) << "the demo's messages were not found";
}

// The clock after Continue: the new game is saved at the crystal, F12 goes
// back to the title, where the title's own game counts twenty seconds, and
// Continue loads the save. The loaded game's play time (system value 29)
// goes on from the saved seconds, by the seconds since the load only, and
// the clock shows it.
TEST(e2e_demo_playthrough, TheClockAfterContinueGoesOnFromTheSavedPlayTime) {
  constexpr int kTitlePresent = kDemoPlayToChestPresent;
  constexpr int kSecondsAtTheTitle = 20;
  constexpr int kContinuePresent = kTitlePresent + kSecondsAtTheTitle * 60;
  constexpr int kChoiceMove = 20;
  constexpr int kTap = 3;
  constexpr int kPlayedAfterLoad = 600;
  TempGameFolder folder("vesk-e2e-clock-after-continue");
  WriteDemo(folder, "");
  // The new game's input up to the save, then F12, the wait and Continue.
  std::string script;
  std::istringstream lines(ReadWholeFile(folder.PathOf("new.txt")));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || std::atoi(line.c_str()) < kTitlePresent) script += line + "\n";
  }
  InputScriptWriter more;
  more.Hold(kTitlePresent, "F12", kTap)
      .Hold(kContinuePresent - kChoiceMove, "DOWN", kTap)
      .Hold(kContinuePresent, "Z", kTap);
  script += more.Script();
  folder.WriteFile("continue-later.txt", std::vector<uint8_t>(script.begin(), script.end()));
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kContinuePresent + kPlayedAfterLoad)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("continue-later.txt")},
                         {"VESK_SOUNDFONT", ""}};
  options.timeoutSeconds = 180;
  options.beforeRun = [](ChildFacts& facts) {
    // The title's game, just before the load replaces it.
    SetStepHook("RenewGameRecords", [&facts] { facts["title.seconds"] = std::to_string(gSystemState.playSeconds); });
    // The loaded system state, read from the save, and when.
    SetStepHook("VariableStore::ReadVariableStore", [&facts] {
      facts["loaded.seconds"] = std::to_string(gSystemState.playSeconds);
      facts["loaded.ms"] = std::to_string(KitHeadlessClock() / 1000);
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["end.seconds"] = std::to_string(gVariableStore.GetVariable(SystemValueIds.first + 29));
    facts["end.ms"] = std::to_string(KitHeadlessClock() / 1000);
    facts["end.variables"] = Variables();
    // The clock's text picture: its icon, a space and the time.
    for (const Picture& p : gPictureManager.pictures) {
      if (p.number != kDemoClockPictureNumber) continue;
      const std::string& text = p.layout.sourceText;
      facts["clock"] = text.substr(text.rfind(' ') + 1);
    }
    facts["errors"] = ReadWholeFile("Game_ErrorLog.txt");
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  const ChildFacts& facts = run.facts;
  EXPECT_EQ(facts.at("errors"), "");
  ASSERT_EQ(facts.count("loaded.seconds"), 1u) << "Continue loaded nothing";
  EXPECT_EQ(facts.at("end.variables").substr(0, 6), "1 1 0 ") << "the loaded game plays in the town";
  // The title's own game counted the wait.
  EXPECT_GE(std::stoi(facts.at("title.seconds")), kSecondsAtTheTitle - 1);
  // The save was made some ten seconds into the game.
  const int saved = std::stoi(facts.at("loaded.seconds"));
  EXPECT_GT(saved, 5);
  EXPECT_LT(saved, kSecondsAtTheTitle);
  // Since the load: its whole seconds, less one at most for the part of a
  // second that was under way.
  const int sinceLoad = (std::stoi(facts.at("end.ms")) - std::stoi(facts.at("loaded.ms"))) / 1000;
  const int now = std::stoi(facts.at("end.seconds"));
  EXPECT_GE(now, saved + sinceLoad - 1);
  EXPECT_LE(now, saved + sinceLoad + 1);
  // The clock shows the play time as m:ss (it is refreshed every half
  // second, so it may show the second before).
  const auto shown = [](int seconds) {
    return std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60 / 10) + std::to_string(seconds % 10);
  };
  ASSERT_EQ(facts.count("clock"), 1u) << "no clock";
  EXPECT_TRUE(facts.at("clock") == shown(now) || facts.at("clock") == shown(now - 1))
      << facts.at("clock") << " at " << now << " s of play";
}

}  // namespace
