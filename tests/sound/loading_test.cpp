// Loading sound files: System DB rows and files by name, as golden traces
// of the kit's sound and MIDI calls written from the loaders' steps, the
// exact reports in Japanese and English, the files each request opens, the
// loop tags of builder Vorbis files, refused names and the MIDI row table
// at its edges.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "builder/ogg_sound_writer.h"
#include "builder/wav_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "interpreter/event_location.h"
#include "kit/audio/kit_midi.h"
#include "kit/headless/kit_headless.h"
#include "runtime/game_ini.h"
#include "runtime/start_up_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_file_names.h"
#include "sound/sound_loop_tags.h"
#include "sound/sound_manager.h"
#include "support/sound_fixture.h"

namespace {

using Trace = std::vector<std::string>;

// The rows of the test game; the first spare row of the BGM type is 6.
enum BgmRow { kTune, kEmpty, kSong, kBroken, kOutside, kMissing, kFirstBgmSpare };
enum BgsRow { kWind, kBgsMidiName };
enum SeRow { kBlip, kSeMidiName, kTaggedSe };
constexpr int kSeSpare = 3;

const Trace kMusicSettings = {"KitSetSoundLoadFlag(0)", "KitSetSoundLoadType(2)"};
const Trace kSeSettings = {"KitSetSoundLoadFlag(1)", "KitSetSoundLoadType(0)"};

Trace Join(std::initializer_list<Trace> parts) {
  Trace all;
  for (const Trace& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class sound_loading : public SoundFixture {
 public:
  void SetUp() override {
    SoundFixture::SetUp();
    BuildGame({{{{"BGM/tune.ogg"}, {""}, {"BGM/song.mid"}, {"BGM/broken.ogg"}, {"../outside.ogg"}, {"BGM/missing.ogg"}},
                {{"BGS/wind.ogg"}, {"BGS/a.mid_b.ogg"}},
                {{"SE/blip.wav"}, {"SE/b.MID.wav"}, {"SE/tagged.ogg"}}}});
    Write("BGM/tune.ogg", VorbisSound({"LOOPSTART=1000", "LOOPLENGTH=5000"}));
    Write("BGM/song.mid", MidiSong());
    Write("BGM/broken.ogg", std::vector<uint8_t>(64, 'x'));
    Write("BGS/wind.ogg", VorbisSound({"LOOPSTART=300", "LOOPLENGTH=700"}));
    Write("BGS/a.mid_b.ogg", VorbisSound());
    Write("SE/blip.wav", WavSound());
    Write("SE/b.MID.wav", WavSound());
    Write("SE/tagged.ogg", VorbisSound({"LOOPSTART=10", "LOOPLENGTH=20"}));
    folder.WriteFile("outside.ogg", VorbisSound());
    Fresh();
  }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteDataFile(name, bytes);
    sizes[name] = bytes.size();
  }
  // "KitLoadSoundFromMemory(<n bytes>, 3, -1) = result" for a data file.
  std::string LoadLine(const std::string& name, const std::string& result) {
    return "KitLoadSoundFromMemory(<" + std::to_string(sizes.at(name)) + " bytes>, 3, -1) = " + result;
  }
  std::string ListLine(const std::string& name, int key) {
    return "KitMidiAddListFromMemory(<" + std::to_string(sizes.at(name)) + " bytes>, 1, " + std::to_string(key) + ") = 0";
  }
  // A fresh manager, with the tables a reset sizes, and a fresh trace.
  void Fresh() {
    gSoundManager = SoundManager();
    gSoundManager.ResetMidiRows();
    KitHeadlessSetAudioTrace(true);
    TakeOpens();
    reports.clear();
  }
  // Every file opened since the last take that is the data file name.
  int OpensOf(const std::string& name) {
    int n = 0;
    for (const std::string& path : TakeOpens()) n += path.ends_with(name) ? 1 : 0;
    return n;
  }

  std::map<std::string, size_t> sizes;
};

struct RowCase {
  const char* name;
  int soundMode;
  SoundKind kind;
  int row;
  int calls;  // the same request this many times
  bool result;
  std::function<Trace(sound_loading&)> trace;
  int reportCount;
  int fileOpens;  // of a BGM row's file, over all calls
};

TEST_F(sound_loading, RowLoadsAsGoldenTraces) {
  auto none = [](sound_loading&) { return Trace{}; };
  const std::vector<RowCase> cases = {
      {"row -1 is nothing to load", 3, kSoundSe, -1, 1, true, none, 0, 0},
      {"BGM off in sound mode 1", 1, kSoundBgm, kTune, 1, true, none, 0, 0},
      {"BGS off in sound mode 1", 1, kSoundBgs, kWind, 1, true, none, 0, 0},
      {"SE off in sound mode 2", 2, kSoundSe, kBlip, 1, true, none, 0, 0},
      {"a spare row is not loaded here", 3, kSoundBgm, kFirstBgmSpare, 1, true, none, 0, 0},
      {"a BGM row, then again without a file", 3, kSoundBgm, kTune, 2, true,
       [](sound_loading& t) {
         return Join({kMusicSettings, {t.LoadLine("BGM/tune.ogg", "#1"), "KitGetSoundFrequency(#1) = 44100"},
                      kMusicSettings});
       },
       0, 2},
      {"an SE row", 3, kSoundSe, kBlip, 1, true,
       [](sound_loading& t) {
         return Join({kSeSettings, {t.LoadLine("SE/blip.wav", "#1"), "KitGetSoundFrequency(#1) = 22050"}});
       },
       0, 2},
      {"a BGS row naming a MIDI file in the middle", 3, kSoundBgs, kBgsMidiName, 1, false,
       [](sound_loading&) { return kMusicSettings; }, 1, 2},
      {"an SE row naming a MIDI file", 3, kSoundSe, kSeMidiName, 1, false,
       [](sound_loading&) { return kSeSettings; }, 1, 2},
      {"an unmarked BGM MIDI row goes to the kit like any file", 3, kSoundBgm, kSong, 1, false,
       [](sound_loading& t) { return Join({kMusicSettings, {t.LoadLine("BGM/song.mid", "-1")}}); }, 0, 2},
      {"undecodable bytes: no report, read again next time", 3, kSoundBgm, kBroken, 2, false,
       [](sound_loading& t) {
         const Trace once = Join({kMusicSettings, {t.LoadLine("BGM/broken.ogg", "-1")}});
         return Join({once, once});
       },
       0, 4},
      {"an empty name is reported at every request", 3, kSoundBgm, kEmpty, 2, false,
       [](sound_loading&) { return Join({kMusicSettings, kMusicSettings}); }, 2, 0},
      {"a name leading out of the game folder is never opened", 3, kSoundBgm, kOutside, 1, false,
       [](sound_loading&) { return kMusicSettings; }, 1, 0},
      {"a missing file", 3, kSoundBgm, kMissing, 1, false, [](sound_loading&) { return kMusicSettings; }, 1, 1},
  };
  const std::map<int, std::string> files = {{kTune, "BGM/tune.ogg"}, {kSong, "BGM/song.mid"}, {kBroken, "BGM/broken.ogg"},
                                            {kOutside, "outside.ogg"}, {kMissing, "BGM/missing.ogg"}};
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    gSoundMode = c.soundMode;
    for (int i = 0; i < c.calls; ++i) EXPECT_EQ(gSoundManager.LoadSystemSound(c.kind, c.row), c.result);
    EXPECT_EQ(TakeTrace(), c.trace(*this));
    EXPECT_EQ(static_cast<int>(reports.size()), c.reportCount);
    if (c.kind == kSoundBgm && files.count(c.row) != 0) {
      EXPECT_EQ(OpensOf(files.at(c.row)), c.fileOpens);
    }
    if (c.row == -1 || c.soundMode != 3) {
      EXPECT_TRUE(TakeOpens().empty());
    }
    EXPECT_EQ(OpenFiles(), 0);
  }
}

TEST_F(sound_loading, SizesThatCannotBeReadWholeEndTheLoadQuietly) {
  ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
  // A file that vanished after it was opened, one too large for an int,
  // one longer than what can be read.
  for (const int64_t size : {int64_t{-1}, int64_t{1} << 40, static_cast<int64_t>(sizes.at("BGM/tune.ogg")) + 10}) {
    SCOPED_TRACE(size);
    Fresh();
    LieAboutFileSizes(size);
    EXPECT_FALSE(gSoundManager.LoadSystemSound(kSoundBgm, kTune));
    gSoundManager.LoadSoundFile(kSoundBgm, kFirstBgmSpare, "BGM/tune.ogg");
    gSoundManager.LoadSoundFile(kSoundBgm, kFirstBgmSpare + 1, "BGM/song.mid");
    gSoundManager.PreloadMidi();
    LieAboutFileSizes(std::nullopt);
    // Nothing reaches the kit's decoders or the MIDI list, nothing is
    // reported, every file is closed; the MIDI rows are marked all the same.
    EXPECT_EQ(TakeTrace(), kMusicSettings);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(OpenFiles(), 0);
    EXPECT_TRUE(gSoundNameCache[0].empty());
    EXPECT_EQ(gSoundManager.MidiRowMark(kSong), kMidiRowListed);
    EXPECT_EQ(gSoundManager.MidiRowMark(kFirstBgmSpare + 1), kMidiRowListed);
  }
  // An empty file is no sound either.
  Fresh();
  Write("BGM/empty.ogg", {});
  gSystemDb.WriteString(1, kTune, 0, "BGM/empty.ogg");
  EXPECT_FALSE(gSoundManager.LoadSystemSound(kSoundBgm, kTune));
  gSoundManager.LoadSoundFile(kSoundSe, kSeSpare, "BGM/empty.ogg");
  EXPECT_EQ(TakeTrace(), kMusicSettings);
  EXPECT_TRUE(reports.empty() && gSoundNameCache[1].empty());
}

TEST_F(sound_loading, MidiMarksComeBeforeTheSpareRowTest) {
  // A marked BGM row is a MIDI row, spare or not, and loads nothing.
  gSoundManager.midiRows[kTune] = kMidiRowListed;
  gSoundManager.midiRows[kFirstBgmSpare] = kMidiRowListed;
  EXPECT_FALSE(gSoundManager.LoadSystemSound(kSoundBgm, kTune));
  EXPECT_FALSE(gSoundManager.LoadSystemSound(kSoundBgm, kFirstBgmSpare));
  EXPECT_TRUE(TakeTrace().empty());
  // A missing mark (-1) is no MIDI row; a row past the table reads 0.
  gSoundManager.midiRows[kTune] = kMidiRowMissing;
  EXPECT_TRUE(gSoundManager.LoadSystemSound(kSoundBgm, kTune));
  gSoundManager.midiRows.resize(1);
  EXPECT_TRUE(gSoundManager.LoadSystemSound(kSoundBgm, kFirstBgmSpare));
}

TEST_F(sound_loading, LoopTagsOnlyForMusicRows) {
  ASSERT_TRUE(gSoundManager.LoadSystemSound(kSoundBgm, kTune));
  ASSERT_TRUE(gSoundManager.LoadSystemSound(kSoundBgs, kWind));
  ASSERT_TRUE(gSoundManager.LoadSystemSound(kSoundSe, kTaggedSe));
  const int tune = gSoundManager.EntryHandle(kSoundBgm, kTune);
  const int wind = gSoundManager.EntryHandle(kSoundBgs, kWind);
  const int se = gSoundManager.EntryHandle(kSoundSe, kTaggedSe);
  EXPECT_EQ(gSoundManager.loopStartSamples, (std::map<int, int>{{tune, 1000}, {wind, 300}}));
  EXPECT_EQ(gSoundManager.loopEndSamples, (std::map<int, int>{{tune, 6000}, {wind, 1000}}));
  EXPECT_EQ(gSoundManager.baseFrequency.at(se), 44100);
  // The same BGS file by name takes no tags.
  Fresh();
  gSoundManager.LoadSoundFile(kSoundBgs, 2, "BGS/wind.ogg");
  ASSERT_EQ(gSoundNameCache[0].count("Data/BGS/wind.ogg"), 1u);
  EXPECT_TRUE(gSoundManager.loopStartSamples.empty() && gSoundManager.loopEndSamples.empty());
}

struct TagCase {
  const char* name;
  std::vector<uint8_t> image;
  int start;  // 0: no entry
  int end;
};

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(std::min(bytes.size(), size));
  return bytes;
}

