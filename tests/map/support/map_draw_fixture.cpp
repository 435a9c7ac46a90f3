/*
 * Sets up a headless map-drawing world for tests and records every drawing call the map code makes
 * through its kit table. SetUp resets the shared globals, points the path prefix at the temporary
 * folder's Data folder, captures runtime error reports into `reports`, and installs `kRecorder` as
 * `gMapDrawKit`. Each recorder entry appends one text line to `gCalls` and then forwards to the
 * real kit function, so pixels still reach the back buffer. Handles in those lines are named
 * through the graphic cache or the sub-image table. The static helpers read that log, the load
 * counts, cache handles and back-buffer pixels, and TearDown puts the real kit table back.
 */
#include "support/map_draw_fixture.h"

#include <cstdio>
#include <utility>

#include "builder/database_writer.h"
#include "builder/kit_image_loader.h"
#include "builder/map_game_builder.h"
#include "builder/png_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "map/map_draw_kit.h"
#include "map/map_reports.h"
#include "platform/fs/path_resolver.h"
#include "presentation/graphic_cache.h"
#include "presentation/mask_screen.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// SetUp uses this size both for the screen globals and for the kit's back buffer, so the two
// always match.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// SetUp fills this system DB type with a single row whose name is empty.
constexpr int kShadowTypeForTests = 9;

// One line per recorded kit call, in call order; ClearCalls empties it.
std::vector<std::string> gCalls;
// Maps a handle to "sub<n>", where n is the table's size when the handle was cut, so numbering
// restarts at sub0 after each ClearCalls.
std::map<int, std::string> gSubImages;
// The transparent comparator lets LoadsOf look up a string_view without building a string;
// ClearCalls leaves these counts alone, and only SetUp resets them.
std::map<std::string, int, std::less<>> gLoads;

// Cache entries are searched before sub-images, so a handle found in both is named as a cache
// element. For example, element 3 of "base.png" gives "base.png[3]", and a handle known to neither
// gives "#17" for 17.
std::string Name(int handle) {
  for (const auto& [name, index] : gGraphicCache.names) {
    const std::vector<int>& handles = gGraphicCache.entries[static_cast<size_t>(index)];
    for (size_t k = 0; k < handles.size(); ++k) {
      if (handles[k] == handle) return name + "[" + std::to_string(k) + "]";
    }
  }
  const auto sub = gSubImages.find(handle);
  if (sub != gSubImages.end()) return sub->second;
  return "#" + std::to_string(handle);
}

// Comma-joins the parts, so {"1","2"} gives "1,2"; an empty leading part leaves the line empty,
// and the next part then gets no comma.
std::string Join(std::initializer_list<std::string> parts) {
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : ",") + part;
  return line;
}

// %g drops trailing zeros, so 16.0f is logged as "16" and 2.5f as "2.5".
std::string F(float v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
  return text;
}

using std::to_string;

// The entries follow MapDrawKit's member order. The Region line leaves out the two flip flags, and
// the image-size query is passed through without being logged.
const MapDrawKit kRecorder{
    [](int mode, int value) {
      gCalls.push_back("Blend(" + Join({to_string(mode), to_string(value)}) + ")");
      return KitSetBlendMode(mode, value);
    },
    [](int r, int g, int b) {
      gCalls.push_back("Tint(" + Join({to_string(r), to_string(g), to_string(b)}) + ")");
      return KitSetDrawTint(r, g, b);
    },
    [](int on) {
      gCalls.push_back("Mask(" + to_string(on) + ")");
      return KitEnableMaskBuffer(on);
    },
    [](int x, int y, int image, int transparent) {
      gCalls.push_back("Draw(" + Join({to_string(x), to_string(y), Name(image), to_string(transparent)}) + ")");
      return KitDrawImage(x, y, image, transparent);
    },
    [](int dx, int dy, int sx, int sy, int w, int h, int image, int transparent, int flipX, int flipY) {
      gCalls.push_back("Region(" +
                       Join({to_string(dx), to_string(dy), to_string(sx), to_string(sy), to_string(w), to_string(h),
                             Name(image), to_string(transparent)}) +
                       ")");
      return KitDrawImageRegion(dx, dy, sx, sy, w, h, image, transparent, flipX, flipY);
    },
    [](int x1, int y1, int x2, int y2, int image, int transparent) {
      gCalls.push_back("Stretch(" +
                       Join({to_string(x1), to_string(y1), to_string(x2), to_string(y2), Name(image),
                             to_string(transparent)}) +
                       ")");
      return KitDrawImageStretched(x1, y1, x2, y2, image, transparent);
    },
    [](float x1, float y1, float x2, float y2, int image, int transparent) {
      gCalls.push_back("StretchF(" + Join({F(x1), F(y1), F(x2), F(y2), Name(image), to_string(transparent)}) + ")");
      return KitDrawImageStretchedF(x1, y1, x2, y2, image, transparent);
    },
    [](int x, int y, int w, int h, int source) {
      // The kit is called first so the new handle can be keyed. The name is taken before the
      // insert, so the first cut is sub0, and a handle the kit reuses takes the new name.
      const int sub = KitCreateSubImage(x, y, w, h, source);
      const std::string name = "sub" + to_string(gSubImages.size());
      gCalls.push_back("Sub(" + Join({to_string(x), to_string(y), to_string(w), to_string(h), Name(source)}) +
                       ")=" + name);
      gSubImages[sub] = name;
      return sub;
    },
    [](int handle) {
      // Logged before the kit call; the handle keeps its sub-image name until ClearCalls or a
      // later cut reuses it.
      gCalls.push_back("Delete(" + Name(handle) + ")");
      KitDeleteHandle(handle);
    },
    KitGetImageSize,
    [](int columns, int rows, int sizeMode, std::string_view name) {
      gCalls.push_back("Load(" + Join({to_string(columns), to_string(rows), to_string(sizeMode), std::string(name)}) +
                       ")");
      // Counted before loading, so a load that fails still counts.
      ++gLoads[std::string(name)];
      return LoadImageFile(columns, rows, sizeMode, name);
    },
};

}  // namespace

