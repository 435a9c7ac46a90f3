#include "shell/run/scene_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "interpreter/download_service.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/retired_state.h"
#include "kit/kit_input.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_present.h"
#include "kit/kit_time.h"
#include "kit/kit_window.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_update.h"
#include "presentation/pictures/picture_upkeep.h"
#include "presentation/system_state.h"
#include "runtime/frame_count.h"
#include "runtime/input_state.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "saves/save_cache.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/function_keys.h"
#include "shell/tools/window_title.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

SceneManager* gSceneManager = nullptr;

namespace {

constexpr int kFullTint = 255;
// The index the system state keeps for a sound played by file name.
constexpr int kSoundPlayedByName = -3;
// Taken from the system state while the restore replays the sounds.
constexpr int kSoundIndexRestoring = -100;
constexpr int kRestoreFadeFrames = 20;
// Each sound row holds the file name in field 0 and three values after it.
constexpr int kSavedSoundValueCount = 3;
constexpr int kHatCentred = -1;
constexpr int kMapDrawingRowUnset = -99999;
// Transfers place the player in half tiles.
constexpr int kHalfTileUnit = 1;

void CloseWindows(SceneManager& scene) {
  scene.messageWindow.Close();
  scene.choiceWindow.Close();
}

// The presentation's and the sound's functions the frame calls are named in
// the step log too, so the order of the frame can be read back next to the
// game layers' own steps.
void Log(const char* name) { RecordStep(name); }

// The draw tint of the darkening tone components.
void ApplyToneTint() { gSystemState.ApplyScreenTone(false, nullptr); }

void RunParallelCommonEvents() {
  for (ParallelCommonEventSlot& slot : gMapState.parallelCommonEvents) {
    // A slot holds its interpreter only while its common event runs.
    if (slot.interpreters.empty()) continue;
    // A load replaced the slots (the old ones wait to be destroyed).
    if (gLoadedByEvent != 0) return;
    EventInterpreter& interpreter = slot.interpreters.front();
    if (interpreter.lines.IsNone()) {
      EventInterpreter::Reset(interpreter);
      interpreter.startMap = gMapState.mapNumber;
      interpreter.mapEventId = -1;
      interpreter.commonEventId = slot.commonEventId;
      interpreter.lineIndex = 0;
      interpreter.ClearStartBranchStates();
      if (slot.commonEventId >= 0 && static_cast<size_t>(slot.commonEventId) < gCommonEvents.size()) {
        interpreter.lines = LineSource::CommonEvent(slot.commonEventId);
      }
    }
    EventInterpreter::RunFrame(interpreter);
  }
}

// A BGM or BGS that was played by file name goes into the first spare row
// of its System DB type and is loaded there; the index to play (-1 when
// the saved name is empty or the type does not exist, the index unchanged
// when it names a row).
int RestoreSoundPlayedByName(int index, SoundKind kind) {
  const int first = gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kind];
  if (index != kSoundPlayedByName && index < first) return index;
  const std::string& name = kind == kSoundBgm ? gSystemState.bgmFileName : gSystemState.bgsFileName;
  const int type = SoundTypeOfKind(kind);
  // A missing type has no spare row to hold the sound.
  if (name.empty() || gSystemDb.CountData(type) < 0) return -1;
  const int32_t* values = kind == kSoundBgm ? gSystemState.bgmState : gSystemState.bgsState;
  gSystemDb.WriteString(type, first, kSoundFileField, name);
  for (int i = 0; i < kSavedSoundValueCount; ++i) gSystemDb.WriteInt(type, first, i + 1, values[i]);
  gSoundManager.LoadSoundFile(kind, first, name);
  // The loader keeps the handle under the path (0 when the file did not
  // load); the row takes it from there.
  const auto& cache = gSoundNameCache[static_cast<size_t>(SoundCacheElement(kind))];
  const auto cached = cache.find(gDataFolder + name);
  gSoundManager.entryHandles[static_cast<size_t>(kind)][first] = cached == cache.end() ? 0 : cached->second;
  // The counter only rises: the first spare row is the one played.
  ++gRuntimeState.SoundSpareRows[kNextSpareRowSlot + kind];
  return first;
}

