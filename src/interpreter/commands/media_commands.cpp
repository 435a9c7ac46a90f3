// Registers the media commands (media_commands.h).
#include "interpreter/commands/media_commands.h"

#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"

namespace {

enum : int32_t {
  kSoundCode = 140,
  kPictureCode = 150,
  kScreenToneCode = 151,
  kCaptureTransitionCode = 162,
  kEffectCode = 290,
};

}  // namespace

void RegisterMediaCommands(CommandTable& table) {
  table.Register(kSoundCode, OperateSound, LineFlow::kNext);
  table.Register(kPictureCode, OperatePicture, LineFlow::kNext);
  // These three use kResult, so the handler's return value decides whether the line is done;
  // capture returns false while a transition runs, which keeps its line waiting.
  table.Register(kScreenToneCode, ChangeScreenTone, LineFlow::kResult);
  table.Register(kCaptureTransitionCode, CaptureTransitionCommand, LineFlow::kResult);
  table.Register(kEffectCode, ApplyEffect, LineFlow::kResult);
}
