// The map's music on the real kit: a map that names by file the BGM or BGS
// already playing keeps it sounding, unrestarted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/audio/kit_sound.h"
#include "kit/headless/kit_headless.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "sound/sound_manager.h"
#include "support/sound_play_fixture.h"

namespace {

SoundManager& m = gSoundManager;

class sound_map_music : public SoundPlayFixture {};

TEST_F(sound_map_music, AMapNamingThePlayingSoundKeepsItPlaying) {
  struct Case {
    const char* what;
    MapListRow first;
    MapListRow second;
    bool bgs;
  };
  const Case cases[] = {
      {"BGS", {"Map000.mps", -2, -3, 0, -2, "", "BGS/rain.ogg", ""}, {"Map001.mps", -2, -3, 0, -2, "", "BGS/rain.ogg", ""}, true},
      {"BGM", {"Map000.mps", -3, -2, 0, -2, "BGM/town.ogg", "", ""}, {"Map001.mps", -3, -2, 0, -2, "BGM/town.ogg", "", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<SoundRowEntry> rows(2, SoundRowEntry{"BGM/other.ogg"});
    BuildGame({rows, rows, rows}, {c.first, c.second});
    WriteDataFile("BGS/rain.ogg", VorbisSound());
    WriteDataFile("BGM/town.ogg", VorbisSound());
    gSoundManager = SoundManager();

    gMapState.mapNumber = 0;
    MapState::PlayMapSound(gMapState);
    Step(10);
    const int handle = c.bgs ? m.bgsHandle : m.bgmHandle;
    ASSERT_GT(handle, 0);
    ASSERT_EQ(KitIsSoundPlaying(handle), 1);
    KitHeadlessAdvanceClock(200000);
    const int64_t before = KitGetSoundPositionMs(handle);
    EXPECT_GT(before, 0);

    // Into the next map, which names the same file.
    gMapState.mapNumber = 1;
    MapState::PlayMapSound(gMapState);
    Step(10);
    EXPECT_EQ(c.bgs ? m.bgsHandle : m.bgmHandle, handle);
    EXPECT_EQ(KitIsSoundPlaying(handle), 1);
    EXPECT_NE(c.bgs ? gSystemState.bgsEntry : gSystemState.bgmEntry, -1);
    EXPECT_GT(c.bgs ? m.bgsVolume : m.bgmVolume, 0);
    // Not restarted: the position went on.
    EXPECT_GE(KitGetSoundPositionMs(handle), before);
  }
}

}  // namespace