TEST_F(sound_loading, LoopTagsOfBuilderVorbisFiles) {
  const std::vector<int16_t> tone = MakeSineWave(4410, 1, 44100, 440.0, 3000);
  auto tagAt = [&](int64_t start, int64_t length, size_t at) {
    std::vector<uint8_t> file = WriteOggVorbisWithLoopTagAt(tone, 1, 44100, start, length, at);
    EXPECT_FALSE(file.empty()) << at;
    return file;
  };
  auto with = [&](std::vector<std::string> comments) { return WriteOggVorbis(tone, 1, 44100, comments); };
  const std::vector<TagCase> cases = {
      {"LOOPLENGTH alone", with({"LOOPLENGTH=44100"}), 0, 44100},
      {"LOOPSTART=0 counts as absent", with({"LOOPSTART=0", "LOOPLENGTH=10"}), 0, 10},
      {"the L at byte 999 counts, the length after byte 1000 not", tagAt(1234, 99, 999), 1234, 0},
      {"the L at byte 1000 does not count", tagAt(1234, 99, 1000), 0, 0},
      {"digits run past byte 1000", tagAt(123456789, 5, 995), 123456789, 0},
      {"the later tag wins", with({"LOOPSTART=100", "LOOPLENGTH=5", "LOOPSTART=200"}), 200, 205},
      {"a later tag without digits leaves no start", with({"LOOPSTART=100", "LOOPSTART="}), 0, 0},
      {"digits to the image's end", Cut(tagAt(77, 1, 500), 500 + 10 + 2), 77, 0},
      {"a tag cut by the end does not count", Cut(tagAt(77, 1, 500), 500 + 9), 0, 0},
      {"values saturate", with({"LOOPSTART=99999999999", "LOOPLENGTH=5"}), INT_MAX, INT_MAX},
      {"so does start plus length", with({"LOOPSTART=2147483000", "LOOPLENGTH=1000"}), 2147483000, INT_MAX},
      {"lower case is no tag", with({"loopstart=100", "LoopLength=100"}), 0, 0},
  };
  constexpr int kHandle = 7;
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.name);
    SoundManager& m = gSoundManager;
    m.loopStartSamples.clear();
    m.loopEndSamples.clear();
    m.ReadLoopTags(kHandle, c.image.data(), c.image.size());
    EXPECT_EQ(m.loopStartSamples.count(kHandle) != 0 ? m.loopStartSamples.at(kHandle) : 0, c.start);
    EXPECT_EQ(m.loopEndSamples.count(kHandle) != 0 ? m.loopEndSamples.at(kHandle) : 0, c.end);
  }
  // A zero value leaves an entry of an earlier load of the same handle.
  gSoundManager.loopStartSamples = {{kHandle, 5}};
  const std::vector<uint8_t> lengthOnly = with({"LOOPLENGTH=9"});
  gSoundManager.ReadLoopTags(kHandle, lengthOnly.data(), lengthOnly.size());
  EXPECT_EQ(gSoundManager.loopStartSamples.at(kHandle), 5);
  EXPECT_EQ(gSoundManager.loopEndSamples.at(kHandle), 9);
}

