// Command 140: plays, stops, preloads and releases BGM, BGS and SE rows of
// the System DB, or a sound given by file name, which the sound manager
// files into a spare row first.
#include <string>

#include "interpreter/commands/command_services.h"
#include "interpreter/commands/command_text.h"
#include "interpreter/commands/media_commands.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "map/map_state.h"
#include "presentation/text/text_code_expansion.h"
#include "presentation/text/text_code_conversions.h"

namespace {

// The option word: operation, kind, row and where the row comes from.
constexpr int32_t kOperationMask = 0xF;
constexpr int kKindShift = 4;
constexpr int32_t kKindMask = 0xF;
constexpr int kRowShift = 8;
constexpr int32_t kRowMask = 0xFFFF;
constexpr int kSourceShift = 24;
constexpr int32_t kSourceMask = 0xF;

enum : int32_t { kPlay = 0, kPreload = 1, kReleaseOne = 2, kReleaseIdle = 3 };
enum : int32_t { kRowFromWord = 0, kRowFromArgument = 1, kRowFromFileName = 2 };

constexpr size_t kFadeArg = 2;
constexpr size_t kRowArg = 3;
constexpr size_t kStartArg = 4;
constexpr size_t kVolumeArg = 5;
constexpr size_t kFrequencyArg = 6;
// Loop start of a BGM or BGS by file name; the tag of an SE.
constexpr size_t kLoopOrTagArg = 7;

// No row: nothing is played or preloaded.
constexpr int kNoRow = -2;
// A release of this row from a variable does nothing.
constexpr int kReleaseNothing = -1;
// PlaySoundByName handled the request whole ("INITIALIZE").
constexpr int kHandledByName = -10;
constexpr int kFullPercent = 100;

}  // namespace

bool OperateSound(EventInterpreter& interpreter, EventLine& line) {
  const int32_t word = ArgAt(line, 1);
  const int32_t operation = word & kOperationMask;
  const SoundKind kind = (word >> kKindShift) & kKindMask;
  const int32_t source = (word >> kSourceShift) & kSourceMask;
  const CommandServices& sound = gCommandServices;

  int row = source == kRowFromWord ? (word >> kRowShift) & kRowMask : -1;
  const int start = ArgCount(line) > kStartArg ? interpreter.ResolveNumber(ArgAt(line, kStartArg)) : 0;
  if (source == kRowFromArgument) {
    row = interpreter.ResolveNumber(ArgAt(line, kRowArg));
    if (operation == kReleaseOne && row == kReleaseNothing) return true;
  }
  if (source == kRowFromFileName) {
    // The name reads "\self[" codes on the map now current, not the map the
    // event started on.
    std::string name = StripTextCodes(ExpandTextCodes(StringAt(line, 0), interpreter.mapEventId,
                                                      interpreter.commonEventId, gMapState.mapNumber, false));
    const int fade = interpreter.ResolveNumber(ArgAt(line, kFadeArg));
    int volume = interpreter.ResolveNumber(ArgAt(line, kVolumeArg));
    if (volume == 0) volume = kFullPercent;
    int frequency = interpreter.ResolveNumber(ArgAt(line, kFrequencyArg));
    if (frequency == 0) frequency = kFullPercent;
    const int loop = kind == kSoundSe ? 0 : interpreter.ResolveNumber(ArgAt(line, kLoopOrTagArg));
    row = sound.playSoundByName(kind, fade, loop, volume, frequency, start, std::move(name));
    if (row == kHandledByName) return true;
  }

  switch (operation) {
    case kPlay:
      if (row != kNoRow) {
        const int tag = ArgCount(line) > kLoopOrTagArg && kind == kSoundSe
                            ? interpreter.ResolveNumber(ArgAt(line, kLoopOrTagArg))
                            : 0;
        sound.playSoundEntry(kind, row, interpreter.ResolveNumber(ArgAt(line, kFadeArg)), start, tag);
      }
      break;
    case kPreload:
      if (row != kNoRow) sound.loadSystemSound(kind, row);
      break;
    case kReleaseOne: sound.unloadEntry(kind, row); break;
    case kReleaseIdle: sound.releaseIdleSounds(); break;
    default: break;
  }
  return true;
}
