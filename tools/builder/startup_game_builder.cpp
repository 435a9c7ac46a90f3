#include "builder/startup_game_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

#include "builder/csv_fixture.h"
#include "builder/event_script.h"
#include "builder/icon_list_writer.h"
#include "builder/image_gen.h"
#include "builder/opening_pictures.h"
#include "builder/png_writer.h"
#include "builder/presentation_assets.h"

namespace {

// Game.dat's setting bytes and values the options set.
constexpr size_t kByteChipSize = 0;
constexpr size_t kByteUseMidi = 3;
constexpr size_t kByteMidiDevice = 6;
constexpr size_t kByteFrameRate = 4;
constexpr size_t kByteMessageLanguage = 20;
constexpr size_t kByteScreenSizeStored = 21;
constexpr size_t kValueScreenWidth = 16;
constexpr size_t kValueScreenHeight = 17;
constexpr size_t kValueDataVersion = 15;
constexpr int kSystemDbTypeCount = 11;
constexpr size_t kTitleString = 0;
constexpr int kSystemDbBgmType = 1;
constexpr int kSystemDbBgsType = 2;
constexpr int kSystemDbSeType = 3;
constexpr int kRuleImageSize = 64;
// Event commands of the opening event.
constexpr int32_t kCommandScreenTone = 151;
constexpr int32_t kCommandTransitionSettings = 160;
constexpr int32_t kCommandCaptureTransition = 162;
constexpr int32_t kCommandEnd = 0;
constexpr int32_t kToneFlashBit = 1 << 24;
constexpr uint8_t kTriggerAutoRun = 2;

DatabaseDatType DatType(DatabaseTypeContent content) {
  DatabaseDatType type;
  type.content = std::move(content);
  return type;
}

// A System DB type of number fields only, with the given Data.
void SetNumberType(GameDatabaseFiles& system, int type, const std::string& name,
                   const std::vector<std::string>& fieldNames, const std::vector<DatabaseDataEntry>& rows,
                   const std::vector<std::string>& dataNames) {
  std::vector<int32_t> kinds;
  for (size_t f = 0; f < fieldNames.size(); ++f) kinds.push_back(1000 + static_cast<int32_t>(f));
  system.dat.types[static_cast<size_t>(type)] = DatType(MakeDatabaseContent(kinds, rows));
  system.definitions[static_cast<size_t>(type)] = MakeDatabaseType(name, fieldNames, dataNames);
}

// Sets type (appended when it is the next one) to a type without fields
// holding dataCount Data with empty names.
void SetEmptyType(GameDatabaseFiles& db, size_t type, const std::string& name, int dataCount) {
  DatabaseDataEntry row;
  row.strings.clear();
  DatabaseDatType content =
      DatType(MakeDatabaseContent({}, std::vector<DatabaseDataEntry>(static_cast<size_t>(dataCount), row)));
  DatabaseType definition = MakeDatabaseType(name, {}, std::vector<std::string>(static_cast<size_t>(dataCount)));
  if (type < db.dat.types.size()) {
    db.dat.types[type] = std::move(content);
    db.definitions[type] = std::move(definition);
  } else {
    db.dat.types.push_back(std::move(content));
    db.definitions.push_back(std::move(definition));
  }
}

GameDatabases StartupDatabases(const StartupGameOptions& options) {
  GameDatabases databases = DefaultGameDatabases({kStartupGameMapPath});
  GameDatabaseFiles& system = databases.systemDb;
  // Types 4 to 10 after the maps and the three sound types.
  while (system.dat.types.size() < static_cast<size_t>(kSystemDbTypeCount)) {
    const size_t type = system.dat.types.size();
    SetEmptyType(system, type, "Type" + std::to_string(type), 0);
  }
  if (options.startPosition) {
    SetStartPosition(system, 0, options.startX, options.startY);
  } else {
    SetNumberType(system, kStartPositionType, "StartPosition", {"Map", "X", "Y"}, {}, {});
  }
  MapListRow map;
  map.file = kStartupGameMapPath;
  SetMapListType(system, {map});
  // The window images: empty names unless the game has its presentation
  // assets (the windows draw nothing until their images exist).
  WindowImageNames windows;
  if (options.presentationAssets) {
    windows = {kStartupMessageCursorPath, 4, kStartupChoiceFramePath, kStartupChoiceCursorPath, 2};
  }
  SetWindowImages(system, windows);
  for (int type = kSystemDbBgmType; type <= kSystemDbSeType; ++type) {
    std::vector<SoundRowEntry> named = options.soundTypeRows[static_cast<size_t>(type - kSystemDbBgmType)];
    if (named.empty()) continue;
    if (type != kSystemDbSeType && named.size() < static_cast<size_t>(options.soundRows)) {
      named.resize(static_cast<size_t>(options.soundRows));
    }
    SetSoundRows(system, type, named);
  }
  for (int type : {kSystemDbBgmType, kSystemDbBgsType}) {
    std::vector<DatabaseDataEntry>& rows = system.dat.types[static_cast<size_t>(type)].content.entries;
    DatabaseDataEntry empty;
    empty.numbers = {100};
    empty.strings = {""};
    if (rows.size() < static_cast<size_t>(options.soundRows)) rows.resize(static_cast<size_t>(options.soundRows), empty);
  }
  if (options.transitionRule) {
    DatabaseDataEntry rule;
    rule.strings = {kStartupGameRulePath};
    system.dat.types.push_back(DatType(MakeDatabaseContent({2000}, {rule})));
    system.definitions.push_back(MakeDatabaseType("TransitionRules", {"File"}, {"Opening"}));
  }
  if (options.presentationAssets) SetTextColours(system, DefaultTextColours());
  if (!options.variableSetSizes.empty()) AddVariableSetTypes(system, options.variableSetSizes);
  if (options.startUpCommonEvents && options.shop) {
    databases.variableDb.dat.types.push_back(DatType(MakeDatabaseContent({2000, 1000, 1001}, {})));
    databases.variableDb.definitions.push_back(MakeDatabaseType("Shop", {"Item", "Price", "Stock"}, {}));
  }
  return databases;
}

// Grey by the distance from the centre: the centre is darkest.
std::vector<uint8_t> RuleImagePng() {
  ImageRgba image = MakeSolidImage(kRuleImageSize, kRuleImageSize, {});
  const double centre = (kRuleImageSize - 1) / 2.0;
  const double corner = std::hypot(centre, centre);
  for (int y = 0; y < kRuleImageSize; ++y) {
    for (int x = 0; x < kRuleImageSize; ++x) {
      const auto grey = static_cast<uint8_t>(std::lround(255.0 * std::hypot(x - centre, y - centre) / corner));
      SetPixel(image, x, y, {grey, grey, grey, 255});
    }
  }
  return PngWriter().Write(image);
}

EventLine Line(std::vector<int32_t> args) {
  EventLine line;
  line.args = std::move(args);
  return line;
}

// The opening's media lines: BGM row 0 and BGS row 0, SE row 1 after a
// delay, a red flash, then, after a few frames, the screen saved as
// Shots/start.jpg.
std::vector<EventLine> OpeningMediaLines() {
  constexpr int32_t kFlashFrames = 45;
  constexpr int32_t kShotDelay = 5;
  SoundLine delayedSe;
  delayedSe.kind = 2;
  delayedSe.row = 1;
  delayedSe.fade = kOpeningSeDelayTicks;
  return EventScript()
      .PlaySound(0, 0, 0)
      .PlaySound(1, 0, 0)
      .Sound(delayedSe)
      .ScreenFlash(100, 0, 0, kFlashFrames)
      .Wait(kShotDelay)
      .SystemCommand(16, "Shots")
      .SystemCommand(17, "Shots/start.jpg")
      .Body();
}

// The downloads: a greeting into string variable 0, a picture into the
// data folder, each waited for; then a notice at the top of the screen
// says in words what happened (system value 51, the server's HTTP status
// of the last request: 200 both came, -1 no answer), in a framed panel with
// the greeting and the picture, and goes again after a few seconds.
// The lines go straight into the caller's script, which keeps their
// branches' indents.
void AddOpeningDownloadLines(EventScript& script, const std::string& base) {
  constexpr int32_t kGreetingVariable = 3'000'000;
  constexpr int32_t kStatusVariable = 2'000'001;
  constexpr int32_t kHttpStatusVariable = 2'000'067;
  constexpr int32_t kDownloadStatusValue = 9'000'048;
  constexpr int32_t kHttpStatusValue = 9'000'051;
  constexpr int32_t kHttpOk = 200;
  // Centred on the 640-pixel screen, and wide enough for the greeting's
  // line beside the picture at the text's size.
  constexpr int32_t kScreenWidth = 640;
  constexpr int32_t kNoticeX = (kScreenWidth - kStartupNoticeWidth) / 2;
  // Above the name entry's box, which it must not cover.
  constexpr int32_t kNoticeY = 16;
  constexpr int32_t kMargin = 12;
  constexpr int32_t kWebSize = 96;
  DownloadLine greeting;
  greeting.url = base + "/greeting.txt";
  greeting.textOnly = true;
  greeting.wait = true;
  greeting.resultVariable = kGreetingVariable;
  DownloadLine picture;
  picture.url = base + "/web.png";
  picture.target = kStartupWebPicturePath;
  picture.wait = true;
  PictureLine text;
  text.number = kStartupNoticeTextPicture;
  text.source = 2;
  text.x = kNoticeX + kMargin + kWebSize + kMargin;
  text.y = kNoticeY + kMargin + 4;
  text.intCount = 15;
  PictureLine erase;
  erase.operation = 2;
  erase.range = true;
  erase.number = kStartupNoticePanelPicture;
  erase.pattern = kStartupNoticeTextPicture;
  erase.divisionsX = kStartupNoticeFrames;
  script.Download(greeting)
      .Download(picture)
      .OperateVariable(kStatusVariable, kDownloadStatusValue, 0, VariableWord(0, 0, kVarLiteralB))
      .OperateVariable(kHttpStatusVariable, kHttpStatusValue, 0, VariableWord(0, 0, kVarLiteralB))
      .ShowPicture(kStartupNoticePanelPicture, kStartupNoticeImage, kNoticeX, kNoticeY)
      .BranchOnNumbers({{kHttpStatusVariable, kHttpOk, kCompareEqual}})
      .Case(1)
      .ShowPicture(kStartupNoticeWebPicture, "Picture/Web.png", kNoticeX + kMargin, kNoticeY + kMargin);
  text.text = "\\c[5]Downloaded\\c[0]: greeting and picture\n\\s[0]";
  script.Picture(text)
      .Else()
      .BranchOnNumbers({{kHttpStatusVariable, -1, kCompareEqual}})
      .Case(1);
  text.text = "\\c[1]Download failed\\c[0]:\nthe server did not answer";
  script.Picture(text).Else();
  text.text = "\\c[1]Download failed\\c[0]:\nthe server answered \\v[67]";
  script.Picture(text).EndBranch().EndBranch().Picture(erase);
}

// Runs once when the map is entered: black at once, a fade in over 60
// frames, a white flash of 30 frames, then rule 0 over 40 frames.
MapEventDef OpeningEvent(const StartupGameOptions& options) {
  MapEventDef event;
  event.id = 0;
  event.name = "Opening";
  event.x = options.startX;
  event.y = std::max(0, options.startY - 2);
  EventPage& page = event.pages.front();
  page.trigger = kTriggerAutoRun;
  page.lines = {Line({kCommandScreenTone, 0, 0, 0, 0, 0}),
                Line({kCommandScreenTone, 0, 60, 100, 100, 100}),
                Line({kCommandScreenTone, kToneFlashBit, 30, 200, 200, 200}),
                Line({kCommandTransitionSettings, 0, 40}),
                Line({kCommandCaptureTransition}),
                Line({kCommandEnd})};
  page.lineCount = static_cast<int32_t>(page.lines.size());
  return event;
}

// The demo's start-up common events (StartupGameOptions::startUpCommonEvents).
void AddStartUpCommonEvents(CommonEventFileContent& common, const StartupGameOptions& options) {
  constexpr int32_t kDoneVariable = 2'000'099;
  constexpr int32_t kScore = 2'000'090;
  constexpr int32_t kStarts = 2'000'091;
  constexpr int32_t kCounterSlot = 1;
  constexpr int32_t kGameSlot = 2;
  constexpr int32_t kSaveOperation = 0;
  constexpr int32_t kName = 3'000'001;
  constexpr int32_t kNotes = 3'000'002;
  constexpr int32_t kListing = 3'000'003;
  // 1 once the player was greeted: the greeter hands back its argument.
  constexpr int32_t kGreetedVariable = 2'000'098;
  // System value 137: the window's scale in percent.
  constexpr int32_t kWindowScaleValue = 9'000'137;
  // The first number slot of the running common event's own variables.
  constexpr int32_t kOwnSlot = 1'600'000;
  constexpr int32_t kVariableOperation = 121;
  // System values 40 and 41: where the text-entry box is drawn.
  constexpr int32_t kEntryXValue = 9'000'040;
  constexpr int32_t kEntryYValue = 9'000'041;
  // The Variable DB's shop type (after the counters) and its fields.
  constexpr int32_t kShop = 1;
  constexpr int32_t kItem = 0;
  constexpr int32_t kPrice = 1;
  constexpr int32_t kStock = 2;
  CallArguments greet = CallArguments::Ints({1});
  greet.hasReturnTarget = true;
  greet.returnTarget = kGreetedVariable;
  CallArguments scale;
  scale.hasReturnTarget = true;
  scale.returnTarget = kWindowScaleValue;
  EventScript startUp;
  // The shop: its items from Shop.csv, an Elixir added as row 3, the
  // Potion of row 0 copied onto row 4 with 5 more in stock, and the whole
  // type written to Inventory.csv.
  if (options.shop) {
    startUp.TransferDatabaseCsv(kShop, 0, DatabaseWord(kDbVariable, kDbImport), 100, kDemoShopCsv)
        .InsertOrRemoveData(kShop, 3, DatabaseWord(kDbVariable, kDbInsert), 1)
        .OperateDatabase(kShop, 3, kItem, DatabaseWord(kDbVariable, kDbWrite, 0, 2), 0, "Elixir")
        .OperateDatabase(kShop, 3, kPrice, DatabaseWord(kDbVariable, kDbWrite), 500)
        .OperateDatabase(kShop, 3, kStock, DatabaseWord(kDbVariable, kDbWrite), 1)
        .InsertOrRemoveData(kShop, 4, DatabaseWord(kDbVariable, kDbCopy), 0)
        .OperateDatabase(kShop, 4, kStock, DatabaseWord(kDbVariable, kDbWrite, 1), 5)
        .TransferDatabaseCsv(kShop, 0, DatabaseWord(kDbVariable, kDbExport), 100, kDemoInventoryCsv);
  }
  if (options.openingMedia) {
    for (const EventLine& line : OpeningMediaLines()) {
      startUp.Command(line.args[0], {line.args.begin() + 1, line.args.end()}, line.strings);
    }
  }
  if (!options.downloadBase.empty()) AddOpeningDownloadLines(startUp, options.downloadBase);
  // With a title, the title shows the opening pictures.
  if (options.openingPictures && !options.titleGame) {
    for (const EventLine& line : OpeningPictureLines()) {
      startUp.Command(line.args[0], {line.args.begin() + 1, line.args.end()}, line.strings);
    }
  }
  // The music changes before the name is asked for: a cross-fade to BGM
  // row 1 once the opening's BGM has played a while.
  if (options.openingMedia && !options.titleGame) startUp.Wait(kMusicChangeTicks).PlaySound(0, 1, kMusicCrossFadeTicks);
  // The start counter of slot 1's save, one more at every start (with a
  // title, the title counts).
  if (options.saveCounter && !options.titleGame) {
    startUp.ReadSavedVariable(kStarts, kCounterSlot, kStarts)
        .OperateVariable(kStarts, 1, 0, VariableWord(1, 0))
        .WriteSavedVariable(kStarts, kCounterSlot, kStarts);
  }
  startUp.Wait(30);
  // With the demo's pictures, a framed box with a prompt round the entry:
  // system values 40 and 41 place the entry inside it.
  const bool nameBox = options.titleGame && options.presentationAssets;
  PictureLine prompt;
  prompt.number = kStartupNamePromptPicture;
  prompt.source = 2;
  prompt.x = kStartupNameBoxX + 14;
  prompt.y = kStartupNameBoxY + 10;
  prompt.text = "Your name:";
  prompt.intCount = 15;
  PictureLine eraseBox;
  eraseBox.operation = 2;
  eraseBox.range = true;
  eraseBox.number = kStartupNameBoxPicture;
  eraseBox.pattern = kStartupNamePromptPicture;
  eraseBox.divisionsX = 0;
  if (nameBox) {
    startUp.ShowPicture(kStartupNameBoxPicture, kStartupNameBoxImage, kStartupNameBoxX, kStartupNameBoxY)
        .Picture(prompt)
        .OperateVariable(kEntryXValue, kStartupNameBoxX + 16, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB))
        .OperateVariable(kEntryYValue, kStartupNameBoxY + 40, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  }
  // The player's name, typed into the text-entry box (Escape keeps it
  // empty).
  startUp.OperateString(kName, StringWord(3, 0x000, kStrCancelAllowed), 12);
  if (nameBox) startUp.Picture(eraseBox);
  startUp
      // A small score: 6 x 7 = 42, += 100 / 3 gives 75, x= 2 gives 150.
      .OperateVariable(kScore, 6, 7, VariableWord(0, 2, kVarLiteralA | kVarLiteralB))
      .OperateVariable(kScore, 100, 3, VariableWord(1, 3))
      .OperateVariable(kScore, 2, 0, VariableWord(3, 0))
      // DemoNotes.txt beside the game: the name, the score and the names
      // in the Notes folder.
      .OperateString(kNotes, StringWord(0, 0x000), 0,
                     options.saveCounter ? "Name: \\s[1]\nScore: \\v[90]\nStarts: \\v[91]\nNotes:\n"
                                         : "Name: \\s[1]\nScore: \\v[90]\nNotes:\n")
      .OperateString(kListing, StringWord(0, 0x700), 0, "Notes")
      .OperateString(kNotes, StringWord(1, 0x100), kListing)
      .OperateString(kNotes, StringWord(0, 0x600), 0, "DemoNotes.txt")
      // The window grows to the score in percent (150 %): the "Window
      // scale" event hands the score back into system value 137.
      .CallByName("Window scale", scale)
      .LoopTimes(3)
      .Wait(10)
      .EndLoop();
  // With a title, a save point saves the game instead.
  if (options.saveCounter && !options.titleGame) startUp.SaveOrLoad(kSaveOperation, kGameSlot);
  startUp
      .BranchOnNumbers({{kDoneVariable, 0, kCompareEqual}})
      .Case(1)
      .Comment("first run")
      .BranchOnNumbers({{kGreetedVariable, 0, kCompareEqual}})
      .Case(1)
      .CallByName("Greeter", greet)
      .EndBranch()
      .Else()
      .Comment("again")
      .EndBranch()
      // Normal variable 99 = 1 + 0: the auto-run condition no longer holds.
      .Command(kVariableOperation, {kDoneVariable, 1, 0, 0})
      .RequestCommonEvent(1);
  // After the title's New game: the game is under way once the start-up
  // ends.
  if (options.titleGame) startUp.Command(kVariableOperation, {kDemoPhaseVariable, kDemoPhasePlaying, 0, 0});
  CommonEventEntry first = common.events.front();
  first.record.name = "Start-up";
  first.record.lines = startUp.Lines();
  first.record.startCondition = (kCompareEqual << 4) | 1;
  first.record.conditionVariable = options.titleGame ? kDemoPhaseVariable : kDoneVariable;
  first.record.conditionValue = options.titleGame ? kDemoPhaseStarting : 0;
  CommonEventEntry second = common.events.front();
  second.record.id = 1;
  second.record.name = "Requested";
  second.record.lines = EventScript().Wait(20).Lines();
  // A system message box greets the player.
  CommonEventEntry greeter = common.events.front();
  greeter.record.id = 2;
  greeter.record.name = "Greeter";
  greeter.record.lines = EventScript().DebugText("MessageBox:Welcome to the Vesk demo!").Lines();
  greeter.record.returnSelfVariable = 0;
  CommonEventEntry windowScale = common.events.front();
  windowScale.record.id = 3;
  windowScale.record.name = "Window scale";
  windowScale.record.lines =
      EventScript().OperateVariable(kOwnSlot, kScore, 0, VariableWord(0, 0, kVarLiteralB)).Lines();
  windowScale.record.returnSelfVariable = 0;
  common.events = {first, second, greeter, windowScale};
}

// The greeting (StartupGameOptions::greeting), after the other events.
void AddGreetingCommonEvent(CommonEventFileContent& common) {
  constexpr int32_t kVariableOperation = 121;
  constexpr int32_t kTakeCase = 2;
  constexpr int32_t kLeaveCase = 3;
  constexpr int32_t kCancelCase = 0;
  // Cancel setting 0: cancel writes case 0.
  constexpr ChoiceWord kCancelAllowed{0, 0};
  const auto set = [](int32_t variable, int32_t value) {
    return std::vector<int32_t>{variable, value, 0, 0};
  };
  EventScript greeting;
  greeting.Command(kVariableOperation, set(kDemoCarriedVariable, 3))
      .ShowMessage(std::string(kDemoGreeting) + "\n" + kDemoBesideFace + kDemoSwordQuestion)
      .ShowChoice({kDemoTakeIt, kDemoLeaveIt}, kCancelAllowed)
      .ChoiceCase(kTakeCase)
      .Command(kVariableOperation, set(kDemoSwordVariable, 1))
      .ShowMessage("\\c[2]Vesk\\c[0]: It is yours. Travel well!")
      .ChoiceCase(kLeaveCase)
      .Command(kVariableOperation, set(kDemoSwordVariable, 2))
      .ShowMessage("\\c[2]Vesk\\c[0]: Then it waits here for you.")
      .CancelCase(kCancelCase)
      .Command(kVariableOperation, set(kDemoSwordVariable, 3))
      .ShowMessage("\\c[2]Vesk\\c[0]: Maybe another time.")
      .EndBranch()
      .Command(kVariableOperation, set(kDemoGreetingDoneVariable, 1));
  CommonEventEntry event = common.events.front();
  event.record.id = static_cast<int32_t>(common.events.size());
  event.record.name = "Greeting";
  event.record.lines = greeting.Lines();
  event.record.startCondition = (kCompareEqual << 4) | 1;
  event.record.conditionVariable = kDemoGreetingDoneVariable;
  event.record.conditionValue = 0;
  common.events.push_back(event);
}

void AddPresentationFiles(GameFolderContent& game) {
  const PngWriter png;
  std::vector<std::string> iconNames;
  for (int icon = 1; icon <= kStartupIconCount; ++icon) {
    std::string name = "icon00" + std::to_string(icon) + ".png";
    game.extraFiles.emplace_back("BasicData/" + name, png.Write(MakeIconImage(icon, kStartupIconSize)));
    iconNames.push_back(std::move(name));
  }
  game.extraFiles.emplace_back("BasicData/EncodedIconList.xxxxx", WriteIconList(iconNames));
  game.extraFiles.emplace_back(kStartupFaceSheetPath, png.Write(MakeFaceSheet(4, 2, 96, 96)));
  game.extraFiles.emplace_back(kDemoFaceSheetPath, png.Write(MakeFaceSheet(2, 2, kDemoFaceCell, kDemoFaceCell)));
  game.extraFiles.emplace_back(kStartupMessageCursorPath, png.Write(MakeCursorSheet(8, 4)));
  game.extraFiles.emplace_back(kStartupChoiceFramePath, png.Write(MakeWindowFrame(16)));
  game.extraFiles.emplace_back(kStartupChoiceCursorPath, png.Write(MakeCursorSheet(8, 2)));
}

}  // namespace

