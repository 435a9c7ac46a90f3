// Map files into MapDef: layers, events in id order, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/map_writer.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/files/start_paths.h"
#include "data/records/map_def.h"
#include "kit/kit_handles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// "Map", tileset 0, 1 x 1, no layer data, no events; seeds 9, 8, 7.
const Bytes kMapGolden = {0x09, 0x00, 0x85, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x05, 0x65, 0x03, 0x07, 0x01,
                          0x00, 0x4c, 0x61, 0x76, 0x00, 0x04, 0x07, 0x00, 0x07, 0x07, 0x07, 0x07, 0x04, 0x00,
                          0x00, 0x05, 0x07, 0x01, 0x05, 0x04, 0x00, 0xfb, 0xfa, 0xf9, 0xff, 0x05};

// Points gPathPrefix at the temporary folder so that LoadMapFile resolves bare names such as
// "Map001.mps" there. TearDown puts the previous prefix back.
class data_map_file : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefix = gPathPrefix;
    gPathPrefix = folder.Path() + "/";
  }
  void TearDown() override { gPathPrefix = savedPrefix; }

  // Writes the bytes under the given name and returns LoadMapFile's success flag; the map is
  // filled in place.
  bool Load(const Bytes& bytes, MapDef& map, const std::string& name = "Map001.mps") {
    folder.WriteFile(name, bytes);
    return LoadMapFile(map, name);
  }
  // Encodes the map with seeds 3 and 1. With scrambled false it writes the plain form instead.
  static Bytes Write(const MapDef& map, const MapWriteOptions& options = {}, bool scrambled = true) {
    ScrambledFileOptions fileOptions;
    fileOptions.seeds[0] = 3;
    fileOptions.seeds[1] = 1;
    fileOptions.scrambled = scrambled;
    return WriteMapFile(map, fileOptions, options);
  }

  TempGameFolder folder{"vesk-mapfile"};
  ReaderCapture capture;
  std::string savedPrefix;
};

// Builds a minimal event with one page whose first line has args {0}. After a load, that first
// argument reads back as -1 (see EventsSortedByIdInFileOrder).
MapEventDef Event(int32_t id, const std::string& name) {
  MapEventDef event;
  event.id = id;
  event.name = name;
  event.pages[0].lines[0].args = {0};
  return event;
}

// Layers are indexed [layer][x][y]: layer 2 holds 20 columns of 15 cells, each kEmptyMapCell.
TEST_F(data_map_file, NewMapDef) {
  const MapDef map;
  EXPECT_EQ(map.properties.name, LocalizeMessage("なし"));
  EXPECT_EQ(map.properties.width, 20);
  EXPECT_EQ(map.properties.height, 15);
  ASSERT_EQ(map.layers[2].size(), 20u);
  EXPECT_EQ(map.layers[2][19].size(), 15u);
  EXPECT_EQ(map.layers[2][19][14], kEmptyMapCell);
  EXPECT_TRUE(map.events.empty());
}

// The hand-written 1 by 1 map loads with one empty cell in every layer and asks for no exit.
TEST_F(data_map_file, GoldenFileLoads) {
  MapDef map;
  ASSERT_TRUE(Load(kMapGolden, map));
  EXPECT_EQ(map.properties.name, "Map");
  EXPECT_EQ(map.properties.tileSetId, 0);
  EXPECT_EQ(map.properties.width, 1);
  EXPECT_EQ(map.properties.height, 1);
  for (const auto& layer : map.layers) {
    ASSERT_EQ(layer.size(), 1u);
    EXPECT_EQ(layer[0], std::vector<int32_t>{kEmptyMapCell});
  }
  EXPECT_TRUE(map.events.empty());
  EXPECT_TRUE(capture.exitCodes.empty());
}

// The cells are numbered 1 to 6 in layer order, then column order. The six 4-byte cells end one
// byte before the body does, and their low bytes come out in that order. After the load, columns
// of one layer follow each other: layer 0 holds 1 and 2, and layer 1 starts at 3.
TEST_F(data_map_file, CellsInFileOrder) {
  MapDef source;
  source.properties.width = 2;
  source.properties.height = 1;
  source.ResizeLayers();
  int32_t value = 1;
  for (auto& layer : source.layers) {
    for (auto& column : layer) column[0] = value++;
  }
  const Bytes body = WriteMapBody(source);
  // After the int, the letter and the properties ("なし" or any name).
  const size_t cellsAt = body.size() - 1 - 6 * 4;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(body[cellsAt + 4 * i], i + 1);
  MapDef map;
  ASSERT_TRUE(Load(Write(source), map));
  EXPECT_EQ(map.layers[0][0][0], 1);
  EXPECT_EQ(map.layers[0][1][0], 2);
  EXPECT_EQ(map.layers[1][0][0], 3);
  EXPECT_EQ(map.layers[2][1][0], 6);
}

