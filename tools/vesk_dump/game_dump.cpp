/*
 * Reads a game folder through the runtime's own loaders and writes a line-oriented text dump into
 * out, with problems into err. RunVeskDump parses the arguments, installs handlers that turn the
 * runtime's message boxes, errors and check failures into err lines, and points the global folder
 * prefixes at the game before running a Dumper and restoring them afterwards. Dumper::Run reads
 * Game.dat, the tile sets and the common events, then the three databases, then the maps named by
 * System DB type 0, so the maps must come after the databases. A file that fails adds an err line
 * and sets the exit code to 1, and the dump goes on with the next file.
 */
#include "vesk_dump/game_dump.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "builder/archive_layer_switch.h"
#include "builder/reader_capture.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/database/database_services.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/records/map_def.h"
#include "data/records/record_stream.h"
#include "data/records/tileset_def.h"
#include "data/data_encoding.h"
#include "data/runtime_services.h"
#include "catalogue/message_catalogue.h"
#include "kit/file/kit_file.h"
#include "kit/file/kit_file_path.h"
#include "vesk_dump/dump_text.h"
#include "vesk_dump/variables_dump.h"

namespace {

// RunVeskDump writes this text to err and returns 2 on any argument it cannot use.
constexpr const char* kUsage =
    "usage: vesk-dump [--data <folder>] [--summary] [--cells] [--db] <game folder>\n"
    "       vesk-dump [--data <folder>] --variables <dump file> <game folder>\n";
// The 32-bit FNV-1a offset basis and prime, used to hash each map layer's cells.
constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// dataFolder is relative to the game folder; RunVeskDump strips its trailing slashes and adds
// exactly one.
struct Options {
  std::string gameFolder;
  std::string dataFolder = "Data";
  bool summary = false;
  bool cells = false;
  bool databases = false;
  // A variables dump to print in place of the game's files.
  std::string variablesFile;
};

// Numbers joined by comma and space through std::to_string, so {1, 2} gives "[1, 2]" and an empty
// vector gives "[]".
template <typename T>
std::string List(const std::vector<T>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(values[i]);
  }
  return out + "]";
}

std::string QuotedList(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ", ";
    out += Quote(texts[i]);
  }
  return out + "]";
}

// Zero-padded upper-case hex of at least digits digits: Hex(5, 2) gives "0x05", and a wider value
// prints in full, which the 16-byte buffer holds up to "0x" plus eight digits.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// One route on one line; each command is printed as (code [args] "text").
std::string RouteText(const MoveRoute& r) {
  std::string out = "type=" + std::to_string(r.movementType) + " anim=" + std::to_string(r.animSpeed) +
                    " move=" + std::to_string(r.moveSpeed) + " frequency=" + std::to_string(r.frequency) +
                    " options=" + std::to_string(r.options) + " flags=" + std::to_string(r.routeFlags) +
                    " commands=[";
  for (size_t i = 0; i < r.commands.size(); ++i) {
    if (i) out += ", ";
    const MoveRouteCommand& c = r.commands[i];
    out += "(" + std::to_string(c.code) + " " + List(c.args) + " " + Quote(c.text) + ")";
  }
  return out + "]";
}

// Each event line is numbered by its index in the vector, with its indent as a number; only the
// first of its routes is printed.
void DumpLines(std::string& out, const std::vector<EventLine>& lines, const std::string& indent) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const EventLine& line = lines[i];
    out += indent + std::to_string(i) + " " + List(line.args) + " indent=" + std::to_string(line.indent);
    if (!line.strings.empty()) out += " strings=" + QuotedList(line.strings);
    if (!line.routes.empty()) out += " route={" + RouteText(line.routes[0]) + "}";
    out += "\n";
  }
}

// Keeps references to the options and both output texts, so they must outlive the Dumper; failed_
// turns into exit code 1 once any Fail has been called.
class Dumper {
 public:
  Dumper(const Options& options, std::string& out, std::string& err) : o_(options), out_(out), err_(err) {}

  // The databases are loaded even without --db, since DumpMaps finds the map files through System
  // DB type 0.
  int Run() {
    DumpGame();
    DumpTileSets();
    DumpCommonEvents();
    LoadDatabases();
    if (o_.databases) {
      DumpDatabase("system-db", kSystemDbName, gSystemDb);
      DumpDatabase("user-db", kUserDbName, gUserDb);
      DumpDatabase("variable-db", kVariableDbName, gVariableDb);
    }
    DumpMaps();
    return failed_ ? 1 : 0;
  }