std::string DemoShopCsvText() {
  return MakeCsvText("\"Item\",\"Price\",\"Stock\",",
                     {"\"Potion\",50,10,", "\"Ether\",120,5,", "\"Tent, large\",300,2,"});
}

void AddVariableSetTypes(GameDatabaseFiles& systemDb, const std::vector<int>& setSizes) {
  while (systemDb.dat.types.size() < static_cast<size_t>(kFirstVariableSetType)) {
    const size_t type = systemDb.dat.types.size();
    SetEmptyType(systemDb, type, "Type" + std::to_string(type), 0);
  }
  for (size_t i = 0; i < setSizes.size(); ++i) {
    const std::string name = i == 0 ? "NormalVariables" : "SpareVariables" + std::to_string(i);
    SetEmptyType(systemDb, static_cast<size_t>(kFirstVariableSetType) + i, name, setSizes[i]);
  }
}

void SetMapListType(GameDatabaseFiles& system, const std::vector<MapListRow>& rows) {
  std::vector<DatabaseDataEntry> entries;
  std::vector<std::string> names;
  for (const MapListRow& row : rows) {
    DatabaseDataEntry entry;
    entry.strings = {row.file, row.bgmFile, row.bgsFile, row.panoramaText};
    entry.numbers = {row.bgm, row.bgs, row.loop, row.panorama};
    entries.push_back(entry);
    names.push_back("Map" + std::to_string(names.size()));
  }
  // Fields in order: file, BGM, BGS, loop, panorama, BGM file, BGS file,
  // panorama text.
  system.dat.types[0] = DatType(MakeDatabaseContent({2000, 1000, 1001, 1002, 1003, 2001, 2002, 2003}, entries));
  system.definitions[0] = MakeDatabaseType(
      "Maps", {"File", "BGM", "BGS", "Loop", "Panorama", "BGMFile", "BGSFile", "PanoramaText"}, names);
}