bool FrameCutShort() {
  return gLoadedByEvent != 0 || gRuntimeState.gRestartFlag != 0 || gRuntimeState.scene == -1;
}

void CountDownTransitions() {
  gRuntimeState.transitionTimer =
      std::max(kTransitionCountdownFloor, gRuntimeState.transitionTimer - gFrameStep);
  gRuntimeState.transitionLeft =
      std::max(kTransitionCountdownFloor, gRuntimeState.transitionLeft - gFrameStep);
}

void ClipCursorWhenActive() {
  if (KitIsWindowActive() == 0) return;
  Log("ClipCursorToWindow");
  gRuntimeState.ClipCursorToWindow(-1);
}

}  // namespace

int32_t DrawRowOffset(int32_t scrollPixelsY, int mapHeight, int tileSize, int screenHeight, int viewMode) {
  const int32_t mapPixels = mapHeight * tileSize;
  // A map without rows has no offset (and nothing to divide by).
  if (mapPixels <= 0) return 0;
  int32_t offset = scrollPixelsY % mapPixels;
  if (viewMode == 1) {
    const int32_t lastTop = (mapHeight - screenHeight / tileSize) * tileSize;
    while (offset > lastTop) offset -= mapPixels;
  } else if (offset < 0) {
    offset += mapPixels;
  }
  return offset;
}

SceneManager::SceneManager() : followerViews(kFollowerViewCount) {
  ResetState();
  messageWindow.LoadSkin();
  choiceWindow.LoadSkin();
  pacing.drawCredit = gSystemState.drawFactor;
  drawOrder.rowUnit = RowUnitForChipSize(gChipSize);
  gMessageWindow = &messageWindow;
  gChoiceWindow = &choiceWindow;
  gSceneMapDrawer = &mapDrawer;
  gSceneManager = this;
}

SceneManager::~SceneManager() {
  choiceWindow.ReleaseImages();
  if (gMessageWindow == &messageWindow) gMessageWindow = nullptr;
  if (gChoiceWindow == &choiceWindow) gChoiceWindow = nullptr;
  if (gSceneMapDrawer == &mapDrawer) gSceneMapDrawer = nullptr;
  if (gSceneManager == this) gSceneManager = nullptr;
}

void SceneManager::InitWindows() {
  messageWindow.LoadSkin();
  choiceWindow.LoadSkin();
  KitCreateMaskBuffer();
  KitEnableMaskBuffer(0);
}

void SceneManager::ResetState() {
  RecordStep("SceneManager::ResetState");
  // Each character gets a fresh draw record, drawn once; its empty cache
  // loads the graphic again at its next draw. The event views are placed
  // before any is drawn: a character points back at the view that drew it.
  playerView = CharacterChipView::ForPlayer();
  followerViews.clear();
  for (int k = 0; k < kFollowerViewCount; ++k) followerViews.push_back(CharacterChipView::ForFollower(k));
  eventViews.clear();
  eventViews.reserve(gMapState.events.size());
  for (size_t i = 0; i < gMapState.events.size(); ++i) {
    eventViews.push_back(CharacterChipView::ForMapEvent(static_cast<int32_t>(i)));
  }
  DrawCharacter(kDrawCodePlayer);
  for (int k = 0; k < kFollowerViewCount; ++k) DrawCharacter(kDrawCodeFirstFollower - k);
  for (size_t i = 0; i < eventViews.size(); ++i) DrawCharacter(static_cast<int32_t>(i));
  mapDrawer = MapDrawer();
  panorama = ScrollLayer();
  fog = ScrollLayer();
  gRuntimeState.panoramaLayer = &panorama;
  gRuntimeState.fogLayer = &fog;
}

void SceneManager::UpdateScrollLayers() {
  Log("ScrollLayer::UpdatePanorama");
  ScrollLayer::UpdatePanorama(panorama);
  Log("ScrollLayer::UpdateFog");
  ScrollLayer::UpdateFog(fog);
}