// Globals are reset before the recorder is installed, and ClearCalls runs last so the log starts
// empty for the test body.
void MapDrawTest::SetUp() {
  gMessageLanguage = 0;
  ResetGameInfo();
  gChipSize = 32;
  gFrameStep = 1;
  gScreenWidth = kScreenWidth;
  gScreenHeight = kScreenHeight;
  gScreenScale = 1;
  gSoftMode = 0;
  gSystemState = SystemState();
  // The runtime state is rebuilt from a fresh default and moved in, then scene is set to 1.
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  gRuntimeState.scene = 1;
  gMapState = MapState();
  gPlayer = Game_Player();
  gMaskScreen = MaskScreen();
  gExeFolder = folder.Path() + "/";
  gDataFolder = "Data/";
  // The exe folder is set first because the path prefix is built from it plus the data folder.
  gPathPrefix = gExeFolder + gDataFolder;
  folder.MakeFolder("Data");
  // Drops cached folder listings so lookups see the Data folder just made.
  PlatformForgetAllFolders();
  ResetKitDrawing(kScreenWidth, kScreenHeight);
  gGraphicCache = GraphicCache();
  // Each report keeps its three text lines; the bool argument is ignored.
  SetRuntimeErrorHandler([this](bool, std::string_view a, std::string_view b, std::string_view c) {
    reports.push_back({std::string(a), std::string(b), std::string(c)});
  });
  SetMapErrorPlaceSource([] { return std::string("PLACE"); });
  gSystemDb = Database();
  gSystemDb.kind = kSystemDbKind;
  // Characters read shadow row 0: an empty name, no shadow.
  SetSystemDbType(kShadowTypeForTests, {""});
  gMapDrawKit = kRecorder;
  ClearCalls();
  gLoads.clear();
}

// Puts the real kit table back and unhooks the handlers first, then clears shared state so no test
// sees the one before it; the call log is left for the next SetUp to clear.
void MapDrawTest::TearDown() {
  gMapDrawKit = KitMapDrawKit();
  SetMapErrorPlaceSource(nullptr);
  SetRuntimeErrorHandler(nullptr);
  gGraphicCache = GraphicCache();
  gMapState = MapState();
  gPlayer = Game_Player();
  gSystemState = SystemState();
  gSystemDb = Database();
  ResetGameInfo();
  ResetKitDrawing(kScreenWidth, kScreenHeight);
}

// Forgets cached listings after writing so the next lookup finds the new file.
void MapDrawTest::WriteImage(std::string_view name, const ImageRgba& image) const {
  folder.WriteFile("Data/" + std::string(name), PngWriter().Write(image));
  PlatformForgetAllFolders();
}

// Tile tags are sized to the flags and zeroed; the map number is always 0.
void MapDrawTest::UseMap(const std::vector<std::string>& rows, const std::map<char, std::array<int32_t, 3>>& legend,
                         const std::vector<int32_t>& flags) {
  MapGameMap m;
  m.rows = rows;
  m.legend = legend;
  gMapState.mapDef = BuildMapDef(m);
  gMapState.mapNumber = 0;
  gMapState.tileFlags = flags;
  gMapState.tileTags.assign(flags.size(), 0);
}

void MapDrawTest::SetSystemDbType(int type, const std::vector<std::string>& names,
                                  const std::vector<std::vector<int32_t>>& numbers) {
  // Grows the contents so index `type` exists; for example, type 9 on an empty database gives 10
  // slots, with types 0–8 left default.
  if (gSystemDb.contents.size() <= static_cast<size_t>(type)) gSystemDb.contents.resize(static_cast<size_t>(type) + 1);
  gSystemDb.contents[static_cast<size_t>(type)] = MakeNamedRowsContent(names, numbers);
}

void MapDrawTest::SetSettingByte(int index, uint8_t value) { gGameInfo.settingBytes[static_cast<size_t>(index)] = value; }

const std::vector<std::string>& MapDrawTest::Calls() { return gCalls; }

// Keeps the matching lines in their recorded order.
std::vector<std::string> MapDrawTest::CallsOf(std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& call : gCalls) {
    if (call.starts_with(prefix)) out.push_back(call);
  }
  return out;
}

void MapDrawTest::ClearCalls() {
  gCalls.clear();
  gSubImages.clear();
}

// A name never loaded gives 0.
int MapDrawTest::LoadsOf(std::string_view name) {
  const auto it = gLoads.find(name);
  return it == gLoads.end() ? 0 : it->second;
}

// Gives -1 for a name missing from the cache or an element outside its entry.
int MapDrawTest::Handle(std::string_view name, int element) {
  const int index = gGraphicCache.Find(name);
  if (index < 0) return -1;
  const std::vector<int>& handles = gGraphicCache.entries[static_cast<size_t>(index)];
  return element >= 0 && static_cast<size_t>(element) < handles.size() ? handles[static_cast<size_t>(element)] : -1;
}

// Packs the pixel's first three bytes as red, green, blue; bytes 0x12, 0x34, 0x56 give 0x123456.
unsigned int MapDrawTest::PixelAt(int x, int y) {
  const uint8_t* p = KitBackBuffer().At(x, y);
  return (static_cast<unsigned int>(p[0]) << 16) | (static_cast<unsigned int>(p[1]) << 8) | p[2];
}
