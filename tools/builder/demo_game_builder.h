// The demo game the README's run command plays: the start-up game with a
// real 40 x 30 map to walk on (grass, walls, fences with one-way edges, a
// counter, two bridges over an animated river, a sandy path, bushes, tree
// tops and roofs, an open top row where a drifting sky panorama shows),
// the player's sheet with a shadow, and the people and things on the map
// in their sheets: a wandering villager, a guard on a square route that
// switches to its second page at its end, a chest that opens when touched
// and stays open and a sign that faces the player and shows its text;
// each drawn in its own sheet; and eight-direction movement.
#pragma once

#include <string>

#include "builder/game_folder_builder.h"
#include "builder/map_game_builder.h"
#include "builder/startup_game_builder.h"

// Where the demo map's events stand (tiles) and their ids after the start
// map's opening event.
inline constexpr int kDemoVillagerId = 1;
inline constexpr int kDemoVillagerX = 5;
inline constexpr int kDemoVillagerY = 8;
inline constexpr int kDemoGuardId = 2;
inline constexpr int kDemoGuardX = 18;
inline constexpr int kDemoGuardY = 5;
inline constexpr int kDemoChestId = 3;
// The chest once opened and emptied: its second page's sheet.
inline constexpr const char* kDemoOpenChestGraphic = "CharaChip/ChestOpen.png";
inline constexpr int kDemoChestX = 9;
inline constexpr int kDemoChestY = 9;
inline constexpr int kDemoSignId = 4;
inline constexpr int kDemoSignX = 9;
inline constexpr int kDemoSignY = 20;

// The demo as a game (StartupGameOptions::titleGame, which DemoPlayOptions
// sets). It opens at a title over the town: the banner fades in, the star
// travels and turns, a text picture says how often the game was started,
// the tune with its loop point plays, and the choice "New game" /
// "Continue" / "Quit" waits. The choice's items in order; Up and Down move
// the cursor, which starts on New game, and Z (or Return or Space)
// confirms. The choice is open from about kDemoTitleChoiceOpenPresent on.
inline constexpr const char* kDemoNewGame = "New game";
inline constexpr const char* kDemoContinue = "Continue";
inline constexpr const char* kDemoQuit = "Quit";
inline constexpr int kDemoTitleChoiceOpenPresent = 10;
// What the title chose: 1 New game, 2 Continue, 3 Quit; and 1 when slot
// kDemoGameSlot holds a save (its system value 24, read with command 221).
inline constexpr int32_t kDemoTitleChoiceVariable = 2'000'071;
inline constexpr int32_t kDemoHasSaveVariable = 2'000'072;
// The start counter: normal variable 91, kept in slot kDemoCounterSlot's
// save as the same variable and shown on the title.
inline constexpr int32_t kDemoStartsVariable = 2'000'091;
inline constexpr int32_t kDemoCounterSlot = 1;
inline constexpr int32_t kDemoGameSlot = 2;
// The title's pictures: the opening's banner (1), star (2), its copies (4,
// 5), its text (3) and the start count (6); New game erases them.
inline constexpr int32_t kDemoStartsPictureNumber = 6;
// New game joins one follower with this sheet.
inline constexpr const char* kDemoFollowerGraphic = "CharaChip/Companion.png";

// The town while the game is played: a parallel common event shows the
// play time as a text picture (number kDemoClockPictureNumber, top left)
// and keeps the player's tile in two variables, every half second.
inline constexpr int32_t kDemoClockPictureNumber = 10;
inline constexpr int32_t kDemoClockMinutesVariable = 2'000'073;
inline constexpr int32_t kDemoPlayerXVariable = 2'000'076;
inline constexpr int32_t kDemoPlayerYVariable = 2'000'077;
// The map the player is on (0 the town, kDemoSecondMapId the cave).
inline constexpr int32_t kDemoMapVariable = 2'000'069;
inline constexpr int kDemoClockTicks = 30;
// The talking event: Vesk stands east of the start and talks on Z when the
// player faces it. The first page plays SE row 0, shows kDemoGreeting and
// kDemoSwordQuestion with the choice kDemoTakeIt / kDemoLeaveIt (Escape
// cancels); the answer goes to kDemoSwordVariable (1 take, 2 leave, 3
// cancel), taking it flashes and shakes the screen, and either answer sets
// the event's self variable 0 to 1, which turns it to its second page.
// That page looks up row kDemoShopRow of the Variable DB's shop type (the
// Elixir) and says its name, price and stock.
inline constexpr int kDemoTalkerX = 11;
inline constexpr int kDemoTalkerY = 7;
inline constexpr int32_t kDemoTalkerSelfSlot = 0;
inline constexpr int32_t kDemoShopType = 1;
inline constexpr int32_t kDemoShopRow = 3;
inline constexpr int32_t kDemoShopPriceVariable = 2'000'078;
inline constexpr int32_t kDemoShopStockVariable = 2'000'079;
// The save point: a crystal north of the start. Stepping on it plays SE
// row 1, flashes and saves the whole game to kDemoGameSlot.
inline constexpr int kDemoSavePointX = 10;
inline constexpr int kDemoSavePointY = 5;

