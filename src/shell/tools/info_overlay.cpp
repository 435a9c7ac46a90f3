/*
 * Builds and draws a debug overlay over the game screen in three stages. GatherOverlayInputs
 * copies counts, the running parallel common events, the main interpreter's call chain and the
 * loaded file names out of global game state into an OverlayInputs record. BuildOverlayLayout
 * turns that record into positioned texts, split into an upper list and a lower list, without
 * drawing anything. DrawOverlayLayout darkens the screen, draws the upper texts, then darkens a
 * band from y 300 downward and draws the lower texts on it. DrawInfoOverlay runs the three stages
 * in order at the current screen size.
 */
#include "shell/tools/info_overlay.h"

#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/text_format.h"
#include "interpreter/event_interpreter.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "map/map_state.h"
#include "presentation/graphic_cache.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/catalogue_format.h"
#include "sound/sound_manager.h"

namespace {

constexpr int kDebugFontSize = 11;
constexpr int kDebugFontType = 2;
constexpr int kDebugFontThickness = 5;
constexpr int kShadeAlpha = 180;
constexpr int kBandAlpha = 120;
constexpr int kRowHeight = 12;
// The parallel-event header and the first row of parallel entries share this y; the entries start
// to the right of the header.
constexpr int kHeaderRowY = 22;
constexpr int kParallelX = 120;
constexpr int kParallelEnglishX = 160;
constexpr int kParallelStep = 60;
constexpr int kParallelRightMargin = 50;
constexpr int kChainGap = 15;
constexpr int kChainX = 120;
constexpr int kChainNextRowX = 10;
constexpr int kChainEntriesPerRow = 4;
constexpr int kPictureListGap = 22;
constexpr int kSpriteX = 320;
constexpr int kSpriteHeaderY = 62;
constexpr int kSpriteFirstY = 76;
// The lower band starts at y 300, and the picture numbers start 22 pixels below it, at 322.
constexpr int kBandTop = 300;
constexpr int kNumbersTop = 322;
constexpr int kNumberStep = 60;
constexpr int kNumbersPerLaterRow = 10;

unsigned White() { return KitMakeColor(255, 255, 255); }
unsigned HeaderColour() { return KitMakeColor(255, 120, 120); }

std::string ChainEntryText(const OverlayChainEntry& entry) {
  const bool mapEvent = entry.mapEventId != -1;
  const bool commonEvent = entry.commonEventId != -1;
  return FormatCatalogueText(LocalizeMessage("<%s%s%s%s %d行>"),
                             {mapEvent ? "Ev" : "", mapEvent ? FormatInt(entry.mapEventId) : std::string(),
                              commonEvent ? LocalizeMessage(" ｺﾓﾝ") : "",
                              commonEvent ? FormatInt(entry.commonEventId) : std::string(), entry.line});
}

// The sounds with a handle, over the rows of System DB types 1-3.
int32_t CountLoadedSounds() {
  int32_t count = 0;
  for (SoundKind kind = kSoundBgm; kind < kSoundKindCount; ++kind) {
    const int rows = gSystemDb.CountData(SoundTypeOfKind(kind));
    for (const auto& [row, handle] : gSoundManager.entryHandles[static_cast<size_t>(kind)]) {
      // Skips entries whose row is negative or past the type's current row count, and entries
      // whose handle is 0.
      if (row >= 0 && row < rows && handle != 0) ++count;
    }
  }
  return count;
}

// The files of the rows below each kind's first spare row that hold a
// sound, then the sounds played by file name.
std::vector<std::string> LoadedSoundFiles() {
  std::vector<std::string> files;
  for (SoundKind kind = kSoundBgm; kind < kSoundKindCount; ++kind) {
    const int type = SoundTypeOfKind(kind);
    // Lists files only for rows below both the type's row count and that kind's spare-row slot.
    const int rows = std::min(gSystemDb.CountData(type), gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + kind]);
    // A type without fields has no file name to read (and reading it would
    // report).
    if (gSystemDb.CountFields(type) <= kSoundFileField) continue;
    for (const auto& [row, handle] : gSoundManager.entryHandles[static_cast<size_t>(kind)]) {
      if (row >= 0 && row < rows && handle != 0) files.push_back(gSystemDb.ReadString(type, row, kSoundFileField));
    }
  }
  // Appends every name in each name-cache bucket after all table-row files, so table files come
  // first, grouped by kind.
  for (const auto& cache : gSoundNameCache) {
    for (const auto& entry : cache) files.push_back(entry.first);
  }
  return files;
}

}  // namespace

