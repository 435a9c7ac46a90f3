// Command 122 outside the variables: loading text files (byte order marks,
// code pages, the NUL cut, archives), writing them (CR LF, the byte order
// mark, code pages, the BasicData refusal, a failing write), listing
// folders, Base64, the keywords, names that would leave the game folder,
// and the start of the keyboard text entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/archive_layer_switch.h"
#include "builder/archive_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/wav_writer.h"
#include "data/data_encoding.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_index.h"
#include "data/records/game_info.h"
#include "interpreter/input_waits.h"
#include "interpreter/variable_store.h"
#include "kit/file/kit_file_path.h"
#include "kit/text/kit_text_input.h"
#include "map/map_state.h"
#include "platform/fs/plain_file.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/command_fixture.h"

namespace {

namespace fs = std::filesystem;

// Operation codes placed in the string word, and kTextEntry as the source kind that opens the
// keyboard entry.
constexpr int32_t kTarget = S(1);
constexpr int32_t kLoad = 0x500;
constexpr int32_t kWrite = 0x600;
constexpr int32_t kList = 0x700;
constexpr int32_t kBase64 = 0xE00;
constexpr int32_t kTextEntry = 3;
// "日本" in Shift-JIS.
const std::string kSjisNihon = "\x93\xFA\x96\x7B";
// The UTF-8 byte order mark.
const std::string kBom = "\xEF\xBB\xBF";

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Fails every write after the first 3 bytes.
std::atomic<size_t> gBytesWritten{0};
// Counts bytes across all calls in gBytesWritten, so only the first 3 bytes of the whole write
// reach the file. For example, a 22-byte write passes 3 bytes on its first call and gets -1 with
// EIO on the next.
ssize_t FailingWrite(int fd, const void* data, size_t size) {
  if (gBytesWritten >= 3) {
    errno = EIO;
    return -1;
  }
  // Caps this call at the bytes still allowed, which keeps the total at no more than 3.
  const size_t part = std::min<size_t>(size, 3 - gBytesWritten);
  gBytesWritten += part;
  return ::write(fd, data, part);
}

class cmd_string_files : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The game folder lives in a temporary sandbox so a test can check both the files inside it
    // and the files beside it.
    fs::create_directories(sandbox_.PathOf("Game"));
    game_ = sandbox_.PathOf("Game");
    SwitchOnArchiveLayer(game_);
    // The folder path ends in a slash, and the archive layer is switched on for it so loads can
    // also come from a packed archive.
    gExeFolder = game_ + "/";
    gGameInfo.stringsAreUtf8 = 1;
    gDataEncoding = kDefaultDataEncoding;
    gTestPlay = 0;
  }
  void TearDown() override {
    ArchiveLayerTerminate();
    gExeFolder.clear();
    gGameInfo.stringsAreUtf8 = -1;
    gTestPlay = 0;
    // The write function is reset so a failing writer set by one test never reaches the next.
    PlatformSetFileWriteFunction(nullptr);
    CommandTest::TearDown();
  }

  void WriteGameFile(const std::string& name, std::string_view bytes) { sandbox_.WriteFile("Game/" + name, bytes); }
  std::string GameFile(const std::string& name) {
    const std::vector<uint8_t> bytes = sandbox_.ReadFile("Game/" + name);
    return {bytes.begin(), bytes.end()};
  }
  static void SetText(int32_t id, const std::string& text) { gVariableStore.SetStringVariable(id, nullptr, text); }
  static std::string Text(int32_t id) { return gVariableStore.GetStringVariable(id); }

  // A literal source: runs operation op on the target; returns its text.
  std::string Operate(int32_t op, const std::string& source, const int32_t* encoding = nullptr) {
    // Source kind 0 is the literal text passed in the script line.
    Run(EventScript().OperateString(kTarget, StringWord(0, op), 0, source, nullptr, encoding));
    return Text(kTarget);
  }
  // The source taken as it stands from a string variable.
  std::string OperateOnVariable(int32_t op, const std::string& source) {
    SetText(S(9), source);
    // Kind 1 reads the source from S9, so a name is used exactly as it is stored.
    Run(EventScript().OperateString(kTarget, StringWord(1, op), S(9)));
    return Text(kTarget);
  }
  std::string Load(const std::string& name, const int32_t* encoding = nullptr) {
    // The target is preset so a load that stores nothing shows "untouched".
    SetText(kTarget, "untouched");
    return Operate(kLoad, name, encoding);
  }
  std::string Write(const std::string& name, const std::string& text, const int32_t* encoding = nullptr) {
    SetText(kTarget, text);
    Operate(kWrite, name, encoding);
    // A write must leave the target's text unchanged.
    EXPECT_EQ(Text(kTarget), text);
    // "<missing>" stands for no file at that exact path.
    return fs::exists(sandbox_.PathOf("Game/" + name)) ? GameFile(name) : "<missing>";
  }

  TempGameFolder sandbox_{"vesk-cmd-files"};
  std::string game_;
};

