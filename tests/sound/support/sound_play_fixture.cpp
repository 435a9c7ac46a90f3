/*
 * Extends the sound fixture with the playback state the traces depend on. A helper resets the
 * master volumes, the current BGM and BGS entries and states, the runtime MIDI pause and entry
 * volumes, and the frame step. It runs both in SetUp and in TearDown, so one test's music settings
 * never leak into the next. SetUp also sets data version 211 and tries to bind the MIDI player,
 * recording whether it started. Trace masks byte counts so golden lines do not depend on the size
 * of a file image.
 */
#include "support/sound_play_fixture.h"

#include <regex>

#include "data/records/game_info.h"
#include "kit/headless/kit_headless.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"

namespace {

// Above 210, so kit volumes use the newer scale unless a test lowers the version.
constexpr int kNewerDataVersion = 211;

void ResetSoundState() {
  for (int32_t& volume : gSystemState.soundVolumes) volume = 100;
  // An entry of -1 means there is no current BGM or BGS.
  gSystemState.bgmEntry = gSystemState.bgsEntry = -1;
  gSystemState.bgmFileName.clear();
  gSystemState.bgsFileName.clear();
  for (int i = 0; i < 3; ++i) gSystemState.bgmState[i] = gSystemState.bgsState[i] = 0;
  gRuntimeState.midiPaused = 0;
  gRuntimeState.bgmEntryVolume = gRuntimeState.bgsEntryVolume = gRuntimeState.byNameVolume = 0;
  gFrameStep = 1;
}

}  // namespace

void SoundPlayFixture::SetUp() {
  SoundFixture::SetUp();
  ResetSoundState();
  SetDataVersion(kNewerDataVersion);
  // A failure to start is recorded rather than asserted, so tests that need MIDI can skip.
  midiStarted = LoadMidiPlayerLibrary() == 0;
  // The player stops between tests: nothing of one test sounds into the next.
  MidiStop();
  KitHeadlessSetAudioTrace(true);
}

void SoundPlayFixture::TearDown() {
  ResetSoundState();
  // The binding is dropped before the base TearDown resets the kit.
  ForgetMidiPlayerLibrary();
  SoundFixture::TearDown();
}

void SoundPlayFixture::SetDataVersion(int version) {
  gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
}

void SoundPlayFixture::Step(int count) {
  for (int i = 0; i < count; ++i) gSoundManager.UpdateFades();
}

std::vector<std::string> SoundPlayFixture::Trace() {
  // Built once and reused. It turns e.g. "<12345 bytes>" into "<bytes>".
  static const std::regex kImage("<[0-9]+ bytes>");
  std::vector<std::string> lines = TakeTrace();
  for (std::string& line : lines) line = std::regex_replace(line, kImage, "<bytes>");
  return lines;
}
