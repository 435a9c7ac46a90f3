// Any bytes as one sound (140), picture (150), tone (151), transition
// capture (162), save (220-222), download (260), effect (290) or system
// (10001) line, run against recorders of the sound, picture, save and
// download calls, inside a sandbox game folder, with a recording process
// launcher and an exit seam that returns. Afterwards every command has
// returned, the sandbox holds nothing but the game folder, no process was
// started, and the picture-tile lists stay within the tiles a map can name.
//
// Layout: a byte choosing the command, a byte with the count of ints
// (0-26), per int a selector byte (below 0xE0: a value from a table of
// boundaries, option words and IDs; 0xFF: four raw bytes, little-endian;
// else a small number), then four texts, each a 16-bit little-endian
// length (at most 1,024) and its bytes: the line's strings 0-2 and string
// variable 1 (the usual file name or text from a variable).
#include <stdlib.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "fuzz_byte_reader.h"
#include "fuzz_entry.h"
#include "fuzz_line_codec.h"
#include "interpreter/commands/command_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/retired_state.h"
#include "interpreter/variable_store.h"
#include "kit/file/kit_file_path.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "map/map_state.h"
#include "platform/process_launch.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/run/command_line.h"

namespace {

namespace fs = std::filesystem;

// The command byte is taken modulo the ten codes, so every byte names a command: a byte of 12
// gives index 2, code 151. Encode searches this table to write a code's index back.
constexpr std::array<int32_t, 10> kCodes = {140, 150, 151, 162, 220, 221, 222, 260, 290, 10001};
// Decode caps the count byte here, so a count byte of 200 still reads only 26 ints.
constexpr size_t kMostInts = 26;
constexpr size_t kMostText = 1024;
constexpr uint8_t kRawValue = 0xFF;
constexpr uint8_t kFirstSmallValue = 0xE0;
// Each case runs two frames, so a command that does not finish in its first frame gets one more.
constexpr int kFrames = 2;
// SetUpGame fills this string variable with the case's fourth text, and the picture and save seeds
// name it as their name variable.
constexpr int32_t kNameVariable = 3'000'001;
// The picture tiles a map can name, and so the longest the lists may grow.
constexpr size_t kMostTileEntries = 100'033;

// Boundaries, option words and IDs.
constexpr std::array<int32_t, 48> kValues = {
    0,          1,          -1,         2,          3,          14,         16,          17,
    18,         20,         100,        255,        65535,      -2,         -4,          -10,
    999'999,    1'000'000,  1'600'005,  2'000'000,  2'000'001,  3'000'000,  3'000'001,   9'000'048,
    INT32_MAX,  INT32_MIN,  -2'000'000'000, 2'000'000'000, 0x00000300, 0x00FFFF10, 0x01000000, 0x02000020,
    0x01000002, 0x003264C8, 1 << 24,    1 << 25,    1 << 26,    1 << 27,    0x0F000000,  0x0FFFFFFF,
    0x11,       0x31,       0x41,       0x71,       0x81,       0x93,       0x501,       0x3201};

int32_t ReadValue(FuzzByteReader& in) { return in.Value(kValues, kRawValue, kFirstSmallValue); }

std::string ReadText(FuzzByteReader& in) { return ReadFuzzText(in, kMostText); }

struct FuzzCase {
  EventLine line;
  std::string nameVariable;
};

// Reads the fields in a fixed order: the code byte, the int count, the ints, then four texts.
// Argument 0 is always one of kCodes, and the picked ints follow it.
FuzzCase Decode(const uint8_t* data, size_t size) {
  FuzzByteReader in{data, size};
  FuzzCase c;
  c.line.args = {kCodes[in.Byte() % kCodes.size()]};
  const size_t ints = std::min<size_t>(in.Byte(), kMostInts);
  for (size_t k = 0; k < ints; ++k) c.line.args.push_back(ReadValue(in));
  c.line.strings = {ReadText(in), ReadText(in), ReadText(in)};
  c.nameVariable = ReadText(in);
  return c;
}

// The same layout from a line (every int raw): the seeds.
std::vector<uint8_t> Encode(const EventLine& line, std::string_view nameVariable) {
  // Finds the code's index in kCodes, so Decode's modulo maps the first byte back to the same
  // code.
  size_t code = 0;
  while (code < kCodes.size() && kCodes[code] != line.args[0]) ++code;
  // The count byte is the number of ints after the code. A seed with more than 26 would come back
  // cut to 26.
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(code), static_cast<uint8_t>(line.args.size() - 1)};
  // Writing every int raw carries exact seed values, whether or not they appear in kValues.
  for (size_t k = 1; k < line.args.size(); ++k) AppendRawFuzzValue(bytes, kRawValue, line.args[k]);
  // Absent strings are written as empty texts, so Decode always finds three line strings before
  // the name text.
  for (size_t k = 0; k < 3; ++k) AppendFuzzText(bytes, k < line.strings.size() ? line.strings[k] : "");
  AppendFuzzText(bytes, nameVariable);
  return bytes;
}