// Events written as ids 5, 2, 9, 2 come back sorted by id. The two id 2 events keep their file
// order (b before d). FindMapEventIndex gives the index after sorting, and -1 for an absent id.
TEST_F(data_map_file, EventsSortedByIdInFileOrder) {
  MapDef source;
  source.properties.width = 1;
  source.properties.height = 1;
  source.events = {Event(5, "a"), Event(2, "b"), Event(9, "c"), Event(2, "d")};
  MapDef map;
  ASSERT_TRUE(Load(Write(source, {.versionLetter = 'e', .writeLayers = false, .eventCount = {}}), map));
  ASSERT_EQ(map.events.size(), 4u);
  EXPECT_EQ(map.events[0].name, "b");
  EXPECT_EQ(map.events[1].name, "d");
  EXPECT_EQ(map.events[2].name, "a");
  EXPECT_EQ(map.events[3].name, "c");
  EXPECT_EQ(FindMapEventIndex(map, 2), 0);
  EXPECT_EQ(FindMapEventIndex(map, 9), 3);
  EXPECT_EQ(FindMapEventIndex(map, 7), -1);
  EXPECT_EQ(map.events[0].pages[0].lines[0].args[0], -1);
}

TEST_F(data_map_file, PagesOfAnEvent) {
  MapDef source;
  source.properties.width = 1;
  source.properties.height = 1;
  MapEventDef two = Event(1, "two");
  two.pageCount = 2;
  two.pages.resize(2);
  two.pages[1].graphicName = "second.png";
  MapEventDef none = Event(2, "none");
  none.pageCount = 0;
  source.events = {two, none};
  MapDef map;
  ASSERT_TRUE(Load(Write(source), map));
  ASSERT_EQ(map.events[0].pages.size(), 2u);
  EXPECT_EQ(map.events[0].pages[1].graphicName, "second.png");
  // Page count 0 keeps one default page whose line has code 0.
  ASSERT_EQ(map.events[1].pages.size(), 1u);
  EXPECT_EQ(map.events[1].pages[0].lines[0].args, std::vector<int32_t>{0});
  // The page kept for a page count of 0 has 0x20 in its first condition flags.
  EXPECT_EQ(map.events[1].pages[0].conditionFlags[0], 0x20);
}

// Letters 'e' and 'f' load the same map. 'g' is refused with one OK box, captioned with the move
// error, that names the file without gPathPrefix. The target map is reset to a new map's name, an
// empty layer 0 and no events, even though it held data before.
TEST_F(data_map_file, VersionLetters) {
  MapDef source;
  source.properties.name = "Letters";
  for (uint8_t letter : {'e', 'f'}) {
    MapDef map;
    ASSERT_TRUE(Load(Write(source, {.versionLetter = letter, .writeLayers = true, .eventCount = {}}), map));
    EXPECT_EQ(map.properties.name, "Letters");
  }
  MapDef map;
  map.properties.name = "Before";
  map.events.resize(1);
  EXPECT_FALSE(Load(Write(source, {.versionLetter = 'g', .writeLayers = true, .eventCount = {}}), map, "Bad.mps"));
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  const PlatformMessageBoxRequest& box = capture.boxes.boxes[0];
  EXPECT_EQ(box.caption, LocalizeMessage("マップ移動エラー"));
  EXPECT_EQ(box.buttons, PlatformMessageButtons::kOk);
  EXPECT_NE(box.text.find("Bad.mps"), std::string::npos);
  EXPECT_EQ(box.text.find(gPathPrefix), std::string::npos);
  EXPECT_EQ(map.properties.name, LocalizeMessage("なし"));
  EXPECT_TRUE(map.layers[0].empty());
  EXPECT_TRUE(map.events.empty());
}

