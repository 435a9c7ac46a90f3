// The map drawn by the running player on the headless kit, read from the
// back buffer: a builder game with known tiles (a base chip, an autotile
// cell, a tree top above the player's path, a bush where the walk ends, a
// column of empty cells over a panorama whose every column has its own
// colour) and a script that holds Right, and the demo game's own map. Every expected colour comes from the
// generated pictures, at the place the game's state puts it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/demo_game_builder.h"
#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "builder/temp_game_folder.h"
#include "kit/kit_surface.h"
#include "map/game_player.h"
#include "map/map_drawer.h"
#include "map/map_state.h"
#include "map/scroll_layer.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr int kChip = 32;
constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr int kSheetColumns = 6;  // 8 directions, 3 patterns
// The known cells of the drawing game.
constexpr int kMarkedChip = 3;
constexpr int kMarkedX = 1;
constexpr int kMarkedY = 1;
constexpr int kAutotileX = 2;
constexpr int kAutotileY = 3;
constexpr int kTreeChip = 2;
constexpr int kWallChip = 1;
constexpr int kBushChip = 4;
constexpr int kWallColumn = 9;
constexpr int kStartX = 4;
constexpr int kStartY = 7;
constexpr int kEmptyColumn = 19;
constexpr int32_t kPanoramaSpeed = 8;
// The frames read: two standing ones 20 map ticks apart (one autotile
// frame), and the last one after the walk.
constexpr int kFirstFrame = 10;
constexpr int kSecondFrame = 30;
constexpr int kWalkStart = 40;
constexpr int kWalkFrames = 100;
constexpr int kLastFrame = 170;

// What one frame showed and the state it was drawn from.
struct Frame {
  int width = 0;
  int height = 0;
  std::string pixels;
  int facing = 0;
  int pattern = 0;
  int drawX = 0;
  int drawY = 0;
  int autotileCounter = 0;
  int panoramaX = 0;
  int panoramaY = 0;
  // The map scroll in quarter pixels.
  int scrollX = 0;
  int scrollY = 0;

  ColourRgba At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const auto* p = reinterpret_cast<const uint8_t*>(pixels.data()) + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], 255};
  }
  // The player's feet: the middle of its tile's bottom edge.
  int FeetX() const { return (drawX - scrollX) / 4 + kChip / 2; }
  int FeetY() const { return (drawY - scrollY) / 4 + kChip; }
  // The screen position of a map pixel.
  int ScreenX(int mapX) const { return mapX - scrollX / 4; }
  int ScreenY(int mapY) const { return mapY - scrollY / 4; }
};

std::string Rgb(ColourRgba c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}
ColourRgba Opaque(ColourRgba c) { return {c.r, c.g, c.b, 255}; }

// Every column a colour of its own (and every row in blue), so an offset
// wrong by one pixel shows.
ImageRgba PanoramaImage(int width, int height) {
  ImageRgba image = MakeSolidImage(width, height, {});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      SetPixel(image, x, y, {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(y), 255});
    }
  }
  return image;
}

MapGame DrawingGame() {
  MapGame game;
  game.settings.playerGraphic = "CharaChip/Hero.png";
  MapGameTileSet& tiles = game.tileSets[0];
  tiles.imageNames = {"MapChip/base.png", "MapChip/water.png"};
  tiles.flags.assign(32 + 8, 0);
  tiles.flags[32 + kWallChip] = 0xF;
  tiles.flags[32 + kTreeChip] = 0x10;
  tiles.flags[32 + kBushChip] = 0x40;
  MapGameMap map;
  for (int y = 0; y < kRows; ++y) {
    std::string row(kColumns, '.');
    row[kWallColumn] = '#';
    row[kEmptyColumn] = ' ';
    map.rows.push_back(row);
  }
  map.rows[kMarkedY][kMarkedX] = 'm';
  map.rows[kAutotileY][kAutotileX] = '~';
  map.rows[kStartY - 1][kWallColumn - 1] = 'T';
  map.rows[kStartY][kWallColumn - 1] = 'b';
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}},
                {'#', {BaseChipCell(kWallChip), kEmptyCell, kEmptyCell}},
                {'m', {BaseChipCell(kMarkedChip), kEmptyCell, kEmptyCell}},
                {'~', {AutotileCell(1), kEmptyCell, kEmptyCell}},
                {'T', {BaseChipCell(0), kEmptyCell, BaseChipCell(kTreeChip)}},
                {'b', {BaseChipCell(0), BaseChipCell(kBushChip), kEmptyCell}}};
  map.panorama = 0;
  game.maps = {map};
  game.scrollImages = {{"Picture/Pan.png", kPanoramaSpeed, 0, 0}};
  game.images = {{"Picture/Pan.png", PanoramaImage(640, 480)}};
  game.startX = kStartX;
  game.startY = kStartY;
  return game;
}

