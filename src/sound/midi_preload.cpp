// The MIDI preload: every BGM row that names a MIDI file is listed with the
// MIDI player under key row + 1 and marked, so playback tells MIDI rows from
// sound rows by the mark.
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "kit/kit_handles.h"
#include "presentation/message_format.h"
#include "runtime/runtime_state.h"
#include "runtime/start_up_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_file_names.h"
#include "sound/sound_file_reading.h"
#include "sound/sound_manager.h"

void SoundManager::PreloadMidi() {
  if (midiRows.empty()) ResetMidiRows();
  const int bgmType = SoundTypeOfKind(kSoundBgm);
  // Spare rows list their MIDI files themselves when loaded by name.
  const int firstSpareRow = gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kSoundBgm];
  std::vector<uint8_t> image;
  for (int row = 0; row < firstSpareRow; ++row) {
    const std::string name = gSystemDb.ReadString(bgmType, row, kSoundFileField);
    const std::string path = gDataFolder + name;
    // Other rows keep their marks.
    if (!IsMidiPath(path)) continue;
    const int file = OpenSoundFile(name, path);
    if (file == 0) {
      ReportRuntimeError(true, LocalizeMessage("MIDI読み込みエラー"),
                         FillMessage(LocalizeMessage("[初期化]MIDIファイル Type%d-%d:%s が見つかりません\n"),
                                     {std::to_string(bgmType), std::to_string(row), name}),
                         "");
      SetMidiRowMark(row, kMidiRowMissing);
      continue;
    }
    if (gMidiEnabled == 1) {
      const bool read = ReadWholeSoundFile(file, path, image);
      GetMidiPlayer();
      // A key listed by an earlier preload is simply listed again.
      if (read && GGS4AddListFromMemory != nullptr) {
        GGS4AddListFromMemory(image.data(), image.size(), kMidiListFromMemory, row + 1);
      }
    } else {
      // Without the player the row is marked all the same: it plays nothing.
      KitDeleteHandle(file);
    }
    SetMidiRowMark(row, kMidiRowListed);
  }
  midiPreloaded = true;
}
