// Loading sound files into kit sound handles: rows of the System DB sound
// types, and files named at run time for the spare rows.
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "interpreter/event_location.h"
#include "kit/audio/kit_sound.h"
#include "presentation/message_format.h"
#include "runtime/runtime_state.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_file_names.h"
#include "sound/sound_file_reading.h"
#include "sound/sound_manager.h"

namespace {

// Every load gives the handle three buffers, so one handle can sound three
// times at once; the last argument is unused.
constexpr int kSoundVoices = 3;
constexpr int kUnusedLoadArgument = -1;

// BGM and BGS stay compressed in memory and take the file's loop points; SE
// are decoded at once and ignore them. The flag is set first.
constexpr int kMusicLoadFlag = 0;
constexpr int kMusicLoadType = 2;
constexpr int kSeLoadFlag = 1;
constexpr int kSeLoadType = 0;

constexpr const char* kReadErrorTitle = "音声ファイル読み込みエラー";

void SetLoadSettings(SoundKind kind) {
  const bool se = kind == kSoundSe;
  KitSetSoundLoadFlag(se ? kSeLoadFlag : kMusicLoadFlag);
  KitSetSoundLoadType(se ? kSeLoadType : kMusicLoadType);
}

// The path names the file in the kit's log line when it cannot be decoded.
int LoadImage(const std::vector<uint8_t>& image, const std::string& path) {
  KitSetSoundLoadName(path);
  return KitLoadSoundFromMemory(image.data(), image.size(), kSoundVoices, kUnusedLoadArgument);
}

void Report(std::string_view title, std::string_view message, std::string_view location) {
  ReportRuntimeError(true, title, message, location);
}

void ReportRowNotOpened(SoundKind kind, int row, const std::string& name, const std::string& path) {
  const std::string type = std::to_string(SoundTypeOfKind(kind));
  const std::string message =
      name.empty()
          ? FillMessage(LocalizeMessage("ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d のファイル名を読み込もうとしましたが空欄です。ファイル名を設定してください。"),
                        {type, std::to_string(row)})
          : FillMessage(LocalizeMessage("ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません"), {type, std::to_string(row), path});
  Report(LocalizeMessage(kReadErrorTitle), message, AppendErrorLocation());
}

void ReportMidiInRow(SoundKind kind, const std::string& name) {
  const std::string title = kind == kSoundBgs ? LocalizeMessage("音声ファイル読み込みエラー  BGSにMIDIが設定されています")
                                               : LocalizeMessage("音声ファイル読み込みエラー　SEにMIDIが設定されています");
  Report(title, name, AppendErrorLocation());
}

}  // namespace

bool SoundManager::LoadSystemSound(SoundKind kind, int row) {
  if (row == -1) return true;
  if (!IsSoundKind(kind)) return false;
  if (!SoundChannelIsOn(kind)) return true;
  // A MIDI row of the BGM plays through the MIDI player, not as a sound.
  if (kind == kSoundBgm && MidiRowMark(row) == kMidiRowListed) return false;
  // Spare rows hold sounds played by file name, loaded by LoadSoundFile.
  if (row >= gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kind]) return true;
  // Set also when the row is loaded already: the settings stay in force.
  SetLoadSettings(kind);
  if (EntryHandle(kind, row) != 0) return true;
  const std::string name = gSystemDb.ReadString(SoundTypeOfKind(kind), row, kSoundFileField);
  const std::string path = gPathPrefix + name;
  const int file = OpenSoundFile(name, path);
  if (file == 0) {
    ReportRowNotOpened(kind, row, name, path);
    return false;
  }
  std::vector<uint8_t> image;
  if (!ReadWholeSoundFile(file, path, image)) return false;
  if (kind != kSoundBgm && HasMidiName(name)) {
    ReportMidiInRow(kind, name);
    return false;
  }
  // Bytes the kit cannot make a sound of are not reported.
  const int handle = LoadImage(image, path);
  if (handle == -1) return false;
  entryHandles[static_cast<size_t>(kind)][row] = handle;
  baseFrequency[handle] = KitGetSoundFrequency(handle);
  if (kind != kSoundSe) ReadLoopTags(handle, image.data(), image.size());
  return true;
}

void SoundManager::LoadSoundFile(SoundKind kind, int row, std::string name) {
  if (!IsSoundKind(kind)) return;
  const std::string path = gDataFolder + name;
  auto& cache = gSoundNameCache[static_cast<size_t>(SoundCacheElement(kind))];
  // A MIDI path of the music channels skips the cache; the BGM row is marked
  // before the file is opened, so the mark stays when the file is missing.
  const bool midi = kind != kSoundSe && IsMidiPath(path);
  if (kind == kSoundBgm) SetMidiRowMark(row, midi ? kMidiRowListed : kMidiRowNone);
  if (!midi && cache.contains(path)) return;
  if (HasImageName(path)) {
    // A warning only: the load is still tried.
    Report(LocalizeMessage("音声ファイル読み込みエラー　強制終了の可能性があります"),
           FillMessage(LocalizeMessage("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」は画像ファイルの可能性があります"), {path}), AppendErrorLocation());
  }
  const int file = OpenSoundFile(name, path);
  if (file == 0) {
    Report(LocalizeMessage(kReadErrorTitle), FillMessage(LocalizeMessage("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n"), {path}), "");
    return;
  }
  std::vector<uint8_t> image;
  if (!ReadWholeSoundFile(file, path, image)) return;
  SetLoadSettings(kind);
  if (kind == kSoundBgm) {
    GetMidiPlayer();
    if (midi) {
      // Listed at every call; a negative row has no key to list under.
      if (row >= 0 && GGS4AddListFromMemory != nullptr) {
        GGS4AddListFromMemory(image.data(), image.size(), kMidiListFromMemory, row + 1);
      }
      return;
    }
    // A MIDI file listed for this row before is dropped.
    if (GGS4DeleteListItem != nullptr) GGS4DeleteListItem(row + 1);
  }
  const int handle = LoadImage(image, path);
  if (handle == -1) return;
  cache[path] = handle;
  baseFrequency[handle] = KitGetSoundFrequency(handle);
  // A BGS or SE loaded by name takes no loop tags.
  if (kind == kSoundBgm) ReadLoopTags(handle, image.data(), image.size());
}
