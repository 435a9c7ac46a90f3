#include "presentation/pictures/picture_step.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_command_queue.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_four_point.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/pictures/picture_show.h"
#include "presentation/pictures/picture_text.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int32_t kIdleFrames = -1;
// A text picture never counts further than this many display units.
constexpr double kMaxTextProgress = 50000000.0;
constexpr double kTicksPerSpeedUnit = 30.0;
// Shakes of this many swings or more never run out.
constexpr int32_t kEndlessShake = 100000;
constexpr int kMoviePlayOnce = 1;
constexpr double kSpeedPerPercent = 0.01;
constexpr int64_t kPercent = 100;

enum BlinkMode : int32_t { kBlinkPulse = 0, kBlinkCut = 1 };
enum AnimationMode : int32_t { kAnimOnce = 0, kAnimLoop = 1, kAnimForward = 2, kAnimBack = -2 };

// Integer steps of the effect counters, which hold whatever the effect
// command or a save gave them: wrapped as 32-bit arithmetic, never
// overflowing.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// A frames-left counter falls by 1 while at least 1; true when it just
// reached 0.
bool CountDown(int32_t& left) {
  if (left < 1) return false;
  --left;
  return left == 0;
}

// The delayed commands: each one whose delay has run out runs now, in queue
// order, and leaves the queue; the others wait gFrameStep ticks less.
void RunDueCommands(Picture& p) {
  for (size_t k = 0; k < p.commandValues.size();) {
    std::vector<int32_t>& values = p.commandValues[k];
    if (values.size() > kPictureCommandDelay && values[kPictureCommandDelay] >= 1) {
      values[kPictureCommandDelay] -= gFrameStep;
      ++k;
      continue;
    }
    // The entry is copied before it runs: nothing points into the queue
    // while the command (which may report and wait) runs.
    const std::vector<int32_t> entry = values;
    const std::vector<std::string> texts = k < p.commandTexts.size() ? p.commandTexts[k] : std::vector<std::string>{};
    const std::string noText;
    const std::string& text = texts.empty() ? noText : texts.front();
    const PictureArgs args = UnpackPictureArgs(entry);
    const auto kind = static_cast<PictureCommand>(entry.size() > kPictureCommandKind ? entry[kPictureCommandKind] : -1);
    switch (kind) {
      case PictureCommand::kShow:
      case PictureCommand::kShowWindow: CreatePicture(p, args, kind, text); break;
      case PictureCommand::kShowText: CreateTextPicture(p, args, text); break;
      case PictureCommand::kMove: MovePicture(p, args); break;
      case PictureCommand::kErase: ErasePicture(p, args.duration, 0, args.colour); break;
      case PictureCommand::kShow4Point: CreatePicture4Point(p, args, kind, text); break;
      case PictureCommand::kMove4Point: MovePicture4Point(p, args); break;
    }
    if (gTestPlay != 0 && gDebugWindowOpen != 0 && texts.size() >= 2 && !texts[1].empty()) {
      gDebugText += ConvertUtf8ToCodePage(texts[1], DataLocaleName()) + "\r\n";
      gDebugTextChanged = true;
    }
    RemovePictureCommand(p, k);
  }
}

// A text picture types on like a message.
void StepText(Picture& p) {
  TextLayout& layout = p.layout;
  layout.savedProgress = layout.progress;
  if (layout.keyStop == 0 && layout.waitFrames < 1) {
    layout.progress = std::min(layout.progress + layout.speed * gFrameStep / kTicksPerSpeedUnit, kMaxTextProgress);
  }
  if (layout.waitFrames >= 1) layout.waitFrames -= gFrameStep;
  if (layout.keyReleasesStop != 0 && gInput.confirmPressed != 0) layout.keyStop = 0;
}

void StepShake(Picture& p) {
  if (p.shakeCount < 1) return;
  p.shakeLeft = Wrap(int64_t{p.shakeLeft} - 1);
  if (p.shakeLeft > 0) return;
  if (p.shakeCount >= kEndlessShake && p.shakeCount % 2 == 0) p.shakeCount = Wrap(int64_t{p.shakeCount} + 2);
  p.shakeCount = Wrap(int64_t{p.shakeCount} - 1);
  p.shakeLeft = Wrap(2 * int64_t{p.shakeHalf});
}

void StepBlink(Picture& p) {
  if (p.blinkPeriod < 1) return;
  int64_t cycle = 0;
  if (p.blinkMode == kBlinkPulse) {
    cycle = 2 * int64_t{p.blinkPeriod};
  } else if (p.blinkMode == kBlinkCut) {
    cycle = p.blinkPeriod;
  } else {
    return;
  }
  p.blinkPhase = static_cast<int32_t>((int64_t{p.blinkPhase} + 1) % cycle);
}

void StepBeat(Picture& p) {
  if (p.beatHalf < 1) return;
  p.beatCounter = Wrap(int64_t{p.beatCounter} - 1);
  if (p.beatCounter <= -int64_t{p.beatPause}) p.beatCounter = Wrap(2 * int64_t{p.beatHalf});
}