void SetDebugFont() {
  KitSetDefaultFontFace(LocalizeMessage("Meiryo"), -1);
  KitSetDefaultFontSize(kDebugFontSize);
  KitSetDefaultFontType(kDebugFontType);
  KitSetDefaultFontThickness(kDebugFontThickness);
}

OverlayInputs GatherOverlayInputs() {
  OverlayInputs in;
  in.pictureCount = static_cast<int32_t>(gPictureManager.pictures.size());
  in.pictureCacheCount = static_cast<int32_t>(gPictureImageCache.names.size());
  in.imageCount = KitGetImageCount();
  in.soundCount = CountLoadedSounds();
  in.mapNumber = gMapState.mapNumber;
  // Lists only slots that have at least one interpreter, and shows only the first interpreter's
  // line.
  for (const ParallelCommonEventSlot& slot : gMapState.parallelCommonEvents) {
    if (slot.interpreters.empty()) continue;
    in.parallel.push_back({slot.commonEventId, slot.interpreters.front().lineIndex});
  }
  // When the main interpreter has no lines, the chain stays empty and the layout shows only the
  // chain header.
  if (!gMainInterpreter.lines.IsNone()) {
    // Follows each interpreter's first child, so the chain runs from the outermost caller down to
    // the innermost call.
    for (const EventInterpreter* at = &gMainInterpreter; at != nullptr;
         at = at->children.empty() ? nullptr : &at->children.front()) {
      // An interpreter with a child shows lineIndex - 1 as its call line. The innermost
      // interpreter shows its own lineIndex.
      const int32_t line = at->children.empty() ? at->lineIndex : at->lineIndex - 1;
      in.chain.push_back({at->mapEventId, at->commonEventId, line});
    }
  }
  in.pictureFiles = gPictureImageCache.names;
  in.soundFiles = LoadedSoundFiles();
  for (const auto& entry : gGraphicCache.names) in.spriteFiles.push_back(entry.first);
  for (const Picture& picture : gPictureManager.pictures) in.pictureNumbers.push_back(picture.number);
  in.screenWidth = gScreenWidth;
  // Any nonzero language counts as English, which moves the parallel list from x 120 to x 160.
  in.english = gMessageLanguage != 0;
  return in;
}

