#include "data/files/text_output.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/files/game_paths.h"
#include "platform/clipboard.h"
#include "platform/fs/plain_file.h"
#include "platform/message_box.h"

namespace {

constexpr std::string_view kWriteErrorText = "%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。";
constexpr std::string_view kWriteErrorCaption = "書き込みエラー";

// The first "%s" of the looked-up text replaced by the name. The name is
// never read as a format.
std::string FillName(std::string_view text, std::string_view name) {
  std::string out(text);
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}

}  // namespace

bool CopyToClipboard(std::string_view text) {
  if (text.empty()) return false;
  return PlatformSetClipboardText(text);
}

bool WriteTextFile(std::string_view text, std::string_view fileName) {
  std::string path(fileName);
  if (path.empty() || (path.front() != '/' && path.front() != '\\')) path = GetExeFolder() + path;
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  // The whole file or none of it: a write that fails keeps the old file.
  if (fileName.empty() || !PlatformReplaceFile(path, bytes)) {
    std::string message = FillName(LocalizeMessage(kWriteErrorText), fileName);
    std::string caption = LocalizeMessage(kWriteErrorCaption);
    PlatformShowMessageBox(message, caption);
    return false;
  }
  return true;
}