TEST_F(sound_loading, ReportTextsInJapaneseAndEnglish) {
  struct ReportCase {
    int language;
    std::function<void()> request;
    SoundReport expected;
    bool located = true;  // row reports name where the event was
  };
  const std::string prefix = gPathPrefix;
  const std::vector<ReportCase> cases = {
      {0, [] { gSoundManager.LoadSystemSound(kSoundBgm, kEmpty); },
       {"音声ファイル読み込みエラー",
        "ｼｽﾃﾑDBﾀｲﾌﾟ1-1 のファイル名を読み込もうとしましたが空欄です。ファイル名を設定してください。", ""}},
      {1, [] { gSoundManager.LoadSystemSound(kSoundBgm, kEmpty); },
       {"Sound file read error", "System DB type 1-1: the file name to read is empty. Please set a file name.", ""}},
      {0, [] { gSoundManager.LoadSystemSound(kSoundBgm, kMissing); },
       {"音声ファイル読み込みエラー", "ｼｽﾃﾑDBﾀｲﾌﾟ1-5:" + prefix + "BGM/missing.ogg が見つかりません", ""}},
      {1, [] { gSoundManager.LoadSystemSound(kSoundBgm, kMissing); },
       {"Sound file read error", "System DB type 1-5:" + prefix + "BGM/missing.ogg not found", ""}},
      {0, [] { gSoundManager.LoadSystemSound(kSoundBgs, kBgsMidiName); },
       {"音声ファイル読み込みエラー  BGSにMIDIが設定されています", "BGS/a.mid_b.ogg", ""}},
      {1, [] { gSoundManager.LoadSystemSound(kSoundBgs, kBgsMidiName); },
       {"Sound file read error  MIDI is set for a BGS", "BGS/a.mid_b.ogg", ""}},
      {0, [] { gSoundManager.LoadSystemSound(kSoundSe, kSeMidiName); },
       {"音声ファイル読み込みエラー　SEにMIDIが設定されています", "SE/b.MID.wav", ""}},
      {1, [] { gSoundManager.LoadSystemSound(kSoundSe, kSeMidiName); },
       {"Sound file read error  MIDI is set for an SE", "SE/b.MID.wav", ""}},
      {0, [] { gSoundManager.LoadSoundFile(kSoundSe, kSeSpare, "SE/gone.wav"); },
       {"音声ファイル読み込みエラー", "ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data/SE/gone.wav」が見つかりません\n", ""}, false},
      {1, [] { gSoundManager.LoadSoundFile(kSoundSe, kSeSpare, "SE/gone.wav"); },
       {"Sound file read error", "Sound: file [Data/SE/gone.wav] not found\n", ""}, false},
      {0, [] { gSoundManager.LoadSoundFile(kSoundSe, kSeSpare, "../outside.ogg"); },
       {"音声ファイル読み込みエラー", "ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data/../outside.ogg」が見つかりません\n", ""}, false},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.expected.message);
    Fresh();
    gMessageLanguage = c.language;
    c.request();
    ASSERT_EQ(reports.size(), 1u);
    SoundReport expected = c.expected;
    if (c.located) expected.location = AppendErrorLocation();
    EXPECT_EQ(reports[0], expected);
  }
}

