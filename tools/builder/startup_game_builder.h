// Whole games for start-up: the demo game (a title, one map, the start
// position in the System DB) and the variants start-up must survive or
// refuse, written into a game folder as a plain data folder, a scrambled
// one, or Data.vesk beside it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/game_folder_builder.h"
#include "builder/temp_game_folder.h"

// The System DB types start-up and the reset read.
inline constexpr int kStartPositionType = 7;
inline constexpr int kTransitionRuleType = 11;
// The base tileset image of the start map's tileset, below the data folder.
inline constexpr const char* kStartupBaseTilesetPath = "MapChip/base.png";
// The grey rule image of the transitions, below the data folder.
inline constexpr const char* kStartupGameRulePath = "Picture/Rule.png";
// The file the demo's one map is written to, below the data folder.
inline constexpr const char* kStartupGameMapPath = "MapData/Map000.mps";
// The first line of the demo's greeting message, with the text codes it
// shows off: face image, colours, ruby, a variable, an icon and the key
// wait.
inline constexpr const char* kDemoGreeting =
    "\\img[<DIV/X2/Y2/1>Face/demo_faces.png]\\c[2]Vesk\\c[0]: welcome, \\r[旅人,たびびと]! You carry "
    "\\v[1] \\i[1].\\!";
// The greeting's second line and the choice after it. The second line
// starts beside the face, as the first does after it: kDemoBesideFace
// moves the pen there.
inline constexpr const char* kDemoSwordQuestion = "Will you take the sword?";
inline constexpr const char* kDemoBesideFace = "\\ax[48]";
inline constexpr const char* kDemoTakeIt = "Take it";
inline constexpr const char* kDemoLeaveIt = "Leave it";
// The greeting's variables: normal variable 1 (shown by \\v[1]), the
// answer (1 took the sword, 2 left it, 3 cancelled) and the greeting done.
inline constexpr int32_t kDemoCarriedVariable = 2'000'001;
inline constexpr int32_t kDemoSwordVariable = 2'000'002;
inline constexpr int32_t kDemoGreetingDoneVariable = 2'000'097;
// The demo's phase with a title: 0 at the title, 1 while the start-up
// after New game runs, 2 while the game is played.
inline constexpr int32_t kDemoPhaseVariable = 2'000'070;
inline constexpr int32_t kDemoPhaseTitle = 0;
inline constexpr int32_t kDemoPhaseStarting = 1;
inline constexpr int32_t kDemoPhasePlaying = 2;
// The pictures the demo draws round its name entry and its download
// notice (below the data folder), and the child's face.
inline constexpr const char* kStartupNameBoxImage = "Picture/NameBox.png";
inline constexpr int kStartupNameBoxWidth = 300;
inline constexpr int kStartupNameBoxHeight = 76;
inline constexpr const char* kStartupNoticeImage = "Picture/Notice.png";
inline constexpr int kStartupNoticeWidth = 520;
inline constexpr int kStartupNoticeHeight = 120;
inline constexpr const char* kDemoChildFacePath = "Face/Child.png";
// The name entry's box (picture 7, a NameBox panel at its place) and its
// prompt (text picture 8 over it), erased once the name is entered.
inline constexpr int32_t kStartupNameBoxPicture = 7;
inline constexpr int32_t kStartupNamePromptPicture = 8;
inline constexpr int kStartupNameBoxX = 170;
inline constexpr int kStartupNameBoxY = 150;
// The download notice: the panel (11), the downloaded picture (12) and
// the text (13) over it, erased together kStartupNoticeFrames after they
// were shown.
inline constexpr int32_t kStartupNoticePanelPicture = 11;
inline constexpr int32_t kStartupNoticeWebPicture = 12;
inline constexpr int32_t kStartupNoticeTextPicture = 13;
inline constexpr int32_t kStartupNoticeFrames = 300;
// The face sheet of the greeting: 96 x 96, four solid 48 x 48 cells.
inline constexpr const char* kDemoFaceSheetPath = "Face/demo_faces.png";
inline constexpr int kDemoFaceCell = 48;

// The opening's sound timing, in ticks of 1/60 s.
inline constexpr int32_t kOpeningSeDelayTicks = 90;
inline constexpr int32_t kMusicChangeTicks = 1200;
inline constexpr int32_t kMusicCrossFadeTicks = 180;

