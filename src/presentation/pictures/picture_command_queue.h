// The queue of delayed picture commands each picture carries: a show, move
// or erase given with a delay of 1 or more waits here until the picture's
// frame step runs it.
//
// The queue is the pair Picture::commandTexts / Picture::commandValues, kept
// the same length, oldest entry first. An entry's values are the delay in
// frames, the PictureCommand kind, then the command's arguments in the order
// of the kind's layout below; its texts are the file name or text (empty for
// moves and erases) and, only when the command was queued in test play with
// the debug window open, the watch line made at queue time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct Picture;

enum class PictureCommand : int32_t {
  kShow = 0,         // CreatePicture, image form
  kShowText = 1,     // CreateTextPicture
  kMove = 2,         // MovePicture
  kErase = 3,        // ErasePicture
  kShowWindow = 4,   // CreatePicture, window form
  kShow4Point = 5,   // CreatePicture4Point
  kMove4Point = 6,   // MovePicture4Point
};
inline constexpr int32_t kPictureCommandKinds = 7;

// The arguments a queued command can hold.
enum class PictureCommandArg {
  kDivisionsX,
  kDivisionsY,
  kX,
  kY,
  kX1,
  kY1,
  kX2,
  kY2,
  kX3,
  kY3,
  kX4,
  kY4,
  kPattern,
  kOpacity,
  kOptions,    // the show's options word
  kBlendMode,  // the move's blend mode
  kDuration,
  kZoomX,
  kZoomY,
  kAngle,
  kAnchor,
  kColour,
  kRelative,  // stored as 0 or 1
};

// Positions in an entry of Picture::commandValues.
inline constexpr size_t kPictureCommandDelay = 0;
inline constexpr size_t kPictureCommandKind = 1;
inline constexpr size_t kPictureCommandFirstArg = 2;

// The arguments of a kind, in entry order; empty for an unknown kind.
std::span<const PictureCommandArg> PictureCommandLayout(PictureCommand kind);
// The position of an argument in an entry of the kind, or -1 when the kind
// has no such argument.
int PictureCommandOffset(PictureCommand kind, PictureCommandArg arg);
// An argument of a queued entry (its kind read from the entry); 0 when the
// entry's kind has no such argument.
int32_t PictureCommandValue(const std::vector<int32_t>& entry, PictureCommandArg arg);

// Appends one entry: args are the kind's arguments in layout order (the
// relative flag stored as 0 or 1); watchLine, when given, becomes the
// entry's second text. False, and nothing appended, when args do not match
// the kind's layout.
bool AppendPictureCommand(Picture& picture, int32_t delay, PictureCommand kind, std::span<const int32_t> args,
                          std::string text, const std::string* watchLine = nullptr);
// Removes entry index from both vectors; nothing when there is none.
void RemovePictureCommand(Picture& picture, size_t index);