OverlayLayout BuildOverlayLayout(const OverlayInputs& in) {
  OverlayLayout layout;
  auto& upper = layout.upper;
  upper.push_back({0, 0, White(),
                   FormatCatalogueText(LocalizeMessage("[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 %d / [音声"
                                                       "数 %d]/ 現在マップ %d"),
                                       {in.pictureCount, in.pictureCacheCount, in.imageCount, in.soundCount,
                                        in.mapNumber})});
  upper.push_back({0, kHeaderRowY, HeaderColour(), LocalizeMessage("[実行中並列コモン]")});
  // Entries step 60 pixels. When x passes screenWidth - 50, the next entry goes to x 0 one row
  // down. At width 640 that gives eight entries (x 120 to 540); after 540, x becomes 600 > 590, so
  // the list wraps.
  int x = in.english ? kParallelEnglishX : kParallelX;
  int y = kHeaderRowY;
  for (const OverlayParallelEntry& entry : in.parallel) {
    upper.push_back({x, y, White(), FormatCatalogueText("%d(%d),", {entry.commonEventId, entry.line})});
    x += kParallelStep;
    if (x > in.screenWidth - kParallelRightMargin) {
      y += kRowHeight;
      x = 0;
    }
  }

  // The chain header sits 15 pixels below the last parallel row.
  y += kChainGap;
  upper.push_back({0, y, HeaderColour(), LocalizeMessage("[実行中イベント]")});
  std::string row;
  x = kChainX;
  int inRow = 0;
  // Joins entries with " -> ", four to a text. The first text is at x 120 beside the header, later
  // ones at x 10, each 12 pixels lower. Six entries give a row of four and then a row of two.
  for (const OverlayChainEntry& entry : in.chain) {
    if (inRow > 0) row += " -> ";
    row += ChainEntryText(entry);
    if (++inRow == kChainEntriesPerRow) {
      upper.push_back({x, y, White(), row});
      row.clear();
      inRow = 0;
      x = kChainNextRowX;
      y += kRowHeight;
    }
  }
  // Flushes a partial last row. When the count is a multiple of four, y has already moved one row
  // past the last text.
  if (!row.empty()) upper.push_back({x, y, White(), row});

  y += kPictureListGap;
  upper.push_back({0, y, HeaderColour(), LocalizeMessage("[読込ピクチャ]")});
  for (const std::string& name : in.pictureFiles) {
    y += kRowHeight;
    upper.push_back({0, y, White(), name});
  }
  // Leaves two rows of gap below the last picture file before the sound header.
  y += 2 * kRowHeight;
  upper.push_back({0, y, HeaderColour(), LocalizeMessage("[読込サウンド]")});
  for (const std::string& name : in.soundFiles) {
    y += kRowHeight;
    upper.push_back({0, y, White(), name});
  }
  // The sprite list is its own column at x 320 from y 62, placed without regard to how far down
  // the left column reached.
  upper.push_back({kSpriteX, kSpriteHeaderY, HeaderColour(), LocalizeMessage("[読込スプライト]")});
  y = kSpriteFirstY;
  for (const std::string& name : in.spriteFiles) {
    upper.push_back({kSpriteX, y, White(), name});
    y += kRowHeight;
  }

  x = 0;
  y = kNumbersTop;
  for (size_t i = 0; i < in.pictureNumbers.size(); ++i) {
    layout.lower.push_back({x, y, White(), FormatCatalogueText("%d,", {in.pictureNumbers[i]})});
    x += kNumberStep;
    // No wrap happens at i == 0. The first wrap comes after index 10, so the first row holds
    // eleven numbers (0 to 10) and each later row holds ten.
    if (i != 0 && i % kNumbersPerLaterRow == 0) {
      y += kRowHeight;
      x = 0;
    }
  }
  return layout;
}

// Blend is reset to none before each text pass, so texts draw opaque. The band is drawn after the
// upper texts, so it also dims any upper text lying below y 300.
void DrawOverlayLayout(const OverlayLayout& layout, int width, int height) {
  const unsigned black = KitMakeColor(0, 0, 0);
  KitSetDrawTint(255, 255, 255);
  KitSetBlendMode(kKitBlendAlpha, kShadeAlpha);
  KitDrawRectangle(0, 0, width, height, black, 1);
  KitSetBlendMode(kKitBlendNone, 255);
  SetDebugFont();
  for (const OverlayText& text : layout.upper) KitDrawText(text.x, text.y, text.text, text.colour);
  KitSetBlendMode(kKitBlendAlpha, kBandAlpha);
  KitDrawRectangle(0, kBandTop, width, height, black, 1);
  KitSetBlendMode(kKitBlendNone, 255);
  for (const OverlayText& text : layout.lower) KitDrawText(text.x, text.y, text.text, text.colour);
}

// Gathers and builds afresh on every call; nothing is kept between frames.
void DrawInfoOverlay() { DrawOverlayLayout(BuildOverlayLayout(GatherOverlayInputs()), gScreenWidth, gScreenHeight); }