// Records nothing: the commands only need answers. A live load replaces the
// interpreters as the save layer's loader does.
CommandServices QuietServices() {
  // Each lambda answers in a fixed way based on its inputs, so both the success and failure
  // branches of the commands can be reached from the bytes.
  CommandServices s;
  s.playSoundEntry = [](SoundKind, int, int, int, int) {};
  s.playSoundByName = [](SoundKind kind, int, int, int, int, int, std::string name) {
    // "INITIALIZE" gives -10 and an empty name gives -1. Any other name gives 7 plus the kind, so
    // a kind of value 1 gives 8.
    return name == "INITIALIZE" ? -10 : name.empty() ? -1 : 7 + kind;
  };
  s.loadSystemSound = [](SoundKind, int) {};
  s.unloadEntry = [](SoundKind, int) {};
  s.releaseIdleSounds = [] {};
  s.showPictures = [](int32_t, int32_t, std::string_view, const PictureArgs&, bool) {};
  s.showPictures4Point = [](int32_t, int32_t, std::string_view, const PictureArgs&) {};
  s.showTextPictures = [](int32_t, int32_t, std::string_view, const PictureArgs&) {};
  // Moves bump the pattern, and erases below set the erasing flag, so these calls leave a change
  // on the picture they were given.
  s.movePicture = [](Picture& picture, const PictureArgs&) { ++picture.pattern; };
  s.movePicture4Point = [](Picture& picture, const PictureArgs&) { ++picture.pattern; };
  s.erasePicture = [](Picture& picture, int32_t, int32_t, int32_t) { picture.erasing = 1; };
  s.applyPictureRange = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {};
  s.flushPendingSaves = [] { return true; };
  s.saveGame = [](int32_t, const std::string&) { return true; };
  // Only even slots succeed: slot 3 returns false with no change. A live load of slot 4 swaps the
  // state and leaves one parallel common event behind.
  s.loadSaveFile = [](int32_t slot, bool live, bool, const std::string&) {
    if (live && slot % 2 == 0) {
      RetireLiveInterpreters();
      gSystemState = SystemState();
      gMapState.parallelCommonEvents.emplace_back();
    }
    return slot % 2 == 0;
  };
  // Slot reads echo their input back: the number read is the slot, and the string read is the file
  // name.
  s.readSaveVariable = [](int32_t slot, int32_t, const std::string&) { return slot; };
  s.readSaveStringVariable = [](int32_t, int32_t, const std::string& name) { return name; };
  s.writeSaveVariable = [](int32_t, int32_t, int32_t, const std::string&) {};
  s.writeSaveStringVariable = [](int32_t, int32_t, const std::string&, const std::string&) {};
  s.startDownload = [](std::string_view url, std::string_view, bool, int32_t, int32_t* wait, bool, std::string_view,
                       bool) {
    // An odd URL length fails, so "abc" is refused. An even length succeeds and, when a wait
    // pointer is given, sets the wait to 1.
    if (url.size() % 2 == 1) return false;
    if (wait != nullptr) *wait = 1;
    return true;
  };
  return s;
}

// Every spawn or exec is counted and refused. The entry point reads the count afterwards and
// restarts the kit when it is not zero.
class NoLaunch : public PlatformProcessLauncher {
 public:
  bool Spawn(const std::vector<std::string>&) override {
    ++launches;
    return false;
  }
  bool Exec(const std::string&, const std::vector<std::string>&) override {
    ++launches;
    return false;
  }
  int launches = 0;
};

// One sandbox per process, shared by every case. SetUpGame empties its game folder at the start of
// each case.
FuzzSandbox& Sandbox() {
  static FuzzSandbox sandbox("vesk-fuzz-commands-media");
  return sandbox;
}

// Starts the kit headless at 320 by 240 with scale 1. It runs once on the first case and again
// after any launch attempt.
void StartKit() {
  KitHeadlessForce(true);
  gScreenWidth = 320;
  gScreenHeight = 240;
  gScreenScale = 1;
  KitSetScreenMode(gScreenWidth, gScreenHeight, 32, 60);
  KitInitialize();
}

