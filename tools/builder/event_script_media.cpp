// The layouts of the media, save, download, effect and system commands.
#include <algorithm>

#include "builder/event_script.h"

namespace {

enum : int32_t {
  kSoundCode = 140,
  kPictureCode = 150,
  kScreenToneCode = 151,
  kCaptureTransitionCode = 162,
  kSaveOrLoadCode = 220,
  kReadSavedVariableCode = 221,
  kWriteSavedVariableCode = 222,
  kDownloadCode = 260,
  kEffectCode = 290,
  kSystemCode = 10001,
};
// Put in the first integer of the screen-tone command; ScreenFlash sets it where ScreenTone writes
// 0, so that integer alone tells the two apart.
constexpr int32_t kFlashBit = 1 << 24;

// Drops integers past count; a shorter list comes back unchanged, never padded. For example, seven
// integers cut to 4 keep the first four.
std::vector<int32_t> Cut(std::vector<int32_t> ints, size_t count) {
  if (ints.size() > count) ints.resize(count);
  return ints;
}

}  // namespace

// Packs the picture options into one integer: four-bit fields at bits 0, 4, 8, 12 and 20, and
// flags at bits 16 and 24-27. Each field is masked, so a larger value cannot spill into its
// neighbour. For example, operation 1, source 2 and relative true give 1 | 32 | 65536 = 65569.
int32_t PictureLine::Word() const {
  return (operation & 0xF) | (source & 0xF) << 4 | (blendMode & 0xF) << 8 | (anchor & 0xF) << 12 |
         (relative ? 1 : 0) << 16 | (zoomMode & 0xF) << 20 | (range ? 1 : 0) << 24 | (scrollLinked ? 1 : 0) << 25 |
         (fourPoint ? 1 : 0) << 26 | (optionBit9 ? 1 : 0) << 27;
}

EventScript& EventScript::Sound(const SoundLine& sound) {
  // The row keeps 16 bits at bits 8-23 and the source keeps four bits at bit 24. For example,
  // operation 0, kind 1 and row 3 give 16 | 768 = 784.
  const int32_t word = (sound.operation & 0xF) | (sound.kind & 0xF) << 4 | (sound.row & 0xFFFF) << 8 |
                       (sound.source & 0xF) << 24;
  // The seven integers, packed word first, are cut to sound.intCount; the file name is the only
  // string.
  return Command(kSoundCode,
                 Cut({word, sound.fade, sound.rowVariable, sound.startMs, sound.volume, sound.frequency, sound.loopOrTag},
                     sound.intCount),
                 {sound.fileName});
}

// Every other SoundLine field keeps its default.
EventScript& EventScript::PlaySound(int32_t kind, int32_t row, int32_t fade) {
  SoundLine sound;
  sound.kind = kind;
  sound.row = row;
  sound.fade = fade;
  return Sound(sound);
}

EventScript& EventScript::Picture(const PictureLine& p) {
  // Gives up to 25 integers, the packed word first, cut to p.intCount.
  return Command(kPictureCode,
                 Cut({p.Word(), p.number, p.duration, p.divisionsX, p.divisionsY, p.pattern, p.opacity, p.x, p.y, p.zoom,
                      p.angle, p.nameVariable, p.colour, p.delay, p.rangeEnd, p.red, p.green, p.blue, p.zoomY,
                      p.corners[0], p.corners[1], p.corners[2], p.corners[3], p.corners[4], p.corners[5]},
                     p.intCount),
                 {p.text});
}

EventScript& EventScript::ShowPicture(int32_t number, const std::string& name, int32_t x, int32_t y,
                                      int32_t duration) {
  PictureLine picture;
  picture.number = number;
  picture.text = name;
  picture.x = x;
  picture.y = y;
  picture.duration = duration;
  // Fifteen keeps the integers from the word through rangeEnd and drops the colour, zoomY and
  // corner values.
  picture.intCount = 15;
  return Picture(picture);
}

EventScript& EventScript::ScreenTone(int32_t red, int32_t green, int32_t blue, int32_t frames) {
  return Command(kScreenToneCode, {0, frames, red, green, blue});
}

EventScript& EventScript::ScreenFlash(int32_t red, int32_t green, int32_t blue, int32_t frames) {
  return Command(kScreenToneCode, {kFlashBit, frames, red, green, blue});
}

EventScript& EventScript::CaptureTransition() { return Command(kCaptureTransitionCode); }

EventScript& EventScript::SaveOrLoad(int32_t operation, int32_t target) {
  return Command(kSaveOrLoadCode, {operation, target});
}

// resolveId is stored as 1 or 0 in the fourth integer, as in WriteSavedVariable.
EventScript& EventScript::ReadSavedVariable(int32_t variable, int32_t target, int32_t savedId, bool resolveId) {
  return Command(kReadSavedVariableCode, {variable, target, savedId, resolveId ? 1 : 0});
}

EventScript& EventScript::WriteSavedVariable(int32_t source, int32_t target, int32_t savedId, bool resolveId) {
  return Command(kWriteSavedVariableCode, {source, target, savedId, resolveId ? 1 : 0});
}

// The body is added as a third string only for a post. The flags put textOnly in bit 0 and wait in
// bit 1, so both set give 3.
EventScript& EventScript::Download(const DownloadLine& download) {
  std::vector<std::string> strings = {download.url, download.target};
  if (download.post) strings.push_back(download.body);
  const int32_t flags = (download.textOnly ? 1 : 0) | (download.wait ? 2 : 0);
  return Command(kDownloadCode, {flags, download.resultVariable, download.options}, std::move(strings));
}

EventScript& EventScript::Effect(int32_t family, int32_t effect, std::vector<int32_t> ints, const std::string& text) {
  // The first integer packs family into bits 0-3 and effect into bits 4-11. For example, family 2
  // and effect 5 give 2 | 80 = 82.
  return Command(kEffectCode, PrependedTo((family & 0xF) | (effect & 0xFF) << 4, ints), {text});
}

EventScript& EventScript::SystemCommand(int32_t operation, const std::string& text) {
  return Command(kSystemCode, {operation}, {text});
}