TEST_F(sound_loading, ARowBelowMinusOneReachesTheDatabaseRead) {
  EXPECT_FALSE(gSoundManager.LoadSystemSound(kSoundBgm, -5));
  ASSERT_EQ(reports.size(), 2u);
  // The database's own report of the row, then the file named by its
  // error text is not found.
  EXPECT_NE(reports[0].title.find("-5"), std::string::npos) << reports[0].title;
  EXPECT_EQ(reports[1].message, "ｼｽﾃﾑDBﾀｲﾌﾟ1--5:" + gPathPrefix + "<<ERROR>> が見つかりません");
}

TEST_F(sound_loading, FilesByName) {
  ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
  Fresh();
  const int spare = kFirstBgmSpare;
  const int key = spare + 1;
  // A MIDI name for the BGM is listed at every call and never cached; the
  // load settings follow the read.
  gSoundMode = 0;
  gMidiEnabled = 0;
  gSoundManager.LoadSoundFile(kSoundBgm, spare, "BGM/song.mid");
  gSoundManager.LoadSoundFile(kSoundBgm, spare, "BGM/song.mid");
  const Trace listed = Join({kMusicSettings, {ListLine("BGM/song.mid", key)}});
  EXPECT_EQ(TakeTrace(), Join({listed, listed}));
  EXPECT_EQ(OpensOf("BGM/song.mid"), 4);
  EXPECT_EQ(gSoundManager.MidiRowMark(spare), kMidiRowListed);
  EXPECT_TRUE(gSoundNameCache[0].empty());
  int32_t information[9] = {};
  EXPECT_EQ(KitMidiGetSmfInformation(information, sizeof information, key), 0);
  TakeTrace();

  // A sound file into that row drops the listed song first; a second
  // request reads no file and shows no warning, but marks the row again.
  gSoundManager.LoadSoundFile(kSoundBgm, spare, "BGM/tune.ogg");
  EXPECT_EQ(TakeTrace(), Join({kMusicSettings,
                               {"KitMidiDeleteListItem(" + std::to_string(key) + ")", LoadLine("BGM/tune.ogg", "#1"),
                                "KitGetSoundFrequency(#1) = 44100"}}));
  EXPECT_EQ(gSoundManager.MidiRowMark(spare), kMidiRowNone);
  const int tune = gSoundNameCache[0].at("Data/BGM/tune.ogg");
  EXPECT_EQ(gSoundManager.loopStartSamples.at(tune), 1000);
  EXPECT_EQ(OpensOf("BGM/tune.ogg"), 2);
  gSoundManager.SetMidiRowMark(spare, kMidiRowListed);
  gSoundManager.LoadSoundFile(kSoundBgm, spare, "BGM/tune.ogg");
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_TRUE(TakeOpens().empty());
  EXPECT_EQ(gSoundManager.MidiRowMark(spare), kMidiRowNone);

  // A BGS with a MIDI path skips the cache and loads whatever the file is,
  // at every request.
  Write("BGS/loop.mid", VorbisSound());
  gSoundManager.LoadSoundFile(kSoundBgs, 2, "BGS/loop.mid");
  gSoundManager.LoadSoundFile(kSoundBgs, 2, "BGS/loop.mid");
  EXPECT_EQ(TakeTrace(), Join({kMusicSettings, {LoadLine("BGS/loop.mid", "#2"), "KitGetSoundFrequency(#2) = 44100"},
                               kMusicSettings, {LoadLine("BGS/loop.mid", "#3"), "KitGetSoundFrequency(#3) = 44100"}}));
  EXPECT_EQ(gSoundNameCache[0].size(), 2u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(sound_loading, ImageNamesWarnAndStillTry) {
  Write("SE/picture.png", std::vector<uint8_t>(100, 0x89));
  gSoundManager.LoadSoundFile(kSoundSe, kSeSpare, "SE/picture.png");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].title, "音声ファイル読み込みエラー　強制終了の可能性があります");
  EXPECT_EQ(reports[0].message, "ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data/SE/picture.png」は画像ファイルの可能性があります");
  EXPECT_EQ(reports[0].location, AppendErrorLocation());
  EXPECT_TRUE(gSoundNameCache[1].empty());  // undecodable: nothing kept, nothing more said
  EXPECT_EQ(TakeTrace(), Join({kSeSettings, {"KitLoadSoundFromMemory(<100 bytes>, 3, -1) = -1"}}));
  // A missing one: the warning, then the not-found report.
  Fresh();
  gMessageLanguage = 1;
  gSoundManager.LoadSoundFile(kSoundBgm, kFirstBgmSpare, "BGM/cover.JPG");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].title, "Sound file read error  the game may be forced to close");
  EXPECT_EQ(reports[0].message, "Sound: the file [Data/BGM/cover.JPG] may be an image file");
  EXPECT_EQ(reports[1].message, "Sound: file [Data/BGM/cover.JPG] not found\n");
}

