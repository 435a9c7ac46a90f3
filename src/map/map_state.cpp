#include "map/map_state.h"

#include <string>

#include "data/database/database.h"
#include "data/records/map_def.h"
#include "interpreter/stand_in_call_log.h"
#include "shell/runtime_state.h"

MapState gMapState;
uint8_t gRestoringMap = 0;
Game_Player gPlayer;

void MapState::Reset(MapState& map) {
  map.mapNumber = -1;
  map.scrollX = 0;
  map.scrollY = 0;
  map.refreshRequested = false;
  RecordStandInCall("MapState::Reset");
}

void MapState::Update(MapState& map) {
  gRuntimeState.gFrameLineCount = 0;
  RecordStandInCall(gRestoringMap ? "MapState::Update(restoring)" : "MapState::Update");
  if (map.refreshRequested) RefreshEvents(map);
}

void MapState::RefreshEvents(MapState& map) { map.refreshRequested = false; }

int32_t FindMapEventIndex(int32_t id) {
  for (size_t i = 0; i < gMapState.events.size(); ++i) {
    if (gMapState.events[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

void MapState::LoadMapLayers(MapState&, int32_t) { RecordStandInCall("MapState::LoadMapLayers"); }

namespace {

// System DB type 0 lists the maps: data n is map n, field 0 its file name
// below the data folder.
constexpr int kMapListType = 0;
constexpr int kMapFileField = 0;

}  // namespace

bool MapState::SetupMap(MapState& map, int32_t mapNumber) {
  RecordStandInCall("MapState::SetupMap");
  const std::string fileName = gSystemDb.ReadString(kMapListType, mapNumber, kMapFileField);
  MapDef mapDef;
  if (!LoadMapFile(mapDef, fileName)) return false;
  map.mapNumber = mapNumber;
  map.width = mapDef.properties.width;
  map.height = mapDef.properties.height;
  return true;
}

void MapState::PlayMapSound(MapState&) { RecordStandInCall("MapState::PlayMapSound"); }

void Game_Character::SetGraphic(Game_Character&, std::string_view) { RecordStandInCall("Game_Character::SetGraphic"); }
void Game_Character::ApplySettings(Game_Character&) { RecordStandInCall("Game_Character::ApplySettings"); }
void Game_Character::FaceTowardPlayer(Game_Character&) { RecordStandInCall("Game_Character::FaceTowardPlayer"); }

void Game_Player::Update(Game_Player&, int inputStep, int movementStep) {
  RecordStandInCall("Game_Player::Update(" + std::to_string(inputStep) + "," + std::to_string(movementStep) + ")");
}

void Game_Player::MoveTo(Game_Player& player, int32_t x, int32_t y) {
  player.x = x;
  player.y = y;
  RecordStandInCall("Game_Player::MoveTo");
}

void Game_Player::GatherFollowers(Game_Player&) { RecordStandInCall("Game_Player::GatherFollowers"); }
void Game_Player::ResetAnimation(Game_Player&) { RecordStandInCall("Game_Player::ResetAnimation"); }
void MapDrawer::Reload(MapDrawer&) { RecordStandInCall("MapDrawer::Reload"); }
void MapDrawer::LoadTilesetImages(MapDrawer&) { RecordStandInCall("MapDrawer::LoadTilesetImages"); }
void MapDrawer::DrawLayers(MapDrawer&, int part, int row) {
  RecordStandInCall("DrawLayers(" + std::to_string(part) + "," + std::to_string(row) + ")");
}
void ScrollLayer::UpdatePanorama(ScrollLayer&) { RecordStandInCall("ScrollLayer::UpdatePanorama"); }
void ScrollLayer::UpdateFog(ScrollLayer&) { RecordStandInCall("ScrollLayer::UpdateFog"); }
void CharacterChipView::RefreshGraphic(CharacterChipView& view) {
  if (view.character != nullptr) view.character->graphicRefresh = 0;
  RecordStandInCall("CharacterChipView::RefreshGraphic");
}
void CharacterChipView::Draw(CharacterChipView&, int code) {
  RecordStandInCall("CharacterChipView::Draw(" + std::to_string(code) + ")");
}
void DrawPanorama(ScrollLayer&) { RecordStandInCall("DrawPanorama"); }
void DrawFog(ScrollLayer&) { RecordStandInCall("DrawFog"); }