void StepPatternAnimation(Picture& p) {
  if (p.animStep < 1) return;
  p.animWait = Wrap(int64_t{p.animWait} - 1);
  if (p.animWait > 0) return;
  const int64_t span = int64_t{p.animLast} - p.animFirst;
  const int64_t step = span / std::max<int64_t>(std::llabs(span), 1);
  const auto advance = [&](int64_t by) { p.animPattern = Wrap(int64_t{p.animPattern} + by); };
  switch (p.animMode) {
    case kAnimOnce:
      if (p.animPattern == p.animLast) {
        p.animStep = 0;
        return;
      }
      p.animWait = p.animStep;
      advance(step);
      p.pattern = p.animPattern;
      return;
    case kAnimLoop:
      p.animWait = p.animStep;
      if (p.animPattern == p.animLast) {
        p.animPattern = p.animFirst;
      } else {
        advance(step);
      }
      return;
    case kAnimForward:
      p.animWait = p.animStep;
      if (p.animPattern == p.animLast) {
        p.animMode = kAnimBack;
        advance(-step);
      } else {
        advance(step);
      }
      return;
    case kAnimBack:
      p.animWait = p.animStep;
      if (p.animPattern == p.animFirst) {
        p.animMode = kAnimForward;
        advance(step);
      } else {
        advance(-step);
      }
      return;
    default: return;
  }
}

// A timed pair of the axis shift or the extra zoom: active while it runs or
// rests away from its neutral targets.
void StepTimedPair(int32_t& left, int32_t& startX, int32_t targetX, int32_t& startY, int32_t targetY,
                   int32_t neutral, uint8_t& active) {
  active = 1;
  if (left >= 1) {
    if (CountDown(left)) {
      startX = targetX;
      startY = targetY;
    }
  } else if (targetX == neutral && targetY == neutral) {
    active = 0;
  }
}

// The effect timers count one per call, whatever the frame step.
void StepEffects(Picture& p) {
  CountDown(p.flashLeft);
  CountDown(p.swellLeft);
  CountDown(p.toneLeft);
  CountDown(p.shiftLeft);
  StepShake(p);
  if (CountDown(p.focusLeft)) p.focusStartZoom = p.focusTargetZoom;
  StepBlink(p);
  StepBeat(p);
  StepPatternAnimation(p);
  StepTimedPair(p.axisShiftLeft, p.axisShiftStartX, p.axisShiftTargetX, p.axisShiftStartY, p.axisShiftTargetY, 0,
                p.effect11Active);
  StepTimedPair(p.extraZoomLeft, p.extraZoomStartX, p.extraZoomTargetX, p.extraZoomStartY, p.extraZoomTargetY,
                kNeutralPercent, p.effect12Active);
  p.effect13Active = 1;
  if (CountDown(p.extraAngleLeft)) p.extraAngleStart = p.extraAngleTarget;
  if (CountDown(p.extraOpacityLeft)) p.extraOpacityStart = p.extraOpacityTarget;
  if (p.extraAngleLeft == 0 && p.extraOpacityLeft == 0 && p.extraAngleTarget == 0 && p.extraOpacityTarget == 0) {
    p.effect13Active = 0;
  }
}

// After a load the movie takes its saved position, speed, volume and state
// again.
void RestoreMovie(Picture& p) {
  if (p.movieRestorePending != 1) return;
  p.movieRestorePending = 0;
  PictureMovieCalls& movie = PictureMovieKit();
  movie.seek(p.image, p.moviePosition);
  movie.setSpeed(p.image, p.movieSpeed * kSpeedPerPercent);
  const int64_t percent = int64_t{p.movieVolume} * gSystemState.soundVolumes[0] / kPercent;
  movie.setVolume(MovieVolumeForPercent(static_cast<double>(percent)), p.image);
  if (p.movieState == 1) {
    movie.start(p.image, kMoviePlayOnce, 0);
  } else {
    movie.pause(p.image);
  }
}

// The movie's position and state are kept; a looping movie that ran out
// starts again.
void PollMovie(Picture& p) {
  if (p.isMovie == 0) return;
  PictureMovieCalls& movie = PictureMovieKit();
  const int32_t before = p.movieState;
  p.moviePosition = movie.position(p.image);
  p.movieState = movie.state(p.image);
  if (p.movieLoop == 1 && before == 1 && p.movieState == 0) {
    movie.seek(p.image, 0);
    p.moviePosition = 0;
    movie.start(p.image, kMoviePlayOnce, 0);
    p.movieState = 1;
  }
}

void CountTransition(Picture& p) {
  const int64_t next = int64_t{p.framesLeft} - gFrameStep;
  if (p.erasing != 0) {
    p.framesLeft = static_cast<int32_t>(std::max<int64_t>(next, std::numeric_limits<int32_t>::min()));
    if (next <= 0) ReleasePicture(p);
  } else {
    p.framesLeft = static_cast<int32_t>(std::max<int64_t>(next, kIdleFrames));
  }
}

}  // namespace

void StepPicture(Picture& p) {
  RunDueCommands(p);
  if (p.isText != 0) StepText(p);
  StepEffects(p);
  RestoreMovie(p);
  PollMovie(p);
  CountTransition(p);
}
