/*
 * Makes and keeps kit font handles and maps requested font sizes to the sizes drawn.
 * ChooseFontFaces and SetFontSlotName set the faces in gFontCache and gSystemState, and both reset
 * the cache so no handle made with an old face stays in use. GetFontHandle reads those faces and
 * makes each handle on first use through gFontMaker, one list per slot, outline width and kind,
 * indexed by pixel size. Once more than 100 handles have been made since the last reset, the next
 * call deletes every kit font first. So a handle returned earlier may be gone after any later
 * call.
 */
#include "presentation/text/font_cache.h"

#include <algorithm>
#include <span>
#include <string>

#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "kit/text/kit_text.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

FontCache gFontCache;

namespace {

// Passed to the kit on every GetFontHandle call.
constexpr int kGlyphCacheSize = 170;
// Reset before making more handles than this since the last reset, to
// bound the kit's font memory.
constexpr int kHandlesBeforeReset = 100;
constexpr int kFontDefaultSize = 10;
constexpr int kFontDefaultThickness = 5;
// The setting byte is taken modulo 100, so 101 chooses the same faces as 1.
constexpr int kLanguageModulus = 100;
constexpr int kDoubleSizeFontPercent = 200;
constexpr int kSmoothingSmoothed = 0;
constexpr int kSmoothingPlain = 1;
constexpr int kSmoothingDoubleSize = 2;
// Values of 2 and above turn both remap tables off.
constexpr int kFontRemapOff = 2;
// Data versions below 220 get the older size limits in AdjustFontSize.
constexpr int kSizeRulesVersion = 220;
// Upper bound of every adjusted size; when the screen scale is 2 or more it is divided by the
// scale, so 64 at scale 2.
constexpr int kLargestScaledSize = 128;
constexpr int kOldDataScaledCap = 80;

// The faces tried for a language, and the face taken when none is
// installed.
struct LanguageFaces {
  // Entries are tried in order and the first whose lastLanguage is at least the language wins. So
  // 0 and 1 both take the Japanese list, and 6 and 7 share the last list.
  int lastLanguage;
  std::span<const char* const> tried;
  const char* fallback;
};
constexpr const char* kJapanese[] = {"Yu Gothic UI", "Meiryo"};
constexpr const char* kKorean[] = {"Malgun Gothic", "Batang", "Gulim"};
constexpr const char* kTraditionalChinese[] = {"Microsoft JhengHei", "微軟正黑體", "PMingLiu", "新細明體"};
constexpr const char* kSimplifiedChinese[] = {"Microsoft YaHei", "黑体", "SimHei", "KaiTi", "楷体",
                                              "SimSun", "宋体", "SimSun-ExtB", "中易宋体"};
constexpr const char* kLanguage5[] = {"Tahoma", "Segoe UI", "Times New Roman", "MS Serif", "System"};
constexpr const char* kLanguages67[] = {"Segoe UI", "Times New Roman", "MS Serif"};
// Languages 8 and above keep the default face as it is.
constexpr LanguageFaces kLanguageFaces[] = {
    {1, kJapanese, "MS Gothic"},
    {2, kKorean, "Malgun Gothic"},
    {3, kTraditionalChinese, "Microsoft JhengHei"},
    {4, kSimplifiedChinese, "Microsoft YaHei"},
    {5, kLanguage5, "Arial"},
    {7, kLanguages67, "Arial"},
};

// Sizes that draw badly in the original's fonts and are moved to a
// neighbour.
struct SizeRemap {
  // Only one step is taken: with the unscaled table 11 becomes 9, and 9 is not looked up again.
  int from;
  int to;
};
constexpr SizeRemap kScaledRemaps[] = {{4, 3}, {5, 6}, {9, 8}, {11, 10}, {13, 12}};
constexpr SizeRemap kUnscaledRemaps[] = {{8, 7}, {10, 9}, {11, 9}, {13, 12}, {18, 17}, {22, 21}, {26, 25}};

// The two trailing arguments are always 0 and -1.
int MakeKitFont(std::string_view face, int size, int thickness, int type, int charset, int edge) {
  return KitCreateFont(face, size, thickness, type, charset, edge, 0, -1);
}

FontMaker gFontMaker = MakeKitFont;

// Empty when Game.dat's strings do not reach this slot's entry; callers then fall back to the
// default face.
std::string GameDatFace(int slot) {
  const auto& strings = gGameInfo.strings;
  const size_t index = static_cast<size_t>(kGameStringFirstFontFace + slot);
  return index < strings.size() ? strings[index] : std::string();
}

// Grows both lists to five entries so index 4, the default slot, is always valid.
void EnsureFontSlotLists() {
  if (gSystemState.fontSlotNames.size() <= kFontSlotDefault) gSystemState.fontSlotNames.resize(kFontSlotDefault + 1);
  if (gSystemState.fontSlotFlags.size() <= kFontSlotDefault) gSystemState.fontSlotFlags.resize(kFontSlotDefault + 1);
}

// For example, slot 2, outline 3 and kind 1 give 2*20 + 3*2 + 1 = 47. The largest, 4*20 + 9*2 + 1
// = 99, is the last of the 100 lists.
size_t HandleListIndex(int slot, int outline, int kind) {
  return static_cast<size_t>(slot * kFontOutlineWidths * kFontKinds + outline * kFontKinds + kind);
}

// Returns the first match's target, or the size unchanged when it has none or remapping is off.
int Remap(int size, std::span<const SizeRemap> remaps) {
  if (gRuntimeState.oldDataFontRemap >= kFontRemapOff) return size;
  for (const SizeRemap& remap : remaps) {
    if (remap.from == size) return remap.to;
  }
  return size;
}

}  // namespace