// An empty name shows an OK/Cancel box with its own message. A missing file shows a box whose text
// holds the full prefixed path. In both cases the passed map keeps its name.
TEST_F(data_map_file, MissingFileAndEmptyName) {
  MapDef map;
  map.properties.name = "Kept";
  EXPECT_FALSE(LoadMapFile(map, ""));
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].text,
            LocalizeMessage("マップファイル名が設定されていないマップに移動しようとしました。"));
  EXPECT_EQ(capture.boxes.boxes[0].caption, LocalizeMessage("読み込みエラー"));
  EXPECT_EQ(capture.boxes.boxes[0].buttons, PlatformMessageButtons::kOkCancel);

  EXPECT_FALSE(LoadMapFile(map, "Nowhere.mps"));
  ASSERT_EQ(capture.boxes.boxes.size(), 2u);
  EXPECT_NE(capture.boxes.boxes[1].text.find(gPathPrefix + "Nowhere.mps"), std::string::npos);
  EXPECT_EQ(map.properties.name, "Kept");
}

// The file is opened once to see that it is there; that handle is closed
// whether the map then loads or not.
TEST_F(data_map_file, NoFileHandleStaysOpen) {
  // The open-file count is compared across one successful and one refused load.
  const int before = KitHandles().Count(KitHandleKind::kFile);
  MapDef map;
  ASSERT_TRUE(Load(Write(MapDef()), map));
  EXPECT_FALSE(Load(Write(MapDef(), {.versionLetter = 'g', .writeLayers = true, .eventCount = {}}), map));
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kFile), before);
}

// Flipping a bit of byte 2, the check byte, makes the scrambled load fail and ask for exit code 1.
TEST_F(data_map_file, CheckByte) {
  MapDef source;
  Bytes file = Write(source);
  file[2] ^= 1;
  MapDef map;
  EXPECT_FALSE(Load(file, map));
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
  // Plain form with seeds 0 is never compared.
  ScrambledFileOptions plain;
  plain.scrambled = false;
  file = WriteMapFile(source, plain);
  file[2] ^= 1;
  capture.Clear();
  EXPECT_TRUE(Load(file, map));
  EXPECT_TRUE(capture.exitCodes.empty());
}

TEST_F(data_map_file, DamagedFilesGiveTheDamagedMapBox) {
  MapDef source;
  source.properties.width = 2;
  source.properties.height = 2;
  source.ResizeLayers();
  MapEventDef event = Event(3, "e");
  event.pages[0].lines.resize(2);
  source.events = {event};
  ScrambledFileOptions plain;
  plain.scrambled = false;
  const Bytes good = WriteMapFile(source, plain);
  // Every cut from 0 bytes in steps of 5, header included, fails with exactly one box. Each cut
  // leaves gDataStream empty and the map without events.
  for (size_t size = 0; size < good.size(); size += 5) {
    capture.Clear();
    MapDef map;
    EXPECT_FALSE(Load(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)), map)) << size;
    EXPECT_EQ(capture.boxes.boxes.size(), 1u) << size;
    EXPECT_EQ(gDataStream.Size(), 0u);  // released on the failure path too
    EXPECT_TRUE(map.events.empty());
  }
  struct Bad {
    int32_t width, height, events;
    bool layers;
  };
  // Sizes no map can have: below 1, cells the file does not hold (also
  // where three layers of them would pass the int64 range), and with no
  // layer data more cells or columns than the cap allows.
  for (const Bad& bad : {Bad{0, 5, 0, false}, Bad{5, -1, 0, false}, Bad{5000, 5000, 0, false},
                         Bad{4000000, 1, 0, false}, Bad{100, 100, 0, true},
                         Bad{0x7FFFFFFF, 0x7FFFFFFF, 0, true}, Bad{2, 2, -1, true}, Bad{2, 2, 1000000, true}}) {
    MapDef hostile;
    hostile.properties.width = bad.width;
    hostile.properties.height = bad.height;
    hostile.layers = {};
    capture.Clear();
    MapDef map;
    // Layers are left out and the event count is overridden, so the file declares the bad sizes
    // with no cells behind them.
    const Bytes bytes = WriteMapFile(hostile, plain, {.versionLetter = 'e', .writeLayers = false, .eventCount = bad.events});
    Bytes withCells = bytes;
    if (bad.layers) withCells[withCells.size() - 5] = 0;  // not -1: cells follow, but are missing
    EXPECT_FALSE(Load(withCells, map)) << bad.width;
    EXPECT_EQ(capture.boxes.boxes.size(), 1u);
  }
}

}  // namespace
