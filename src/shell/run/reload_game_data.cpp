#include "shell/run/reload_game_data.h"

#include "data/database/database_loading.h"
#include "data/records/common_event_def.h"
#include "data/records/common_event_index.h"
#include "data/records/tileset_def.h"
#include "interpreter/event_interpreter.h"
#include "kit/audio/kit_sound.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "shell/run/scene_manager.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t kNoPanorama = -1;
// The Variable DB holds the game's state: it is not reloaded.
constexpr bool kSkipVariableDb = true;

}  // namespace

void ReloadGameData() {
  const int32_t scrollX = gMapState.scrollX;
  const int32_t scrollY = gMapState.scrollY;

  gCommonEventIndexByName.clear();
  gImportedCommonEventFiles.clear();
  // A common-event file that fails to load leaves the list as read; the
  // game goes on with it.
  gCommonEvents = InitCommonEventList();
  LoadCommonEvents(kCommonEventFileName);
  gCommonEventIndexByName = BuildCommonEventIndexByName(gCommonEvents);

  gSystemState.panoramaSettings[0] = kNoPanorama;
  LoadAllDatabases(kSkipVariableDb);
  LinkDatabases();
  SpeedUpCommonEvents();
  LoadTileSets();
  KitDeleteAllSounds();
  gSoundManager = SoundManager();
  gSoundManager.ResetMidiRows();

  // Map entry builds the parallel slots again from the new common events.
  gMapState.parallelCommonEvents.clear();
  EventInterpreter::Start(gMainInterpreter, true);

  if (!MapState::SetupMap(gMapState, gMapState.mapNumber)) return;
  MapState::PlayMapSound(gMapState);
  gMapState.scrollX = scrollX;
  gMapState.scrollY = scrollY;
  if (gSceneManager != nullptr) gSceneManager->ResetState();
}
