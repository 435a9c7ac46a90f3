#include "runtime/game_ini.h"

#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/files/start_paths.h"
#include "data/windows_atoi.h"
#include "platform/fs/plain_file.h"
#include "platform/message_box.h"

constinit int32_t gSoftMode = 0;
constinit int32_t gWindowMode = 1;
constinit int32_t gSoundMode = 3;
constinit int32_t gFrameSkipMode = 0;
std::string gProxy;
std::string gProxyPort;
constinit int32_t gScreenShotEnabled = 1;
constinit int32_t gF12Reset = 1;
constinit int32_t gDisplayNumber = 0;
constinit int32_t gOldDirectX = 0;
constinit int32_t gClipboardEnabled = 1;
constinit int32_t gMainTextToClipboard = 0;
constinit int32_t gSelectedTextToClipboard = 0;

namespace {

constexpr std::string_view kGameIniFormat =
    "[DEFAULT]\r\nStart=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  # 0:SE･BGMなし 1:SEのみ "
    "2:BGMのみ 3:SE+BGMあり\nFrameSkip=%d\nProxy=%s\nProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\n"
    "Display_Number=%d\nOld_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\n"
    "SelectedText_to_ClipBoard_F2=%d\n";
constexpr std::string_view kMissingMessage = "<ERROR STRING>";
constexpr std::string_view kWriteErrorText =
    "Game.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。";
constexpr std::string_view kWriteErrorCaption = "書き込みエラー";

// How many characters after "=" an integer key reads; 0 for the rest of
// the line.
constexpr size_t kOneCharacter = 1;
constexpr size_t kTwoCharacters = 2;
constexpr size_t kRestOfLine = 0;

// The value text of key: the first occurrence of key + "=" anywhere in the
// text; npos when absent.
size_t FindValue(std::string_view text, std::string_view key) {
  std::string pattern(key);
  pattern += '=';
  const size_t at = text.find(pattern);
  return at == std::string_view::npos ? at : at + pattern.size();
}

int32_t ReadInteger(std::string_view text, std::string_view key, size_t width, int32_t fallback) {
  const size_t at = FindValue(text, key);
  if (at == std::string_view::npos) return fallback;
  std::string_view value = text.substr(at);
  if (width == kRestOfLine) {
    value = value.substr(0, value.find('\n'));
  } else {
    value = value.substr(0, width);
  }
  return WindowsAtoi(value);
}

// From after "=" to the next LF (or the end), without the CR that ends the
// writer's lines. Only a CR is dropped: a file saved with bare LFs keeps the
// value's last character ("Proxy=NO" must not become a proxy named "N").
std::string ReadText(std::string_view text, std::string_view key) {
  const size_t at = FindValue(text, key);
  if (at == std::string_view::npos) return {};
  std::string_view value = text.substr(at);
  value = value.substr(0, value.find('\n'));
  if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  return std::string(value);
}

// printf's %d and %s for the format's own arguments only; any other
// sequence is copied as it stands.
class IniFormatter {
 public:
  explicit IniFormatter(std::string_view format) : format_(format) {}
  void Int(int32_t value) { Next('d', std::to_string(value)); }
  void Text(std::string_view value) { Next('s', value); }
  std::string Finish() {
    out_.append(format_.substr(at_));
    return std::move(out_);
  }

 private:
  void Next(char kind, std::string_view value) {
    while (at_ < format_.size()) {
      const size_t percent = format_.find('%', at_);
      if (percent == std::string_view::npos || percent + 1 >= format_.size()) break;
      out_.append(format_.substr(at_, percent - at_));
      at_ = percent + 2;
      const char c = format_[percent + 1];
      if (c == '%') {
        out_ += '%';
        continue;
      }
      if (c == kind) {
        out_.append(value);
        return;
      }
      out_.append(format_.substr(percent, 2));
    }
  }
  std::string_view format_;
  size_t at_ = 0;
  std::string out_;
};

// Whether the write-error box was shown since the last write that worked:
// where nothing can be written, the player hears of it once a run, not at
// each of start-up's and shutdown's writes.
bool gWriteErrorShown = false;

void ShowWriteError() {
  if (gWriteErrorShown) return;
  gWriteErrorShown = true;
  const std::string text = LocalizeMessage(kWriteErrorText);
  const std::string caption = LocalizeMessage(kWriteErrorCaption);
  PlatformShowMessageBox(text, caption, PlatformMessageButtons::kOk, 0);
}

}  // namespace