void SceneManager::DrawTileLayers(int pass, int row) {
  if (gStepLog.enabled) RecordStep("DrawLayers(" + std::to_string(pass) + "," + std::to_string(row) + ")");
  MapDrawer::DrawLayers(mapDrawer, pass, row);
}

void SceneManager::DrawCharacter(int32_t code) {
  CharacterChipView* view = nullptr;
  if (code >= 0) {
    if (static_cast<size_t>(code) < eventViews.size()) view = &eventViews[static_cast<size_t>(code)];
  } else if (code == kDrawCodePlayer) {
    view = &playerView;
  } else if (code <= kDrawCodeFirstFollower && code >= kDrawCodeLastFollower) {
    // Codes past the fifth follower have no view.
    const size_t k = static_cast<size_t>(kDrawCodeFirstFollower - code);
    if (k < followerViews.size()) view = &followerViews[k];
  }
  if (view == nullptr) return;
  if (gStepLog.enabled) RecordStep("CharacterChipView::Draw(" + std::to_string(code) + ")");
  CharacterChipView::Draw(*view);
}

void SceneManager::RunScene(int scene) {
  if (scene == 1) RunFrameLoop();
}

void SceneManager::RunFrameLoop() {
  StartFramePacing(pacing, gFrameStep);
  ResetState();
  // The pad's first hat counts as directions only once it has been seen
  // centred: a hat held at the start would otherwise walk the player.
  KitPumpMessages();
  gInput.hatSeenCentred = 1;
  KitPumpMessages();
  KitPadStateDirectInput pad{};
  KitGetPadStateDirectInput(kKitFirstPad, &pad);
  if (pad.pov[0] != kHatCentred) gInput.hatSeenCentred = 0;
  for (;;) {
    if (KitPumpMessages() != 0) return;
    pacing.drawDue = 0;
    pacing.drawCredit += gSystemState.drawFactor;
    PaceFrame(pacing, gSystemState.framesPerSecond, gRuntimeState.owedWaitMs);
    pacing.lastFrameMs = KitGetMilliseconds();
    pacing.lastFrameUs = KitGetMicroseconds();
    if (pacing.drewLastPass != 0) KitPresent();
    gInput.Poll();
    if (gReplayPlaying != 0 && gReplayEnded != 0) {
      gReplayPlaying = 0;
      gReplayEnded = 0;
      gRuntimeState.scene = 0;
      CloseWindows(*this);
      return;
    }
    int64_t* starts = gRuntimeState.frameStartUs;
    std::copy_backward(starts, starts + kFrameStartSlots - 1, starts + kFrameStartSlots);
    starts[0] = KitGetMicroseconds();
    // A file found missing is not searched for again within the frame.
    ArchiveBeginFrame();
    UpdateFrame();
    ArchiveEndFrame();
    // What a load in this frame replaced is no longer running.
    DestroyRetiredState();
    if (gRuntimeState.scene == -1) return;
    HandleFunctionKeys();
    CountFrames(true);
    if (gRuntimeState.scene != 1) {
      CloseWindows(*this);
      GetMidiPlayer();
      if (GGS4Stop != nullptr) GGS4Stop(0);
      Log("SoundManager::StopSe");
      gSoundManager.StopSe(0);
      gSoundManager.ReleaseSounds(true);
      return;
    }
    // The live buttons steer a replay, not the replayed ones the game sees.
    if (gReplayPlaying != 0 && gInput.liveConfirm != 0) {
      pacing.frameIntervalMs = gInput.liveSubKey != 0 ? kReplayFastestIntervalMs : kReplayFastIntervalMs;
    } else {
      pacing.frameIntervalMs = pacing.baseFrameIntervalMs;
    }
    if (gReplayPlaying != 0 && gInput.liveCancel != 0) gReplayEnded = 1;
  }
}

// The half of the game step that follows the player's move, the same in
// both orders: transfer, windows, pictures, fades, countdowns, cursor clip,
// screen effects.
void SceneManager::UpdateAfterPlayerMove() {
    if (gRuntimeState.transferRequested != 0) TransferPlayer();
    choiceWindow.Update();
    messageWindow.Update();
    Log("UpdatePictures");
    UpdatePictures();
    Log("SoundManager::UpdateFades");
    gSoundManager.UpdateFades();
    CountDownTransitions();
    ClipCursorWhenActive();
    Log("UpdateScreenEffects");
    gSystemState.UpdateScreenEffects();
}