// The guarded block runs only on the first case. Everything after it rebuilds the folder and the
// globals for every case, so no state carries over from the last input.
void SetUpGame(const FuzzCase& c) {
  static bool started = false;
  if (!started) {
    StartKit();
    // With these handlers, a command that exits or reports a runtime error returns to the
    // interpreter instead of ending the process.
    SetExitProgramHandler([](int) {});
    SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
    gProgramArguments = {"vesk-player", "a b"};
    started = true;
  }
  const std::string game = Sandbox().Game();
  std::error_code error;
  // The error_code overload keeps a missing folder from throwing. The folder is then rebuilt with
  // a Shots subfolder and an a.txt file holding "text", which the system seeds name.
  fs::remove_all(game, error);
  fs::create_directories(game + "/Shots");
  if (std::FILE* file = std::fopen((game + "/a.txt").c_str(), "wb")) {
    std::fputs("text", file);
    std::fclose(file);
  }
  // The trailing slash lets later code join a file name directly onto the folder.
  gExeFolder = game + "/";
  gPathPrefix = gExeFolder;
  KitSetCurrentFolder(game);
  // Parity of the name text picks the string mode: "a\nb" has length 3, which gives 1.
  gGameInfo.stringsAreUtf8 = static_cast<int>(c.nameVariable.size() % 2);
  ResizeCommonEvents(gCommonEvents, 2);
  gSystemDb = Database();
  gSystemDb.kind = kSystemDbKind;
  // The system database gets 24 empty types, and type 14 gets 50 blank entries.
  gSystemDb.contents.assign(24, DatabaseTypeContent());
  gSystemDb.contents[14].entries.assign(50, DatabaseDataEntry());
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  gRuntimeState.scene = 1;
  gRuntimeState.CreateTransitionBuffers();
  gSystemState = SystemState();
  gMapState = MapState();
  gMapState.mapNumber = 0;
  gVariableStore = VariableStore();
  gVariableStore.SetStringVariable(kNameVariable, nullptr, c.nameVariable);
  gMaskScreen = MaskScreen();
  gPictureManager.Clear(false);
  // Five pictures cover low numbers, 100 and INT32_MAX. They are pushed directly, so the index
  // must be rebuilt afterwards.
  for (int32_t number : {1, 2, 5, 100, INT32_MAX}) {
    Picture picture;
    picture.number = number;
    gPictureManager.pictures.push_back(picture);
  }
  gPictureManager.RebuildIndex();
  gFrameStep = 1;
  gLoadedByEvent = 0;
}

// Aborts the process so the fuzzer records the input when any of the five tile lists holds more
// than kMostTileEntries entries.
void Check() {
  Sandbox().CheckOnlyGame();
  const TilesetOverrides& tiles = gSystemState.tilesetOverrides;
  const TileOverrideLists& lists = gSystemState.tileOverrideLists;
  for (size_t size : {tiles.imageNames.size(), tiles.offsetsX.size(), tiles.offsetsY.size(), lists.frameCounts.size(),
                      lists.frameIntervals.size()}) {
    if (size > kMostTileEntries) {
      std::fprintf(stderr, "picture-tile list of %zu entries\n", size);
      abort();
    }
  }
}

// Encodes only the first line of the script's body, and uses "Save/Slot" as the name text unless a
// seed passes its own.
void Seed(const std::string& dir, const std::string& name, const EventScript& script,
          std::string_view nameVariable = "Save/Slot") {
  WriteSeed(dir, name, Encode(script.Body()[0], nameVariable));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The capture lives for the whole process and is cleared at the end of each case.
  static ReaderCapture capture;
  static NoLaunch launcher;
  const FuzzCase c = Decode(data, size);
  SetUpGame(c);
  // Quiet services and the refusing launcher are installed only around the run. Afterwards the
  // real services are restored and the launcher is set to null.
  gCommandServices = QuietServices();
  PlatformSetProcessLauncher(&launcher);
  {
    // The block destroys the interpreter before the services are swapped back and before Check
    // runs.
    EventInterpreter interpreter;
    interpreter.StartOwnLines({c.line});
    interpreter.commonEventId = 1;
    // Parity of string 2's length decides whether the line runs as a parallel event.
    interpreter.isParallel = static_cast<int32_t>(c.line.strings[2].size() % 2);
    for (int frame = 0; frame < kFrames; ++frame) {
      // Each frame starts on scene 1 with a zeroed line count. After each frame the load flag is
      // cleared and retired state is destroyed, which frees interpreters retired by a live load.
      gRuntimeState.scene = 1;
      gRuntimeState.gFrameLineCount = 0;
      EventInterpreter::RunFrame(interpreter);
      gLoadedByEvent = 0;
      DestroyRetiredState();
    }
  }
  PlatformSetProcessLauncher(nullptr);
  gCommandServices = RealCommandServices();
  // A restart ended the kit.
  if (launcher.launches != 0) {
    launcher.launches = 0;
    StartKit();
  }
  Check();
  capture.Clear();
  return 0;
}