// Runs a game's folder with the script and returns the frames listed.
std::vector<Frame> RunAndRead(const TempGameFolder& folder, const std::vector<int>& frames, int totalFrames) {
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(totalFrames)}};
  if (!folder.PathOf("input.txt").empty() && !ReadWholeFile(folder.PathOf("input.txt")).empty()) {
    options.environment.push_back({"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")});
  }
  options.timeoutSeconds = 120;
  static std::vector<int> wanted;
  wanted = frames;
  options.beforeRun = [](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [&facts] {
      static int frame = 0;
      ++frame;
      for (size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != frame) continue;
        const KitPixelStore& screen = KitBackBuffer();
        const std::string key = "frame" + std::to_string(i);
        facts[key + ".size"] = std::to_string(screen.width) + " " + std::to_string(screen.height);
        facts[key + ".pixels"] = std::string(screen.pixels.begin(), screen.pixels.end());
        const ScrollLayer* panorama = gRuntimeState.panoramaLayer;
        const MapDrawer* drawer = gRuntimeState.gMapDrawer;
        facts[key + ".state"] = std::to_string(gPlayer.facing) + " " + std::to_string(gPlayer.pattern) + " " +
                                std::to_string(gPlayer.drawX) + " " + std::to_string(gPlayer.drawY) + " " +
                                std::to_string(drawer != nullptr ? drawer->animationCounter : -1) + " " +
                                std::to_string(panorama != nullptr ? panorama->offsetX : -1) + " " +
                                std::to_string(panorama != nullptr ? panorama->offsetY : -1) + " " +
                                std::to_string(gMapState.scrollX) + " " + std::to_string(gMapState.scrollY);
      }
    });
  };
  options.atEnd = [](ChildFacts& facts) { facts["errors"] = ReadWholeFile("Game_ErrorLog.txt"); };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  EXPECT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_EQ(run.facts.count("errors") != 0 ? run.facts.at("errors") : "", "");
  std::vector<Frame> read(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::string key = "frame" + std::to_string(i);
    if (run.facts.count(key + ".state") == 0) {
      ADD_FAILURE() << "frame " << frames[i] << " was not drawn";
      continue;
    }
    Frame& f = read[i];
    std::sscanf(run.facts.at(key + ".size").c_str(), "%d %d", &f.width, &f.height);
    f.pixels = run.facts.at(key + ".pixels");
    std::sscanf(run.facts.at(key + ".state").c_str(), "%d %d %d %d %d %d %d %d %d", &f.facing, &f.pattern, &f.drawX,
                &f.drawY, &f.autotileCounter, &f.panoramaX, &f.panoramaY, &f.scrollX, &f.scrollY);
    if (f.pixels.size() != static_cast<size_t>(f.width) * f.height * 4) {
      ADD_FAILURE() << "frame " << frames[i] << " has no back buffer";
      f.width = f.height = 0;
    }
  }
  return read;
}

// The sheet cell a standing or walking 8-direction character of kind 0
// shows: its facing's row on the left half, its pattern's column.
int SheetCell(const Frame& f) {
  const int row = f.facing == 2 ? 0 : f.facing == 4 ? 1 : f.facing == 6 ? 2 : 3;
  return row * kSheetColumns + f.pattern;
}

// One of the pictures a game's files name, as the builder writes it.
ImageRgba GameImage(const MapGame& game, const std::string& path) {
  for (const auto& [name, picture] : MapGameImages(game)) {
    if (name == path) return picture;
  }
  ADD_FAILURE() << path << " is not one of the game's pictures";
  return MakeSolidImage(1, 1, {});
}

// The body pixel just above the player's feet.
ColourRgba BodyPixel(const Frame& f) { return f.At(f.FeetX(), f.FeetY() - 8); }