struct StartupGameOptions {
  std::string title = "Vesk Demo";
  // The screen Game.dat stores, and whether it is in use (setting byte 21;
  // 0: the size stays the default 640 x 480 unless the rest of the file
  // gives one).
  int screenWidth = 640;
  int screenHeight = 480;
  uint8_t screenSizeStored = 1;
  uint8_t frameRate = 60;
  uint8_t chipSize = 32;
  int mapWidth = 20;
  int mapHeight = 15;
  // Start position, in tiles, on map 0.
  int startX = 9;
  int startY = 7;
  // False: System DB type 7 exists with its fields but without Data, so
  // reading the start position reports an authoring error.
  bool startPosition = true;
  // Setting byte 20: 0 a Japanese game, 1 an English one.
  uint8_t messageLanguage = 0;
  // Setting value 15: the editor's data version.
  int16_t dataVersion = 10000;
  // Rows of the BGM and BGS types (System DB types 1 and 2); at least the
  // two named sounds.
  int soundRows = 2;
  // Rows of System DB types 1-3 (BGM, BGS, SE) with all four sound fields;
  // an empty list keeps the builder's two rows of file and volume.
  std::array<std::vector<SoundRowEntry>, 3> soundTypeRows;
  // Game.dat setting byte 3: 1 the game uses MIDI (the player starts the
  // synthesizer); byte 6: 0 MIDI device -1, else -1100.
  uint8_t useMidi = 1;
  uint8_t midiDevice = 0;
  // System DB type 11 row 0 names a generated grey rule image: dark in the
  // centre, light at the corners, so a rule transition opens from the
  // middle.
  bool transitionRule = true;
  // The start map gets an event that opens the game: the screen fades in
  // from a black tone, flashes white and makes a rule transition.
  bool openingEvent = false;
  // The start-up common event (startUpCommonEvents) shows the opening
  // pictures (opening_pictures.h): a title banner that fades in, a star
  // that travels across the screen and back turning as it goes, and a text
  // picture.
  bool openingPictures = false;
  // The start-up common event (startUpCommonEvents) first plays BGM row
  // 0 and BGS row 0, SE row 1 after kOpeningSeDelayTicks, flashes red,
  // makes the folder Shots and saves the screen as Shots/start.jpg; after
  // the downloads it waits kMusicChangeTicks and cross-fades the BGM to
  // row 1 over kMusicCrossFadeTicks, before it asks for the name.
  bool openingMedia = false;
  // Not empty: the start-up common event then downloads greeting.txt into
  // string variable 0 and web.png into Data/Picture/Web.png from this base
  // URL and shows both with the download's status (WriteStartupWebFiles
  // writes the two files a server can serve).
  std::string downloadBase;
  // The sizes of the normal variables and spare sets 1-9 (System DB types
  // 14-23, as many as given); none: the game has no variable sets.
  std::vector<int> variableSetSizes;
  // The pictures and rows the text and the windows draw with: icons 1-8
  // named by the icon list, the face sheets, the window images of System
  // DB type 10 and twenty text colours in type 12.
  bool presentationAssets = false;
  // An auto-run common event after the others that greets the player once
  // (while normal variable 97 is 0, which it sets at its end): it sets
  // normal variable 1 to 3, shows kDemoGreeting with kDemoSwordQuestion on
  // a second line and the choice "Take it" / "Leave it" (cancel allowed);
  // the three cases store 1, 2 or 3 in normal variable 2 and answer with a
  // short message. Needs the presentation assets and normal variables 1-97.
  bool greeting = false;
  // Three common events: an auto-run start-up event that waits, loops,
  // branches, calls "Greeter" by name once (its return value sets normal
  // variable 98), marks itself done (normal variable 99 = 1, so it runs
  // once) and requests the second, which waits; the greeter shows a system
  // message box. Needs normal variables 98 and 99.
  bool startUpCommonEvents = false;
  // With the start-up events, a shop that the start-up event runs first:
  // the Variable DB gets a "Shop" type (item, price, stock) without Data;
  // the event imports kDemoShopCsv beside the game into it (the game's
  // maker writes DemoShopCsvText there), adds an Elixir, copies the first
  // row with 5 more in stock and exports the type to kDemoInventoryCsv
  // beside the game.
  bool shop = false;
  // With the start-up events, a start counter kept in a save: the start-up
  // event reads normal variable 91 of slot 1's save (0 without one), adds
  // 1 and writes it back (the file is written at the end of the frame),
  // puts "Starts: N" into DemoNotes.txt and saves the whole game to slot 2.
  // Needs normal variable 91.
  bool saveCounter = false;
  // The game opens at a title (the demo's, built by DemoGameContent): the
  // start-up common event then runs while kDemoPhaseVariable is
  // kDemoPhaseStarting (after New game) and sets it to kDemoPhasePlaying
  // at its end; the title shows the opening pictures and counts the
  // starts, and the start-up neither changes the music nor saves.
  bool titleGame = false;
};

