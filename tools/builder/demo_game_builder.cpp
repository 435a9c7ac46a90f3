#include "builder/demo_game_builder.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "builder/demo_art.h"
#include "builder/demo_second_map.h"
#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "builder/opening_pictures.h"
#include "builder/png_writer.h"
#include "builder/presentation_assets.h"

namespace {

// Base chips of the demo tileset (tile index = chip + 32) and its autotiles.
constexpr int kGrass = 0;
constexpr int kWall = 1;
constexpr int kFence = 2;
constexpr int kCounter = 3;
constexpr int kBridge = 4;
constexpr int kTreeTop = 5;
constexpr int kRoof = 6;
constexpr int kBush = 7;
constexpr int kRiver = 1;    // autotile: deep water
constexpr int kShallow = 2;  // autotile: the river bed under the bridge
constexpr int kPath = 3;     // autotile: a sandy path
constexpr int kAutotileSlots = 32;
constexpr int kChipCount = 8;
constexpr uint8_t kEightWay = 8;
constexpr uint8_t kPatterns = 3;
constexpr uint8_t kShadowsOn = 1;
// Tile index 0 decides a cell empty on every layer: nobody walks there.
constexpr int32_t kBlocked = 0xF;
constexpr int32_t kAbove = 0x10;
constexpr int32_t kLowerBodyTranslucent = 0x40;
// The sky: System DB type 13 row 0, drifting slowly to the left.
constexpr int32_t kSkyRow = 0;
constexpr int32_t kSkyDriftX = -2;
constexpr const char* kSkyImage = "Picture/Sky.png";

// Game.dat's bytes and string the demo's map game sets.
constexpr size_t kDirectionsByte = 1;
constexpr size_t kMovementModeByte = 2;
constexpr size_t kShadowsByte = 5;
constexpr size_t kPatternCountByte = 7;
constexpr size_t kPlayerGraphicString = 7;
constexpr size_t kStepSizeByte = 8;

// The top row is open: empty cells, where the sky panorama shows through.
const std::vector<std::string> kDemoRows = {
    "                                        ",
    "#..TTT.......rrrr...........rrrr.......#",
    "#..TTT.......rrrr...........rrrr.......#",
    "#............#.##...........#..#.......#",
    "#..........CCC.........................#",
    "#........p.............................#",
    "#..ffffffp........................TTT..#",
    "#........p...bbb..................TTT..#",
    "#........p...bbb.......................#",
    "#........p.............................#",
    "~~~~~~~~~==~~~~~~~~~~~~~~~~~~~==~~~~~~~~",
    "#........ppppppp.......................#",
    "#........p.............................#",
    "#........p............TTT..............#",
    "#........p............TTT..............#",
    "#........p................bbb..........#",
    "#........p................bbb..........#",
    "#........p.............................#",
    "#........p................ffffffff.....#",
    "#........p.............................#",
    "#......................................#",
    "#......................................#",
    "#.............................rrrr.....#",
    "#.............................rrrr.....#",
    "#...TTT.......................#..#.....#",
    "#...TTT................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "########################################",
};

ColourRgba Shade(ColourRgba c, int percent) {
  const auto scale = [&](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * percent / 100)); };
  return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

// The demo's base chips, eight in a row: grass with darker blades, grey
// bricks, a fence of posts and a rail, a wooden counter, bridge planks, a
// round tree top on a transparent ground, a red tiled roof and a bush of
// leaves with gaps.
ImageRgba DemoBaseImage(int chip) {
  ImageRgba image = MakeSolidImage(chip * 8, chip, {0, 0, 0, 0});
  const ColourRgba grass{70, 150, 60, 255};
  const ColourRgba stone{140, 140, 150, 255};
  const ColourRgba wood{150, 100, 50, 255};
  const ColourRgba leaves{30, 110, 40, 255};
  const ColourRgba roof{180, 50, 40, 255};
  const int c = std::max(1, chip);
  for (int y = 0; y < chip; ++y) {
    for (int x = 0; x < chip; ++x) {
      const bool blade = (x * 7 + y * 3) % 11 == 0;
      const ColourRgba ground = blade ? Shade(grass, 75) : grass;
      SetPixel(image, kGrass * c + x, y, ground);
      const bool mortar = y % (c / 4 + 1) == 0 || (x + (y / (c / 4 + 1)) * (c / 4)) % (c / 2 + 1) == 0;
      SetPixel(image, kWall * c + x, y, mortar ? Shade(stone, 70) : stone);
      const bool post = x % (c / 2) < c / 8 || (y > c / 4 && y < c / 4 + c / 8);
      SetPixel(image, kFence * c + x, y, post ? wood : ground);
      SetPixel(image, kCounter * c + x, y, y < c / 3 ? Shade(wood, 120) : Shade(wood, 85));
      SetPixel(image, kBridge * c + x, y, y % (c / 4 + 1) == 0 ? Shade(wood, 60) : wood);
      const int dx = 2 * x - c + 1;
      const int dy = 2 * y - c + 1;
      if (dx * dx + dy * dy < c * c) SetPixel(image, kTreeTop * c + x, y, (x + y) % 5 == 0 ? Shade(leaves, 70) : leaves);
      SetPixel(image, kRoof * c + x, y, y % (c / 4 + 1) < 2 ? Shade(roof, 70) : roof);
      if ((x / 3 + y / 3) % 3 != 0) SetPixel(image, kBush * c + x, y, (x * y) % 7 == 0 ? Shade(leaves, 140) : leaves);
    }
  }
  return image;
}