void SceneManager::UpdateFrame() {
  if (gMapState.mapNumber == -1) {
    TransferPlayer();
    if (gRuntimeState.scene == -1) return;
  }
  if (gRuntimeState.gRestartFlag != 0) {
    RecordStep("Restore");
    gRuntimeState.inputValues[0] = 0;
    gSystemState.systemValue39 = -1;
    choiceWindow.Close();
    ReleaseCachedGraphics();
    ResetState();
    choiceWindow.LoadSkin();
    messageWindow.Close();
    messageWindow.LoadSkin();
    const int bgm = gSystemState.bgmEntry;
    const int bgs = gSystemState.bgsEntry;
    gSystemState.bgmEntry = kSoundIndexRestoring;
    gSystemState.bgsEntry = kSoundIndexRestoring;
    gRuntimeState.gRestartFlag = 0;
    gLoadedByEvent = 0;
    const int bgmToPlay = RestoreSoundPlayedByName(bgm, kSoundBgm);
    const int bgsToPlay = RestoreSoundPlayedByName(bgs, kSoundBgs);
    RecordStep("PlaySoundEntry(0," + std::to_string(bgmToPlay) + ")");
    PlaySoundEntry(gSoundManager, kSoundBgm, bgmToPlay, kRestoreFadeFrames, 0, -1);
    RecordStep("PlaySoundEntry(1," + std::to_string(bgsToPlay) + ")");
    PlaySoundEntry(gSoundManager, kSoundBgs, bgsToPlay, kRestoreFadeFrames, 0, -1);
    gVariableDb.systemDb = &gSystemDb;
    gVariableDb.userDb = &gUserDb;
    gVariableDb.variableDb = &gVariableDb;
    if (gCommonEvents.empty()) gCommonEvents = InitCommonEventList();
    LoadCommonEvents(kCommonEventFileName);
    Log("SpeedUpCommonEvents");
    SpeedUpCommonEvents();
    if (gRuntimeState.reloadMapLayers != 0) {
      Log("MapState::LoadMapLayers");
      MapState::LoadMapLayers(gMapState, gMapState.mapNumber);
    }
    EventInterpreter::Start(gMainInterpreter, true);
    gRestoringMap = 1;
    Log("MapState::Update(restoring)");
    MapState::Update(gMapState);
    gRestoringMap = 0;
    if (gRuntimeState.presentClearedScreen != 0) {
      KitClearDrawTarget();
      KitPresent();
      gRuntimeState.presentClearedScreen = 0;
    }
  }
  gSystemState.systemValue28 = (gSystemState.systemValue28 + 1) % kFrameCounterWrap;
  if (gRuntimeState.graphicsReloadRequest != 0) {
    gRuntimeState.graphicsReloadRequest = 0;
    MapDrawer::Reload(mapDrawer);
    if (gSystemState.systemValue121 == 1) MapDrawer::LoadTilesetImages(mapDrawer);
  }

  if (gDataVersion > kPlayerFirstDataVersion) {
    Log("MapState::Update");
    MapState::Update(gMapState);
    Log("Game_Player::Update(0,1)");
    Game_Player::Update(gPlayer, 0, 1);
    UpdateScrollLayers();
    PollDownload();
    EventInterpreter::RunFrame(gMainInterpreter);
    RunParallelCommonEvents();
    if (FrameCutShort()) return;
    Log("Game_Player::Update(1,0)");
    Game_Player::Update(gPlayer, 1, 0);
    UpdateAfterPlayerMove();
  } else {
    Log("MapState::Update");
    MapState::Update(gMapState);
    EventInterpreter::RunFrame(gMainInterpreter);
    RunParallelCommonEvents();
    if (FrameCutShort()) return;
    Log("Game_Player::Update(1,1)");
    Game_Player::Update(gPlayer, 1, 1);
    UpdateAfterPlayerMove();
    UpdateScrollLayers();
    PollDownload();
  }
  FlushPendingSaves();
  gRuntimeState.frameStartUs[0] = KitGetMicroseconds() - gRuntimeState.frameStartUs[0];
  scrollPixelsX = gMapState.scrollX / 4;
  scrollPixelsY = gMapState.scrollY / 4;
  mapDrawer.pixelScrollX = scrollPixelsX;
  mapDrawer.pixelScrollY = scrollPixelsY;
  // A graphic-reload request lasts this frame only, drawn or not, so every
  // view takes it here: the map events, then the player and the followers,
  // or a request raised in a skipped frame would never reach them (a
  // follower off screen is not drawn even in a drawn frame). The player's
  // and the followers' views are marked so this frame's drawing does not
  // load them a second time.
  if (gRuntimeState.refreshEventGraphics != 0) {
    for (CharacterChipView& view : eventViews) CharacterChipView::RefreshGraphic(view);
    CharacterChipView::RefreshGraphic(playerView);
    playerView.refreshedThisFrame = 1;
    for (CharacterChipView& view : followerViews) {
      CharacterChipView::RefreshGraphic(view);
      view.refreshedThisFrame = 1;
    }
  }
  pacing.drewLastPass = 0;
  if (pacing.drawDue != 0 && gRuntimeState.screenHold == 0) {
    DrawFrame();
    pacing.drewLastPass = 1;
  }
  // The views were refreshed above; the request ends with the frame whether
  // it was drawn or skipped.
  gRuntimeState.refreshEventGraphics = 0;
  playerView.refreshedThisFrame = 0;
  for (CharacterChipView& view : followerViews) view.refreshedThisFrame = 0;
  if (gDebugTextChanged) RefreshDebugTextWindow();
}

