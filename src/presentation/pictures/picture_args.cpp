/*
 * Converts between PictureArgs and the flat int vectors of a queued picture command, in the
 * argument order that PictureCommandLayout gives for each command kind. Both directions go through
 * Field, which maps each argument to its member of PictureArgs; the relative flag, a bool, is
 * handled apart.
 */
#include "presentation/pictures/picture_args.h"

namespace {

// The int field of args that holds one argument of a queued command; null
// for the relative flag, a bool.
template <typename Args>
auto* Field(Args& args, PictureCommandArg arg) {
  using A = PictureCommandArg;
  switch (arg) {
    case A::kDivisionsX: return &args.divisionsX;
    case A::kDivisionsY: return &args.divisionsY;
    case A::kX: return &args.x;
    case A::kY: return &args.y;
    case A::kX1: return &args.cornerX[0];
    case A::kY1: return &args.cornerY[0];
    case A::kX2: return &args.cornerX[1];
    case A::kY2: return &args.cornerY[1];
    case A::kX3: return &args.cornerX[2];
    case A::kY3: return &args.cornerY[2];
    case A::kX4: return &args.cornerX[3];
    case A::kY4: return &args.cornerY[3];
    case A::kPattern: return &args.pattern;
    case A::kOpacity: return &args.opacity;
    case A::kOptions: return &args.options;
    case A::kBlendMode: return &args.blendMode;
    case A::kDuration: return &args.duration;
    case A::kZoomX: return &args.zoomX;
    case A::kZoomY: return &args.zoomY;
    case A::kAngle: return &args.angle;
    case A::kAnchor: return &args.anchor;
    case A::kColour: return &args.colour;
    case A::kRelative: break;
  }
  // A typed null, so that every return deduces the same pointer type; with const args that type is
  // a pointer to const.
  return static_cast<decltype(&args.colour)>(nullptr);
}

}  // namespace

std::vector<int32_t> PackPictureArgs(PictureCommand kind, const PictureArgs& args) {
  std::vector<int32_t> values;
  for (const PictureCommandArg arg : PictureCommandLayout(kind)) {
    const int32_t* field = Field(args, arg);
    values.push_back(field != nullptr ? *field : (args.relative ? 1 : 0));
  }
  return values;
}

PictureArgs UnpackPictureArgs(const std::vector<int32_t>& entry) {
  PictureArgs args;
  // An entry too short to hold its kind gives default arguments.
  if (entry.size() <= kPictureCommandKind) return args;
  const std::span<const PictureCommandArg> layout =
      PictureCommandLayout(static_cast<PictureCommand>(entry[kPictureCommandKind]));
  // Reading stops at the shorter of the layout and the entry, so missing trailing values keep
  // their defaults.
  for (size_t i = 0; i < layout.size() && kPictureCommandFirstArg + i < entry.size(); ++i) {
    const int32_t value = entry[kPictureCommandFirstArg + i];
    if (int32_t* field = Field(args, layout[i])) {
      *field = value;
    } else {
      args.relative = value != 0;
    }
  }
  return args;
}