// An autotile image of four frames in one colour, with light stripes that
// move by a quarter chip from frame to frame (still when ripple is false).
ImageRgba DemoAutotileImage(int chip, ColourRgba colour, bool ripple) {
  constexpr int kFrames = 4;
  constexpr int kShapes = 5;
  ImageRgba image = MakeSolidImage(chip * kFrames, chip * kShapes, colour);
  const int c = std::max(1, chip);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int frame = x / c;
      const int shift = ripple ? frame * c / 4 : 0;
      const bool light = ((x % c) + 2 * (y % c) + shift) % (c / 2 + 1) < 2;
      if (light) SetPixel(image, x, y, Shade(colour, 140));
    }
  }
  return image;
}

MapGameTileSet DemoTileSet() {
  MapGameTileSet t;
  t.name = "Demo";
  t.imageNames = {"MapChip/demo_base.png", "MapChip/demo_river.png", "MapChip/demo_shallow.png",
                  "MapChip/demo_path.png"};
  t.flags.assign(kAutotileSlots + kChipCount, 0);
  t.tags.assign(t.flags.size(), 0);
  const auto chip = [&](int c) -> int32_t& { return t.flags[static_cast<size_t>(kAutotileSlots + c)]; };
  t.flags[0] = kBlocked;
  t.flags[kRiver] = 0xF;
  chip(kWall) = 0xF;
  // Nobody walks on or over the fence.
  chip(kFence) = 0xF;
  chip(kCounter) = 0x80 | 0xF;
  // Rails on both sides; the river bed below decides the rest.
  chip(kBridge) = 0x200 | 0x2 | 0x4;
  chip(kTreeTop) = kAbove;
  chip(kRoof) = 0x100 | 0xF;
  // The player's lower body shows through the bush.
  chip(kBush) = kLowerBodyTranslucent;
  t.tags[static_cast<size_t>(kAutotileSlots + kBridge)] = 1;
  return t;
}

// The inline face of a message: cell n (1 Vesk, 2 the villager, 3 the
// guard, 4 the farmer) of the demo's face sheet.
std::string DemoFace(int cell) { return "\\img[<DIV/X2/Y2/" + std::to_string(cell) + ">" + kDemoFaceSheetPath + "]"; }

// The demo map's people and things, in the order their ids follow the
// start map's own event. The villager wanders. The guard walks a square of
// two steps a side once and then sets its own self variable 0, which
// selects its second page: another look, standing guard. The chest opens
// when the player walks into it and stays open; the sign turns to face
// the player on Confirm while it is read.
std::vector<MapEventDef> DemoMapEvents() {
  constexpr int32_t kOwnSelf0 = 1'100'000;
  constexpr uint8_t kOptionDirectionFix = 0x04;
  constexpr int kChestOpenTicks = 20;
  constexpr uint8_t kFaceUp = 11;
  constexpr uint8_t kFaceUpDirection = 8;
  PageOptions villager;
  villager.graphic = "CharaChip/Villager.png";
  villager.movementType = 2;
  villager.moveSpeed = 2;
  villager.frequency = 4;
  villager.lines = EventScript().ShowMessage(DemoFace(2) + "\\c[4]Mira\\c[0]: Lovely day! The river is high this spring.").Lines();
  PageOptions walking;
  walking.graphic = "CharaChip/Guard.png";
  walking.movementType = 1;
  walking.frequency = 1;
  walking.routeFlags = 0;
  walking.route = {RouteCommand(2), RouteCommand(2), RouteCommand(0), RouteCommand(0), RouteCommand(1),
                   RouteCommand(1), RouteCommand(3), RouteCommand(3), RouteCommand(28, {kOwnSelf0, 1})};
  walking.lines = EventScript().ShowMessage(DemoFace(3) + "\\c[6]Guard\\c[0]: One more round, then I stand my post.").Lines();
  PageOptions onDuty;
  onDuty.graphic = "CharaChip/GuardOnDuty.png";
  onDuty.conditions = {{kOwnSelf0, 1}};
  onDuty.options = kOptionDirectionFix;
  onDuty.lines = EventScript().ShowMessage(DemoFace(3) + "\\c[6]Guard\\c[0]: Halt! ...Oh, it is you. Carry on.").Lines();
  // Walked into, the chest turns its open side up and shows its gold a
  // moment; then its self variable 0 (kept in saves like every self
  // variable) selects its second page, where it stands open and empty for
  // good.
  PageOptions chest;
  chest.graphic = "CharaChip/Chest.png";
  chest.trigger = 3;
  MoveRoute open;
  open.commands = {RouteCommand(kFaceUp)};
  chest.lines = EventScript()
                    .SetMoveRoute(-1, open, true)
                    .Wait(kChestOpenTicks)
                    .OperateVariable(kOwnSelf0, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB))
                    .Lines();
  PageOptions opened;
  opened.graphic = kDemoOpenChestGraphic;
  opened.direction = kFaceUpDirection;
  opened.options = kOptionDirectionFix;
  opened.conditions = {{kOwnSelf0, 1}};
  opened.lines = EventScript().ShowMessage("The chest is empty.").Lines();
  PageOptions sign;
  sign.graphic = "CharaChip/Sign.png";
  sign.lines = EventScript()
                   .DebugText("The sign reads: Bridge to the river town.")
                   .ShowMessage("\\c[3]The sign\\c[0] reads:\nNorth: over the bridge to the river town.\n"
                                "East: the farm.")
                   .Lines();
  std::vector<MapEventDef> events = {MakeMapEvent(kDemoVillagerId, "Villager", kDemoVillagerX, kDemoVillagerY),
                                     MakeMapEvent(kDemoGuardId, "Guard", kDemoGuardX, kDemoGuardY),
                                     MakeMapEvent(kDemoChestId, "Chest", kDemoChestX, kDemoChestY),
                                     MakeMapEvent(kDemoSignId, "Sign", kDemoSignX, kDemoSignY)};
  events[0].pages = {MakePage(villager)};
  events[1].pages = {MakePage(walking), MakePage(onDuty)};
  events[2].pages = {MakePage(chest), MakePage(opened)};
  events[3].pages = {MakePage(sign)};
  return events;
}