void SceneManager::TransferPlayer() {
  gRuntimeState.transferRequested = 0;
  bool mapChanged = false;
  if (gRuntimeState.transferMap != gMapState.mapNumber) {
    gSoundManager.ReleaseSounds(false);
    Log("MapState::SetupMap");
    if (!MapState::SetupMap(gMapState, gRuntimeState.transferMap) || gRuntimeState.scene == -1) {
      gRuntimeState.scene = -1;
      return;
    }
    mapChanged = true;
    Log("MapState::PlayMapSound");
    MapState::PlayMapSound(gMapState);
  }
  Game_Character::MoveTo(gPlayer, gRuntimeState.transferX, gRuntimeState.transferY, kHalfTileUnit);
  const int scale = std::max(1, static_cast<int>(gScreenScale));
  gMapState.scrollX = TransferScroll(gRuntimeState.transferX, gChipSize, gScreenWidth / scale,
                                     MapState::Width(gMapState), gSystemState.systemValue131, gMapState.loopX);
  gMapState.scrollY = TransferScroll(gRuntimeState.transferY, gChipSize, gScreenHeight / scale,
                                     MapState::Height(gMapState), gSystemState.systemValue132, gMapState.loopY);
  Game_Character::ResetAnimation(gPlayer);
  gMapState.refreshRequested = 1;
  Log("MapState::Update");
  MapState::Update(gMapState);
  if (mapChanged) {
    ReleaseCachedGraphics();
    ResetState();
  }
  Game_Player::GatherFollowers(gPlayer);
}