void SetStartPosition(GameDatabaseFiles& system, int map, int x, int y) { SetStartAndPlaces(system, map, x, y, {}); }

void SetStartAndPlaces(GameDatabaseFiles& system, int map, int x, int y,
                       const std::vector<std::array<int32_t, 3>>& places) {
  std::vector<DatabaseDataEntry> rows(1 + places.size());
  std::vector<std::string> names = {"Start"};
  rows[0].numbers = {map, x, y};
  for (size_t k = 0; k < places.size(); ++k) {
    rows[k + 1].numbers = {places[k][0], places[k][1], places[k][2]};
    names.push_back("Place" + std::to_string(k + 1));
  }
  SetNumberType(system, kStartPositionType, "StartPosition", {"Map", "X", "Y"}, rows, names);
}

void SetOnlyAutoRunCommonEvent(GameFolderContent& game, std::vector<EventLine> lines, int32_t doneVariable) {
  CommonEventEntry autoRun = game.commonEvents->events.front();
  autoRun.record.lines = std::move(lines);
  autoRun.record.startCondition = (kCompareEqual << 4) | 1;
  autoRun.record.conditionVariable = doneVariable;
  autoRun.record.conditionValue = 0;
  game.commonEvents->events = {autoRun};
}

GameFolderContent StartupGameContent(const StartupGameOptions& options) {
  GameFolderContent game;
  GameDatContent& dat = game.gameDat;
  dat.strings[kTitleString] = options.title;
  dat.settingBytes[kByteChipSize] = options.chipSize;
  dat.settingBytes[kByteFrameRate] = options.frameRate;
  dat.settingBytes[kByteUseMidi] = options.useMidi;
  dat.settingBytes[kByteMidiDevice] = options.midiDevice;
  dat.settingBytes[kByteMessageLanguage] = options.messageLanguage;
  dat.settingBytes[kByteScreenSizeStored] = options.screenSizeStored;
  dat.settingValues[kValueScreenWidth] = static_cast<int16_t>(options.screenWidth);
  dat.settingValues[kValueScreenHeight] = static_cast<int16_t>(options.screenHeight);
  dat.settingValues[kValueDataVersion] = options.dataVersion;

  TileSetFileContent tileSets;
  TileSetRecord field;
  field.name = "Field";
  field.imageNames = {kStartupBaseTilesetPath};
  tileSets.tileSets = {field};
  game.tileSets = tileSets;
  // The start map is empty; its tileset's image exists, so the map draws
  // without a report.
  game.extraFiles.emplace_back(kStartupBaseTilesetPath,
                               PngWriter().Write(MakeNumberedTiles(options.chipSize, options.chipSize, 8, 1)));

  CommonEventFileContent common;
  CommonEventEntry first;
  first.record.name = "Title";
  common.events = {first};
  if (options.startUpCommonEvents) AddStartUpCommonEvents(common, options);
  if (options.greeting) AddGreetingCommonEvent(common);
  game.commonEvents = common;

  MapDef map;
  map.properties.name = "Start";
  map.properties.width = options.mapWidth;
  map.properties.height = options.mapHeight;
  map.ResizeLayers();
  if (options.openingEvent) map.events = {OpeningEvent(options)};
  game.maps = {{kStartupGameMapPath, map, {}}};
  game.databases = StartupDatabases(options);
  if (options.transitionRule) game.extraFiles.emplace_back(kStartupGameRulePath, RuleImagePng());
  if (options.presentationAssets) AddPresentationFiles(game);
  if (options.openingPictures) {
    game.extraFiles.emplace_back(kOpeningTitlePath, PngWriter().Write(MakeOpeningTitleImage()));
    game.extraFiles.emplace_back(kOpeningStarPath, PngWriter().Write(MakeOpeningStarImage()));
  }
  return game;
}

