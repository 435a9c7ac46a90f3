// Command 150: shows, moves or erases a picture or a range of picture
// numbers, or drops their delayed commands. The line's arguments become the
// picture operations' arguments; moves, erases and delay resets visit only
// the pictures that exist in the range.
#include <algorithm>
#include <limits>
#include <string>

#include "interpreter/commands/command_services.h"
#include "interpreter/commands/command_text.h"
#include "interpreter/commands/media_commands.h"
#include "interpreter/commands/picture_watch_log.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/text/text_code_conversions.h"

namespace {

// The option word.
constexpr int32_t kOperationMask = 0xF;
// Option word: operation in bits 0-3, source 4-7, blend 8-11, anchor 12-15, relative 16-19, zoom
// mode 20-23, then single-bit flags 24-27.
constexpr int kSourceShift = 4;
constexpr int kBlendShift = 8;
constexpr int kAnchorShift = 12;
constexpr int kRelativeShift = 16;
constexpr int kZoomModeShift = 20;
constexpr int32_t kNibble = 0xF;
constexpr int32_t kRangeBit = 1 << 24;
constexpr int32_t kScrollLinkedBit = 1 << 25;
constexpr int32_t kFourPointBit = 1 << 26;
constexpr int32_t kShowOptionBit9Bit = 1 << 27;
// The show options these bits give.
constexpr int32_t kScrollLinkedOption = 0x100;
constexpr int32_t kShowOptionBit9 = 0x200;

// Operation values 4-15 make the line do nothing.
enum : int32_t { kShow = 0, kMove = 1, kErase = 2, kDelayReset = 3 };
enum : int32_t { kFileName = 0, kVariableFileName = 1, kText = 2, kWindowFileName = 3, kWindowVariableFileName = 4 };
enum : int32_t { kZoomBoth = 0, kZoomYOnly = 1, kZoomXOnly = 2, kZoomEach = 3, kZoomKept = 4 };

// Int arguments.
constexpr size_t kNumberArg = 2;
constexpr size_t kDurationArg = 3;  // also the delay reset's range end
constexpr size_t kDivisionsXArg = 4;  // also the erase's delay
constexpr size_t kDivisionsYArg = 5;
constexpr size_t kPatternArg = 6;  // also the erase's range end
constexpr size_t kOpacityArg = 7;
constexpr size_t kXArg = 8;
constexpr size_t kYArg = 9;
constexpr size_t kZoomArg = 10;
constexpr size_t kAngleArg = 11;
constexpr size_t kNameVariableArg = 12;
constexpr size_t kColourArg = 13;
constexpr size_t kDelayArg = 14;
// Range end for show and move; erase uses int 6 and delay reset int 3 instead.
constexpr size_t kRangeEndArg = 15;
constexpr size_t kRedArg = 16;
constexpr size_t kZoomYArg = 19;
// Corners 2-4 of the four-point form; corner 1 is (x, y).
constexpr size_t kCorner2XArg = 20;

// Colour words: bit 25 takes the colour from ints 16-18, each 0-200.
constexpr int32_t kColourFromArgumentsBit = 1 << 25;
constexpr int32_t kMostColourComponent = 200;
// The erase keeps the tint.
constexpr int32_t kKeepTint = 0x1000000;
// Zoom, angle and the other values a four-point picture does not take.
constexpr int32_t kKeepValue = -1000000;
// The value an axis keeps when the zoom mode applies the zoom to the other axis only.
constexpr int32_t kFullZoom = 100;

// Each newline becomes the two characters backslash and n, so "a\nb" of three characters comes out
// as four.
std::string ReplaceLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

int32_t PackedColour(EventInterpreter& interpreter, const EventLine& line) {
  // A line without int 13 uses the neutral colour; without bit 25, the word is the colour as
  // stored.
  const int32_t word = ArgCount(line) > kColourArg ? ArgAt(line, kColourArg) : kNeutralPackedColour;
  if ((word & kColourFromArgumentsBit) == 0) return word;
  int32_t colour = 0;
  for (size_t k = 0; k < 3; ++k) {
    // Red, green and blue come from ints 16-18, clamped and packed 8 bits each with red highest:
    // 100, 150, 200 give 100*65536 + 150*256 + 200 = 6592200.
    colour = colour * 256 + std::clamp(interpreter.ResolveNumber(ArgAt(line, kRedArg + k)), 0, kMostColourComponent);
  }
  return colour;
}

// The arguments the shows and moves share.
PictureArgs CommonArgs(EventInterpreter& interpreter, const EventLine& line, int32_t word) {
  PictureArgs args;
  args.x = interpreter.ResolveNumber(ArgAt(line, kXArg));
  args.y = interpreter.ResolveNumber(ArgAt(line, kYArg));
  args.pattern = interpreter.ResolveNumber(ArgAt(line, kPatternArg));
  args.opacity = interpreter.ResolveNumber(ArgAt(line, kOpacityArg));
  args.duration = interpreter.ResolveNumber(ArgAt(line, kDurationArg));
  args.angle = interpreter.ResolveNumber(ArgAt(line, kAngleArg));
  // One zoom is set on both axes, then the mode adjusts it: Y-only leaves X at 100, X-only leaves
  // Y at 100, each takes Y from int 19, and kept marks both to keep; any other mode uses the zoom
  // as given.
  const int32_t zoom = interpreter.ResolveNumber(ArgAt(line, kZoomArg));
  args.zoomX = zoom;
  args.zoomY = zoom;
  switch ((word >> kZoomModeShift) & kNibble) {
    case kZoomYOnly: args.zoomX = kFullZoom; break;
    case kZoomXOnly: args.zoomY = kFullZoom; break;
    case kZoomEach: args.zoomY = interpreter.ResolveNumber(ArgAt(line, kZoomYArg)); break;
    case kZoomKept:
      args.zoomX = kKeepValue;
      args.zoomY = kKeepValue;
      break;
    default: break;
  }
  args.anchor = (word >> kAnchorShift) & kNibble;
  // Relative only when the nibble is exactly 1; any other value is absolute.
  args.relative = ((word >> kRelativeShift) & kNibble) == 1;
  args.colour = PackedColour(interpreter, line);
  // The delay is 0 when the line stops before int 14.
  args.delay = ArgCount(line) > kDelayArg ? interpreter.ResolveNumber(ArgAt(line, kDelayArg)) : 0;
  return args;
}

// The four corners: (x, y), then ints 20-25; zoom and angle are not taken.
void SetCorners(EventInterpreter& interpreter, const EventLine& line, PictureArgs& args) {
  args.cornerX[0] = args.x;
  args.cornerY[0] = args.y;
  for (size_t k = 1; k < 4; ++k) {
    // Corner 2 comes from ints 20-21, corner 3 from 22-23 and corner 4 from 24-25.
    args.cornerX[k] = interpreter.ResolveNumber(ArgAt(line, kCorner2XArg + 2 * (k - 1)));
    args.cornerY[k] = interpreter.ResolveNumber(ArgAt(line, kCorner2XArg + 2 * (k - 1) + 1));
  }
  args.zoomX = kKeepValue;
  args.zoomY = kKeepValue;
  args.angle = kKeepValue;
}

// Divisions come from ints 4 and 5; the erase reads int 4 as its delay instead.
void Show(EventInterpreter& interpreter, const EventLine& line, int32_t word, int32_t first, int32_t last) {
  PictureArgs args = CommonArgs(interpreter, line, word);
  args.divisionsX = interpreter.ResolveNumber(ArgAt(line, kDivisionsXArg));
  args.divisionsY = interpreter.ResolveNumber(ArgAt(line, kDivisionsYArg));
  // Show options are the blend nibble plus 0x200 when bit 27 is set, or else 0x100 when bit 25 is
  // set; never both.
  args.options = (word >> kBlendShift) & kNibble;
  if ((word & kShowOptionBit9Bit) != 0) {
    args.options += kShowOptionBit9;
  } else if ((word & kScrollLinkedBit) != 0) {
    args.options += kScrollLinkedOption;
  }
  // Show hands the whole range first..last to the service, whether or not those pictures exist.
  const CommandServices& pictures = gCommandServices;
  switch ((word >> kSourceShift) & kNibble) {
    case kFileName:
    case kVariableFileName: {
      // The variable name is the string that int 12 resolves to, with text codes stripped and line
      // breaks escaped; the four-point form is offered only for these two sources.
      const bool fromVariable = ((word >> kSourceShift) & kNibble) == kVariableFileName;
      const std::string name =
          fromVariable ? ReplaceLineBreaks(
                             StripTextCodes(interpreter.ResolveString(ArgAt(line, kNameVariableArg))))
                       : StringAt(line, 0);
      if ((word & kFourPointBit) != 0) {
        SetCorners(interpreter, line, args);
        pictures.showPictures4Point(first, last, name, args);
      } else {
        pictures.showPictures(first, last, name, args, false);
      }
      break;
    }
    case kText:
      // Text pictures take string 0, expanded for the running event.
      pictures.showTextPictures(first, last, ExpandForEvent(interpreter, StringAt(line, 0), false), args);
      break;
    case kWindowFileName: pictures.showPictures(first, last, StringAt(line, 0), args, true); break;
    case kWindowVariableFileName:
      // The window variable source strips text codes but leaves line breaks as they are.
      pictures.showPictures(first, last,
                            StripTextCodes(interpreter.ResolveString(ArgAt(line, kNameVariableArg))), args, true);
      break;
    default: break;
  }
}

// Calls visit(picture) for every existing picture numbered first..last, in
// number order. Both ends are found in the list's index first, so the walk
// reads nothing of a picture but what visit touches; the operations it
// runs never add or remove pictures.
template <typename Visit>
void ForExistingPictures(int32_t first, int32_t last, Visit visit) {
  std::vector<Picture>& pictures = gPictureManager.pictures;
  // A negative index from FindPictureIndex is clamped to 0.
  const auto begin = static_cast<size_t>(std::max(0, FindPictureIndex(first)));
  // When last is INT32_MAX, the walk runs to the end of the list, since last + 1 would overflow.
  const size_t end = last == std::numeric_limits<int32_t>::max()
                         ? pictures.size()
                         : static_cast<size_t>(std::max(0, FindPictureIndex(last + 1)));
  // The size check also bounds an end index that lies past the list.
  for (size_t at = begin; at < end && at < pictures.size(); ++at) visit(pictures[at]);
}

void Move(EventInterpreter& interpreter, const EventLine& line, int32_t word, int32_t first, int32_t last) {
  PictureArgs args = CommonArgs(interpreter, line, word);
  // Move puts the blend nibble into blendMode, whereas Show folds it into options.
  args.blendMode = (word >> kBlendShift) & kNibble;
  const bool fourPoint = (word & kFourPointBit) != 0;
  if (fourPoint) SetCorners(interpreter, line, args);
  // Taken once: busy games move whole ranges every frame.
  void (*const move)(Picture&, const PictureArgs&) =
      fourPoint ? gCommandServices.movePicture4Point : gCommandServices.movePicture;
  // The running map, event and line are read once; each moved picture records all three.
  const int32_t map = gMapState.mapNumber;
  const int32_t mapEvent = gRunningMapEventId;
  const int32_t commonEvent = gRunningCommonEventId;
  const int32_t atLine = gRunningLine;
  ForExistingPictures(first, last, [&](Picture& picture) {
    move(picture, args);
    picture.movedOnMap = map;
    picture.movedByMapEvent = mapEvent;
    picture.movedByCommonEvent = commonEvent;
    picture.movedAtLine = atLine;
  });
}

}  // namespace

