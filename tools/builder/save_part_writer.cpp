/*
 * Serialises the character, player and map parts of a save into a ByteWriter in the layout of a
 * given save version. Items added by later versions are written only when the version reaches
 * their threshold, so one fields struct yields different lengths per version. The player and map
 * writers pass each character, whether player, follower or map event, to WriteCharacterPart.
 */
#include "builder/save_part_writer.h"

#include "builder/event_record_writer.h"

namespace {

// The save versions that added items.
constexpr int kFlagsAsIntsVersion = 100;
constexpr int kMapTilesVersion = 105;
constexpr int kAnimationFlagsVersion = 112;
constexpr int kViewZoomVersion = 114;
constexpr int kColorCycleVersion = 115;
constexpr int kStepSizeVersion = 120;
constexpr int kOpacityEffectVersion = 133;
constexpr int kOverlayVersion = 138;
constexpr int kAnimateAlwaysVersion = 139;
constexpr int kStopPatternVersion = 140;
constexpr size_t kAutotileNames = 31;
constexpr size_t kOldAutotileNames = 7;
constexpr size_t kMiddleAutotileNames = 15;
// Stands in for the whole tile grid when tiles are not saved.
constexpr int32_t kTilesNotSaved = -1;

// int16 count = byte length + 1, the bytes, a zero.
void ShortString(ByteWriter& w, const std::string& text) {
  w.I16(static_cast<int16_t>(text.size() + 1));
  w.Text(text);
  w.U8(0);
}

// The same with an int32 count.
void LongString(ByteWriter& w, const std::string& text) {
  w.I32(static_cast<int32_t>(text.size() + 1));
  w.Text(text);
  w.U8(0);
}

// An int32 count, then each value as int32.
void CountedInts(ByteWriter& w, const std::vector<int32_t>& values) {
  w.I32(static_cast<int32_t>(values.size()));
  for (int32_t v : values) w.I32(v);
}

}  // namespace

void WriteCharacterPart(ByteWriter& w, const CharacterPartFields& c, int version) {
  w.I32(c.id);
  w.I32(c.x);
  w.I32(c.y);
  w.I32(c.heightOffset);
  w.U8(c.erased);
  w.I32(c.graphicIndex);
  ShortString(w, c.graphicName);
  w.I16(c.opacity);
  w.I16(c.blendMode);
  w.I16(c.facing);
  w.I16(c.pattern);
  w.U8(c.routeForced);
  w.U8(c.passThrough);
  WriteMoveRouteRecord(w, c.route);
  // Both the current and the saved route are always written.
  WriteMoveRouteRecord(w, c.savedRoute);
  w.I16(c.movementType);
  w.I16(c.moveSpeed);
  w.I16(c.moveFrequency);
  w.I16(c.animSpeed);
  w.I16(c.routeIndex);
  w.I16(c.savedRouteIndex);
  w.U8(c.directionFix);
  w.U8(c.drawOnTop);
  w.U8(c.turnedForStart);
  CountedInts(w, c.reservedInts);
  if (version >= kAnimationFlagsVersion) {
    w.U8(c.walkAnimation);
    w.U8(c.idleAnimation);
  }
  if (version >= kColorCycleVersion) {
    // colorCycle is written as a fixed series with no count, so its size decides the byte length.
    for (int32_t v : c.colorCycle) w.I32(v);
  }
  if (version >= kStepSizeVersion) w.I32(c.stepSize);
  if (version >= kOpacityEffectVersion) {
    w.I32(c.opacityTarget);
    w.I32(c.opacityDuration);
    w.I32(c.opacityFramesLeft);
  }
  if (version >= kOverlayVersion) {
    // The overlay name count is an int16, unlike most counts here.
    w.I16(static_cast<int16_t>(c.overlayNames.size()));
    for (const std::string& name : c.overlayNames) ShortString(w, name);
    w.I32(c.frameOverride);
    w.U8(c.maskFlag);
    w.I32(c.subX);
    w.I32(c.subY);
  }
  if (version >= kAnimateAlwaysVersion) w.I32(c.animateAlways);
  if (version >= kStopPatternVersion) {
    w.I16(c.stopPattern);
    w.I16(c.pageFacing);
  }
}

void WritePlayerPart(ByteWriter& w, const PlayerPartFields& p, int version) {
  WriteCharacterPart(w, p.player, version);
  // An explicit followerCount replaces the written count while the followers written stay those in
  // the list, so a count of 9 can precede 5 followers.
  w.I32(p.followerCount.value_or(static_cast<int32_t>(p.followers.size())));
  for (const CharacterPartFields& follower : p.followers) WriteCharacterPart(w, follower, version);
  w.U8(p.singleStepMode);
  w.U8(p.historyRecorded);
  CountedInts(w, p.stepHistory);
  // Pixel history exists only from version 138 onwards.
  if (version < kOverlayVersion) return;
  w.I32(static_cast<int32_t>(p.pixelHistory.size()));
  for (const auto& [x, y] : p.pixelHistory) {
    w.I32(x);
    w.I32(y);
  }
}

void WriteMapPart(ByteWriter& w, const MapPartFields& m, int version) {
  w.I32(m.mapNumber);
  w.I32(m.scrollX);
  w.I32(m.scrollY);
  if (version >= kMapTilesVersion) {
    w.I32(m.width);
    w.I32(m.height);
    // Unsaved tiles write -1 in place of every layer.
    if (!m.tilesSaved) {
      w.I32(kTilesNotSaved);
    } else {
      // Each layer takes width * height ints, x-major. Cells missing from a short layer are
      // written as 0; for example, 10 columns with width 20 pad columns 10 to 19.
      for (const auto& layer : m.layers) {
        for (int32_t x = 0; x < m.width; ++x) {
          for (int32_t y = 0; y < m.height; ++y) {
            const bool held = static_cast<size_t>(x) < layer.size() && static_cast<size_t>(y) < layer[x].size();
            w.I32(held ? layer[x][y] : 0);
          }
        }
      }
    }
  }
  LongString(w, m.baseImageName);
  // Version 138 and up writes 31 names, 115 to 137 writes 15, and older versions write 7. Missing
  // names become empty strings and extras are dropped.
  const size_t names = version >= kOverlayVersion       ? kAutotileNames
                       : version >= kColorCycleVersion ? kMiddleAutotileNames
                                                       : kOldAutotileNames;
  for (size_t i = 0; i < names; ++i) LongString(w, i < m.autotileNames.size() ? m.autotileNames[i] : std::string());
  w.I32(static_cast<int32_t>(m.tileFlags.size()));
  for (int32_t flag : m.tileFlags) {
    // From version 100 flags are int32; before that only each flag's low byte is written.
    if (version >= kFlagsAsIntsVersion) {
      w.I32(flag);
    } else {
      w.U8(static_cast<uint8_t>(flag));
    }
  }
  // eventCount can likewise differ from the events actually written.
  w.I32(m.eventCount.value_or(static_cast<int32_t>(m.events.size())));
  for (const CharacterPartFields& event : m.events) WriteCharacterPart(w, event, version);
  if (version >= kViewZoomVersion) {
    // Zoom is a fixed series with no count, written from version 114.
    for (int32_t v : m.zoom) w.I32(v);
  }
  CountedInts(w, m.reservedInts);
}