TEST(map_draw_e2e, TilesAutotilesPanoramaAndThePlayerBeforeAndAfterAWalk) {
  TempGameFolder folder("vesk-map-draw");
  const MapGame game = DrawingGame();
  BuildGameFolder(folder, MapGameContent(game), GameFolderForm::kPlain);
  InputScriptWriter script;
  script.Hold(kWalkStart, "RIGHT", kWalkFrames);
  folder.WriteFile("input.txt", script.Script());
  const std::vector<Frame> frames = RunAndRead(folder, {kFirstFrame, kSecondFrame, kLastFrame}, kLastFrame + 5);
  ASSERT_EQ(frames.size(), 3u);
  const Frame& first = frames[0];
  const Frame& second = frames[1];
  const Frame& last = frames[2];
  ASSERT_EQ(first.width, 640);
  ASSERT_EQ(last.width, 640);

  // A base chip's interior, away from its digits and frame.
  const ColourRgba marked = first.At(kMarkedX * kChip + 20, kMarkedY * kChip + 20);
  EXPECT_EQ(Rgb(marked), Rgb(TileColour(kMarkedChip)));

  // The autotile's four quarters of frame c, and of frame c + 1 twenty
  // ticks later.
  EXPECT_EQ(second.autotileCounter, first.autotileCounter + 1);
  for (const Frame* f : {&first, &second}) {
    const int m = f->autotileCounter % 4;
    for (int q = 0; q < 4; ++q) {
      const int x = kAutotileX * kChip + (q % 2) * (kChip / 2) + kChip / 4;
      const int y = kAutotileY * kChip + (q / 2) * (kChip / 2) + kChip / 4;
      EXPECT_EQ(Rgb(f->At(x, y)), Rgb(Opaque(AutotileQuarterColour(m, 0, q)))) << "frame " << m << " quarter " << q;
    }
  }

  // The empty column shows the panorama at its offset, which drifts a
  // pixel a frame.
  const ImageRgba panorama = PanoramaImage(640, 480);
  EXPECT_EQ(second.panoramaX - first.panoramaX, (kSecondFrame - kFirstFrame) * kPanoramaSpeed);
  for (const Frame* f : {&first, &second, &last}) {
    const int ox = f->panoramaX / 8;
    const int oy = f->panoramaY / 8;
    for (int y : {5, 200, 470}) {
      const int x = kEmptyColumn * kChip + 7;
      const ColourRgba expected = PixelAt(panorama, ((x - ox) % 640 + 640) % 640, ((y - oy) % 480 + 480) % 480);
      EXPECT_EQ(Rgb(f->At(x, y)), Rgb(expected)) << "at " << x << "," << y << " offset " << ox;
    }
  }

  // The player stands at its start facing down, its body from its sheet
  // cell; its head reaches into the tile above.
  EXPECT_EQ(first.FeetX(), kStartX * kChip + kChip / 2);
  EXPECT_EQ(first.FeetY(), (kStartY + 1) * kChip);
  EXPECT_EQ(first.facing, 2);
  EXPECT_EQ(Rgb(BodyPixel(first)), Rgb(TileColour(SheetCell(first))));
  EXPECT_EQ(Rgb(first.At(first.FeetX(), kStartY * kChip - 2)), Rgb(TileColour(SheetCell(first))));

  // After the walk it stands in the bush by the wall facing right, drawn
  // from that row, and the tree top above it hides its head. The bush
  // lets the lower half chip of the body through at a third of its
  // opacity, blended with the bush's own pixel; above that the body is
  // plain.
  EXPECT_EQ(last.FeetX(), (kWallColumn - 1) * kChip + kChip / 2);
  EXPECT_EQ(last.facing, 6);
  const ColourRgba body = TileColour(SheetCell(last));
  const ColourRgba bush = PixelAt(GameImage(game, "MapChip/base.png"), kBushChip * kChip + kChip / 2, kChip - 8);
  const ColourRgba lower = BodyPixel(last);
  const auto blended = [](uint8_t over, uint8_t under) { return under + (over - under) * 85 / 255; };
  EXPECT_NEAR(lower.r, blended(body.r, bush.r), 2) << Rgb(lower) << " body " << Rgb(body) << " bush " << Rgb(bush);
  EXPECT_NEAR(lower.g, blended(body.g, bush.g), 2) << Rgb(lower);
  EXPECT_NEAR(lower.b, blended(body.b, bush.b), 2) << Rgb(lower);
  EXPECT_NE(Rgb(lower), Rgb(body));
  EXPECT_EQ(Rgb(last.At(last.FeetX(), last.FeetY() - kChip / 2 - 4)), Rgb(body));
  EXPECT_EQ(Rgb(last.At(last.FeetX(), kStartY * kChip - 2)), Rgb(TileColour(kTreeChip)));
  // Where the player stood, the grass shows again.
  EXPECT_EQ(Rgb(last.At(kStartX * kChip + kChip / 2, kStartY * kChip + 24)), Rgb(TileColour(0)));
}

