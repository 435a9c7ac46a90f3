#include "presentation/text/text_code_conversions.h"

#include <array>
#include <cstdint>

#include "data/database/database_services.h"
#include "data/text_command.h"

namespace {

// The older form's codes and the length byte the current form gives each
// (0: not a code of the older form). The code byte itself is unchanged.
constexpr std::array<uint8_t, 256> kUpgradedLengths = [] {
  std::array<uint8_t, 256> lengths{};
  constexpr struct {
    uint8_t code;
    uint8_t length;
  } kRows[] = {
      {kTextCommandBackslash, 2},       {kTextCommandColour, 6},         {kTextCommandFontSlot, 4},
      {kTextCommandFontSize, 5},        {kTextCommandLineHeight, 5},     {kTextCommandOutlineOn, 2},
      {kTextCommandOutlineOff, 2},      {kTextCommandLetterSpacing, 3},  {kTextCommandRuby, 2},
      {kTextCommandInstantOn, 2},       {kTextCommandInstantOff, 2},     {kTextCommandSpeed, 6},
      {kTextCommandShortWait, 2},       {kTextCommandKeyWait, 2},        {kTextCommandCloseWithoutKey, 2},
      {kTextCommandLineSpacing, 4},     {kTextCommandAlignLeft, 2},      {kTextCommandAlignCentre, 2},
      {kTextCommandAlignRight, 2},      {kTextCommandIcon, 5},           {kTextCommandImage, 2},
      {kTextCommandMoveRight, 5},       {kTextCommandMoveDown, 5},       {kTextCommandSmoothingOn, 2},
      {kTextCommandSmoothingOff, 2},    {kTextCommandPenX, 5},           {kTextCommandPenY, 5},
      {kTextCommandIconNearest, 5},
  };
  for (const auto& row : kRows) lengths[row.code] = row.length;
  return lengths;
}();

// Commands without payload: the length byte 2 and the code.
constexpr uint8_t kNoPayloadLength = 2;
constexpr size_t kNoPayloadBytes = 3;
// Commands of three payload bytes: the length byte 5 and the code.
constexpr uint8_t kThreePayloadLength = 5;
constexpr size_t kThreePayloadBytes = 6;

// The written code of each command without payload ("" for the others).
constexpr std::array<std::string_view, 256> kWrittenCodes = [] {
  std::array<std::string_view, 256> written{};
  written[kTextCommandBackslash] = "\\";
  written[kTextCommandOutlineOn] = "\\E";
  written[kTextCommandOutlineOff] = "\\N";
  written[kTextCommandRuby] = "\\r[";
  written[kTextCommandInstantOff] = "\\<";
  written[kTextCommandShortWait] = "\\.";
  written[kTextCommandKeyWait] = "\\!";
  written[kTextCommandCloseWithoutKey] = "\\^";
  written[kTextCommandAlignLeft] = "<L>";
  written[kTextCommandAlignCentre] = "<C>";
  written[kTextCommandAlignRight] = "<R>";
  written[kTextCommandImage] = "\\img[";
  written[kTextCommandSmoothingOn] = "\\A+";
  written[kTextCommandSmoothingOff] = "\\A-";
  written[kTextCommandInstantOn] = "\\>";
  written[kTextCommandInlineImage] = "\\imgS[";
  written[kTextCommandShadowOn] = "\\sh+";
  written[kTextCommandShadowOff] = "\\sh-";
  return written;
}();

// The three-payload-byte commands a plain text drops.
constexpr std::array<bool, 256> kDroppedCommands = [] {
  std::array<bool, 256> dropped{};
  for (const uint8_t code :
       {kTextCommandFontSize, kTextCommandLineHeight, kTextCommandIcon, kTextCommandMoveRight,
        kTextCommandMoveDown, kTextCommandPenX, kTextCommandPenY, kTextCommandIconNearest,
        kTextCommandOutlineColour, kTextCommandOutlineWidth, kTextCommandShadowColour,
        kTextCommandImageSize, kTextCommandLineStartX, kTextCommandFontSizeChange}) {
    dropped[code] = true;
  }
  return dropped;
}();

bool IsCommandByte(char byte) { return static_cast<uint8_t>(byte) == kTextCommandByte; }

}  // namespace

std::string UpgradeStoredTextCodes(std::string_view text) {
  if (text.find(static_cast<char>(kTextCommandByte)) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const uint8_t length = IsCommandByte(text[i]) && i + 1 < size ? kUpgradedLengths[static_cast<uint8_t>(text[i + 1])] : 0;
    if (length == 0) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    // The old command is the new one without its length byte: length bytes
    // from i, cut at the end of the text.
    out.push_back(static_cast<char>(kTextCommandByte));
    out.push_back(static_cast<char>(length));
    const size_t end = i + length < size ? i + length : size;
    out.append(text.substr(i + 1, end - (i + 1)));
    i = end;
  }
  return out;
}

std::string StripTextCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    // Searched byte by byte like any two-byte pattern, not command by command.
    if (!IsCommandByte(text[i]) || i + 2 >= size) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    const uint8_t length = static_cast<uint8_t>(text[i + 1]);
    const uint8_t code = static_cast<uint8_t>(text[i + 2]);
    if (length == kNoPayloadLength) {
      // A command the list does not name stays, and the search goes on after it.
      if (kWrittenCodes[code].empty()) {
        out.append(text.substr(i, kNoPayloadBytes));
      } else {
        out.append(kWrittenCodes[code]);
      }
      i += kNoPayloadBytes;
    } else if (length == kThreePayloadLength) {
      if (!kDroppedCommands[code]) out.append(text.substr(i, kThreePayloadBytes));
      i = i + kThreePayloadBytes < size ? i + kThreePayloadBytes : size;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

std::string SwapBackslashEscape(std::string_view text) {
  constexpr std::string_view kEscaped("\x01\x02\x01", 3);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(kEscaped); at != std::string_view::npos; at = text.find(kEscaped, from)) {
    out.append(text.substr(from, at - from));
    out.push_back('\\');
    from = at + kEscaped.size();
  }
  out.append(text.substr(from));
  return out;
}

void InstallSavedTextUpgrader() {
  SetSavedTextUpgrader([](std::string text) { return UpgradeStoredTextCodes(text); });
}
