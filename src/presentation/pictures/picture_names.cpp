/*
 * Recognises special picture names by their leading text. A shape name gives a shape kind, an
 * optional parameter and an outline flag. A cut-out prefix gives a source rectangle and the text
 * that follows it. Widths and heights are differences saturated to the int32 range.
 */
#include "presentation/pictures/picture_names.h"

#include <algorithm>
#include <limits>

#include "data/windows_atoi.h"

namespace {

using Match = ShapeStringResult::Match;

constexpr std::string_view kSquare = "<SQUARE>";
constexpr std::string_view kLine = "<LINE>";
constexpr std::string_view kCircle = "<CIRCLE>";
constexpr std::string_view kTriangle = "<TRI-";
constexpr std::string_view kGradientX = "<GRADX-";
constexpr std::string_view kGradientY = "<GRADY-";
constexpr std::string_view kOutlineMark = "FRAME";
// A gradient name is exactly "<GRADX-" ddd "-" ddd ">".
constexpr size_t kGradientNameBytes = 15;
// These are the six digit bytes of a gradient name: "<GRADX-" fills bytes 0 to 6, the separator
// sits at 10 and ">" at 14. Only the prefix and the length are checked; the bytes at these places
// are read as they are.
constexpr size_t kGradientDigitPlaces[] = {7, 8, 9, 11, 12, 13};

// The triangle directions at byte 5 and their parameters.
struct TriangleDirection {
  std::string_view text;
  int32_t parameter;
};
constexpr TriangleDirection kTriangleDirections[] = {{"DOWN>", 1}, {"LEFT>", 2}, {"RIGHT>", 3}, {"UP>", 4}};

constexpr std::string_view kCutOutMark = "<CUT/X";
// A name that starts with the mark but is shorter than this is not parsed and keeps found false.
constexpr size_t kCutOutShortest = 14;

ShapeStringResult Shape(PictureShape kind) {
  ShapeStringResult result;
  result.match = Match::kShape;
  result.kind = kind;
  return result;
}

ShapeStringResult Gradient(PictureShape kind, std::string_view name) {
  ShapeStringResult result = Shape(kind);
  std::string digits;
  // The six digits join into one number, so "<GRADX-012-345>" gives "012345" and a parameter of
  // 12345.
  for (const size_t at : kGradientDigitPlaces) digits += name[at];
  result.setsParameter = true;
  result.parameter = WindowsAtoi(digits);
  return result;
}

// The number from `from` up to the first `separator` after it (or the end
// of the name); `from` moves past the separator, or to the end. closed
// tells whether the separator was there.
int32_t NumberUpTo(std::string_view name, size_t& from, std::string_view separator, bool* closed = nullptr) {
  // A start at or past the end reads 0, reports no separator and leaves from at the end. With no
  // separator, the number runs to the end because substr clamps npos minus from.
  const size_t end = from < name.size() ? name.find(separator, from) : std::string_view::npos;
  const int32_t value = from < name.size() ? WindowsAtoi(name.substr(from, end - from)) : 0;
  from = end == std::string_view::npos ? name.size() : end + separator.size();
  if (closed != nullptr) *closed = end != std::string_view::npos;
  return value;
}

int32_t Difference(int32_t high, int32_t low) {
  // The difference is computed in 64 bits so that extreme inputs cannot overflow, then clamped
  // back into int32.
  const int64_t difference = int64_t{high} - low;
  return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

ShapeStringResult ParseShapeString(std::string_view name) {
  ShapeStringResult result;
  bool outlineAllowed = false;
  if (name.starts_with(kSquare)) {
    result = Shape(PictureShape::kSquare);
    outlineAllowed = true;
  } else if (name.starts_with(kLine)) {
    result = Shape(PictureShape::kLine);
  } else if (name.starts_with(kCircle)) {
    result = Shape(PictureShape::kCircle);
    outlineAllowed = true;
  } else if (name.starts_with(kTriangle)) {
    result = Shape(PictureShape::kTriangle);
    // When the text after "<TRI-" matches none of the four directions, the result keeps the
    // triangle kind but reports kUnknownTriangle and no parameter.
    result.match = Match::kUnknownTriangle;
    const std::string_view direction = name.substr(kTriangle.size());
    for (const TriangleDirection& known : kTriangleDirections) {
      if (!direction.starts_with(known.text)) continue;
      result.match = Match::kShape;
      result.setsParameter = true;
      result.parameter = known.parameter;
      break;
    }
    outlineAllowed = true;
  } else if (name.starts_with(kGradientX) && name.size() == kGradientNameBytes) {
    result = Gradient(PictureShape::kGradientX, name);
  } else if (name.starts_with(kGradientY) && name.size() == kGradientNameBytes) {
    result = Gradient(PictureShape::kGradientY, name);
  } else {
    // Any other name returns the default result, and no outline is checked.
    return result;
  }
  // FRAME may appear anywhere in the name. Lines and gradients never take an outline.
  result.outline = outlineAllowed && name.find(kOutlineMark) != std::string_view::npos;
  return result;
}

CutOutPrefix ParseCutOutPrefix(std::string_view name) {
  CutOutPrefix cut;
  if (!name.starts_with(kCutOutMark) || name.size() < kCutOutShortest) return cut;
  cut.found = true;
  size_t at = kCutOutMark.size();
  // For example, "<CUT/X10-50/Y20-80>rest" reads left 10, right 50, top 20 and bottom 80. That
  // gives x 10, width 40, y 20, height 60 and rest "rest".
  const int32_t left = NumberUpTo(name, at, "-");
  const int32_t right = NumberUpTo(name, at, "/Y");
  const int32_t top = NumberUpTo(name, at, "-");
  // The last number ends at the ">" that closes the prefix.
  const int32_t bottom = NumberUpTo(name, at, ">", &cut.hasRest);
  cut.x = left;
  cut.width = Difference(right, left);
  cut.y = top;
  cut.height = Difference(bottom, top);
  // The remaining text is copied only when the closing ">" was found; otherwise rest is left as
  // constructed.
  if (cut.hasRest) cut.rest = std::string(name.substr(at));
  return cut;
}