bool OperatePicture(EventInterpreter& interpreter, EventLine& line) {
  const int32_t word = ArgAt(line, 1);
  const int32_t operation = word & kOperationMask;
  // Only operations 0-3 run; the kWatched table below depends on this.
  if (operation > kDelayReset) return true;

  int32_t first = interpreter.ResolveNumber(ArgAt(line, kNumberArg));
  int32_t last = first;
  // With bit 24 set, the range end comes from int 6 for erase, int 3 for delay reset and int 15
  // otherwise. A line without that slot keeps the single picture, and a reversed range such as
  // 10..5 becomes 5..10.
  if ((word & kRangeBit) != 0) {
    const size_t endArg = operation == kErase ? kPatternArg : operation == kDelayReset ? kDurationArg : kRangeEndArg;
    if (ArgCount(line) > endArg) last = interpreter.ResolveNumber(ArgAt(line, endArg));
    if (last < first) std::swap(first, last);
  }

  int32_t eraseDelay = 0;
  // The erase's delay is int 4, or 0 when the line is shorter.
  if (operation == kErase && ArgCount(line) > kDivisionsXArg) {
    eraseDelay = interpreter.ResolveNumber(ArgAt(line, kDivisionsXArg));
  }
  if (PictureWatchLogOn()) {
    // Logged delay: int 14 for show and move, the erase delay for erase, and 0 for delay reset,
    // since eraseDelay stays 0.
    int32_t delay = eraseDelay;
    if (operation == kShow || operation == kMove) {
      delay = ArgCount(line) > kDelayArg ? interpreter.ResolveNumber(ArgAt(line, kDelayArg)) : 0;
    }
    static constexpr PictureWatchOperation kWatched[] = {PictureWatchOperation::kNew, PictureWatchOperation::kMove,
                                                         PictureWatchOperation::kDelete,
                                                         PictureWatchOperation::kDelayReset};
    // Logged for the whole range before the operation runs.
    LogWatchedPictures(first, last, kWatched[operation], delay);
  }

  switch (operation) {
    case kShow: Show(interpreter, line, word, first, last); break;
    case kMove: Move(interpreter, line, word, first, last); break;
    case kErase: {
      // The duration is int 3, and the tint is kept.
      const int32_t duration = interpreter.ResolveNumber(ArgAt(line, kDurationArg));
      ForExistingPictures(first, last, [&](Picture& picture) {
        gCommandServices.erasePicture(picture, duration, eraseDelay, kKeepTint);
      });
      break;
    }
    case kDelayReset:
      // A delay reset reads no duration or delay, only the range.
      ForExistingPictures(first, last, [](Picture& picture) {
        // Both delayed lists are emptied; the picture itself stays.
        picture.commandTexts.clear();
        picture.commandValues.clear();
      });
      break;
    default: break;
  }
  // Always true, whatever the operation did.
  return true;
}
