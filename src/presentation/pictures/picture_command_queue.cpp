/*
 * Maps each PictureCommand kind to the order of its arguments, and builds, reads and removes
 * entries of a picture's delayed-command queue. The layout tables fix where each argument sits,
 * after the two leading slots that hold the delay and the kind. PictureCommandOffset finds a
 * position by searching the kind's layout. PictureCommandValue takes the kind from the entry
 * itself, so it can read any entry without being told its type. AppendPictureCommand and
 * RemovePictureCommand always change commandValues and commandTexts together, so the two vectors
 * stay the same length.
 */
#include "presentation/pictures/picture_command_queue.h"

#include <algorithm>
#include <utility>

#include "presentation/pictures/picture.h"

namespace {

using A = PictureCommandArg;

// Each table's order is the entry order for its kind, and callers of AppendPictureCommand must
// pass their arguments in this order; reordering a table moves every offset after the change.
constexpr PictureCommandArg kShowArgs[] = {
    A::kDivisionsX, A::kDivisionsY, A::kX,     A::kY,      A::kPattern, A::kOpacity, A::kOptions,
    A::kDuration,   A::kZoomX,      A::kZoomY, A::kAngle,  A::kAnchor,  A::kColour,  A::kRelative};
constexpr PictureCommandArg kShowTextArgs[] = {A::kX,     A::kY,     A::kPattern, A::kOpacity,
                                               A::kOptions, A::kDuration, A::kZoomX, A::kZoomY,
                                               A::kAngle,  A::kAnchor,  A::kColour, A::kRelative};
constexpr PictureCommandArg kMoveArgs[] = {A::kX,        A::kY,     A::kPattern, A::kOpacity,
                                           A::kBlendMode, A::kDuration, A::kZoomX, A::kZoomY,
                                           A::kAngle,    A::kColour, A::kRelative};
// An erase holds only its duration and colour, so an erase entry has 2 + 2 = 4 values.
constexpr PictureCommandArg kEraseArgs[] = {A::kDuration, A::kColour};
constexpr PictureCommandArg kShow4PointArgs[] = {
    A::kDivisionsX, A::kDivisionsY, A::kX1,      A::kY1,      A::kX2,       A::kY2,      A::kX3,
    A::kY3,         A::kX4,         A::kY4,      A::kPattern, A::kOpacity,  A::kOptions, A::kDuration,
    A::kZoomX,      A::kZoomY,      A::kAngle,   A::kAnchor,  A::kColour,   A::kRelative};
constexpr PictureCommandArg kMove4PointArgs[] = {
    A::kX1,      A::kY1,      A::kX2,        A::kY2,       A::kX3,    A::kY3,    A::kX4,     A::kY4,    A::kPattern,
    A::kOpacity, A::kBlendMode, A::kDuration, A::kZoomX,   A::kZoomY, A::kAngle, A::kColour, A::kRelative};

// The layouts by kind; kinds 0 and 4 share one.
constexpr std::span<const PictureCommandArg> kLayouts[kPictureCommandKinds] = {
    kShowArgs, kShowTextArgs, kMoveArgs, kEraseArgs, kShowArgs, kShow4PointArgs, kMove4PointArgs};

}  // namespace

// A kind read back from a stored entry can be out of range; the empty span makes the offset -1,
// the value 0, and an append fail, instead of indexing past kLayouts.
std::span<const PictureCommandArg> PictureCommandLayout(PictureCommand kind) {
  const int32_t index = static_cast<int32_t>(kind);
  if (index < 0 || index >= kPictureCommandKinds) return {};
  return kLayouts[index];
}

// Worked example: kMove with kOpacity is index 3 of kMoveArgs, so the offset is 2 + 3 = 5. The
// same argument has different offsets in different kinds.
int PictureCommandOffset(PictureCommand kind, PictureCommandArg arg) {
  const std::span<const PictureCommandArg> layout = PictureCommandLayout(kind);
  const auto at = std::find(layout.begin(), layout.end(), arg);
  if (at == layout.end()) return -1;
  return static_cast<int>(kPictureCommandFirstArg) + static_cast<int>(at - layout.begin());
}

// An entry with fewer than two values has no kind and gives 0. The second check also gives 0 for a
// short entry whose layout position lies past its end.
int32_t PictureCommandValue(const std::vector<int32_t>& entry, PictureCommandArg arg) {
  if (entry.size() <= kPictureCommandKind) return 0;
  const int offset = PictureCommandOffset(static_cast<PictureCommand>(entry[kPictureCommandKind]), arg);
  if (offset < 0 || static_cast<size_t>(offset) >= entry.size()) return 0;
  return entry[static_cast<size_t>(offset)];
}

// args must match the layout's size exactly, so an erase needs exactly 2 values. The relative flag
// is normalised, so a passed 5 is stored as 1. An entry's texts are always one or two strings: the
// text, then the watch line only when one is given.
bool AppendPictureCommand(Picture& picture, int32_t delay, PictureCommand kind, std::span<const int32_t> args,
                          std::string text, const std::string* watchLine) {
  const std::span<const PictureCommandArg> layout = PictureCommandLayout(kind);
  if (layout.empty() || args.size() != layout.size()) return false;
  std::vector<int32_t> values;
  values.reserve(kPictureCommandFirstArg + args.size());
  values.push_back(delay);
  values.push_back(static_cast<int32_t>(kind));
  for (size_t i = 0; i < args.size(); ++i) {
    values.push_back(layout[i] == PictureCommandArg::kRelative ? (args[i] != 0 ? 1 : 0) : args[i]);
  }
  std::vector<std::string> texts;
  texts.push_back(std::move(text));
  if (watchLine != nullptr) texts.push_back(*watchLine);
  // Values and texts are pushed one after the other with no early return between them, so both
  // vectors grow by one together.
  picture.commandValues.push_back(std::move(values));
  picture.commandTexts.push_back(std::move(texts));
  return true;
}

// The index must lie within both vectors, so an entry is never erased from only one of them.
void RemovePictureCommand(Picture& picture, size_t index) {
  if (index >= picture.commandValues.size() || index >= picture.commandTexts.size()) return;
  picture.commandValues.erase(picture.commandValues.begin() + static_cast<std::ptrdiff_t>(index));
  picture.commandTexts.erase(picture.commandTexts.begin() + static_cast<std::ptrdiff_t>(index));
}