// The counter gives every seed a unique name, such as "sound-0" or "picture-7", in the order the
// seeds are written.
void VeskWriteSeedCorpus(const std::string& dir) {
  int n = 0;
  auto name = [&n](const char* kind) { return std::string(kind) + "-" + std::to_string(n++); };
  // The golden sound lines.
  for (const std::vector<int32_t>& ints : std::vector<std::vector<int32_t>>{{0x00000300, 30, 0},
                                                                            {0x00FFFF10, 5, 0},
                                                                            {0x00000220, 5, 0, 500, 0, 0, 9},
                                                                            {0x01000000, 0, 2'000'001},
                                                                            {0x01000002, 0, 2'000'001},
                                                                            {0x02000000, 0, 0},
                                                                            {0x02000020, 0, 0, 0, 0, 0, 3}}) {
    // Every sound seed passes "INITIALIZE", which the quiet services answer with -10.
    Seed(dir, name("sound"), EventScript().Command(140, ints, {"INITIALIZE"}));
  }
  // Pictures: shows of every source and zoom mode, colours, ranges, four
  // points, moves, erases and delay resets.
  for (int32_t operation = 0; operation < 4; ++operation) {
    // Four operations times five sources give 20 picture seeds. The four-point form is used only
    // for source 1, and bit 9 only for operation 1.
    for (int32_t source = 0; source < 5; ++source) {
      PictureLine line;
      line.operation = operation;
      line.source = source;
      line.zoomMode = source;
      line.range = true;
      line.number = 100;
      line.rangeEnd = 1;
      line.fourPoint = source == 1;
      line.scrollLinked = true;
      line.optionBit9 = operation == 1;
      line.colour = 1 << 25;
      line.red = 250;
      line.green = -5;
      line.nameVariable = kNameVariable;
      line.text = "Picture/a.png";
      Seed(dir, name("picture"), EventScript().Picture(line), "a\nb");
    }
  }
  // Tones and flashes, both forms, and the capture.
  Seed(dir, name("tone"), EventScript().ScreenTone(0, 100, 100, 0));
  Seed(dir, name("tone"), EventScript().ScreenFlash(200, 200, 200, 40'000));
  Seed(dir, name("tone"), EventScript().Command(151, {0x003264C8, -1}));
  Seed(dir, name("capture"), EventScript().CaptureTransition());
  // Saves with names holding runs of backslashes and escaped backslashes.
  for (const char* saveName : {"Save\\\\\\\\Slot", "Save\x01\x02\x01\x01\x02\x01x", "../x", "\\x", "C:x"}) {
    // Each of the five names gets four save or load operations plus one read and one write, which
    // makes 30 seeds.
    for (int32_t operation : {0, 1, 2, 3}) Seed(dir, name("save"), EventScript().SaveOrLoad(operation, kNameVariable), saveName);
    Seed(dir, name("save"), EventScript().ReadSavedVariable(2'000'001, kNameVariable, 2'000'002, true), saveName);
    Seed(dir, name("save"), EventScript().WriteSavedVariable(3'000'000, kNameVariable, 3'000'002), saveName);
  }
  Seed(dir, name("save"), EventScript().SaveOrLoad(1, -1));
  // Downloads with every option bit.
  for (int32_t options : {0x0, 0x2, 0x4, 0x16, 0x36, 0x76, 0x100}) {
    // Seven download seeds. Only options 0x4 targets "../x", and only 0x100 stores its result in a
    // variable.
    DownloadLine line;
    line.url = "http://h/x?a=1&b=c d";
    line.target = options == 0x4 ? "../x" : "dl/x.txt";
    line.wait = true;
    line.resultVariable = options == 0x100 ? 1'600'005 : -1;
    line.options = options;
    line.post = true;
    line.body = "q=\\v[1]";
    Seed(dir, name("download"), EventScript().Download(line));
  }
  // Effects of every family.
  for (int32_t family = 0; family < 5; ++family) {
    for (int32_t effect : {0, 1, 3, 4, 5, 6, 7, 9, 50, 51}) {
      // Five families times ten effects give 50 seeds, all with the same six numbers and
      // "Mask.png".
      Seed(dir, name("effect"), EventScript().Effect(family, effect, {10, -7, -1, 150, -200, 0}, "Mask.png"));
    }
  }
  // The system command's texts.
  for (const char* text : {"RESET", "a.txt>>b.txt", ">>", "a>>", "=>", "x=>100032", "forest.png=>3,16,8/4,10",
                           "x=>2147483647,1", "Shots", "Shots/s.jpg", "../x", "/x", "..\\x"}) {
    // Thirteen texts times four operations give 52 seeds, plus one seed for operation 14, which
    // takes no text.
    for (int32_t operation : {16, 17, 18, 20}) Seed(dir, name("system"), EventScript().SystemCommand(operation, text));
  }
  Seed(dir, name("system"), EventScript().SystemCommand(14));
}