// The played demo's own ids and values.
constexpr int32_t kThisEventSelf = 1'100'000;
constexpr int32_t kSaveExistsValue = 9'000'024;
constexpr int32_t kPlaySecondsValue = 9'000'029;
constexpr int32_t kClockSecondsVariable = 2'000'074;
constexpr int32_t kClockOnesVariable = 2'000'075;
constexpr int32_t kSaveOperation = 0;
constexpr int32_t kLoadOperation = 1;
constexpr int32_t kSoundSe = 2;
constexpr int32_t kConfirmSeRow = 0;
constexpr int32_t kSaveSeRow = 1;
constexpr int32_t kTitleBgmRow = 0;
constexpr int32_t kNewGameCase = 2;
constexpr int32_t kContinueCase = 3;
constexpr int32_t kQuitCase = 4;
constexpr int32_t kTakeCase = 2;
constexpr int32_t kLeaveCase = 3;
constexpr int32_t kCancelCase = 0;
constexpr int32_t kTextSource = 2;
constexpr int32_t kAnchorTopLeft = 0;
constexpr int32_t kAnchorTopCentre = 5;
constexpr int32_t kEraseOperation = 2;
constexpr int32_t kCharacterFigure = 1 << 12;
constexpr int32_t kGameFigure = 3 << 12;
constexpr int32_t kPlayer = -2;
constexpr uint8_t kTriggerConfirm = 0;
constexpr uint8_t kTriggerPlayerTouch = 3;
constexpr uint8_t kRepeatAndSkip = 3;
constexpr uint8_t kRandomWalk = 2;
constexpr uint8_t kRouteWalk = 1;
constexpr uint8_t kOptionIdleAnimation = 0x01;
constexpr uint8_t kOptionDirectionFixed = 0x04;
constexpr uint8_t kCrystalGlowSpeed = 4;
// The party command: followers shown, and member 2 set.
constexpr int32_t kPartyFollowersOn = 4 | (9 << 4);
constexpr int32_t kPartyReplace = 2;
constexpr int32_t kFirstFollower = 2;