// The demo's own map, its opening and start-up events left out: the
// player at the start tile in its sheet, the river's water, a tree top and
// the sky behind the open top row, each from the pictures the demo maker
// writes.
TEST(map_draw_e2e, TheDemoMapAndItsHero) {
  const StartupGameOptions options = DemoTownOnlyOptions();
  TempGameFolder folder("vesk-map-draw-demo");
  BuildGameFolder(folder, DemoGameContent(options), GameFolderForm::kPlain);
  const std::vector<Frame> frames = RunAndRead(folder, {kFirstFrame}, kFirstFrame + 5);
  ASSERT_EQ(frames.size(), 1u);
  const Frame& f = frames[0];
  ASSERT_EQ(f.width, 640);

  const MapGame demo = DemoMapGame(options);
  const auto image = [&](const std::string& path) { return GameImage(demo, path); };
  const MapGameTileSet& tiles = demo.tileSets.front();
  const MapGameMap& map = demo.maps.front();
  // Every cell of the map whose layers hold one base chip and nothing
  // above, away from the characters, shows that chip.
  const ImageRgba base = image(tiles.imageNames[0]);
  int checked = 0;
  for (int y = 0; y < static_cast<int>(map.rows.size()); ++y) {
    for (int x = 0; x < static_cast<int>(map.rows[static_cast<size_t>(y)].size()); ++x) {
      const auto cell = map.legend.find(map.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
      if (cell == map.legend.end() || cell->second[1] != kEmptyCell || cell->second[2] != kEmptyCell) continue;
      const int32_t chip = cell->second[0];
      if (chip >= kEmptyCell) continue;
      if (std::abs(x - options.startX) <= 1 && std::abs(y - options.startY) <= 2) continue;
      bool nearEvent = false;
      for (const MapEventDef& event : map.events) nearEvent |= std::abs(x - event.x) <= 3 && std::abs(y - event.y) <= 3;
      if (nearEvent) continue;
      const int sx = f.ScreenX(x * kChip);
      const int sy = f.ScreenY(y * kChip);
      if (sx < 0 || sy < 0 || sx + kChip > f.width || sy + kChip > f.height) continue;
      const ColourRgba expected = PixelAt(base, (chip % 8) * kChip + 20, (chip / 8) * kChip + 20);
      EXPECT_EQ(Rgb(f.At(sx + 20, sy + 20)), Rgb(expected)) << "cell " << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);

  // The river (autotile slot 1) in its current frame, left of the bridge.
  const ImageRgba river = image(tiles.imageNames[1]);
  const int m = f.autotileCounter % 4;
  EXPECT_EQ(Rgb(f.At(f.ScreenX(2 * kChip + 8), f.ScreenY(10 * kChip + 8))), Rgb(PixelAt(river, m * kChip + 8, 8)));

  // The sky behind the empty top row, at the panorama's offset.
  const ImageRgba sky = image(demo.scrollImages.front().file);
  const int ox = f.panoramaX / 8;
  const int oy = f.panoramaY / 8;
  const int skyY = f.ScreenY(12);
  ASSERT_GE(skyY, 0) << "the open top row is off the screen";
  for (int x : {10, 300, 630}) {
    const ColourRgba expected = PixelAt(sky, ((x - ox) % sky.width + sky.width) % sky.width,
                                        ((skyY - oy) % sky.height + sky.height) % sky.height);
    EXPECT_EQ(Rgb(f.At(x, skyY)), Rgb(expected)) << "sky at " << x;
  }

  // The hero at the start tile, facing down, drawn from its sheet's cell.
  const ImageRgba hero = image(demo.settings.playerGraphic);
  EXPECT_EQ(f.FeetX(), f.ScreenX(options.startX * kChip + kChip / 2));
  EXPECT_EQ(f.FeetY(), f.ScreenY((options.startY + 1) * kChip));
  const int cell = SheetCell(f);
  const ColourRgba body = PixelAt(hero, (cell % kSheetColumns) * kChip + kChip / 2, (cell / kSheetColumns) * 48 + 40);
  EXPECT_EQ(Rgb(BodyPixel(f)), Rgb(body));
}

}  // namespace
