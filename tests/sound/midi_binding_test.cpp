// The MIDI player binding: starting the kit's player once, a player that
// cannot start, single entry points missing, and the position and length
// read from the records the player fills for a listed builder song.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/headless/kit_headless.h"
#include "sound/midi_player_binding.h"
#include "support/sound_fixture.h"

namespace {

// The twelve entry points, as plain addresses.
std::vector<const void*> EntryPoints() {
  return {reinterpret_cast<const void*>(GGS4OpenDevice),      reinterpret_cast<const void*>(GGS4Play),
          reinterpret_cast<const void*>(GGS4Stop),            reinterpret_cast<const void*>(GGS4Pause),
          reinterpret_cast<const void*>(GGS4Restart),         reinterpret_cast<const void*>(GGS4SetMasterTempo),
          reinterpret_cast<const void*>(GGS4SetMasterVolume), reinterpret_cast<const void*>(GGS4GetPlayerStatus),
          reinterpret_cast<const void*>(GGS4AddListFromMemory), reinterpret_cast<const void*>(GGS4DeleteListItem),
          reinterpret_cast<const void*>(GGS4ClearList),       reinterpret_cast<const void*>(GGS4GetSmfInformation)};
}

class sound_midi_binding : public SoundFixture {};

// The kit starts its synthesizer once per process, as the player loads its
// MIDI library once at start-up, and other tests of this program start it:
// the tests of this suite run in a process of their own.
class sound_midi_binding_unstarted : public SoundFixture {};

TEST_F(sound_midi_binding_unstarted, APlayerThatCannotStartLeavesEveryPointerNull) {
  setenv("VESK_SOUNDFONT", "", 1);
  std::string reason;
  EXPECT_EQ(LoadMidiPlayerLibrary(&reason), 1);
  unsetenv("VESK_SOUNDFONT");
  EXPECT_NE(reason.find("VESK_SOUNDFONT"), std::string::npos) << reason;
  EXPECT_EQ(gMidiLibraryModule, nullptr);
  for (const void* entry : EntryPoints()) EXPECT_EQ(entry, nullptr);
  // Every call is skipped.
  TakeTrace();
  EXPECT_EQ(OpenMidiDevice(-1), 15);
  ClearMidiList();
  EXPECT_EQ(ReadMidiPlayPositionMs(), 0);
  EXPECT_EQ(ReadMidiSongLengthMs(1), 0);
  EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(sound_midi_binding, LoadsOnceAndBindsEveryEntryPoint) {
  EXPECT_EQ(gMidiLibraryModule, nullptr);
  for (const void* entry : EntryPoints()) EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(LoadMidiPlayerLibrary(), 0);
  EXPECT_NE(gMidiLibraryModule, nullptr);
  for (const void* entry : EntryPoints()) EXPECT_NE(entry, nullptr);
  EXPECT_EQ(LoadMidiPlayerLibrary(), 0);
  // Started once: the second call answers at once.
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"KitMidiStart() = 0"});
  EXPECT_EQ(&GetMidiPlayer(), &GetMidiPlayer());
  EXPECT_EQ(OpenMidiDevice(-1100), 0);
  ClearMidiList();
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"KitMidiOpenDevice(-1100, 0)", "KitMidiClearList()"}));
}

TEST_F(sound_midi_binding, AClearedEntryPointSkipsItsCalls) {
  ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
  TakeTrace();
  GGS4OpenDevice = nullptr;
  GGS4ClearList = nullptr;
  GGS4GetPlayerStatus = nullptr;
  GGS4GetSmfInformation = nullptr;
  EXPECT_EQ(OpenMidiDevice(-1), 15);
  ClearMidiList();
  EXPECT_EQ(ReadMidiPlayPositionMs(), 0);
  EXPECT_EQ(ReadMidiSongLengthMs(1), 0);
  EXPECT_TRUE(TakeTrace().empty());
  // The others still reach the player.
  GGS4Stop(0);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"KitMidiStop(0)"});
}

TEST_F(sound_midi_binding, PositionAndLengthComeFromThePlayersRecords) {
  ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
  // Four quarter notes at 500 ms a quarter: 2,000 ms.
  const std::vector<uint8_t> song = MidiSong(4);
  constexpr int kKey = 3;
  ASSERT_EQ(GGS4AddListFromMemory(song.data(), song.size(), kMidiListFromMemory, kKey), 0);
  EXPECT_EQ(ReadMidiSongLengthMs(kKey), 2000);
  EXPECT_EQ(ReadMidiSongLengthMs(kKey + 1), 0);  // not listed: the record stays empty
  GGS4Play(1, kKey, 1500, 0, 0);
  EXPECT_EQ(ReadMidiPlayPositionMs(), 1500);
  KitHeadlessAdvanceClock(250 * 1000);
  EXPECT_NEAR(ReadMidiPlayPositionMs(), 1750, 30);
  EXPECT_EQ(TakeTrace().back(), "KitMidiGetPlayerStatus(20) = 0");
}

}  // namespace