// Encoding arguments for the operation, given by address; a null pointer passes none.
const int32_t kEncodingAuto = 0;
const int32_t kEncodingRaw = 1;
const int32_t kEncodingCodePage = 2;

TEST_F(cmd_string_files, LoadTextFiles) {
  WriteGameFile("In/bom.txt", kBom + "日本");
  WriteGameFile("In/sjis.txt", kSjisNihon);
  // The text from the NUL on is dropped on load.
  WriteGameFile("In/nul.txt", std::string("ab\0cd", 5));
  // A UTF-8 file with its mark: neither converted nor marked.
  EXPECT_EQ(Load("In/bom.txt"), "日本");
  EXPECT_EQ(Load("In/bom.txt", &kEncodingCodePage), "日本");
  // Shift-JIS: converted when it is not UTF-8 or when asked, raw with 1.
  EXPECT_EQ(Load("In/sjis.txt"), "日本");
  EXPECT_EQ(Load("In/sjis.txt", &kEncodingAuto), "日本");
  EXPECT_EQ(Load("In/sjis.txt", &kEncodingCodePage), "日本");
  EXPECT_EQ(Load("In/sjis.txt", &kEncodingRaw), kSjisNihon);
  EXPECT_EQ(Load("In/nul.txt"), "ab");
  // A file that is not found loads as "<NoFile>".
  EXPECT_EQ(Load("in/MISSING.txt"), "<NoFile>");
  // Any letter case finds the file.
  EXPECT_EQ(Load("IN/NUL.TXT"), "ab");
  // A game whose data is not UTF-8 converts every file.
  gGameInfo.stringsAreUtf8 = 0;
  WriteGameFile("In/sjis_bom.txt", kBom + kSjisNihon);
  // Here even the raw setting converts from Shift-JIS.
  EXPECT_EQ(Load("In/sjis.txt", &kEncodingRaw), "日本");
  // None of these loads, the missing file included, makes a report.
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_string_files, LoadFromAnArchiveAndExpandTheText) {
  ArchiveSourceFile file;
  file.path = "In/arch.txt";
  file.bytes = Bytes("in the archive \\v[3]");
  const ArchivePackResult packed = PackArchive({file}, ArchiveWriterOptions{});
  ASSERT_TRUE(packed.ok) << packed.error;
  // The archive is named Data.vesk, and its files are loaded under the "Data/" prefix.
  sandbox_.WriteFile("Game/Data.vesk", packed.bytes);
  Set(V(3), 7);
  // Text loaded from the archive is expanded, so \v[3] becomes the value 7.
  EXPECT_EQ(Load("Data/In/arch.txt"), "in the archive 7");
}