EventScript& Set(EventScript& script, int32_t variable, int32_t value) {
  return script.OperateVariable(variable, value, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
}

EventScript& PlaySe(EventScript& script, int32_t row) { return script.PlaySound(kSoundSe, row); }

// Vesk, who greets the player and asks about the sword, then tells what
// the shop sells.
MapEventDef Talker() {
  constexpr ChoiceWord kCancelAllowed{0, 0};
  constexpr int32_t kCarried = 3;
  EventScript ask;
  PlaySe(ask, kConfirmSeRow);
  Set(ask, kDemoCarriedVariable, kCarried);
  // The choice opens at the message window's top right, beside the
  // question.
  AskBesideTheMessage(ask, std::string(kDemoGreeting) + "\n" + kDemoBesideFace + kDemoSwordQuestion,
                      {kDemoTakeIt, kDemoLeaveIt}, kCancelAllowed)
      .ChoiceCase(kTakeCase);
  Set(ask, kDemoSwordVariable, 1);
  Set(ask, kThisEventSelf + kDemoTalkerSelfSlot, 1)
      .ScreenFlash(100, 100, 60, 20)
      .ShakeScreen(1, 2, 3, 30)
      .ShowMessage(DemoFace(1) + "\\c[2]Vesk\\c[0]: It is yours. Travel well!")
      .ChoiceCase(kLeaveCase);
  Set(ask, kDemoSwordVariable, 2);
  Set(ask, kThisEventSelf + kDemoTalkerSelfSlot, 1)
      .ShowMessage(DemoFace(1) + "\\c[2]Vesk\\c[0]: Then it waits here for you.")
      .CancelCase(kCancelCase);
  Set(ask, kDemoSwordVariable, 3).ShowMessage(DemoFace(1) + "\\c[2]Vesk\\c[0]: Maybe another time.").EndBranch();
  EventScript shop;
  PlaySe(shop, kConfirmSeRow);
  shop.OperateDatabase(DatabaseCell(kDbVariable, kDemoShopType, kDemoShopRow, 1), kDemoShopPriceVariable, 0, true)
      .OperateDatabase(DatabaseCell(kDbVariable, kDemoShopType, kDemoShopRow, 2), kDemoShopStockVariable, 0, true)
      .ShowMessage(DemoFace(1) + "\\c[2]Vesk\\c[0]: The shop sells \\cdb[" + std::to_string(kDemoShopType) + ":" +
                   std::to_string(kDemoShopRow) + ":0] for \\v[78] gold, \\v[79] in stock.");
  PageOptions first;
  first.graphic = "CharaChip/Vesk.png";
  first.trigger = kTriggerConfirm;
  first.lines = ask.Lines();
  PageOptions second = first;
  second.conditions = {{kThisEventSelf + kDemoTalkerSelfSlot, 1}};
  second.lines = shop.Lines();
  MapEventDef event = MakeMapEvent(kDemoTalkerId, "Vesk", kDemoTalkerX, kDemoTalkerY);
  event.pages = {MakePage(first), MakePage(second)};
  return event;
}

MapEventDef SavePoint() {
  EventScript save;
  PlaySe(save, kSaveSeRow);
  save.ScreenFlash(60, 60, 100, 30)
      .SaveOrLoad(kSaveOperation, kDemoGameSlot)
      .ShowMessage("The crystal glows: the game is saved.");
  PageOptions page;
  page.graphic = "CharaChip/Crystal.png";
  page.trigger = kTriggerPlayerTouch;
  // It glows: the pattern cycles while it stands.
  page.options = kOptionIdleAnimation | kOptionDirectionFixed;
  page.animSpeed = kCrystalGlowSpeed;
  page.lines = save.Lines();
  MapEventDef event = MakeMapEvent(kDemoSavePointId, "Save crystal", kDemoSavePointX, kDemoSavePointY);
  event.pages = {MakePage(page)};
  return event;
}

// Three more walkers, away from the start: a child and a farmer pacing to
// and fro, a cat wandering.
std::vector<MapEventDef> Walkers() {
  const auto pacing = [](const std::string& graphic, uint8_t there, uint8_t back) {
    PageOptions page;
    page.graphic = graphic;
    page.movementType = kRouteWalk;
    page.routeFlags = kRepeatAndSkip;
    page.frequency = 4;
    page.route = {RouteCommand(there), RouteCommand(there), RouteCommand(there),
                  RouteCommand(back),  RouteCommand(back),  RouteCommand(back)};
    return page;
  };
  PageOptions cat;
  cat.lines = EventScript().ShowMessage("\\c[3]Cat\\c[0]: Mrrow? (It rubs against your boots.)").Lines();
  cat.graphic = "CharaChip/Cat.png";
  cat.movementType = kRandomWalk;
  cat.moveSpeed = 4;
  cat.frequency = 5;
  std::vector<MapEventDef> events = {MakeMapEvent(kDemoSavePointId + 1, "Child", 20, 17),
                                     MakeMapEvent(kDemoSavePointId + 2, "Farmer", 30, 26),
                                     MakeMapEvent(kDemoSavePointId + 3, "Cat", 25, 8)};
  PageOptions child = pacing("CharaChip/Child.png", 2, 1);
  child.lines = EventScript().ShowMessage("\\img[Face/Child.png]\\c[10]Pip\\c[0]: Race you to the bridge! ...You are slow.").Lines();
  PageOptions farmer = pacing("CharaChip/Farmer.png", 0, 3);
  farmer.lines = EventScript().ShowMessage(DemoFace(4) + "\\c[8]Farmer Jo\\c[0]: The carrots came up fine this year.").Lines();
  events[0].pages = {MakePage(child)};
  events[1].pages = {MakePage(farmer)};
  events[2].pages = {MakePage(cat)};
  return events;
}

// The title, an auto-run common event while the phase is the title: it
// counts the start in slot 1's save, asks slot 2 whether it holds a save,
// plays the tune, shows the opening pictures and the start count and asks.
CommonEventEntry TitleEvent() {
  constexpr ChoiceWord kNoCancel{1, 0};
  constexpr int32_t kStartsY = 34;
  constexpr int32_t kLastTitlePicture = kDemoStartsPictureNumber;
  EventScript title;
  title.ReadSavedVariable(kDemoStartsVariable, kDemoCounterSlot, kDemoStartsVariable)
      .OperateVariable(kDemoStartsVariable, 1, 0, VariableWord(1, 0, kVarLiteralA | kVarLiteralB))
      .WriteSavedVariable(kDemoStartsVariable, kDemoCounterSlot, kDemoStartsVariable)
      .ReadSavedVariable(kDemoHasSaveVariable, kDemoGameSlot, kSaveExistsValue)
      .PlaySound(0, kTitleBgmRow);
  for (const EventLine& line : OpeningPictureLines()) {
    title.Command(line.args[0], {line.args.begin() + 1, line.args.end()}, line.strings);
  }
  PictureLine starts;
  starts.number = kDemoStartsPictureNumber;
  starts.source = kTextSource;
  starts.anchor = kAnchorTopCentre;
  starts.x = kOpeningTitleX;
  starts.y = kStartsY;
  title.BranchOnNumbers({{kDemoStartsVariable, 1, kCompareEqual}}).Case(1);
  starts.text = "\\c[2]Vesk Demo\\c[0]: started once";
  title.Picture(starts).Else();
  starts.text = "\\c[2]Vesk Demo\\c[0]: started \\v[91] times";
  title.Picture(starts).EndBranch().Loop().ShowChoice({kDemoNewGame, kDemoContinue, kDemoQuit}, kNoCancel);
  title.ChoiceCase(kNewGameCase);
  PlaySe(title, kConfirmSeRow);
  Set(title, kDemoTitleChoiceVariable, 1);
  PictureLine erase;
  erase.operation = kEraseOperation;
  erase.number = kOpeningTitleNumber;
  erase.range = true;
  erase.pattern = kLastTitlePicture;
  erase.divisionsX = 0;
  title.Picture(erase).Party(kPartyFollowersOn).Party(kPartyReplace, kFirstFollower, kDemoFollowerGraphic);
  Set(title, kDemoPhaseVariable, kDemoPhaseStarting).Break();
  title.ChoiceCase(kContinueCase);
  PlaySe(title, kConfirmSeRow);
  Set(title, kDemoTitleChoiceVariable, 2)
      .BranchOnNumbers({{kDemoHasSaveVariable, 1, kCompareEqual}})
      .Case(1)
      .SaveOrLoad(kLoadOperation, kDemoGameSlot)
      .Else()
      .ShowMessage("There is no saved game yet.")
      .EndBranch();
  title.ChoiceCase(kQuitCase);
  Set(title, kDemoTitleChoiceVariable, 3).EndGame().EndBranch().EndLoop();
  return MakeCommonEvent("Title", 1, title.Lines(), kDemoPhaseVariable, kCompareEqual, kDemoPhaseTitle);
}

// The clock: the play time as m:ss in a text picture at the top left, and
// the player's tile, every half second while the game is played.
CommonEventEntry ClockEvent() {
  constexpr int32_t kDivide = 3;
  constexpr int32_t kModulo = 4;
  constexpr int32_t kClockX = 8;
  constexpr int32_t kClockY = 36;
  EventScript clock;
  clock.OperateVariable(kDemoClockMinutesVariable, kPlaySecondsValue, 60, VariableWord(0, kDivide, kVarLiteralB))
      .OperateVariable(kClockSecondsVariable, kPlaySecondsValue, 60, VariableWord(0, kModulo, kVarLiteralB))
      .OperateVariable(kClockOnesVariable, kClockSecondsVariable, 10, VariableWord(0, kModulo, kVarLiteralB))
      .OperateVariable(kClockSecondsVariable, kClockSecondsVariable, 10, VariableWord(0, kDivide, kVarLiteralB));
  PictureLine text;
  text.number = kDemoClockPictureNumber;
  text.source = kTextSource;
  text.anchor = kAnchorTopLeft;
  text.x = kClockX;
  text.y = kClockY;
  text.text = "\\i[3] \\v[73]:\\v[74]\\v[75]";
  clock.Picture(text)
      .VariablePlus(kDemoPlayerXVariable, kCharacterFigure, kPlayer, 0)
      .VariablePlus(kDemoPlayerYVariable, kCharacterFigure, kPlayer, 1)
      .VariablePlus(kDemoMapVariable, kGameFigure, 0)
      .Wait(kDemoClockTicks);
  return MakeCommonEvent("Clock", 2, clock.Lines(), kDemoPhaseVariable, kCompareEqual, kDemoPhasePlaying);
}

MapGameMap DemoMap(const StartupGameOptions& options) {
  MapGameMap m;
  m.rows = kDemoRows;
  const int32_t empty = kEmptyCell;
  m.legend = {
      {'.', {BaseChipCell(kGrass), empty, empty}},
      {'#', {BaseChipCell(kWall), empty, empty}},
      {'f', {BaseChipCell(kGrass), BaseChipCell(kFence), empty}},
      {'C', {BaseChipCell(kGrass), BaseChipCell(kCounter), empty}},
      {'~', {AutotileCell(kRiver), empty, empty}},
      {'=', {AutotileCell(kShallow), BaseChipCell(kBridge), empty}},
      {'T', {BaseChipCell(kGrass), empty, BaseChipCell(kTreeTop)}},
      {'r', {BaseChipCell(kWall), BaseChipCell(kRoof), empty}},
      {'p', {BaseChipCell(kGrass), AutotileCell(kPath), empty}},
      {'b', {BaseChipCell(kGrass), BaseChipCell(kBush), empty}},
  };
  m.events = DemoMapEvents();
  if (options.titleGame) {
    m.events.push_back(Talker());
    m.events.push_back(SavePoint());
    for (MapEventDef& walker : Walkers()) m.events.push_back(std::move(walker));
  }
  m.panorama = kSkyRow;
  return m;
}

// The message window: the runtime draws a message's text and its "next"
// arrow only, so a parallel common event that always runs lays the
// window's panel (picture kDemoMessageWindowPicture) under the text while a
// message is open (system value 12) and takes it away when it closes.
CommonEventEntry MessageWindowEvent() {
  constexpr int32_t kMessageOpenValue = 9'000'012;
  constexpr int32_t kFadeFrames = 6;
  PictureLine panel;
  panel.number = kDemoMessageWindowPicture;
  panel.x = kDemoMessageWindowX;
  panel.y = kDemoMessageWindowY;
  panel.duration = kFadeFrames;
  panel.intCount = 15;
  panel.text = kDemoMessageWindowImage;
  PictureLine erase;
  erase.operation = kEraseOperation;
  erase.number = kDemoMessageWindowPicture;
  erase.divisionsX = 0;
  EventScript window;
  window.BranchOnNumbers({{kMessageOpenValue, 1, kCompareEqual}})
      .Case(1)
      .BranchOnNumbers({{kDemoMessageWindowShownVariable, 0, kCompareEqual}})
      .Case(1);
  Set(window, kDemoMessageWindowShownVariable, 1).Picture(panel).EndBranch().Else();
  window.BranchOnNumbers({{kDemoMessageWindowShownVariable, 1, kCompareEqual}}).Case(1);
  Set(window, kDemoMessageWindowShownVariable, 0).Picture(erase).EndBranch().EndBranch();
  constexpr uint8_t kAlwaysParallel = 3;
  return MakeCommonEvent("Message window", kAlwaysParallel, window.Lines());
}

// The title, the clock and the message window after the game's other
// common events.
void AddTitleGameEvents(GameFolderContent& content) {
  std::vector<CommonEventEntry>& events = content.commonEvents->events;
  for (CommonEventEntry entry : {TitleEvent(), ClockEvent(), MessageWindowEvent()}) {
    entry.record.id = static_cast<int32_t>(events.size());
    events.push_back(std::move(entry));
  }
}

// Puts a file into the game's extra files, in place of one of that path.
void PutFile(GameFolderContent& content, const std::string& path, std::vector<uint8_t> bytes) {
  for (auto& [listed, data] : content.extraFiles) {
    if (listed == path) {
      data = std::move(bytes);
      return;
    }
  }
  content.extraFiles.emplace_back(path, std::move(bytes));
}

// The demo's drawn faces, icons and window skin in place of the plain
// presentation pictures, and the panels its events show.
void AddDemoArt(GameFolderContent& content) {
  constexpr int kMessageArrowSize = 16;
  constexpr int kMessageArrowFrames = 4;
  constexpr int kFramePiece = 16;
  constexpr int kCursorPiece = 8;
  constexpr int kCursorFrames = 2;
  const PngWriter png;
  PutFile(content, kDemoFaceSheetPath, png.Write(DemoFaceSheet()));
  PutFile(content, kDemoChildFacePath, png.Write(DemoChildFace()));
  for (int icon = 1; icon <= kStartupIconCount; ++icon) {
    PutFile(content, "BasicData/icon00" + std::to_string(icon) + ".png", png.Write(DemoIcon(icon, kStartupIconSize)));
  }
  PutFile(content, kStartupMessageCursorPath, png.Write(DemoNextArrow(kMessageArrowSize, kMessageArrowFrames)));
  PutFile(content, kStartupChoiceFramePath, png.Write(DemoWindowFrame(kFramePiece)));
  PutFile(content, kStartupChoiceCursorPath, png.Write(DemoChoiceCursor(kCursorPiece, kCursorFrames)));
  // The ruby's colour (text colour 13) light, to read on the window's blue.
  constexpr size_t kRubyColour = 13;
  std::vector<ColourRgba> colours = DefaultTextColours();
  colours[kRubyColour] = {170, 220, 255, 255};
  SetTextColours(content.databases->systemDb, colours);
  PutFile(content, kDemoMessageWindowImage, png.Write(DemoPanel(kDemoMessageWindowWidth, kDemoMessageWindowHeight)));
  PutFile(content, kStartupNameBoxImage, png.Write(DemoPanel(kStartupNameBoxWidth, kStartupNameBoxHeight)));
  PutFile(content, kStartupNoticeImage, png.Write(DemoPanel(kStartupNoticeWidth, kStartupNoticeHeight)));
}

}  // namespace

