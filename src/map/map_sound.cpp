// The map's music: the BGM and BGS of System DB type 0, by row number or by
// file name, at the map's volume scaled by the player's volume setting.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/database/database.h"
#include "map/map_state.h"
#include "map/map_system_db.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

namespace {

// Field values: -3 plays the file named in the file field, -2 leaves the
// channel as it is, -1 stops it, 0 and up play that row.
constexpr int32_t kPlayByName = -3;
constexpr int32_t kStopChannel = -1;
// A BGS entry played by file name.
constexpr int32_t kEntryPlayedByName = -3;
// A by-name request the sound manager handled whole.
constexpr int kSoundRequestHandled = -10;
// The map music fades in over this many frames; the channel's volume is
// then set as a fade of length 1 whose counter is already 0, so the next
// fade step applies it at once.
constexpr int kMapMusicFadeFrames = 5;
constexpr int kVolumeFadeCounter = 0;
constexpr int kVolumeFadeLength = 1;
// A sound played by name: neutral volume, frequency and positions.
constexpr int kNamedVolume = 100;
constexpr int kNamedFrequency = 100;
constexpr int32_t kFullVolume = 100;

struct ChannelFields {
  int kind;
  int rowField;
  int nameField;
  int volumeSetting;  // index into soundVolumes
};
constexpr ChannelFields kBgm{kSoundBgm, kMapBgmField, kMapBgmFileField, 0};
constexpr ChannelFields kBgs{kSoundBgs, kMapBgsField, kMapBgsFileField, 1};

// The channel's volume percent of the current row (0 read as 100), which
// the sound playback keeps and the map takes as its music's volume.
int32_t& EntryVolume(int kind) {
  return kind == kSoundBgm ? gRuntimeState.bgmEntryVolume : gRuntimeState.bgsEntryVolume;
}

// Sets the channel's volume as a fade of length 1 from the volume it has,
// whether a fade runs or not: the target holds from the next fade step.
void SetChannelVolume(SoundManager& sound, int kind, int volume) {
  RecordStep("SetChannelVolume(" + std::to_string(kind) + "," + std::to_string(volume) + ")");
  const bool bgm = kind == kSoundBgm;
  (bgm ? sound.bgmFadeFromVolume : sound.bgsFadeFromVolume) = bgm ? sound.bgmVolume : sound.bgsVolume;
  (bgm ? sound.bgmVolume : sound.bgsVolume) = volume;
  (bgm ? sound.bgmFadeCounter : sound.bgsFadeCounter) = kVolumeFadeCounter;
  (bgm ? sound.bgmFadeLength : sound.bgsFadeLength) = kVolumeFadeLength;
}

// The sound calls are named in the step log too, so tests read the order
// of the map music's steps.
void PlayEntry(SoundManager& sound, int kind, int row) {
  RecordStep("PlaySoundEntry(" + std::to_string(kind) + "," + std::to_string(row) + ")");
  PlaySoundEntry(sound, kind, row, kMapMusicFadeFrames, 0, -1);
}

void PlayChannel(int32_t mapNumber, const ChannelFields& channel) {
  SoundManager& sound = gSoundManager;
  const int32_t value = gSystemDb.ReadInt(kMapListType, mapNumber, channel.rowField);
  if (value == kPlayByName && gSystemDb.CountFields(kMapListType) > channel.nameField) {
    const std::string name = gSystemDb.ReadString(kMapListType, mapNumber, channel.nameField);
    RecordStep("PlaySoundByName");
    const int row = PlaySoundByName(sound, channel.kind, kMapMusicFadeFrames, 0, kNamedVolume, kNamedFrequency, 0, name);
    // A request handled whole (-10: the named sound is the one playing,
    // changed in place) plays nothing more, for the BGS as for the BGM:
    // handing -10 on would stop the sound just kept. A BGS row goes on to
    // be played unless a BGS played by name is on.
    const bool play = row != kSoundRequestHandled &&
                      (channel.kind == kSoundBgm || gSystemState.bgsEntry != kEntryPlayedByName);
    if (play) PlayEntry(sound, channel.kind, row);
    // The volume the name's own lines gave (100 without them) is the map's.
    EntryVolume(channel.kind) = gRuntimeState.byNameVolume;
  } else if (value >= kStopChannel) {
    PlayEntry(sound, channel.kind, value);
  }
  const int64_t volume = static_cast<int64_t>(EntryVolume(channel.kind)) *
                         gSystemState.soundVolumes[channel.volumeSetting] / kFullVolume;
  SetChannelVolume(sound, channel.kind, static_cast<int>(std::clamp<int64_t>(volume, INT32_MIN, INT32_MAX)));
}

}  // namespace

void MapState::PlayMapSound(MapState& map) {
  PlayChannel(map.mapNumber, kBgm);
  PlayChannel(map.mapNumber, kBgs);
}