int ApplyGameIniBytes(std::string_view bytes, int32_t& start, int32_t& softMode, int32_t& windowMode,
                      int32_t& soundMode, int32_t& frameSkipMode) {
  bytes = bytes.substr(0, kGameIniReadLimit);
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    if (c != ' ') text += c;
  }
  start = ReadInteger(text, "Start", kRestOfLine, 0);
  softMode = ReadInteger(text, "SoftModeFlag", kOneCharacter, 0);
  windowMode = ReadInteger(text, "WindowModeFlag", kTwoCharacters, 1);
  soundMode = ReadInteger(text, "SEandBGM", kOneCharacter, 3);
  frameSkipMode = ReadInteger(text, "FrameSkip", kOneCharacter, 0);
  gProxy = ReadText(text, "Proxy");
  gProxyPort = ReadText(text, "ProxyPort");
  gScreenShotEnabled = ReadInteger(text, "ScreenShotFlag", kOneCharacter, 1);
  gF12Reset = ReadInteger(text, "F12_Reset", kOneCharacter, 1);
  gDisplayNumber = ReadInteger(text, "Display_Number", kOneCharacter, 0);
  gOldDirectX = ReadInteger(text, "Old_DirectX_Use", kOneCharacter, 0);
  gClipboardEnabled = ReadInteger(text, "ClipBoard_Use", kOneCharacter, 1);
  gMainTextToClipboard = ReadInteger(text, "MainText_to_ClipBoard", kOneCharacter, 0);
  gSelectedTextToClipboard = ReadInteger(text, "SelectedText_to_ClipBoard_F2", kOneCharacter, 0);
  return 1;
}

int ReadGameIni(int32_t& start, int32_t& softMode, int32_t& windowMode, int32_t& soundMode,
                int32_t& frameSkipMode) {
  const std::string bytes = PlatformReadFileStart(gExeFolder + kGameIniName, kGameIniReadLimit);
  return ApplyGameIniBytes(bytes, start, softMode, windowMode, soundMode, frameSkipMode);
}

std::string FormatGameIniText(int32_t start, int32_t frameSkipMode) {
  std::string_view format = LocalizeMessage(kGameIniFormat);
  // With no catalogue for the message language the lookup gives the missing
  // marker; the file is then written in Japanese rather than as that line.
  if (format == kMissingMessage) format = kGameIniFormat;
  IniFormatter out(format);
  out.Int(start);
  out.Int(gSoftMode);
  out.Int(gWindowMode);
  out.Int(gSoundMode);
  out.Int(frameSkipMode);
  out.Text(gProxy);
  out.Text(gProxyPort);
  out.Int(gScreenShotEnabled);
  out.Int(gF12Reset);
  out.Int(gDisplayNumber);
  out.Int(gOldDirectX);
  out.Int(gClipboardEnabled);
  out.Int(gMainTextToClipboard);
  out.Int(gSelectedTextToClipboard);
  return out.Finish();
}

std::string FormatGameIniBytes(int32_t start, int32_t frameSkipMode) {
  const std::string text = FormatGameIniText(start, frameSkipMode);
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool WriteGameIni(int32_t start, int32_t frameSkipMode) {
  const std::string bytes = FormatGameIniBytes(start, frameSkipMode);
  const std::string path = gExeFolder + kGameIniName;
  const PlatformReplaceResult result = PlatformReplaceFileChecked(path, bytes);
  // A game folder the player may not create files in (installed for every
  // user, a read-only share) or may not rename over Game.ini in (a sticky
  // folder and a Game.ini of another user, a Game.ini mounted in its
  // place) can still hold a Game.ini the player may write: it is then
  // written in place, as the only way to keep a setting.
  const bool refused =
      result == PlatformReplaceResult::kNoTemporaryFile || result == PlatformReplaceResult::kRenameRefused;
  const bool written = result == PlatformReplaceResult::kReplaced || (refused && PlatformOverwriteFile(path, bytes));
  if (written) {
    gWriteErrorShown = false;
    return true;
  }
  ShowWriteError();
  return false;
}

void RearmGameIniWriteError() { gWriteErrorShown = false; }