TEST_F(cmd_string_files, WriteTextFiles) {
  // Every LF gets a CR in front, so a CR LF already in the text becomes CR CR LF.
  EXPECT_EQ(Write("Out/a.txt", "a\nb"), "a\r\nb");
  EXPECT_EQ(Write("Out/a.txt", "a\r\nb"), "a\r\r\nb");
  // The raw setting adds the mark once, without doubling one already at the start; the code page
  // setting adds none.
  EXPECT_EQ(Write("Out/bom.txt", "x", &kEncodingRaw), kBom + "x");
  EXPECT_EQ(Write("Out/bom.txt", kBom + "y", &kEncodingRaw), kBom + "y");
  EXPECT_EQ(Write("Out/nobom.txt", "z", &kEncodingCodePage), "z");
  // Backslashes as event texts store them are written plain.
  EXPECT_EQ(Write("Out/slash.txt", "a\x01\x02\x01" "b"), "a\\b");
  gGameInfo.stringsAreUtf8 = 0;
  EXPECT_EQ(Write("Out/sjis.txt", "日本"), kSjisNihon);
  gGameInfo.stringsAreUtf8 = 1;
  // Folders below the game folder are made, in the case they exist in.
  fs::create_directories(sandbox_.PathOf("Game/Deep"));
  // "deep" resolves to the existing "Deep" folder, so the file is not at the lowercase path but
  // under Game/Deep/er, and "er" is created.
  EXPECT_EQ(Write("deep/er/c.txt", "c"), "<missing>");
  EXPECT_TRUE(fs::exists(sandbox_.PathOf("Game/Deep/er/c.txt")));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_string_files, BasicDataFilesAreNeverWritten) {
  // The refusal covers any letter case, backslash separators, a BasicData folder deeper in the
  // path, a folder name that only contains BasicData, and ".dat" followed by another extension.
  for (const char* name : {"BasicData/x.dat", "basicdata\\Y.PROJECT", "Sub/BasicData/x.DAT", "NewBasicData/q.dat.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Write(name, "data"), "<missing>");
    // Each refused name gives exactly one report, with the message on line1 and the name on line2.
    const std::vector<CapturedReport> refused = TakeReports();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].line1,
              "【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。");
    EXPECT_EQ(refused[0].line2, name);
  }
  // A refused write creates none of the folders on its path.
  EXPECT_FALSE(fs::exists(sandbox_.PathOf("Game/BasicData")));
  EXPECT_FALSE(fs::exists(sandbox_.PathOf("Game/basicdata")));
  EXPECT_FALSE(fs::exists(sandbox_.PathOf("Game/Sub")));
  // Inside BasicData, files that do not match the refused extensions are written.
  EXPECT_EQ(Write("BasicData/readme.txt", "read me"), "read me");
}

TEST_F(cmd_string_files, AFailedWriteKeepsTheOldFile) {
  WriteGameFile("Out/keep.txt", "old text");
  gBytesWritten = 0;
  PlatformSetFileWriteFunction(FailingWrite);
  // Only 3 bytes can reach the disk, so the write fails, and the file must keep its old text, not
  // a shortened one.
  EXPECT_EQ(Write("Out/keep.txt", "a much longer new text"), "old text");
  PlatformSetFileWriteFunction(nullptr);
  const std::vector<CapturedReport> failed = TakeReports();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].line1, "【テキスト出力】 ファイルを出力できませんでした。");
  EXPECT_EQ(failed[0].line2, "フォルダが存在しないか、アクセス制限されている可能性があります");
  EXPECT_EQ(failed[0].line3, "Out/keep.txt");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox_.PathOf("Game/Out")), fs::directory_iterator()), 1);
}

TEST_F(cmd_string_files, ListFoldersAndBase64) {
  WriteGameFile("List/b.txt", "b");
  WriteGameFile("List/a.txt", "a");
  // Names come back sorted and joined by LF, whatever order they were written in; a trailing slash
  // and letter case do not matter.
  EXPECT_EQ(Operate(kList, "List"), "a.txt\nb.txt");
  EXPECT_EQ(Operate(kList, "list/"), "a.txt\nb.txt");
  // A missing folder, or a file named where a folder is expected, gives "<<ERROR>>".
  EXPECT_EQ(Operate(kList, "Nowhere"), "<<ERROR>>");
  EXPECT_EQ(Operate(kList, "List/a.txt"), "<<ERROR>>");

  WriteGameFile("In/man.bin", "Man");
  WriteGameFile("In/two.bin", std::string("\0\xFF", 2));
  // Standard Base64: "Man" fills one group exactly, while two bytes get one '=' of padding.
  EXPECT_EQ(Operate(kBase64, "In/man.bin"), "TWFu");
  EXPECT_EQ(Operate(kBase64, "In/two.bin"), "AP8=");
  EXPECT_EQ(Operate(kBase64, "In/none.bin"), "<NoFile>");
  EXPECT_TRUE(TakeReports().empty());
  // This file is refused for Base64: the target keeps its text and one report is made.
  WriteGameFile("x/SysDataBase.DAT", "secret");
  SetText(kTarget, "untouched");
  EXPECT_EQ(Operate(kBase64, "x/SysDataBase.DAT"), "untouched");
  EXPECT_EQ(TakeReportMessages(),
            std::vector<std::string>{"【文字列操作】セキュリティの都合で、Base64読込では以下のファイルを読み込めません。"});
}

