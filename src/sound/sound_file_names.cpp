/*
 * Tests names for MIDI and image endings, byte for byte: IsMidiPath checks two fixed windows near
 * the end, while the other two tests search anywhere through ContainsAny.
 */
#include "sound/sound_file_names.h"


namespace {

constexpr std::string_view kMidiEndings[] = {".mid", ".MID"};
constexpr std::string_view kImageEndings[] = {".png", ".PNG", ".jpg", ".JPG"};
// The MIDI ending may be followed by one byte more.
constexpr size_t kMidiEndingOffsets[] = {5, 4};

template <size_t N>
bool ContainsAny(std::string_view text, const std::string_view (&parts)[N]) {
  for (std::string_view part : parts) {
    if (text.find(part) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

bool IsMidiPath(std::string_view path) {
  for (size_t offset : kMidiEndingOffsets) {
    if (path.size() < offset) continue;
    // Both endings are four bytes: for "a.mid" offset 4 reads bytes 1 to 4, and for "a.midx"
    // offset 5 reads the same bytes.
    const std::string_view at = path.substr(path.size() - offset, kMidiEndings[0].size());
    for (std::string_view ending : kMidiEndings) {
      if (at == ending) return true;
    }
  }
  return false;
}

bool HasMidiName(std::string_view name) { return ContainsAny(name, kMidiEndings); }

bool HasImageName(std::string_view path) { return ContainsAny(path, kImageEndings); }