MapGame DemoMapGame(const StartupGameOptions& options) {
  MapGame game;
  MapGameSettings& s = game.settings;
  s.chipSize = options.chipSize;
  s.frameRate = options.frameRate;
  s.screenWidth = options.screenWidth;
  s.screenHeight = options.screenHeight;
  s.directions = kEightWay;
  s.movementMode = kEightWay;
  s.shadows = kShadowsOn;
  s.patternCount = kPatterns;
  s.playerGraphic = "CharaChip/Hero.png";
  s.dataVersion = options.dataVersion;
  game.tileSets = {DemoTileSet()};
  game.maps = {DemoMap(options)};
  if (options.titleGame) game.characterGraphics = {s.playerGraphic, kDemoFollowerGraphic};
  game.maps.front().file = kStartupGameMapPath;
  game.startX = options.startX;
  game.startY = options.startY;
  const int chip = options.chipSize;
  const MapGameTileSet& tiles = game.tileSets.front();
  game.images = {{tiles.imageNames[0], DemoBaseImage(chip)},
                 {tiles.imageNames[kRiver], DemoAutotileImage(chip, {30, 70, 200, 255}, true)},
                 {tiles.imageNames[kShallow], DemoAutotileImage(chip, {70, 130, 210, 255}, true)},
                 {tiles.imageNames[kPath], DemoAutotileImage(chip, {200, 170, 110, 255}, false)}};
  // The people and things in their own drawn sheets.
  for (const std::string& name : DemoCharacterNames()) {
    game.images.emplace_back(name, DemoCharacterSheet(name, GeneratedCharacterCellWidth(chip),
                                                      GeneratedCharacterCellHeight(chip)));
  }
  game.shadowImages = {"CharaChip/Shadow.png"};
  game.scrollImages = {{kSkyImage, kSkyDriftX, 0, 0}};
  game.images.emplace_back(kSkyImage, DemoSky(options.screenWidth, options.screenHeight));
  AddDemoSecondMap(game);
  return game;
}