void SceneManager::DrawFrame() {
  const int64_t started = KitGetMicroseconds();
  Log("ApplyScreenFilters(0)");
  gSystemState.ApplyScreenFilters(0);
  KitClearDrawTarget();
  pacing.drawCredit = 0.0f;
  KitSetSamplingMode(0);
  if (gRuntimeState.secondPhase != 0) {
    Log("DrawTransition");
    gRuntimeState.DrawTransition();
  } else {
    ApplyToneTint();
    if (gSystemState.liveMapShown != 0) {
      DrawScene();
    } else {
      KitSetBlendMode(kKitBlendNone, 255);
      KitDrawImage(0, 0, gRuntimeState.frozenScreenImage, 0);
    }
    gSystemState.ApplyScreenTone(true, nullptr);
    KitSetDrawTint(kFullTint, kFullTint, kFullTint);
    KitSetSamplingMode(gSmoothingMode);
    Log("ApplyScreenFilters(1)");
    gSystemState.ApplyScreenFilters(1);
    if (gSystemState.CaptureScreen(kCaptureMapShot) != 0) ReloadPicturesOfFile(kMapScreenshotName);
    Log("DrawPictureLayer(0)");
    DrawPictureLayer(0);
    KitSetDrawTint(kFullTint, kFullTint, kFullTint);
    messageWindow.Draw();
    choiceWindow.Draw();
    Log("DrawPictureLayer(1)");
    DrawPictureLayer(1);
    KitSetSamplingMode(0);
    const ScreenFlash& flash = gSystemState.screenFlash;
    if (flash.flashLeft > 0) {
      // FlashAlpha guards a duration that is not positive (a save may hold
      // one): such a flash is drawn opaque.
      KitSetBlendMode(kKitBlendAlpha, FlashAlpha(flash));
      const int16_t* c = flash.flashColour;
      KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight,
                       KitMakeColor(std::clamp<int>(c[0], 0, 255), std::clamp<int>(c[1], 0, 255),
                                    std::clamp<int>(c[2], 0, 255)),
                       1);
      KitSetBlendMode(kKitBlendNone, 255);
    }
    Log("DrawTransition");
    gRuntimeState.DrawTransition();
    DrawTextEntryBox(gMainInterpreter);
    for (Game_Event& event : gMapState.events) {
      if (!event.interpreters.empty()) DrawTextEntryBox(event.interpreters.front());
    }
    for (ParallelCommonEventSlot& slot : gMapState.parallelCommonEvents) {
      if (!slot.interpreters.empty()) DrawTextEntryBox(slot.interpreters.front());
    }
  }
  Log("UpdateTitleAndInfo");
  UpdateTitleAndInfo();
  Log("ApplyScreenFilters(2)");
  gSystemState.ApplyScreenFilters(2);
  gRuntimeState.drawDurationUs = KitGetMicroseconds() - started;
}

void SceneManager::DrawScene() {
  RecordStep("DrawScene");
  ApplyToneTint();
  Log("DrawPanorama");
  DrawPanorama(panorama);
  Log("DrawPicturesBelowMap");
  DrawPicturesBelowMap();
  if (gMaskScreen.on != 0) KitEnableMaskBuffer(0);
  ApplyToneTint();
  KitSetSamplingMode(gSystemState.systemValue122 != 0 ? 2 : 0);
  gRuntimeState.gMapDrawRange[0] = kMapDrawingRowUnset;
  DrawTileLayers(0, -1);
  KitSetSamplingMode(gSmoothingMode);
  Log("DrawPictureLayer(-1)");
  DrawPictureLayer(-1);
  KitSetSamplingMode(gSystemState.systemValue122 != 0 ? 1 : 0);
  ApplyToneTint();
  CharacterDrawOrder::Start(drawOrder);
  int32_t tint[kToneComponents] = {kFullTint, kFullTint, kFullTint};
  gSystemState.ApplyScreenTone(false, tint);
  const int tile = std::max(1, static_cast<int>(gChipSize));
  const int32_t offset = DrawRowOffset(scrollPixelsY, MapState::Height(gMapState), tile,
                                       gScreenHeight / std::max(1, static_cast<int>(gScreenScale)),
                                       gSystemState.systemValue121);
  KitSetDrawTint(tint[0], tint[1], tint[2]);
  for (;;) {
    const int32_t code = CharacterDrawOrder::Next(drawOrder, offset);
    // Every step starts from the tone's tint: a character's colour effect
    // leaves its own.
    KitSetDrawTint(tint[0], tint[1], tint[2]);
    if (code != kDrawCodeEnd && code >= kDrawCodeLastFollower) {
      DrawCharacter(code);
    } else if (code <= kDrawCodeFirstRowMarker) {
      DrawTileLayers(1, kDrawCodeRowMarkerBase - code);
    } else if (code == kDrawCodeEnd) {
      DrawTileLayers(2, -1);
      Log("DrawFog");
      DrawFog(fog);
      return;
    }
  }
}