  // The dump is read against the game's Variable DB definitions.
  int RunVariables() {
    // A failed database load turns the result into 1; otherwise DumpVariablesFile's own code is
    // returned.
    LoadDatabases();
    const int code = DumpVariablesFile(o_.variablesFile, out_, err_);
    return failed_ ? 1 : code;
  }

 private:
  // Records the problem and returns, so the caller skips only the item that failed.
  void Fail(const std::string& file, const std::string& problem) {
    failed_ = true;
    err_ += "vesk-dump: " + file + ": " + problem + "\n";
  }

  void DumpGame() {
    const std::string path = gPathPrefix + "BasicData/Game.dat";
    // Anything other than 1 from the loader counts as failure, and no game section is written.
    if (LoadGameInfo(path, false) != 1) {
      Fail("BasicData/Game.dat", "cannot be read");
      return;
    }
    const GameInfo& g = gGameInfo;
    out_ += "[game] Game.dat utf8=" + std::to_string(g.stringsAreUtf8) + " encoding=" +
            std::to_string(gDataEncoding.load()) + " language=" + std::to_string(gMessageLanguage.load()) +
            " editor=" + std::to_string(gEditorVersion) + " version=" + std::to_string(int(gDataVersion)) + "\n";
    // Index 0 of the setting bytes is labelled chip and index 4 fps on the summary line.
    out_ += "  title " + Quote(g.strings[kGameStringTitle]) + " screen=" +
            std::to_string(g.settingValues[kSettingValueScreenWidth]) + "x" +
            std::to_string(g.settingValues[kSettingValueScreenHeight]) + " chip=" +
            std::to_string(g.settingBytes[0]) + " fps=" + std::to_string(g.settingBytes[4]) + "\n";
    // With --summary only the two lines above are written for Game.dat.
    if (o_.summary) return;
    out_ += "  bytes=" + List(std::vector<int>(g.settingBytes.begin(), g.settingBytes.end())) + "\n";
    out_ += "  values=" + List(std::vector<int>(g.settingValues.begin(), g.settingValues.end())) + "\n";
    out_ += "  strings=" + QuotedList(g.strings) + "\n";
  }

  void DumpTileSets() {
    gTileSets = InitTileSetList();
    if (LoadTileSets() != 1) {
      Fail(kTileSetFileName, "cannot be read");
      return;
    }
    out_ += "[tilesets] TileSetData.dat format=" + std::to_string(gTileSetFormat) +
            " count=" + std::to_string(gTileSets.size()) + "\n";
    for (size_t i = 0; i < gTileSets.size(); ++i) {
      const TileSetDef& t = gTileSets[i];
      out_ += "  " + std::to_string(i) + " " + Quote(t.name) + " chips=" + std::to_string(t.chipTags.size()) +
              "\n";
      if (o_.summary) continue;
      std::vector<std::string> images(t.imageNames.begin(), t.imageNames.end());
      while (!images.empty() && images.back().empty()) images.pop_back();
      out_ += "    images=" + QuotedList(images) + "\n";
      out_ += "    tags=" + List(std::vector<int>(t.chipTags.begin(), t.chipTags.end())) + "\n";
      out_ += "    flags=" + List(t.chipFlags) + "\n";
    }
  }

  void DumpCommonEvents() {
    gCommonEvents = InitCommonEventList();
    if (!LoadCommonEvents(kCommonEventFileName)) {
      Fail(kCommonEventFileName, "cannot be read");
      return;
    }
    out_ += "[common-events] CommonEvent.dat version=" + std::to_string(gCommonEventFileVersion) +
            " count=" + std::to_string(gCommonEvents.size()) + "\n";
    for (const CommonEventDef& c : gCommonEvents) {
      // The start condition is printed as two-digit hex, the other numbers in decimal.
      out_ += "  " + std::to_string(c.id) + " " + Quote(c.name) + " start=" + Hex(c.startCondition, 2) +
              " variable=" + std::to_string(c.conditionVariable) + " value=" + std::to_string(c.conditionValue) +
              " return=" + std::to_string(c.returnSelfVariable) + " lines=" + std::to_string(c.lines.size()) + "\n";
      if (!o_.summary) DumpLines(out_, c.lines, "    ");
    }
  }

