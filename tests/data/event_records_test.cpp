// Event records: lines, routes (data and save forms), pages, map-event
// heads and the page conditions.
#include <gtest/gtest.h>

#include <vector>

#include "builder/byte_writer.h"
#include "builder/event_record_writer.h"
#include "data/data_stream.h"
#include "data/records/event_record_readers.h"
#include "data/records/page_conditions.h"
#include "data/records/variable_lookup.h"
#include "data/save_stream.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One move route with a single command, readable in both the data and the save forms; tests patch
// copies of it to give oversized command counts.
const Bytes kRouteBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x01, 0x00, 0x00,
                           0x00, 0x0a, 0x01, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00};
// One event line that reads as args 101 and 5, indent 1 and string "A"; its last byte is the route
// flag, set here so a route follows.
const Bytes kLineBytes = {0x02, 0x65, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01,
                          0x01, 0x02, 0x00, 0x00, 0x00, 0x41, 0x00, 0x01};

// Strings in these data-stream reads are taken as UTF-8.
void LoadStream(const Bytes& bytes) {
  gDataStream.LoadBytes(bytes);
  gDataStream.utf8 = 1;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The second argument of ReadMoveRoute picks the stream: 0 reads gDataStream, 1 reads gSaveStream.
// The header fields come in the order checked below, then the commands, and the read consumes all
// 18 bytes.
TEST(data_event_records, RouteReadsInItsStoredOrder) {
  LoadStream(kRouteBytes);
  MoveRoute route;
  ASSERT_TRUE(ReadMoveRoute(route, 0));
  EXPECT_EQ(route.animSpeed, 1);
  EXPECT_EQ(route.moveSpeed, 2);
  EXPECT_EQ(route.frequency, 3);
  EXPECT_EQ(route.movementType, 4);
  EXPECT_EQ(route.options, 5);
  EXPECT_EQ(route.routeFlags, 6);
  ASSERT_EQ(route.commands.size(), 1u);
  EXPECT_EQ(route.commands[0].code, 10);
  EXPECT_EQ(route.commands[0].args, std::vector<int32_t>{7});
  EXPECT_EQ(route.commands[0].text, "");
  EXPECT_EQ(gDataStream.position, static_cast<int32_t>(kRouteBytes.size()));
}

// The save form shares the data form's bytes, so the route read from kRouteBytes writes back to
// them exactly through a measuring pass and a writing pass.
TEST(data_event_records, RouteSaveFormRoundTrips) {
  gSaveStream.LoadBytes(kRouteBytes);
  MoveRoute route;
  ASSERT_TRUE(ReadMoveRoute(route, 1));
  EXPECT_EQ(route.movementType, 4);

  gSaveStream.BeginPass(true);
  EXPECT_TRUE(WriteMoveRoute(route));
  const int32_t measured = gSaveStream.position;
  gSaveStream.BeginPass(false);
  EXPECT_TRUE(WriteMoveRoute(route));
  EXPECT_EQ(gSaveStream.position, measured);
  const std::string_view written = gSaveStream.Written();
  EXPECT_EQ(Bytes(written.begin(), written.end()), kRouteBytes);
  gSaveStream.Release();
}

// Counts kept in one byte are capped on writing: 300 args come back as 255 and a 400-character
// text as 254 characters, and the reader stops exactly at the end, so the stored counts match the
// bytes written.
TEST(data_event_records, WriteMoveRouteKeepsItsOneByteCountsRight) {
  MoveRoute route;
  MoveRouteCommand command;
  command.args.assign(300, 9);
  command.text = std::string(400, 't');
  route.commands.push_back(command);
  gSaveStream.BeginPass(true);
  WriteMoveRoute(route);
  gSaveStream.BeginPass(false);
  WriteMoveRoute(route);
  const std::string_view written = gSaveStream.Written();
  gSaveStream.LoadBytes(Bytes(written.begin(), written.end()));
  MoveRoute back;
  ASSERT_TRUE(ReadMoveRoute(back, 1));
  EXPECT_EQ(gSaveStream.position, gSaveStream.size);
  EXPECT_EQ(back.commands[0].args.size(), 255u);
  EXPECT_EQ(back.commands[0].text, std::string(254, 't'));
  gSaveStream.Release();
}

TEST(data_event_records, SaveRouteReadPastTheEndOverruns) {
  // Every prefix shorter than the whole route fails and sets overrun, down to the empty one.
  for (size_t size = 0; size < kRouteBytes.size(); ++size) {
    gSaveStream.LoadBytes(Bytes(kRouteBytes.begin(), kRouteBytes.begin() + static_cast<std::ptrdiff_t>(size)));
    MoveRoute route;
    EXPECT_FALSE(ReadMoveRoute(route, 1)) << size;
    EXPECT_EQ(gSaveStream.overrun, 1) << size;
  }
  // A count the save cannot hold overruns before anything is allocated.
  Bytes huge = kRouteBytes;
  huge[6] = 0x00;
  huge[7] = 0x00;
  huge[8] = 0x01;  // 65,536 commands
  gSaveStream.LoadBytes(huge);
  MoveRoute route;
  EXPECT_FALSE(ReadMoveRoute(route, 1));
  EXPECT_EQ(gSaveStream.overrun, 1);
  gSaveStream.Release();
}

// In the data form, 65,537 commands fail the read outright, whatever bytes follow.
TEST(data_event_records, RouteCountAboveTheLimitIsRefused) {
  Bytes bytes = kRouteBytes;
  bytes[6] = 0x01;
  bytes[7] = 0x00;
  bytes[8] = 0x01;  // 65,537
  LoadStream(bytes);
  MoveRoute route;
  route.commands.resize(2);
  EXPECT_FALSE(ReadMoveRoute(route, 0));
  EXPECT_EQ(route.commands.size(), 2u);  // left as they were
}

// The set route flag at the end of the line makes one route be read right after it.
TEST(data_event_records, LineWithARoute) {
  LoadStream(Concat(kLineBytes, kRouteBytes));
  EventLine line;
  ASSERT_TRUE(ReadEventLine(line));
  EXPECT_EQ(line.args, (std::vector<int32_t>{101, 5}));
  EXPECT_EQ(line.indent, 1);
  EXPECT_EQ(line.strings, std::vector<std::string>{"A"});
  ASSERT_EQ(line.routes.size(), 1u);
  EXPECT_EQ(line.routes[0].routeFlags, 6);
  EXPECT_TRUE(line.jumpTargets.empty());
}

TEST(data_event_records, RouteFlagWithTheTopBitMeansNoRoute) {
  Bytes bytes = kLineBytes;
  // With the top bit set, nothing after the flag is read and the stream ends exactly at the line's
  // end.
  bytes.back() = 0x80;
  LoadStream(bytes);
  EventLine line;
  ASSERT_TRUE(ReadEventLine(line));
  EXPECT_TRUE(line.routes.empty());
  EXPECT_EQ(gDataStream.position, static_cast<int32_t>(bytes.size()));
}

TEST(data_event_records, DamagedLines) {
  // Negative counts, counts past the end, and every cut of a line.
  for (Bytes bad : {Bytes{0x80, 0, 0}, Bytes{0x7F, 0, 0, 0, 0}, Bytes{0x00, 0x00, 0x90, 0}}) {
    LoadStream(bad);
    EventLine line;
    EXPECT_FALSE(ReadEventLine(line));
    EXPECT_TRUE(gDataStream.Damaged());
  }
  // A line's route with more commands than a route holds: the data file
  // is damaged rather than read on from the wrong place.
  Bytes tooLong = kRouteBytes;
  tooLong[6] = 0x01;
  tooLong[8] = 0x01;  // 65,537
  LoadStream(Concat(kLineBytes, tooLong));
  EventLine routeLine;
  EXPECT_FALSE(ReadEventLine(routeLine));
  EXPECT_TRUE(gDataStream.Damaged());

  // No prefix of a line with its route reads as a whole line.
  const Bytes full = Concat(kLineBytes, kRouteBytes);
  for (size_t size = 0; size < full.size(); ++size) {
    LoadStream(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EventLine line;
    EXPECT_FALSE(ReadEventLine(line)) << size;
  }
}

// A page with a graphic, trigger 4, one switched-on condition, a one-command route and two lines,
// the last starting with 0.
EventPage SamplePage() {
  EventPage page;
  page.graphicIndex = 40;
  page.graphicName = "hero.png";
  page.direction = 8;
  page.trigger = 4;
  page.conditionFlags = {0x21, 0x20, 0x20, 0x20};
  page.conditionLeft = {2000000, 0, 0, 0};
  page.route.movementType = 1;
  page.route.commands.resize(1);
  page.lines.clear();
  EventLine first;
  first.args = {101, 5};
  first.strings = {"Hi"};
  EventLine last;
  last.args = {0, 5};
  page.lines = {first, last};
  page.pageOptions = {255, 2, 3, 9};
  return page;
}

// Reading sets lineCount to the lines read and turns the last line's first int into -1; four page
// options and none both round-trip.
TEST(data_event_records, PageRoundTripAndEndCode) {
  ByteWriter w;
  WriteEventPageRecord(w, SamplePage());
  LoadStream(w.Take());
  EventPage page;
  ASSERT_TRUE(ReadEventPage(page));
  EXPECT_EQ(gDataStream.BytesLeft(), 0u);
  EXPECT_EQ(page.graphicIndex, 40);
  EXPECT_EQ(page.graphicName, "hero.png");
  EXPECT_EQ(page.direction, 8);
  EXPECT_EQ(page.trigger, 4);
  EXPECT_EQ(page.conditionFlags[0], 0x21);
  EXPECT_EQ(page.conditionLeft[0], 2000000);
  EXPECT_EQ(page.route.commands.size(), 1u);
  EXPECT_EQ(page.lineCount, 2);
  ASSERT_EQ(page.lines.size(), 2u);
  EXPECT_EQ(page.lines[0].args, (std::vector<int32_t>{101, 5}));
  EXPECT_EQ(page.lines[1].args, (std::vector<int32_t>{-1, 5}));
  EXPECT_EQ(page.pageOptions, (std::vector<uint8_t>{255, 2, 3, 9}));

  EventPage empty = SamplePage();
  empty.pageOptions.clear();
  ByteWriter w2;
  WriteEventPageRecord(w2, empty);
  LoadStream(w2.Take());
  // The same EventPage is read into again, and its earlier four options do not linger.
  ASSERT_TRUE(ReadEventPage(page));
  EXPECT_TRUE(page.pageOptions.empty());
}

TEST(data_event_records, StoredLineAsThePagesLastLineCarriesTheEndCode) {
  // A page written field by field: no graphic, conditions off, the stored
  // route, and the stored line (with its route) as its only line.
  ByteWriter w;
  w.U8(0);
  w.I32(-1);
  w.I32(1);
  w.U8(0);
  w.Bytes({2, 1, 255, 0, 0});                // direction, pattern, opacity, blend, trigger
  w.Bytes({0x20, 0x20, 0x20, 0x20});
  w.Zeros(32);
  w.Bytes(kRouteBytes);
  w.I32(1);
  w.Bytes(Concat(kLineBytes, kRouteBytes));
  w.I32(0);
  w.U8(0);
  LoadStream(w.Take());
  EventPage page;
  ASSERT_TRUE(ReadEventPage(page));
  EXPECT_EQ(gDataStream.BytesLeft(), 0u);
  ASSERT_EQ(page.lines.size(), 1u);
  // As the page's last line, the stored line's 101 becomes -1.
  EXPECT_EQ(page.lines[0].args, (std::vector<int32_t>{-1, 5}));
  EXPECT_EQ(page.lines[0].strings, std::vector<std::string>{"A"});
  ASSERT_EQ(page.lines[0].routes.size(), 1u);
  EXPECT_EQ(page.lines[0].routes[0].commands.size(), 1u);
  // The page's own route is the stored route with movementType 4, kept apart from the line's
  // route.
  EXPECT_EQ(page.route.movementType, 4);
}

// A page is refused when no line can carry the end code, when the last line has no int to
// overwrite, or when the graphic name is 512 characters.
TEST(data_event_records, PageWithoutALineForTheEndCodeIsDamaged) {
  EventPage page = SamplePage();
  page.lines.clear();
  ByteWriter w;
  WriteEventPageRecord(w, page);
  LoadStream(w.Take());
  EventPage read;
  EXPECT_FALSE(ReadEventPage(read));

  page = SamplePage();
  page.lines[1].args.clear();  // a last line with no int
  ByteWriter w2;
  WriteEventPageRecord(w2, page);
  LoadStream(w2.Take());
  EXPECT_FALSE(ReadEventPage(read));

  page = SamplePage();
  page.graphicName = std::string(512, 'g');  // one past the buffer
  ByteWriter w3;
  WriteEventPageRecord(w3, page);
  LoadStream(w3.Take());
  EXPECT_FALSE(ReadEventPage(read));
}

// The head read keeps pageCount as written, yet pages stays at one default page, so the count does
// not size it here.
TEST(data_event_records, MapEventHead) {
  MapEventDef event;
  event.id = 12;
  event.name = "Door";
  event.x = 3;
  event.y = 4;
  event.pageCount = 2;
  event.extraBytes = {1, 2};
  ByteWriter w;
  WriteMapEventHeadRecord(w, event);
  LoadStream(w.Take());
  MapEventDef read;
  ASSERT_TRUE(ReadMapEventHead(read));
  EXPECT_EQ(read.id, 12);
  EXPECT_EQ(read.name, "Door");
  EXPECT_EQ(read.x, 3);
  EXPECT_EQ(read.y, 4);
  EXPECT_EQ(read.pageCount, 2);
  EXPECT_EQ(read.extraBytes, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(read.pages.size(), 1u);
}

TEST(data_event_records, RecordDefaults) {
  const EventPage page;
  EXPECT_EQ(page.graphicIndex, -1);
  EXPECT_EQ(page.opacity, 255);
  EXPECT_EQ(page.conditionFlags[3], 0x20);
  ASSERT_EQ(page.lines.size(), 1u);
  EXPECT_EQ(page.lines[0].args, std::vector<int32_t>{0});
  EXPECT_EQ(page.pageOptions.size(), 3u);
  // Resizing default-constructs each route, so these values come from MoveRoute's own defaults.
  std::vector<MoveRoute> grown(2);
  EXPECT_EQ(grown[1].animSpeed, 3);
  EXPECT_EQ(grown[1].routeFlags, 2);
  const MapEventDef event;
  EXPECT_EQ(event.id, -1);
  EXPECT_EQ(event.pages.size(), 1u);
}

// One switched-on condition with the operator and sides given.
EventPage Condition(int op, int32_t left, int32_t right) {
  EventPage page;
  // The operator sits in the high four bits and bit 0 switches the condition on: op 2 gives 0x21,
  // while 0x20 is the same operator switched off.
  page.conditionFlags[0] = static_cast<uint8_t>((op << 4) | 1);
  page.conditionLeft[0] = left;
  page.conditionRight[0] = right;
  return page;
}

// The conditions read the live store's self variables on map 0.
class data_event_records_conditions : public ::testing::Test {
 protected:
  // Store and map number are reset on both sides, and TearDown removes the ID reader so the lookup
  // test below starts without one.
  void SetUp() override {
    InstallVariableLookup();
    gVariableStore = VariableStore();
    gMapState.mapNumber = 0;
  }
  void TearDown() override {
    SetVariableIdReader(nullptr);
    gVariableStore = VariableStore();
    gMapState.mapNumber = -1;
  }
};

TEST_F(data_event_records_conditions, FirstConditionOffHolds) {
  EventPage page;
  page.conditionFlags = {0x20, 0x41, 0x41, 0x41};  // later ones would fail
  page.conditionLeft = {0, 5, 5, 5};
  EXPECT_TRUE(CheckPageConditions(page, 1));
  page.conditionFlags[0] = 0x21;  // 0 > 0 fails
  EXPECT_FALSE(CheckPageConditions(page, 1));
}

TEST_F(data_event_records_conditions, SelfAndInfoIdsAreRemapped) {
  // 1,000,125 holds the value a remapped read must see and 1,000,005 a different one, so a read
  // that was not remapped shows on either side.
  gVariableStore.SetVariable(1000125, 50);
  gVariableStore.SetVariable(1000005, 7);
  // Left 1,000,005 on event 12 reads 1,000,125; right 1,000,005 unchanged.
  EXPECT_TRUE(CheckPageConditions(Condition(2, 1000005, 50), 12));
  EXPECT_TRUE(CheckPageConditions(Condition(2, 7, 1000005), 12));
  // The right side is remapped from 1,100,000 on: 1,100,005 reads 1,000,125.
  EXPECT_TRUE(CheckPageConditions(Condition(2, 50, 1100005), 12));
  // 9,190,003 reads map event 12's item 3 (0 until the characters land)
  // on both sides; unchanged it would read -1.
  EXPECT_TRUE(CheckPageConditions(Condition(2, 9190003, 0), 12));
  EXPECT_TRUE(CheckPageConditions(Condition(2, 0, 9190003), 12));
  EXPECT_EQ(ReadVariableById(9190003), -1);
}

// With no reader set, IDs under 1,000,000 read as themselves and 1,000,000 reads as 0.
TEST(data_event_records_lookup, WithoutTheStoreIdsReadAsLiterals) {
  SetVariableIdReader(nullptr);
  EXPECT_EQ(ReadVariableById(-5), -5);
  EXPECT_EQ(ReadVariableById(999999), 999999);
  EXPECT_EQ(ReadVariableById(1000000), 0);
}

TEST_F(data_event_records_conditions, Operators) {
  struct Case {
    int op;
    int32_t left;
    int32_t right;
    bool holds;
  };
  // Each operator code from 0 to 6 is tried once where it holds and once where it fails.
  const Case cases[] = {
      {0, 5, 4, true}, {0, 4, 4, false}, {1, 4, 4, true}, {1, 3, 4, false}, {2, 4, 4, true},
      {2, 3, 4, false}, {3, 4, 4, true}, {3, 5, 4, false}, {4, 3, 4, true}, {4, 4, 4, false},
      {5, 3, 4, true}, {5, 4, 4, false}, {6, 7, 6, true}, {6, 5, 6, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckPageConditions(Condition(c.op, c.left, c.right), 1), c.holds) << c.op << " " << c.left;
  }
  // Codes 7 to 15 still fit the four bits, but every such condition fails, even with equal sides.
  for (int op = 7; op <= 15; ++op) EXPECT_FALSE(CheckPageConditions(Condition(op, 1, 1), 1)) << op;
}

}  // namespace