TEST_F(sound_loading, TheMidiRowTableGrowsForwardAndNeverBelowZero) {
  ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
  Fresh();
  const size_t sized = gSoundManager.midiRows.size();
  // A reloaded System DB with more BGM rows than the table was sized for.
  gSoundManager.LoadSoundFile(kSoundBgm, static_cast<int>(sized) + 4, "BGM/song.mid");
  EXPECT_EQ(gSoundManager.midiRows.size(), sized + 5);
  EXPECT_EQ(gSoundManager.MidiRowMark(static_cast<int>(sized) + 4), kMidiRowListed);
  EXPECT_EQ(gSoundManager.MidiRowMark(static_cast<int>(sized) + 3), kMidiRowNone);
  EXPECT_EQ(TakeTrace(), Join({kMusicSettings, {ListLine("BGM/song.mid", static_cast<int>(sized) + 5)}}));
  // A BGM type that is missing puts the spare rows below 0: nothing is
  // marked there, and no key of 0 or less is listed.
  gSoundManager.LoadSoundFile(kSoundBgm, -11, "BGM/song.mid");
  EXPECT_EQ(TakeTrace(), kMusicSettings);
  EXPECT_EQ(gSoundManager.midiRows.size(), sized + 5);
  EXPECT_EQ(gSoundManager.MidiRowMark(-11), kMidiRowNone);
  // A non-MIDI name at a negative row loads; only the mark is skipped.
  gSoundManager.LoadSoundFile(kSoundBgm, -11, "BGM/tune.ogg");
  EXPECT_EQ(gSoundNameCache[0].count("Data/BGM/tune.ogg"), 1u);
  EXPECT_TRUE(reports.empty());
}