  // Whether a database's two files are there; each missing one is an error
  // line.
  bool DatabaseFilesExist(const std::string& name) {
    // Both files are checked even when the first is missing, so each missing file gets its own
    // error line; the result is false when either is missing.
    bool missing = false;
    for (const char* extension : {kDatabaseDataExtension, kDatabaseProjectExtension}) {
      if (KitGetFileSize(gPathPrefix + name + extension) < 0) {
        Fail(name + extension, "is missing");
        missing = true;
      }
    }
    return !missing;
  }

  // The three databases as the runtime loads them, except that a missing
  // file is an error line and the database stays empty (the runtime would
  // end), and a System DB that did not load whole keeps no spare sound rows;
  // then the links between them (Data names may come from another database).
  void LoadDatabases() {
    DatabaseLoadHooks hooks;
    // Returning false here reports the database as missing before any read is tried.
    hooks.beforeRead = [this](std::string_view name) { return DatabaseFilesExist(std::string(name)); };
    hooks.afterRead = [this](std::string_view name, bool loaded) {
      // A read that fails after both files were found is reported separately from a missing file.
      if (!loaded) Fail(std::string(name), "database cannot be read");
    };
    hooks.spareRowsOnlyWhenLoaded = true;
    LoadAllDatabasesReporting(false, hooks);
    LinkDatabases();
  }

  void DumpDatabase(const std::string& section, const std::string& name, const Database& db) {
    // Only the part after the last slash is printed; with no slash, rfind gives npos and npos + 1
    // wraps to 0, so the whole name is kept.
    out_ += "[" + section + "] " + name.substr(name.rfind('/') + 1) + " types=" +
            std::to_string(db.contents.size()) + " definitions=" + std::to_string(db.types.size()) + "\n";
    for (size_t t = 0; t < db.contents.size(); ++t) {
      const int type = static_cast<int>(t);
      const DatabaseTypeContent& content = db.contents[t];
      out_ += "  " + std::to_string(t) + " " + Quote(db.GetTypeName(type)) + " fields=" +
              std::to_string(db.CountFields(type)) + " data=" + std::to_string(db.CountData(type)) +
              " format=" + std::to_string(content.formatMarker) + " source=" + std::to_string(content.nameSource) +
              "\n";
      if (o_.summary) continue;
      // A type with no definition prints 0 for every field default.
      const DatabaseType* definition = db.TypeOf(type);
      for (size_t f = 0; f < content.fieldKinds.size(); ++f) {
        const int field = static_cast<int>(f);
        out_ += "    field " + std::to_string(f) + " " + Quote(db.GetFieldName(type, field)) +
                " kind=" + std::to_string(content.fieldKinds[f]) +
                " default=" + std::to_string(definition ? definition->DefaultOf(field) : 0) + "\n";
      }
      for (size_t d = 0; d < content.entries.size(); ++d) {
        const DatabaseDataEntry& entry = content.entries[d];
        out_ += "    data " + std::to_string(d) + " " + Quote(db.GetDataName(type, static_cast<int>(d), 0)) + " [";
        for (size_t f = 0; f < content.fieldKinds.size(); ++f) {
          if (f) out_ += ", ";
          const int32_t code = content.fieldKinds[f];
          // A field's kind code selects the slot it reads: code kFirstNumberFieldCode + 3 reads
          // numbers[3], and a slot beyond the entry's vector prints 0 or an empty quoted text.
          if (IsNumberFieldCode(code)) {
            const auto i = static_cast<size_t>(code - kFirstNumberFieldCode);
            out_ += std::to_string(i < entry.numbers.size() ? entry.numbers[i] : 0);
          } else if (IsStringFieldCode(code)) {
            const auto i = static_cast<size_t>(code - kFirstStringFieldCode);
            out_ += Quote(i < entry.strings.size() ? entry.strings[i] : std::string());
          } else {
            out_ += "-";  // a field without a value
          }
        }
        out_ += "]\n";
      }
    }
  }