GameFolderContent DemoGameContent(const StartupGameOptions& options) {
  GameFolderContent content = StartupGameContent(options);
  const MapGame game = DemoMapGame(options);
  const MapGameSettings& s = game.settings;
  content.gameDat.strings[kPlayerGraphicString] = s.playerGraphic;
  content.gameDat.settingBytes[kDirectionsByte] = s.directions;
  content.gameDat.settingBytes[kMovementModeByte] = s.movementMode;
  content.gameDat.settingBytes[kShadowsByte] = s.shadows;
  content.gameDat.settingBytes[kPatternCountByte] = s.patternCount;
  // The start map takes the demo's layers and events after its own.
  MapDef walked = BuildMapDef(game.maps.front());
  MapDef& start = content.maps.at(0).map;
  start.properties.width = walked.properties.width;
  start.properties.height = walked.properties.height;
  start.properties.tileSetId = 0;
  start.layers = std::move(walked.layers);
  for (MapEventDef& event : walked.events) {
    event.id = static_cast<int32_t>(start.events.size());
    start.events.push_back(std::move(event));
  }
  start.properties.eventCount = static_cast<int32_t>(start.events.size());
  // The opening runs once: an auto-run page runs again whenever it ends,
  // so it erases itself before its end, and the player may then walk.
  for (MapEventDef& event : start.events) {
    if (event.name != "Opening" || event.pages.empty()) continue;
    std::vector<EventLine>& lines = event.pages.front().lines;
    const std::vector<EventLine> erase = EventScript().EraseEvent(-1).Body();
    lines.insert(lines.empty() ? lines.end() : lines.end() - 1, erase.begin(), erase.end());
    event.pages.front().lineCount = static_cast<int32_t>(lines.size());
  }
  // The map's panorama: the sky row.
  MapListRow row;
  row.file = kStartupGameMapPath;
  row.panorama = game.maps.front().panorama;
  SetMapListType(content.databases->systemDb, {row});
  content.tileSets->tileSets = {TileSetRecordOf(DemoTileSet())};
  AddDemoSecondMapContent(content, game);
  AddMapGameGraphics(content, game);
  if (options.titleGame) {
    AddTitleGameEvents(content);
    // Whole-tile steps: an arrow key moves the player a tile at a time.
    content.gameDat.settingBytes[kStepSizeByte] = 1;
  }
  if (options.presentationAssets) AddDemoArt(content);
  return content;
}

