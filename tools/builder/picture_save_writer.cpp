/*
 * Serializes a SavedPicture as the fixed field sequence of a save's picture part. Each group is
 * appended only when the save version is at or past the version that added it.
 * WritePictureSaveList puts an int16 count before the joined parts. The Saved*Picture helpers
 * start from the values a freshly shown picture holds, then set the window or text fields.
 */
#include "builder/picture_save_writer.h"

#include <utility>

#include "builder/byte_writer.h"

namespace {

// The save versions that added rows, named here apart from the runtime's
// own constants so that the two are checked against each other.
constexpr int kEffectsVersion = 105;
constexpr int kScrollVersion = 107;
constexpr int kFourPointVersion = 114;
constexpr int kOriginsVersion = 115;
constexpr int kBeatVersion = 116;
constexpr int kAnimationVersion = 117;
constexpr int kShapeVersion = 118;
constexpr int kExtraEffectsVersion = 129;
constexpr int kMovieVersion = 135;
constexpr int kFiltersVersion = 137;

// Writes each value of a group as an int32, in array order.
template <size_t N>
void Ints(ByteWriter& out, const std::array<int32_t, N>& values) {
  for (const int32_t value : values) out.I32(value);
}

}  // namespace

SavedPicture SavedImagePicture(int32_t number, std::string fileName) {
  SavedPicture picture;
  picture.number = number;
  picture.text = std::move(fileName);
  picture.opacity = 255;
  // framesLeft and sourceKind of -1 are what a show leaves; every other field keeps the struct
  // default.
  picture.framesLeft = -1;
  picture.sourceKind = -1;
  return picture;
}

SavedPicture SavedWindowPicture(int32_t number, std::string fileName, int32_t width, int32_t height) {
  SavedPicture picture = SavedImagePicture(number, std::move(fileName));
  // A window uses divisionsX and divisionsY to hold its width and height.
  picture.isWindow = 1;
  picture.divisionsX = width;
  picture.divisionsY = height;
  return picture;
}

SavedPicture SavedTextPicture(int32_t number, std::string text) {
  SavedPicture picture = SavedImagePicture(number, std::move(text));
  picture.isText = 1;
  return picture;
}

std::vector<uint8_t> WritePictureSavePart(const SavedPicture& p, int version) {
  ByteWriter out;
  out.I32(p.number);
  out.U8(p.erasing);
  out.U8(p.loadFailed);
  out.I16(p.anchor);
  out.U8(p.isText);
  out.U8(p.isWindow);
  // The length field counts a trailing zero byte: "a.png" gives 6, then five bytes of text, then
  // the 0 below.
  out.I16(static_cast<int16_t>(p.text.size() + 1));
  out.Text(p.text);
  out.U8(0);
  for (const int32_t value : {p.x, p.y, p.divisionsX, p.divisionsY, p.pattern, p.opacity, p.blendMode,
                              p.framesLeft, p.duration, p.zoomX, p.zoomY, p.angle}) {
    out.I32(value);
  }
  Ints(out, p.tint);
  Ints(out, p.tintStart);
  if (version >= kEffectsVersion) {
    Ints(out, p.tone);
    Ints(out, p.shift);
    Ints(out, p.focus);
  }
  if (version >= kScrollVersion) out.U8(p.scrollLinked);
  if (version >= kFourPointVersion) {
    out.U8(p.showOptionBit9);
    out.U8(p.fourPoint);
    Ints(out, p.cornerX);
    Ints(out, p.cornerY);
  }
  // The blink group arrives at 115 but sits before the 116 and 117 groups, while shownBy and
  // movedBy, also from 115, come after them; the writes follow the save layout, not version order.
  if (version >= kOriginsVersion) Ints(out, p.blink);
  if (version >= kBeatVersion) Ints(out, p.beat);
  if (version >= kAnimationVersion) Ints(out, p.animation);
  if (version >= kOriginsVersion) {
    Ints(out, p.shownBy);
    Ints(out, p.movedBy);
  }
  if (version >= kShapeVersion) Ints(out, p.shape);
  if (version >= kExtraEffectsVersion) {
    Ints(out, p.axisShift);
    Ints(out, p.extraZoom);
    Ints(out, p.extraAngle);
    out.I32(p.nearestSampling);
    Ints(out, p.extraOpacity);
  }
  if (version >= kMovieVersion) Ints(out, p.movie);
  if (version >= kFiltersVersion) {
    // Each filter is written as its own count followed by its values, so two filters of five
    // values take 1 + 2 × 6 = 13 int32s.
    out.I32(static_cast<int32_t>(p.filters.size()));
    for (const std::vector<int32_t>& filter : p.filters) {
      out.I32(static_cast<int32_t>(filter.size()));
      for (const int32_t value : filter) out.I32(value);
    }
    out.I32(p.rangeFlag);
    out.I32(p.sourceKind);
    Ints(out, p.cut);
  }
  return out.Take();
}

std::vector<uint8_t> WritePictureSaveList(const std::vector<SavedPicture>& pictures, int version) {
  ByteWriter out;
  // An int16 count, then each part in the given order with no separators.
  out.I16(static_cast<int16_t>(pictures.size()));
  for (const SavedPicture& picture : pictures) out.Bytes(WritePictureSavePart(picture, version));
  return out.Take();
}