TEST_F(cmd_string_files, Keywords) {
  WriteGameFile("Sub/f.txt", "f");
  // 8000 samples of one channel at 8000 Hz last one second, so the sound time is 1000.
  WavWriter wav(1, 8000, WavSampleFormat::kSigned16);
  sandbox_.WriteFile("Game/Sound/one.wav", wav.Write(MakeSilence(8000, 1)));
  gMapState.tileSet.imageNames[3] = "Tiles3.png";
  gMapState.events.resize(2);
  gMapState.events[0].id = 4;
  gMapState.events[0].def.name = "Door";
  gMapState.events[0].graphicName = "door.png";
  gMapState.events[0].overlayNames = {"glow.png"};
  gMapState.events[1].id = 9;
  gMapState.events[1].def.name = "Rock";
  gMapState.events[1].graphicIndex = 5;
  // The map's name index, as map entry fills it from the definitions.
  gMapState.eventIdByName = {{"Door", 4}, {"Rock", 9}};
  gCommonEventIndexByName = {{"Start", 12}};
  gPlayer.graphicName = "hero.png";
  gPictureManager.pictures.resize(1);
  gPictureManager.pictures[0].number = 20;
  gPictureManager.pictures[0].fileName = "Pic.png";

  const struct {
    std::string source, answer;
  } cases[] = {
      {"<<GET_FILE_EXIST>>Sub/f.txt", "1"},
      {"<<GET_FILE_EXIST>>Sub", "1"},
      {"<<GET_FILE_EXIST>>Sub/g.txt", "0"},
      {"<<GET_DIRECTORY_EXIST>>Sub/", "1"},
      {"<<GET_DIRECTORY_EXIST>>sub", "1"},
      {"<<GET_DIRECTORY_EXIST>>Sub/f.txt", "0"},
      {"<<GET_SOUNDTIME>>Sound/one.wav", "1000"},
      {"<<GET_SOUNDTIME>>Sound/none.wav", "-1"},
      {"<<GET_MAPEVENT_ID_FROM_NAME>>Rock", "9"},
      {"<<GET_MAPEVENT_ID_FROM_NAME>>Tree", "-1"},
      {"<<GET_MAPEVENT_NAME_FROM_ID>>4", "Door"},
      {"<<GET_MAPEVENT_NAME_FROM_ID>>5", "<<NotFound>>"},
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>Start", "12"},
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>End", "-1"},
      {"<<GET_FILENAME_FROM_PICTURE>>20", "Pic.png"},
      {"<<GET_FILENAME_FROM_PICTURE>>21", "<<NotFound>>"},
      {"<<GET_TILE_FILENAME>>3", "Tiles3.png"},
      {"<<GET_TILE_FILENAME>>32", "<<NotFound>>"},
      {"<<GET_TILE_FILENAME>>-1", "<<NotFound>>"},
      {"<<GET_MAPEV_FILENAME>>4", "door.png\nglow.png"},
      {"<<GET_MAPEV_FILENAME>>9", "<TILE>37"},
      {"<<GET_MAPEV_FILENAME>>-2", "hero.png"},
      {"<<GET_MAPEV_FILENAME>>-1", "<<NotFound>>"},
      {"<<GET_MAPEV_FILENAME>>77", "<<NotFound>>"},
      {"<<GET_STRING_WIDTH_COUNT>>日本語abc", "9"},
      {"<<GET_STRING_WIDTH_COUNT>>ｱｲｳ", "3"},
      {"<<GET_STRING_WIDTH_COUNT>>a\r\nb", "2"},
      {"<<GET_STRING_WIDTH_COUNT>>a\\b", "3"},
      {"<<CUT_STRING_WIDTH_COUNT=4>>日本語", "日本"},
      {"<<CUT_STRING_WIDTH_COUNT=5>>日本語", "日本"},
      {"<<CUT_STRING_WIDTH_COUNT=3>>abcdef", "abc"},
      {"<<CUT_STRING_WIDTH_COUNT=-3>>abcdef", ""},
      // Not a keyword: a file name.
      {"<<GET_NOTHING>>", "<NoFile>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Load(c.source), c.answer);
  }
  EXPECT_TRUE(TakeReports().empty());
  // These globals outlive the test, so the lookup data is cleared here.
  gMapState.events.clear();
  gMapState.eventIdByName.clear();
  gCommonEventIndexByName.clear();
  gPictureManager.pictures.clear();
  gPlayer.graphicName.clear();
}

TEST_F(cmd_string_files, NamesOutsideTheGameFolderAreRefused) {
  sandbox_.WriteFile("x", "outside");
  // A snapshot of the whole sandbox, compared at the end to show that no refused name created or
  // changed anything.
  const std::vector<std::string> before = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(sandbox_.Path())) names.push_back(entry.path());
    return names;
  }();
  // The refusal holds in every play; the report shows only in test play,
  // except for a write whose name (without ":" or "..") leaves the folder.
  for (const int32_t testPlay : {0, 1}) {
    gTestPlay = testPlay;
    // The names cover a parent step, an absolute path, a backslash root, a drive prefix and a
    // percent sign.
    for (const std::string name : {"../x", "/x", "\\x", "C:x", "%x"}) {
      SCOPED_TRACE(name + (testPlay != 0 ? " in test play" : ""));
      const bool dotsOrColon = name.find("..") != std::string::npos || name.find(':') != std::string::npos;
      for (const int32_t op : {kLoad, kWrite, kList, kBase64}) {
        SetText(kTarget, "kept");
        OperateOnVariable(op, name);
        // A refused list answers "<<ERROR>>", while the other operations leave the target as it
        // was.
        EXPECT_EQ(Text(kTarget), op == kList ? "<<ERROR>>" : "kept") << op;
        // One report in test play; outside it, only a write whose name has neither ".." nor ":".
        const size_t shown = testPlay != 0 || (op == kWrite && !dotsOrColon) ? 1u : 0u;
        EXPECT_EQ(TakeReports().size(), shown) << op;
      }
      for (const std::string keyword : {"<<GET_FILE_EXIST>>", "<<GET_DIRECTORY_EXIST>>", "<<GET_SOUNDTIME>>"}) {
        // Refused keyword names give "0" for existence and "-1" for sound time, with a report only
        // in test play.
        EXPECT_EQ(OperateOnVariable(kLoad, keyword + name), keyword == "<<GET_SOUNDTIME>>" ? "-1" : "0") << keyword;
        EXPECT_EQ(TakeReports().size(), testPlay != 0 ? 1u : 0u) << keyword;
      }
    }
  }
  gTestPlay = 0;
  std::vector<std::string> after;
  for (const auto& entry : fs::recursive_directory_iterator(sandbox_.Path())) after.push_back(entry.path());
  EXPECT_EQ(after, before);
  // Outside test play the empty name fails as a write; in test play it has
  // its own report.
  SetText(kTarget, "kept");
  // The empty name is tried once outside test play and once inside it, and each run adds one
  // report message in that order.
  Operate(kWrite, "");
  gTestPlay = 1;
  Operate(kWrite, "");
  EXPECT_EQ(TakeReportMessages(),
            (std::vector<std::string>{"【テキスト出力】 ファイルを出力できませんでした。",
                                      "[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"}));
}

