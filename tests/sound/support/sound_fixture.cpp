/*
 * Sets up and tears down a headless kit for sound tests and builds the game they play from. SetUp
 * forces headless mode and initialises the kit at 640x480. It points the runtime's folder globals
 * at the temporary game folder, installs a counting file source and a report collector, and resets
 * the sound manager and the MIDI binding. TearDown undoes these steps. BuildGame needs SetUp to
 * have run first, because it writes into the folder and loads the databases through the installed
 * file source. OpenCountingSource wraps the plain file source so tests can see which paths were
 * opened, how many streams stay open, and can fake file sizes.
 */
#include "support/sound_fixture.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "builder/ogg_sound_writer.h"
#include "builder/smf_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/wav_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "kit/file/kit_file_path.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/kit_file_source.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_up_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"

class OpenCountingSource : public KitFileSource {
 public:
  KitStreamHandle Open(std::string_view path) override {
    const KitStreamHandle stream = plain_->Open(path);
    // Every path is recorded, even one that failed to open; only a successful open raises the open
    // count.
    opened.emplace_back(path);
    if (stream != kKitNoStream) ++open;
    return stream;
  }
  int Close(KitStreamHandle stream) override {
    const int result = plain_->Close(stream);
    // Only a close that returns 0 lowers the count, so a failed close leaves the stream counted as
    // still open.
    if (result == 0) --open;
    return result;
  }
  // While a lie is set, every Tell reports the lied value instead of the real position.
  int64_t Tell(KitStreamHandle stream) override { return sizeLie ? *sizeLie : plain_->Tell(stream); }
  int Seek(KitStreamHandle stream, int64_t offset, int origin) override {
    // A negative lie makes every seek fail with -1. A zero or positive lie leaves seeking to the
    // plain source.
    return sizeLie && *sizeLie < 0 ? -1 : plain_->Seek(stream, offset, origin);
  }
  size_t Read(void* destination, size_t itemSize, size_t itemCount, KitStreamHandle stream) override {
    return plain_->Read(destination, itemSize, itemCount, stream);
  }
  int AtEnd(KitStreamHandle stream) override { return plain_->AtEnd(stream); }

  std::vector<std::string> opened;
  int open = 0;
  std::optional<int64_t> sizeLie;

 private:
  // Every call is forwarded to this plain source; the wrapper only counts opens and closes and
  // alters Tell and Seek.
  std::shared_ptr<KitFileSource> plain_ = KitMakePlainFileSource();
};

void SoundFixture::SetUp() {
  // Headless state is reset before KitInitialize so nothing from an earlier test carries into this
  // one.
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  KitSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(KitInitialize(), 0);
  // The trailing slashes matter because gPathPrefix is a plain concatenation, e.g.
  // "<folder>/Data/".
  gExeFolder = folder.Path() + "/";
  gDataFolder = "Data/";
  gPathPrefix = gExeFolder + gDataFolder;
  KitSetCurrentFolder(folder.Path());
  source_ = std::make_shared<OpenCountingSource>();
  KitSetFileSource(source_);
  gSoundMode = 3;
  gMidiEnabled = 1;
  gMessageLanguage = 0;
  gRuntimeState.scene = 1;
  // Reports are stored instead of shown so tests can assert on them. The lambda captures this, so
  // TearDown must remove it.
  SetRuntimeErrorHandler([this](bool, std::string_view title, std::string_view message, std::string_view location) {
    reports.push_back({std::string(title), std::string(message), std::string(location)});
  });
  // A fresh manager and a forgotten MIDI library mean each test starts with no sound playing and
  // no player bound.
  gSoundManager = SoundManager();
  ForgetMidiPlayerLibrary();
  KitHeadlessSetAudioTrace(true);
}

void SoundFixture::TearDown() {
  // The handler is cleared first because it captures this fixture.
  SetRuntimeErrorHandler(nullptr);
  KitHeadlessSetAudioTrace(false);
  gSoundManager = SoundManager();
  gSystemDb = Database();
  gMessageLanguage = 0;
  KitSetFileSource(nullptr);
  KitHeadlessResetAll();
}

void SoundFixture::BuildGame(const std::array<std::vector<SoundRowEntry>, 3>& rows,
                             const std::vector<MapListRow>& maps) {
  StartupGameOptions options;
  options.soundTypeRows = rows;
  options.soundRows = 0;
  GameFolderContent content = StartupGameContent(options);
  // The maps replace type 0 only when the built content has databases to edit.
  if (!maps.empty() && content.databases) SetMapListType(content.databases->systemDb, maps);
  BuildGameFolder(folder, content, GameFolderForm::kPlain);
  LoadAllDatabases(true);
  SetSoundSpareRows();
  // Building and loading open files and may raise reports. Clearing both here means tests see only
  // what happens after BuildGame.
  reports.clear();
  TakeOpens();
}

void SoundFixture::WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  folder.WriteFile("Data/" + name, bytes);
}

std::vector<std::string> SoundFixture::TakeTrace() { return KitHeadlessTakeAudioTrace(); }

// std::exchange returns the list and leaves it empty, so each take holds only the opens since the
// previous take.
std::vector<std::string> SoundFixture::TakeOpens() { return std::exchange(source_->opened, {}); }

int SoundFixture::OpenFiles() const { return source_->open; }

void SoundFixture::LieAboutFileSizes(std::optional<int64_t> size) { source_->sizeLie = size; }

std::vector<uint8_t> VorbisSound(const std::vector<std::string>& comments, int rate) {
  // Passes rate as the frame count, so the tone lasts one second, e.g. 44100 frames at 44100 Hz.
  return WriteOggVorbis(MakeSineWave(rate, 1, rate, 440.0, 3000), 1, rate, comments);
}

std::vector<uint8_t> WavSound(int rate) {
  // Passes rate / 10 as the frame count, a tenth of a second, e.g. 2205 frames at the default
  // 22050 Hz.
  return WavWriter(1, rate, WavSampleFormat::kSigned16).Write(MakeSineWave(rate / 10, 1, rate, 880.0, 3000));
}

std::vector<uint8_t> MidiSong(int notes) {
  constexpr int kDivision = 480;
  SmfWriter writer(0, kDivision);
  writer.AddTrack();
  // Note i starts at beat i, lasts one beat of 480 ticks and uses key 60 + i. Four notes give keys
  // 60-63 starting at ticks 0, 480, 960 and 1440.
  for (int i = 0; i < notes; ++i) writer.Note(0, static_cast<uint32_t>(i * kDivision), kDivision, 0, 60 + i, 100);
  return writer.Write();
}