  // The map files: field 0 of each row of System DB type 0 that names one,
  // with its row (the map's number).
  std::vector<std::pair<int, std::string>> MapFilesOfSystemDb() const {
    std::vector<std::pair<int, std::string>> maps;
    const DatabaseTypeContent* content = gSystemDb.ContentOf(0);
    // An absent type 0, one with no fields, or one whose field 0 is not a string field yields no
    // maps at all.
    if (!content || content->fieldKinds.empty() || !IsStringFieldCode(content->fieldKinds[0])) return maps;
    const auto index = static_cast<size_t>(content->fieldKinds[0] - kFirstStringFieldCode);
    for (size_t row = 0; row < content->entries.size(); ++row) {
      const std::vector<std::string>& strings = content->entries[row].strings;
      // Rows with an empty name are skipped but the others keep their row index, so row 5 stays
      // map 5 even when rows 1 to 4 are empty.
      if (index < strings.size() && !strings[index].empty()) maps.emplace_back(static_cast<int>(row), strings[index]);
    }
    return maps;
  }

  void DumpMaps() {
    const std::vector<std::pair<int, std::string>> maps = MapFilesOfSystemDb();
    out_ += "[maps] count=" + std::to_string(maps.size()) + "\n";
    for (const auto& [row, name] : maps) {
      // Checking the size first tells "is missing" apart from a file that exists but fails to
      // load.
      if (KitGetFileSize(gPathPrefix + name) < 0) {
        Fail(name, "is missing");
        continue;
      }
      MapDef map;
      if (!LoadMapFile(map, name)) {
        Fail(name, "cannot be read");
        continue;
      }
      const MapProperties& p = map.properties;
      out_ += "  " + std::to_string(row) + " " + Quote(name) + " " + Quote(p.name) + " tileset=" + std::to_string(p.tileSetId) +
              " size=" + std::to_string(p.width) + "x" + std::to_string(p.height) +
              " events=" + std::to_string(map.events.size()) + "\n";
      if (o_.summary) continue;
      // Each layer is summed up as a filled count and an FNV-1a hash over every cell's four bytes,
      // low byte first, so cell 0x01020304 feeds 04, 03, 02, 01; two maps with the same cells in
      // the same order give the same hash.
      for (int layer = 0; layer < kMapLayerCount; ++layer) {
        uint32_t hash = kFnvOffset;
        int filled = 0;
        std::vector<int32_t> cells;
        for (const auto& column : map.layers[layer]) {
          for (int32_t cell : column) {
            // Every cell that differs from kEmptyMapCell counts as filled.
            if (cell != kEmptyMapCell) ++filled;
            for (int k = 0; k < 4; ++k) {
              hash ^= static_cast<uint8_t>(static_cast<uint32_t>(cell) >> (8 * k));
              hash *= kFnvPrime;
            }
            cells.push_back(cell);
          }
        }
        out_ += "    layer " + std::to_string(layer) + " filled=" + std::to_string(filled) + " hash=" + Hex(hash, 8);
        // The full cell list is printed only with --cells, in the same outer-then-inner order the
        // hash used.
        if (o_.cells) out_ += " cells=" + List(cells);
        out_ += "\n";
      }
      for (const MapEventDef& e : map.events) {
        out_ += "    event " + std::to_string(e.id) + " " + Quote(e.name) + " at=" + std::to_string(e.x) + "," +
                std::to_string(e.y) + " pages=" + std::to_string(e.pages.size()) +
                " extra=" + List(std::vector<int>(e.extraBytes.begin(), e.extraBytes.end())) + "\n";
        for (size_t j = 0; j < e.pages.size(); ++j) {
          const EventPage& pg = e.pages[j];
          out_ += "      page " + std::to_string(j) + " graphic=" + std::to_string(pg.graphicIndex) + " " +
                  Quote(pg.graphicName) + " direction=" + std::to_string(pg.direction) +
                  " pattern=" + std::to_string(pg.pattern) + " opacity=" + std::to_string(pg.opacity) +
                  " blend=" + std::to_string(pg.blendMode) + " trigger=" + std::to_string(pg.trigger) +
                  " options=" + List(std::vector<int>(pg.pageOptions.begin(), pg.pageOptions.end())) + "\n";
          out_ += "        conditions=";
          // Each of the kPageConditionCount conditions prints as flags:left:right, the flags in
          // two-digit hex.
          for (int i = 0; i < kPageConditionCount; ++i) {
            out_ += (i ? " " : "") + Hex(pg.conditionFlags[i], 2) + ":" + std::to_string(pg.conditionLeft[i]) +
                    ":" + std::to_string(pg.conditionRight[i]);
          }
          out_ += "\n        route={" + RouteText(pg.route) + "}\n";
          DumpLines(out_, pg.lines, "        ");
        }
      }
    }
  }