class cmd_string_files_text_entry : public cmd_string_files {
 protected:
  // Opens an entry with the target S1 holding text and int 3 = length.
  bool Open(EventInterpreter& interpreter, int32_t length, int32_t flags, int32_t op = 0x000) {
    EventScript script;
    script.OperateString(kTarget, StringWord(kTextEntry, op, flags), length);
    return interpreter.OperateString(script.Lines()[0]);
  }
};

TEST_F(cmd_string_files_text_entry, MaximumLengths) {
  const struct {
    int32_t asked;
    int version;
    int utf8;
    int32_t maximum;
  } cases[] = {{10, 230, 1, 10},     {10, 229, 1, 15},   {10, 230, 0, 15},       {2, 230, 1, 4},
               {-7, 229, 1, 4},      {4000, 229, 1, 5000}, {2'000'000'000, 229, 1, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.asked << " at version " << c.version << " utf8 " << c.utf8);
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(c.version);
    gGameInfo.stringsAreUtf8 = c.utf8;
    // Cleared before each open, since an open entry leaves input value 0 non-zero.
    gRuntimeState.inputValues[0] = 0;
    // The 6000-character preset shows that the entry's text is cut to the maximum.
    SetText(kTarget, std::string(6000, 'x'));
    // The length passes resolve-number: large ones come from a variable.
    Set(V(6), c.asked);
    EventInterpreter interpreter;
    ASSERT_TRUE(Open(interpreter, V(6), kStrPresetText));
    EXPECT_EQ(interpreter.textMaxLength, c.maximum);
    EXPECT_EQ(KitGetTextInput(interpreter.textInput).size(), static_cast<size_t>(c.maximum));
    // The entry is deleted and its handle zeroed so no entry stays open into the next case.
    KitDeleteTextInput(interpreter.textInput);
    interpreter.textInput = 0;
  }
}

TEST_F(cmd_string_files_text_entry, OpenAnEntry) {
  // The target ends with a stored backslash command, which the entry shows as one backslash.
  SetText(kTarget, "Base\x01\x02\x01");
  EventInterpreter interpreter;
  interpreter.commonEventId = 0;
  // Appending: the target's text is kept as the text the entry appends to;
  // the target itself becomes empty until the entry ends.
  ASSERT_TRUE(Open(interpreter, 20, kStrPresetText, 0x100));
  EXPECT_NE(interpreter.textInput, 0);
  EXPECT_EQ(interpreter.textTarget, kTarget);
  EXPECT_EQ(interpreter.textOriginal, "Base\x01\x02\x01");
  EXPECT_EQ(interpreter.textCancelForbidden, 1);
  EXPECT_EQ(KitGetTextInput(interpreter.textInput), "Base\\");
  EXPECT_EQ(Text(kTarget), "");
  EXPECT_EQ(gSystemState.systemValue39, 1);
  EXPECT_NE(gRuntimeState.inputValues[0], 0);

  // A second entry, of this or any interpreter, waits: nothing changes.
  SetText(kTarget, "now");
  EventInterpreter other;
  EXPECT_FALSE(Open(other, 20, kStrCancelAllowed));
  EXPECT_EQ(other.textInput, 0);
  EXPECT_EQ(Text(kTarget), "now");
  const int32_t field = interpreter.textInput;
  // While an entry is open, the same interpreter is refused too, and its entry handle stays
  // unchanged.
  EXPECT_FALSE(Open(interpreter, 20, kStrCancelAllowed));
  EXPECT_EQ(interpreter.textInput, field);
  KitDeleteTextInput(interpreter.textInput);
  interpreter.textInput = 0;

  // Bit 12 lets Escape cancel; a number target receives 0.
  gRuntimeState.inputValues[0] = 0;
  // The number target holds 44 so the check can show it set to 0.
  Set(V(5), 44);
  EventInterpreter third;
  EventScript script;
  script.OperateString(V(5), StringWord(kTextEntry, 0, kStrCancelAllowed), 20);
  ASSERT_TRUE(third.OperateString(script.Lines()[0]));
  EXPECT_EQ(third.textCancelForbidden, 0);
  EXPECT_EQ(third.textOriginal, "");
  EXPECT_EQ(KitGetTextInput(third.textInput), "");
  EXPECT_EQ(Get(V(5)), 0);
  KitDeleteTextInput(third.textInput);
  third.textInput = 0;
}

TEST_F(cmd_string_files_text_entry, EscapeCancelsAsBit12AndTheDataVersionAllow) {
  const struct {
    int32_t flags;
    int version;
    bool cancelled;
  } cases[] = {{kStrCancelAllowed, 230, true}, {0, 230, false}, {0, 202, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " version " << c.version);
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(c.version);
    gRuntimeState.inputValues[0] = 0;
    SetText(kTarget, "kept");
    EventInterpreter interpreter;
    ASSERT_TRUE(Open(interpreter, 20, c.flags, 0x100));
    gInput.escapePressed = 1;
    // The frame step's entry step: still editing, or cancelled with the
    // base text stored back.
    EXPECT_EQ(RunTextEntryStep(interpreter), !c.cancelled);
    gInput.escapePressed = 0;
    EXPECT_EQ(interpreter.textInput == 0, c.cancelled);
    // A cancelled entry stores the kept text back, while one still editing leaves the target
    // empty.
    EXPECT_EQ(Text(kTarget), c.cancelled ? "kept" : "");
    if (!c.cancelled) {
      KitDeleteTextInput(interpreter.textInput);
      interpreter.textInput = 0;
    }
  }
}

}  // namespace
