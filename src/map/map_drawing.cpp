/*
 * Gives the drawer, scroll-layer and character-view calls bodies that draw nothing and only log a
 * call name through RecordStandInCall.
 */
#include "map/map_drawing.h"

#include <string>

#include "interpreter/stand_in_call_log.h"

void MapDrawer::Reload(MapDrawer&) { RecordStandInCall("MapDrawer::Reload"); }
void MapDrawer::LoadTilesetImages(MapDrawer&) { RecordStandInCall("MapDrawer::LoadTilesetImages"); }
// The name carries the arguments: pass 1, row 7 logs "DrawLayers(1,7)", so calls for different
// rows stay apart in the log.
void MapDrawer::DrawLayers(MapDrawer&, int part, int row) {
  RecordStandInCall("DrawLayers(" + std::to_string(part) + "," + std::to_string(row) + ")");
}
void ScrollLayer::UpdatePanorama(ScrollLayer&) { RecordStandInCall("ScrollLayer::UpdatePanorama"); }
void ScrollLayer::UpdateFog(ScrollLayer&) { RecordStandInCall("ScrollLayer::UpdateFog"); }
void CharacterChipView::RefreshGraphic(CharacterChipView&) { RecordStandInCall("CharacterChipView::RefreshGraphic"); }
// The draw code is logged too, e.g. code 2 gives "CharacterChipView::Draw(2)".
void CharacterChipView::Draw(CharacterChipView&, int code) {
  RecordStandInCall("CharacterChipView::Draw(" + std::to_string(code) + ")");
}
void DrawPanorama(ScrollLayer&) { RecordStandInCall("DrawPanorama"); }
void DrawFog(ScrollLayer&) { RecordStandInCall("DrawFog"); }