StartupGameOptions DemoGameOptions() {
  constexpr int kNormalVariables = 100;
  constexpr int kSpareVariables = 20;
  StartupGameOptions demo;
  demo.openingEvent = true;
  demo.openingPictures = true;
  demo.openingMedia = true;
  demo.presentationAssets = true;
  demo.greeting = true;
  demo.startUpCommonEvents = true;
  demo.shop = true;
  demo.variableSetSizes = {kNormalVariables, kSpareVariables};
  return demo;
}

StartupGameOptions DemoTownOnlyOptions() {
  StartupGameOptions town = DemoGameOptions();
  town.openingEvent = false;
  town.openingPictures = false;
  town.openingMedia = false;
  town.startUpCommonEvents = false;
  town.shop = false;
  town.greeting = false;
  return town;
}

StartupGameOptions DemoPlayOptions() {
  StartupGameOptions demo = DemoGameOptions();
  demo.titleGame = true;
  demo.saveCounter = true;
  // Vesk on the map greets the player in place of the greeting event.
  demo.greeting = false;
  return demo;
}

namespace {

// How long an arrow key is held for this many steps in one direction: a
// step takes kDemoStepFrames once under way.
int Steps(int count) { return kDemoStepPresents + (count - 1) * kDemoStepFrames; }

}  // namespace