  const Options& o_;
  std::string& out_;
  std::string& err_;
  bool failed_ = false;
};

}  // namespace

// Returns 2 for unusable arguments or a game folder that is not a directory; otherwise the
// Dumper's code.
int RunVeskDump(const std::vector<std::string>& args, std::string& out, std::string& err) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--summary") {
      options.summary = true;
    } else if (a == "--cells") {
      options.cells = true;
    } else if (a == "--db") {
      options.databases = true;
    } else if (a == "--variables" && i + 1 < args.size()) {
      options.variablesFile = args[++i];
    } else if (a == "--data" && i + 1 < args.size()) {
      options.dataFolder = args[++i];
    } else if (!a.empty() && a[0] != '-' && options.gameFolder.empty()) {
      options.gameFolder = a;
    } else {
      err += kUsage;
      return 2;
    }
  }
  while (options.dataFolder.size() > 1 && options.dataFolder.back() == '/') options.dataFolder.pop_back();
  if (options.gameFolder.empty() || options.dataFolder.empty()) {
    err += kUsage;
    return 2;
  }
  std::error_code error;
  // A relative game folder is resolved against the current working folder.
  const std::filesystem::path game = std::filesystem::absolute(options.gameFolder, error);
  if (error || !std::filesystem::is_directory(game)) {
    err += "vesk-dump: " + options.gameFolder + ": not a folder\n";
    return 2;
  }

  // Messages go to the error text; nothing renames, exits or waits.
  ReaderCapture capture;
  // A box's text keeps its line breaks, but as plain "\n": a bare CR would
  // make a terminal write the next line over the box's first one.
  capture.boxes.onShow = [&err](const PlatformMessageBoxRequest& box) {
    std::string text = box.text;
    // Each CR of a CR LF pair is erased and any remaining lone CR becomes LF, so "a\r\nb\rc" is
    // written as "a\nb\nc".
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    for (char& c : text) {
      if (c == '\r') c = '\n';
    }
    err += "[" + box.caption + "] " + text + "\n";
  };
  // Only the first line of a runtime error reaches err.
  SetRuntimeErrorHandler([&err](bool, std::string_view line1, std::string_view, std::string_view) {
    err += std::string(line1) + "\n";
  });
  SetDataCheckFailureHandler([&err](std::string_view path) {
    err += "check byte mismatch: " + std::string(path) + "\n";
  });
  // The end handler does nothing, so a runtime end request cannot end the tool.
  SetKitEndHandler([] {});

  // The working folder and the three global path texts are saved here and restored after the dump,
  // giving the caller back its own state.
  const std::string savedFolder = KitGetCurrentFolder();
  const std::string savedExe = gExeFolder;
  const std::string savedData = gDataFolder;
  const std::string savedPrefix = gPathPrefix;
  // The archive layer is switched on for the game folder before any file is read, and
  // ArchiveLayerTerminate below switches it off again.
  SwitchOnArchiveLayer(game.string());
  gExeFolder = game.string() + "/";
  gDataFolder = options.dataFolder + "/";
  // Every loader's path starts with this prefix, for example "/games/demo/" followed by "Data/".
  gPathPrefix = gExeFolder + gDataFolder;

  // The dump file's path is taken from where the tool was started.
  if (!options.variablesFile.empty()) {
    options.variablesFile = std::filesystem::absolute(options.variablesFile, error).string();
  }
  Dumper dumper(options, out, err);
  // --variables replaces the whole game dump with the variables file read against the databases.
  const int code = options.variablesFile.empty() ? dumper.Run() : dumper.RunVariables();

  // The teardown runs whatever Run returned, so a failed dump still restores the folders and
  // handlers.
  ArchiveLayerTerminate();
  SetDataCheckFailureHandler(nullptr);
  SetKitEndHandler(nullptr);
  KitSetCurrentFolder(savedFolder);
  gExeFolder = savedExe;
  gDataFolder = savedData;
  gPathPrefix = savedPrefix;
  return code;
}

// The same usage text that RunVeskDump writes on bad arguments.
const char* VeskDumpUsage() { return kUsage; }