// The demo's map as a map game: its settings, tileset, map and events,
// shadow and sky, from which the demo's pictures are generated (and tests
// work out what a cell or the player must show).
MapGame DemoMapGame(const StartupGameOptions& options);

// The start-up game of the options with the demo's map and movement.
GameFolderContent DemoGameContent(const StartupGameOptions& options);

// The demo's options but for its sounds and downloads (which the demo tool
// adds): the opening event, media and pictures, the presentation assets,
// the greeting with its choice, the start-up common events with the shop (whose CSV file the demo tool
// writes beside the game) and 100 normal variables with a spare set of 20.
StartupGameOptions DemoGameOptions();

// The demo's options with only the town map: no opening event, opening
// pictures or media, start-up common events, shop or greeting.
StartupGameOptions DemoTownOnlyOptions();

// The options of the game the demo tool writes (sounds aside): the demo's
// with its title, the start counter, the talking event in place of the
// greeting, the save point, the walkers, the follower and the clock.
StartupGameOptions DemoPlayOptions();

// The map events' ids of the played demo (after the start map's opening
// event and the four above).
inline constexpr int kDemoTalkerId = 5;
inline constexpr int kDemoSavePointId = 6;

// The message window: a panel picture the demo lays under every message
// while it is open (the runtime draws only the text and its "next" arrow),
// a Picture file of kDemoMessageWindowWidth x kDemoMessageWindowHeight at
// (kDemoMessageWindowX, kDemoMessageWindowY); normal variable 68 says
// whether it is shown.
inline constexpr int32_t kDemoMessageWindowPicture = 9;
inline constexpr const char* kDemoMessageWindowImage = "Picture/MessageWindow.png";
inline constexpr int kDemoMessageWindowX = 6;
inline constexpr int kDemoMessageWindowY = 290;
inline constexpr int kDemoMessageWindowWidth = 628;
inline constexpr int kDemoMessageWindowHeight = 184;
inline constexpr int32_t kDemoMessageWindowShownVariable = 2'000'068;

// What the playthrough does and at which present, for DemoPlaythroughInput.
struct DemoPlaythroughPlan {
  // true: title -> Continue; false: title -> New game, the name typed, the
  // talk, an answer, the save.
  bool continueGame = false;
  // The name typed into the text entry after New game.
  std::string name = "Ada";
  // The answer to the question: 0 take it, 1 leave it.
  int answer = 0;
};
// Presents of the playthrough of a new game: New game picked once the
// screen and the banner have faded in; the name typed and entered; one
// step east (faces Vesk) and Z; Z past the greeting's key wait; the answer
// picked; Z closes the reply; one step north, and one more into the
// crystal, which saves (the player stands a tile below it); Z closes its
// message; one step west and three south, the last into the chest, which
// opens; two steps north, five east and three north, the last into the
// door (kDemoDoorX, kDemoDoorY), whose question Z answers with Enter; the
// cave reached, its show over, six steps east along the glowing path (the
// party strung out behind the player, each follower on a tile of its own)
// and back west into the way out; in the town again two steps south (the
// companion follows, the chest stands open); F12 back at the title, where
// Down, Down and Z quit.
inline constexpr int kDemoPlayNewGamePresent = 90;
inline constexpr int kDemoPlayNamePresent = 180;
inline constexpr int kDemoPlayStepEastPresent = 280;
inline constexpr int kDemoPlayTalkPresent = 320;
inline constexpr int kDemoPlayKeyWaitPresent = 400;
inline constexpr int kDemoPlayAnswerPresent = 460;
inline constexpr int kDemoPlayReplyClosedPresent = 520;
inline constexpr int kDemoPlayStepNorthPresent = 560;
inline constexpr int kDemoPlaySavePresent = 600;
inline constexpr int kDemoPlaySavedClosedPresent = 660;
inline constexpr int kDemoPlayToChestPresent = 700;
inline constexpr int kDemoPlayChestPresent = 730;
inline constexpr int kDemoPlayFromChestPresent = 820;
inline constexpr int kDemoPlayToDoorPresent = 860;
inline constexpr int kDemoPlayDoorPresent = 950;
inline constexpr int kDemoPlayEnterPresent = 1070;
inline constexpr int kDemoPlayCavePresent = 1170;
inline constexpr int kDemoPlayCaveWalkPresent = 1320;
inline constexpr int kDemoPlayLeaveCavePresent = 1440;
inline constexpr int kDemoPlayTownAgainPresent = 1660;
inline constexpr int kDemoPlayTitleAgainPresent = 1740;
inline constexpr int kDemoPlayQuitPresent = 1800;
// The run quits at kDemoPlayQuitPresent; this many frames leave room.
inline constexpr int kDemoPlayFrames = 2000;
// The Continue run: Down and Z at the title; the loaded game plays on.
inline constexpr int kDemoPlayContinuePresent = 90;
inline constexpr int kDemoPlayContinueFrames = 240;
// A step: an arrow key held this many presents moves the player one tile
// (the played demo steps a whole tile at a time).
inline constexpr int kDemoStepPresents = 12;
inline constexpr int kDemoStepFrames = 16;
// The scripted input (the headless input-script format) of the plan.
std::string DemoPlaythroughInput(const DemoPlaythroughPlan& plan);