// The shop of the start-up event: the CSV file it imports (the demo maker
// writes DemoShopCsvText there) and the one it exports, beside the game.
inline constexpr const char* kDemoShopCsv = "Shop.csv";
inline constexpr const char* kDemoInventoryCsv = "Inventory.csv";
std::string DemoShopCsvText();

// The System DB types that size the variable sets.
inline constexpr int kFirstVariableSetType = 14;

// Gives a System DB the variable-set types: empty types up to type 13 where
// it has fewer, then type 14 + i with setSizes[i] Data (no fields).
void AddVariableSetTypes(GameDatabaseFiles& systemDb, const std::vector<int>& setSizes);

// Where the presentation assets go, below the data folder.
inline constexpr const char* kStartupFaceSheetPath = "Picture/Face.png";
inline constexpr const char* kStartupMessageCursorPath = "SystemFile/MessageCursor.png";
inline constexpr const char* kStartupChoiceFramePath = "SystemFile/ChoiceWindow.png";
inline constexpr const char* kStartupChoiceCursorPath = "SystemFile/ChoiceCursor.png";
inline constexpr int kStartupIconCount = 8;
inline constexpr int kStartupIconSize = 24;

// The files the opening downloads ask for, for a folder a loopback server
// serves: greeting.txt and web.png. False with a reason in *error.
bool WriteStartupWebFiles(const std::string& folder, std::string* error);
// Where the downloaded picture lands, below the game folder.
inline constexpr const char* kStartupWebPicturePath = "Data/Picture/Web.png";

// One map of System DB type 0: its file and the map settings of fields
// 1-7 (BGM, BGS, loop, panorama; -2 leaves a channel or the panorama as it
// is).
struct MapListRow {
  std::string file;
  int32_t bgm = -2;
  int32_t bgs = -2;
  int32_t loop = 0;
  int32_t panorama = -2;
  std::string bgmFile;
  std::string bgsFile;
  std::string panoramaText;
};
// Replaces System DB type 0 with these maps, all eight fields each.
void SetMapListType(GameDatabaseFiles& system, const std::vector<MapListRow>& rows);
// System DB type 7, Data 0: the start map and tile.
void SetStartPosition(GameDatabaseFiles& system, int map, int x, int y);
// System DB type 7: Data 0 the start, then the registered places of the
// place move command, each a map and a tile.
void SetStartAndPlaces(GameDatabaseFiles& system, int map, int x, int y,
                       const std::vector<std::array<int32_t, 3>>& places);

// The game's files as the game builder writes them.
GameFolderContent StartupGameContent(const StartupGameOptions& options = {});

// Leaves the game one common event, the first, with these lines: an
// auto-run event while the normal variable doneVariable is 0 (its lines
// set it to end the run).
void SetOnlyAutoRunCommonEvent(GameFolderContent& game, std::vector<EventLine> lines, int32_t doneVariable);

// Writes the game into folder (the data folder "Data" or "Data.vesk").
void BuildStartupGame(const TempGameFolder& folder, const StartupGameOptions& options, GameFolderForm form);

// Writes the game into an existing folder path (for the demo tool, which
// keeps its output). False with a reason in *error.
bool WriteStartupGame(const std::string& folder, const StartupGameOptions& options, GameFolderForm form,
                      std::string* error);
// The same for any game's files.
bool WriteGameContent(const std::string& folder, const GameFolderContent& content, GameFolderForm form,
                      std::string* error);