void BuildStartupGame(const TempGameFolder& folder, const StartupGameOptions& options, GameFolderForm form) {
  BuildGameFolder(folder, StartupGameContent(options), form);
}

bool WriteStartupGame(const std::string& folder, const StartupGameOptions& options, GameFolderForm form,
                      std::string* error) {
  return WriteGameContent(folder, StartupGameContent(options), form, error);
}

bool WriteGameContent(const std::string& folder, const GameFolderContent& content, GameFolderForm form,
                      std::string* error) {
  namespace fs = std::filesystem;
  const auto files = BuildGameFiles(content, form);
  auto write = [&](const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      *error = "cannot write " + path.string();
      return false;
    }
    return true;
  };
  if (form != GameFolderForm::kArchive) {
    for (const auto& [path, bytes] : files) {
      if (!write(fs::path(folder) / "Data" / path, bytes)) return false;
    }
    return true;
  }
  const ArchivePackResult packed = PackGameFiles(files);
  if (!packed.ok) {
    *error = "cannot pack the game: " + packed.error;
    return false;
  }
  return write(fs::path(folder) / "Data.vesk", packed.bytes);
}

bool WriteStartupWebFiles(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  constexpr int kWebPictureSize = 96;
  const std::string greeting = "Hello from the server on this machine!";
  const std::vector<uint8_t> picture = PngWriter().Write(MakeFaceSheet(1, 1, kWebPictureSize, kWebPictureSize));
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::ofstream text(fs::path(folder) / "greeting.txt", std::ios::binary | std::ios::trunc);
  text << greeting;
  std::ofstream png(fs::path(folder) / "web.png", std::ios::binary | std::ios::trunc);
  png.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
  if (!text || !png) {
    *error = "cannot write the web files into " + folder;
    return false;
  }
  return true;
}