FontCache::FontCache() : handles(kFontHandleLists, std::vector<int32_t>(kFontHandleListStart)) {}

// Lists go back to 200 zeros, which also drops any growth past 200.
void FontCache::Reset() {
  KitDeleteAllFonts();
  createdCount = 0;
  for (std::vector<int32_t>& list : handles) list.assign(kFontHandleListStart, 0);
}

int32_t FontCache::GetFontHandle(int slot, int size, int thickness, int outline, int kind) {
  KitSetFontCacheSize(kGlyphCacheSize);
  const int32_t* types = configuredTypes;
  static constexpr int32_t kPlainTypes[2] = {kKitFontPlain, kKitFontPlainEdge};
  static constexpr int32_t kSmoothedTypes[2] = {kKitFontSmoothed, kKitFontSmoothedEdge};
  if (kind == kFontKindPlain) {
    types = kPlainTypes;
  } else if (kind == kFontKindSmoothed) {
    types = kSmoothedTypes;
  } else {
    // The configured kind picks the list, but types stays configuredTypes, so the double-size
    // mode's plain types are used even when defaultKind is smoothed.
    kind = std::clamp(defaultKind, kFontKindPlain, kFontKindSmoothed);
  }
  if (slot < 0 || slot > kFontSlotDefault) slot = 0;
  outline = std::clamp(outline, 0, kFontOutlineWidths - 1);
  const int type = outline == 0 ? types[0] : types[1];
  // The pixel size indexes a list grown to hold it: bounded to what the kit
  // can draw, so no stored size grows a list without end.
  size = std::clamp(size, 1, kFontLargestPixelSize);
  // Checked before the lookup, so the reset empties the list this call is about to read.
  if (createdCount > kHandlesBeforeReset) Reset();

  std::vector<int32_t>& list = handles[HandleListIndex(slot, outline, kind)];
  if (list.size() <= static_cast<size_t>(size)) list.resize(static_cast<size_t>(size) + 1);
  int32_t& entry = list[static_cast<size_t>(size)];
  if (entry != 0) return entry;

  // A function rather than a value because the failure path below replaces the face before it is
  // read again.
  const auto face = [&]() -> std::string {
    return slot == kFontSlotDefault ? gSystemState.defaultFontName : slotFaces[static_cast<size_t>(slot)];
  };
  const int charset = slot == kFontSlotDefault ? kFontCharsetUtf8 : slotCharsets[slot];
  // Every attempt counts, failed ones included, toward the reset limit.
  const auto make = [&](const std::string& name) {
    ++createdCount;
    return gFontMaker(name, size, thickness, type, charset, outline);
  };
  int32_t handle = make(face());
  if (handle <= 0) {
    // One reset and a retry; a reset empties the lists, so the entry is
    // found again.
    Reset();
    // The list is fetched again because Reset may have shrunk it below this size, making the
    // earlier entry reference invalid.
    std::vector<int32_t>& again = handles[HandleListIndex(slot, outline, kind)];
    again.resize(std::max(again.size(), static_cast<size_t>(size) + 1));
    handle = make(face());
    if (handle <= 0) {
      const std::string failed = face();
      // insert returns false for a face already in the set, so each failing face is reported once
      // per run.
      if (failedFaces.insert(failed).second) {
        ReportRuntimeError(true, failed, "This font was not generable.", "");
      }
      // Storing the default face makes later calls for this slot start from a face that the kit
      // made or that has already been reported.
      if (slot == kFontSlotDefault) {
        gSystemState.defaultFontName = defaultFace;
      } else {
        slotFaces[static_cast<size_t>(slot)] = defaultFace;
      }
      handle = make(defaultFace);
    }
    // A combination that failed keeps its fallback, or -1, so it is
    // neither made nor reported again before the next reset.
    again[static_cast<size_t>(size)] = handle > 0 ? handle : -1;
    return again[static_cast<size_t>(size)];
  }
  // entry is still valid here: on this path nothing has reset or resized the list since it was
  // taken.
  entry = handle;
  return handle;
}

