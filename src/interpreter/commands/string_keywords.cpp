// The "<<GET_...>>" keywords of the string operation's load: questions to
// the running game (sound lengths, files and folders, map events, common
// events, pictures, tileset images, character graphics, display widths)
// answered as text.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "data/files/game_paths.h"
#include "data/records/common_event_index.h"
#include "data/text_format.h"
#include "data/text_search.h"
#include "data/text_width.h"
#include "data/windows_atoi.h"
#include "interpreter/commands/string_operation_steps.h"
#include "interpreter/event_interpreter.h"
#include "kit/audio/kit_sound.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"
#include "map/map_state.h"
#include "platform/fs/path_resolver.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/text/text_code_conversions.h"

namespace {

// The answer of every lookup below that finds nothing; the sound, file, folder and id lookups
// answer "-1" or "0" instead.
constexpr const char* kNotFound = "<<NotFound>>";
constexpr std::string_view kStoredBackslash = "\x01\x02\x01";
// Stands for a backslash while a text goes through the expansion.
constexpr char kBackslashMark = 0x04;
// Ids at or below this are looked up through the interpreter's FindCharacter rather than among the
// map's events; -1 falls between the two and finds nothing.
constexpr int32_t kFirstPartyCharacter = -2;
// Added to an event's tile graphic index in the "<TILE>" answer, so index 5 answers "<TILE>37".
constexpr int32_t kTileGraphicOffset = 32;

// One value per entry of kKeywords; EvaluateKeyword's switch maps each to its handler.
enum class Keyword {
  kSoundTime,
  kFileExists,
  kFolderExists,
  kMapEventIdFromName,
  kMapEventNameFromId,
  kCommonEventIdFromName,
  kPictureFileName,
  kTileFileName,
  kCharacterGraphic,
  kTextWidth,
  kCutToWidth,
};

// The cut entry alone ends in "=", because its argument carries a width before its own ">>".
struct KeywordEntry {
  std::string_view text;
  Keyword keyword;
};
// Tested in this order; the first one the source starts with decides.
constexpr KeywordEntry kKeywords[] = {
    {"<<GET_SOUNDTIME>>", Keyword::kSoundTime},
    {"<<GET_FILE_EXIST>>", Keyword::kFileExists},
    {"<<GET_DIRECTORY_EXIST>>", Keyword::kFolderExists},
    {"<<GET_MAPEVENT_ID_FROM_NAME>>", Keyword::kMapEventIdFromName},
    {"<<GET_MAPEVENT_NAME_FROM_ID>>", Keyword::kMapEventNameFromId},
    {"<<GET_COMMONEVENT_ID_FROM_NAME>>", Keyword::kCommonEventIdFromName},
    {"<<GET_FILENAME_FROM_PICTURE>>", Keyword::kPictureFileName},
    {"<<GET_TILE_FILENAME>>", Keyword::kTileFileName},
    {"<<GET_MAPEV_FILENAME>>", Keyword::kCharacterGraphic},
    {"<<GET_STRING_WIDTH_COUNT>>", Keyword::kTextWidth},
    {"<<CUT_STRING_WIDTH_COUNT=", Keyword::kCutToWidth},
};

std::string Decimal(int64_t value) { return std::to_string(value); }

// "-1" for a refused name or a sound that fails to load. The handle is deleted after its length in
// milliseconds is read, so each question leaves no sound loaded.
std::string SoundLength(const std::string& name) {
  if (!IsNameInsideGameFolder(name)) {
    ReportNameOutsideGameFolder();
    return "-1";
  }
  const int sound = KitLoadStreamSound(name.c_str());
  if (sound == -1) return "-1";
  const int64_t length = KitGetSoundLengthMs(sound);
  KitDeleteHandle(sound);
  return Decimal(length);
}

// The search handle is closed only when the search found something; "1" or "0".
std::string FileExists(const std::string& name) {
  if (!IsNameInsideGameFolder(name)) {
    ReportNameOutsideGameFolder();
    return "0";
  }
  KitFindRecord record;
  const int search = KitFindFirst(name, &record);
  if (search == -1) return "0";
  KitFindClose(search);
  return "1";
}

// One trailing separator is dropped before the check, so "Data/" and "Data" answer alike. The path
// is built as GamePath builds it, with backslashes as slashes.
std::string FolderExists(std::string name) {
  if (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  if (!IsNameInsideGameFolder(name)) {
    ReportNameOutsideGameFolder();
    return "0";
  }
  std::string path = GetExeFolder();
  for (char c : name) path += c == '\\' ? '/' : c;
  return PlatformFolderExists(path) ? "1" : "0";
}

// The map's name index, where a later definition of a name replaced an
// earlier one.
std::string MapEventIdFromName(const std::string& name) {
  // "-1" when the name is not in the index.
  const auto found = gMapState.eventIdByName.find(name);
  return found != gMapState.eventIdByName.end() ? Decimal(found->second) : "-1";
}

std::string MapEventNameFromId(int32_t id) {
  std::string found = kNotFound;
  // The last of several events with the id answers.
  for (const Game_Event& event : gMapState.events) {
    if (event.id == id) found = event.def.name;
  }
  return found;
}

// "-1" when no common event has the name.
std::string CommonEventIdFromName(const std::string& name) {
  const auto found = gCommonEventIndexByName.find(name);
  return found != gCommonEventIndexByName.end() ? Decimal(found->second) : "-1";
}

// The index from FindPictureIndex is bounds-checked, and the picture there must carry the asked
// number, else "<<NotFound>>". A text picture answers its source text instead of a file name.
std::string PictureFileName(int32_t number) {
  const int32_t index = FindPictureIndex(number);
  if (index < 0 || static_cast<size_t>(index) >= gPictureManager.pictures.size()) return kNotFound;
  const Picture& picture = gPictureManager.pictures[static_cast<size_t>(index)];
  if (picture.number != number) return kNotFound;
  return picture.isText != 0 ? picture.layout.sourceText : picture.fileName;
}

// Only 0 up to kTileSetImageCount - 1 name an image.
std::string TileFileName(int32_t n) {
  if (n < 0 || n >= kTileSetImageCount) return kNotFound;
  return gMapState.tileSet.imageNames[static_cast<size_t>(n)];
}

// The graphic first, then each overlay on its own line: "a" with overlays "b" and "c" gives
// "a\nb\nc".
std::string GraphicWithOverlays(const Game_Character& character) {
  std::string names = character.graphicName;
  for (const std::string& overlay : character.overlayNames) names += "\n" + overlay;
  return names;
}

// Unlike MapEventNameFromId, the first event with the id answers here. An event with a tile
// graphic (index 0 or more) answers "<TILE>" and a number instead of file names.
std::string CharacterGraphic(EventInterpreter& interpreter, int32_t id) {
  if (id <= kFirstPartyCharacter) {
    const Game_Character* character = interpreter.FindCharacter(id);
    return character != nullptr ? GraphicWithOverlays(*character) : kNotFound;
  }
  if (id < 0) return kNotFound;
  for (const Game_Event& event : gMapState.events) {
    if (event.id != id) continue;
    if (event.graphicIndex >= 0) return "<TILE>" + Decimal(int64_t{event.graphicIndex} + kTileGraphicOffset);
    return GraphicWithOverlays(event);
  }
  return kNotFound;
}

// Every backslash, plain or stored, replaced by mark.
std::string MarkBackslashes(std::string_view text, std::string_view mark) {
  // The stored form is replaced first, then every plain backslash.
  return ReplaceAll(ReplaceAll(text, kStoredBackslash, mark), "\\", mark);
}

// Each backslash becomes "X" before expansion, so expansion sees no text code and the backslash is
// measured as an X. Line breaks are removed before the width is measured.
std::string TextWidth(EventInterpreter& interpreter, std::string_view text) {
  std::string plain = UnescapeText(ExpandForEvent(interpreter, MarkBackslashes(text, "X")));
  plain = ReplaceAll(ReplaceAll(plain, "\r\n", ""), "\n", "");
  return Decimal(MeasureUtf8Width(plain));
}

// The argument after "=" is the width, ">>", then the text: "<<CUT_STRING_WIDTH_COUNT=10>>abc"
// cuts "abc" to width 10. Without ">>" the whole source, keyword included, is cut. Backslashes
// pass through expansion as 0x04 and come back as plain backslashes, and a width of 0 or below
// becomes 0.
std::string CutToWidth(EventInterpreter& interpreter, const std::string& source, std::string_view argument) {
  const int32_t width = WindowsAtoi(argument);
  const size_t close = argument.find(">>");
  std::string_view text = close != std::string_view::npos ? argument.substr(close + 2) : std::string_view(source);
  std::string plain =
      UnescapeText(ExpandForEvent(interpreter, MarkBackslashes(text, std::string_view(&kBackslashMark, 1))));
  std::replace(plain.begin(), plain.end(), kBackslashMark, '\\');
  return CutTextToWidth(plain, width > 0 ? static_cast<uint32_t>(width) : 0);
}

}  // namespace

// Sources that do not start with "<<" are rejected without testing any entry. The first entry the
// source starts with gets everything after its keyword text as its argument.
std::optional<std::string> EvaluateKeyword(EventInterpreter& interpreter, const std::string& source) {
  if (!source.starts_with("<<")) return std::nullopt;
  for (const KeywordEntry& entry : kKeywords) {
    if (!source.starts_with(entry.text)) continue;
    const std::string argument = source.substr(entry.text.size());
    switch (entry.keyword) {
      case Keyword::kSoundTime: return SoundLength(argument);
      case Keyword::kFileExists: return FileExists(argument);
      case Keyword::kFolderExists: return FolderExists(argument);
      case Keyword::kMapEventIdFromName: return MapEventIdFromName(argument);
      case Keyword::kMapEventNameFromId: return MapEventNameFromId(WindowsAtoi(argument));
      case Keyword::kCommonEventIdFromName: return CommonEventIdFromName(argument);
      case Keyword::kPictureFileName: return PictureFileName(WindowsAtoi(argument));
      case Keyword::kTileFileName: return TileFileName(WindowsAtoi(argument));
      case Keyword::kCharacterGraphic: return CharacterGraphic(interpreter, WindowsAtoi(argument));
      case Keyword::kTextWidth: return TextWidth(interpreter, argument);
      case Keyword::kCutToWidth: return CutToWidth(interpreter, source, argument);
    }
  }
  // Reached only when no entry matches; LoadTextOrKeyword then takes the source as a file name.
  return std::nullopt;
}
