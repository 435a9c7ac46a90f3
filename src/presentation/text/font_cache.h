// Fonts as the game asks for them: the default face chosen by the game's
// language, the four slot faces of Game.dat (or of a save), and the cache
// that makes each kit font handle once per slot, size, outline and
// smoothing kind. The icon lists live beside the handles, in the same
// record.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Slots 0-3 take Game.dat's faces; slot 4 is the system state's own face.
inline constexpr int kGameFontSlots = 4;
inline constexpr int kFontSlotDefault = 4;
inline constexpr int kFontOutlineWidths = 10;
inline constexpr int kFontKinds = 2;
// One handle list per slot, outline width and kind.
inline constexpr int kFontHandleLists = (kGameFontSlots + 1) * kFontOutlineWidths * kFontKinds;
// Entries each list holds after a reset, so that usual sizes need no growth.
inline constexpr int kFontHandleListStart = 200;
// The kit draws no size beyond this, so larger ones share its handle.
inline constexpr int kFontLargestPixelSize = 1024;

// Kinds callers ask for; any other value is the configured kind.
inline constexpr int kFontKindPlain = 0;
inline constexpr int kFontKindSmoothed = 1;
inline constexpr int kFontKindConfigured = -1;

// The kit's font types.
inline constexpr int kKitFontPlain = 0;
inline constexpr int kKitFontPlainEdge = 1;
inline constexpr int kKitFontSmoothed = 34;
inline constexpr int kKitFontSmoothedEdge = 35;

// Character set 7: UTF-8.
inline constexpr int kFontCharsetUtf8 = 7;
inline constexpr int kCodePageUtf8 = 65001;

inline constexpr int kIconCount = 10000;

struct FontCache {
  FontCache();

  // Font handles: list slot * 20 + outline * 2 + kind, entry = pixel size;
  // 0 not made yet, -1 a combination no face could make.
  std::vector<std::vector<int32_t>> handles;
  // Kit font types of the configured kind, without and with outline.
  int32_t configuredTypes[2] = {kKitFontSmoothed, kKitFontSmoothedEdge};
  // Handles made since the last reset.
  int32_t createdCount = 0;
  int32_t slotCharsets[kGameFontSlots] = {kFontCharsetUtf8, kFontCharsetUtf8, kFontCharsetUtf8,
                                          kFontCharsetUtf8};
  // The kind used when a caller asks for the configured kind.
  int32_t defaultKind = kFontKindSmoothed;
  std::string defaultFace;
  std::vector<std::string> slotFaces = std::vector<std::string>(kGameFontSlots);
  // 100, or 200 in the double-size font mode.
  int32_t fontPercent = 100;
  int32_t codePage = kCodePageUtf8;
  // Faces already reported as not makeable: each is reported once a run.
  std::set<std::string, std::less<>> failedFaces;

  // The icons of the text codes "\i[n]": the image of icon n at entry n
  // (0 or absent: none), grown to the highest icon loaded + 1, and the
  // sizes of every icon number.
  std::vector<int32_t> iconHandles;
  std::vector<int32_t> iconWidths = std::vector<int32_t>(kIconCount);
  std::vector<int32_t> iconHeights = std::vector<int32_t>(kIconCount);

  // The handle of the combination, made on first use. kind 0 plain, 1
  // smoothed, any other value the configured kind. Slot 4 is the system
  // state's face; other slots outside 0-4 count as slot 0.
  int32_t GetFontHandle(int slot, int size, int thickness, int outline, int kind);
  // Deletes every kit font and empties the handle lists.
  void Reset();
};

extern FontCache gFontCache;

// Chooses the default face by the game's language, takes the slot faces
// from Game.dat, sets the kit's default font and the configured kind, and
// resets the cache. At start-up, at every reset and after a save is loaded.
void ChooseFontFaces();

// Sets the face of slot 0-4 as a game or a save asks for it: the face when
// it is installed, else Game.dat's face of the slot (or the default face).
// Always true; slots outside 0-4 change nothing.
bool SetFontSlotName(int slot, std::string_view face);

// System value 125.
int GetFontThickness();

// What makes a font handle: KitCreateFont, or a test's replacement (null
// restores KitCreateFont).
using FontMaker = int (*)(std::string_view face, int size, int thickness, int type, int charset, int edge);
void SetFontMakerForTest(FontMaker maker);

// The size actually drawn for a requested font size.
int AdjustFontSize(int size);
