/*
 * Builds and shows start-up's message boxes: each text has a Japanese and an English form, picked
 * by gMessageLanguage (0 gives Japanese), and its placeholders are filled by plain substitution
 * before ShowStartupBox shows it.
 */
#include "shell/run/startup_messages.h"

#include <cstdio>

#include "catalogue/message_catalogue.h"
#include "platform/message_box.h"
#include "runtime/start_up_globals.h"

namespace {

// Texts that are not in the message catalogue: chosen by the message
// language directly.
std::string InLanguage(std::string_view japanese, std::string_view english) {
  return std::string(gMessageLanguage.load() == 0 ? japanese : english);
}

// Only the first occurrence of the marker is replaced; a text without the marker comes back
// unchanged.
std::string Replace(std::string text, std::string_view marker, std::string_view value) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
  return text;
}

}  // namespace

void ShowStartupBox(std::string_view text, std::string_view caption, bool okCancel) {
  PlatformShowMessageBox(text, caption, okCancel ? PlatformMessageButtons::kOkCancel : PlatformMessageButtons::kOk,
                         0);
}

std::string RefusedDataFolderMessage(std::string_view name) {
  return Replace(InLanguage("データフォルダの指定「<name>」はゲームフォルダの外を指しています。\r\n起動を中止します。",
                            "The data folder \"<name>\" lies outside the game folder.\r\nAbort startup."),
                 "<name>", name);
}

std::string EmptyScreenMessage(std::string_view gameDatPath, int width, int height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  std::string text = InLanguage("以下のゲーム基本情報ファイルの画面サイズ <size> では起動できません。起動を中止します。\r\n\r\n <file>",
                                "The screen size <size> of the following game data file cannot be shown. Abort "
                                "startup.\r\n\r\n <file>");
  return Replace(Replace(text, "<size>", size), "<file>", gameDatPath);
}