void SetFontMakerForTest(FontMaker maker) { gFontMaker = maker != nullptr ? maker : MakeKitFont; }

// The slot faces come from Game.dat first. Any that stay empty take the default face chosen below.
void ChooseFontFaces() {
  FontCache& cache = gFontCache;
  for (int slot = 0; slot < kGameFontSlots; ++slot) cache.slotFaces[static_cast<size_t>(slot)] = GameDatFace(slot);
  KitSetDefaultFontSize(kFontDefaultSize);
  KitSetDefaultFontThickness(kFontDefaultThickness);

  const int language = GameSettingByte(kSettingByteDataEncoding) % kLanguageModulus;
  for (const LanguageFaces& faces : kLanguageFaces) {
    if (language > faces.lastLanguage) continue;
    const auto installed = std::find_if(faces.tried.begin(), faces.tried.end(),
                                        [](const char* face) { return KitFontExists(face, -1) != 0; });
    // The first installed face of the list, else the list's fallback. Languages past every entry
    // leave defaultFace as it was.
    cache.defaultFace = installed != faces.tried.end() ? *installed : faces.fallback;
    break;
  }

  cache.codePage = kCodePageUtf8;
  gSystemState.defaultFontName = cache.defaultFace;
  KitSetDefaultFontFace(cache.defaultFace, kFontCharsetUtf8);
  for (int slot = 0; slot < kGameFontSlots; ++slot) {
    std::string& face = cache.slotFaces[static_cast<size_t>(slot)];
    if (face.empty()) face = cache.defaultFace;
    cache.slotCharsets[slot] = kFontCharsetUtf8;
  }
  // Drops every handle made with the faces or types that were in place before.
  cache.Reset();

  cache.fontPercent = 100;
  switch (GameSettingByte(kSettingByteFontSmoothing)) {
    case kSmoothingSmoothed:
      cache.configuredTypes[0] = kKitFontSmoothed;
      cache.configuredTypes[1] = kKitFontSmoothedEdge;
      cache.defaultKind = kFontKindSmoothed;
      break;
    case kSmoothingPlain:
      cache.configuredTypes[0] = kKitFontPlain;
      cache.configuredTypes[1] = kKitFontPlainEdge;
      cache.defaultKind = kFontKindPlain;
      break;
    // The double-size mode switches to the plain types but leaves defaultKind as it was.
    case kSmoothingDoubleSize:
      cache.configuredTypes[0] = kKitFontPlain;
      cache.configuredTypes[1] = kKitFontPlainEdge;
      cache.fontPercent = kDoubleSizeFontPercent;
      break;
    // Any other setting byte keeps the previous types and kind, with the percent back at 100.
    default:
      break;
  }
}

// Flags record the outcome: 1 for an installed face, 0 for an empty name, -1 for a name the kit
// cannot find. The asked-for name is stored in fontSlotNames either way.
bool SetFontSlotName(int slot, std::string_view face) {
  if (slot < 0 || slot > kFontSlotDefault) return true;
  FontCache& cache = gFontCache;
  EnsureFontSlotLists();
  const size_t index = static_cast<size_t>(slot);
  gSystemState.fontSlotNames[index] = std::string(face);
  std::string chosen;
  if (!face.empty() && KitFontExists(face, kFontCharsetUtf8) != 0) {
    gSystemState.fontSlotFlags[index] = 1;
    chosen = face;
  } else {
    gSystemState.fontSlotFlags[index] = face.empty() ? 0 : -1;
    // The default slot has no Game.dat face, so it falls straight to the cache's default face.
    chosen = slot == kFontSlotDefault ? std::string() : GameDatFace(slot);
    if (chosen.empty()) chosen = cache.defaultFace;
  }
  if (slot == kFontSlotDefault) {
    gSystemState.defaultFontName = chosen;
  } else {
    cache.slotFaces[index] = chosen;
  }
  // Runs on every call, even when the chosen face is unchanged.
  cache.Reset();
  return true;
}

int GetFontThickness() { return gSystemState.systemValue125; }

// For example, at scale 2 with old data, 100 becomes 80, stays 80 through the remap and ends as
// min(80, 64) = 64. Unscaled with new data, 10 becomes 9 through the remap table.
int AdjustFontSize(int size) {
  const bool olderRules = gDataVersion < kSizeRulesVersion;
  if (gScreenScale >= 2) {
    if (olderRules) size = std::min(size, kOldDataScaledCap);
    size = std::max(size, 2);
    size = Remap(size, kScaledRemaps);
    return std::min(size, kLargestScaledSize / gScreenScale);
  }
  if (olderRules) {
    // With old data a request of 3 becomes 7.
    size = std::clamp(size, 7, kLargestScaledSize);
  } else {
    size = std::max(size, 4);
  }
  size = Remap(size, kUnscaledRemaps);
  return std::min(size, kLargestScaledSize);
}