std::string DemoPlaythroughInput(const DemoPlaythroughPlan& plan) {
  // A key pressed for a few presents: long enough for the frame that
  // reads it, short enough not to repeat.
  constexpr int kTap = 3;
  constexpr int kChoiceMove = 20;
  constexpr int kCaveWalkSteps = 6;
  InputScriptWriter input;
  if (plan.continueGame) {
    input.Comment("title: Continue");
    input.Hold(kDemoPlayContinuePresent - kChoiceMove, "DOWN", kTap).Hold(kDemoPlayContinuePresent, "Z", kTap);
    return input.Script();
  }
  input.Comment("title: New game");
  input.Hold(kDemoPlayNewGamePresent, "Z", kTap);
  input.Comment("the name, then Return");
  input.Text(kDemoPlayNamePresent, plan.name).Hold(kDemoPlayNamePresent + 10, "RETURN", kTap);
  input.Comment("one step east faces Vesk; Z talks");
  input.Hold(kDemoPlayStepEastPresent, "RIGHT", kDemoStepPresents).Hold(kDemoPlayTalkPresent, "Z", kTap);
  input.Comment("past the key wait, then the answer and its reply");
  input.Hold(kDemoPlayKeyWaitPresent, "Z", kTap);
  if (plan.answer == 1) input.Hold(kDemoPlayAnswerPresent - kChoiceMove, "DOWN", kTap);
  input.Hold(kDemoPlayAnswerPresent, "Z", kTap).Hold(kDemoPlayReplyClosedPresent, "Z", kTap);
  input.Comment("two steps north: into the crystal, which saves");
  input.Hold(kDemoPlayStepNorthPresent, "UP", kDemoStepPresents).Hold(kDemoPlaySavePresent, "UP", kDemoStepPresents);
  input.Hold(kDemoPlaySavedClosedPresent, "Z", kTap);
  input.Comment("west, and south into the chest, which opens; back north");
  input.Hold(kDemoPlayToChestPresent, "LEFT", Steps(kDemoSavePointX - kDemoChestX))
      .Hold(kDemoPlayChestPresent, "DOWN", Steps(kDemoChestY - kDemoSavePointY - 1))
      .Hold(kDemoPlayFromChestPresent, "UP", Steps(kDemoChestY - kDemoSavePointY - 2));
  input.Comment("east along the row, north and into the door; Z enters the cave");
  input.Hold(kDemoPlayToDoorPresent, "RIGHT", Steps(kDemoDoorX - kDemoChestX))
      .Hold(kDemoPlayDoorPresent, "UP", Steps(kDemoSavePointY + 1 - kDemoDoorY))
      .Hold(kDemoPlayEnterPresent, "Z", kTap);
  input.Comment("the cave: east along the path, then west into the way out");
  input.Hold(kDemoPlayCaveWalkPresent, "RIGHT", Steps(kCaveWalkSteps))
      .Hold(kDemoPlayLeaveCavePresent, "LEFT", Steps(kCaveWalkSteps + kDemoSecondMapEntryX - kDemoCaveExitX));
  input.Comment("the town again: two steps south");
  input.Hold(kDemoPlayTownAgainPresent, "DOWN", Steps(2));
  input.Comment("F12: the title again; Down, Down and Z quit");
  input.Hold(kDemoPlayTitleAgainPresent, "F12", kTap)
      .Hold(kDemoPlayQuitPresent - 2 * kChoiceMove, "DOWN", kTap)
      .Hold(kDemoPlayQuitPresent - kChoiceMove, "DOWN", kTap)
      .Hold(kDemoPlayQuitPresent, "Z", kTap);
  return input.Script();
}