TEST(sound_loading_names, NameTestsCompareBytesAsWritten) {
  struct NameCase {
    std::string name;
    bool midiPath;
    bool midiName;
    bool imageName;
  };
  const std::vector<NameCase> cases = {
      {"", false, false, false},
      {"d", false, false, false},
      {"mid", false, false, false},
      {".mid", true, true, false},  // four bytes: the ending starts at the fourth-last
      {"a.MID", true, true, false},
      {"a.midx", true, true, false},  // one byte more
      {"a.midxy", false, true, false},
      {"a.Mid", false, false, false},
      {"a.mId", false, false, false},
      {"x.mid.ogg", false, true, false},
      {"a.png.mid", true, true, true},
      {"a.PNG", false, false, true},
      {"a.jpg.ogg", false, false, true},
      {"a.Jpg", false, false, false},
      {std::string("\xff\xfe.mid\0", 7), true, true, false},
      {std::string(100000, 'x') + ".MID", true, true, false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    EXPECT_EQ(IsMidiPath(c.name), c.midiPath);
    EXPECT_EQ(HasMidiName(c.name), c.midiName);
    EXPECT_EQ(HasImageName(c.name), c.imageName);
  }
}

TEST(sound_loading_names, LoopTagScanStopsAtTheImage) {
  const std::string tag = "xxLOOPSTART=42";
  const LoopTagValues v = ScanLoopTags(reinterpret_cast<const uint8_t*>(tag.data()), tag.size());
  EXPECT_EQ(v.start, 42);
  EXPECT_EQ(ScanLoopTags(nullptr, 0).start, 0);
}

}  // namespace
