// Any bytes through the text codes. The first byte picks the mode
// (substitution only, wrap, first-line number, test play); the rest is the
// text. The values come from a small fake whose strings hold codes, "]" and
// commands of their own. For a text without 0x01, every command the
// expansion writes must be whole: a known head, its length inside the text,
// no payload byte 00, 01, 0A or 0D but a closing 0x01.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "builder/seed_corpus_writer.h"
#include "data/runtime_services.h"
#include "data/text_command.h"
#include "fuzz_entry.h"
#include "presentation/text/text_code.h"
#include "presentation/text/text_code_conversions.h"
#include "presentation/text/text_code_expansion.h"
#include "presentation/text/text_code_values.h"
#include "runtime/start_globals.h"

namespace {

constexpr uint8_t kSubstitutionOnlyBit = 1;
constexpr uint8_t kWrapBit = 2;
constexpr uint8_t kFirstLineBit = 4;
constexpr uint8_t kTestPlayBit = 8;

// Strings the fake answers with: codes, brackets and whole commands (one
// with "]" as a payload byte).
const std::string kWellFormedStrings[] = {
    "\\v[1]",  "]", "a]b\\c[3", "\\udb[1:2]", "\\s[1]", std::string("\x01\x06\x02\x0E\x0E\x1A\x01", 7),
    std::string("\x01\x05\x18\x5D\x12\x01", 6), "<<ERROR>>", "",
};
// With 0x01 in the text anyway, the fake may answer with broken commands.
const std::string kBrokenStrings[] = {std::string("\x01", 1), std::string("\x01\x7F", 2),
                                      std::string("\x01\x02", 2), std::string("]\x01\x05\x03", 4)};

class FuzzValues final : public TextCodeValues {
 public:
  bool broken = false;
  int32_t GetNumber(int32_t id) override { return static_cast<int32_t>(static_cast<uint32_t>(id) * 7u - 3u); }
  std::string GetString(int32_t id) override { return Pick(id); }
  void SetNumber(int32_t, int32_t) override {}
  void SetMapOverride(int32_t) override {}
  std::string GetTypeName(TextCodeDatabase, int32_t type) override { return Pick(type); }
  std::string GetDataName(TextCodeDatabase, int32_t type, int32_t data) override { return Pick(static_cast<int32_t>(static_cast<uint32_t>(type) + static_cast<uint32_t>(data))); }
  std::string GetPictureText(int32_t number) override { return Pick(number); }
  std::string ErrorLocation() override { return "place"; }

 private:
  std::string Pick(int32_t key) const {
    const uint32_t k = static_cast<uint32_t>(key);
    constexpr size_t kWell = sizeof(kWellFormedStrings) / sizeof(kWellFormedStrings[0]);
    constexpr size_t kBroken = sizeof(kBrokenStrings) / sizeof(kBrokenStrings[0]);
    if (broken && k % 3 == 0) return kBrokenStrings[k / 3 % kBroken];
    return kWellFormedStrings[k % kWell];
  }
};

// The length byte of every command the expansion writes, and whether its
// payload ends in 0x01 (0: never written).
struct Head {
  uint8_t length;
  bool closing;
};
constexpr Head HeadOf(uint8_t code) {
  switch (code) {
    case kTextCommandColour:
    case kTextCommandSpeed:
      return {6, true};
    case kTextCommandFontSize:
    case kTextCommandLineHeight:
    case kTextCommandMoveRight:
    case kTextCommandMoveDown:
    case kTextCommandPenX:
    case kTextCommandPenY:
    case kTextCommandOutlineWidth:
    case kTextCommandLineStartX:
    case kTextCommandFontSizeChange:
      return {5, true};
    case kTextCommandIcon:
    case kTextCommandIconNearest:
    case kTextCommandOutlineColour:
    case kTextCommandShadowColour:
    case kTextCommandImageSize:
      return {5, false};
    case kTextCommandFontSlot:
      return {4, true};
    case kTextCommandLineSpacing:
      return {4, false};
    case kTextCommandLetterSpacing:
      return {3, false};
    case 8:
    case 10:
    case 13:
    case 28:
      return {0, false};
    default:
      return {static_cast<uint8_t>(code >= kTextCommandBackslash && code <= kTextCommandShadowOff ? 2 : 0), false};
  }
}

bool IsForbiddenPayloadByte(uint8_t b) { return b == 0x00 || b == 0x01 || b == 0x0A || b == 0x0D; }

void CheckCommandsAreWhole(std::string_view text) {
  size_t p = 0;
  while (p < text.size()) {
    if (static_cast<uint8_t>(text[p]) != kTextCommandByte) {
      ++p;
      continue;
    }
    if (p + 2 >= text.size()) std::abort();
    const uint8_t length = static_cast<uint8_t>(text[p + 1]);
    const Head head = HeadOf(static_cast<uint8_t>(text[p + 2]));
    const size_t last = p + length;
    if (head.length == 0 || head.length != length || last >= text.size()) std::abort();
    for (size_t i = p + 3; i <= last; ++i) {
      const bool closingByte = head.closing && i == last;
      if (closingByte ? static_cast<uint8_t>(text[i]) != kTextCommandByte
                      : IsForbiddenPayloadByte(static_cast<uint8_t>(text[i]))) {
        std::abort();
      }
    }
    p = last + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static FuzzValues values;
  static bool installed = false;
  if (!installed) {
    SetTextCodeValues(&values);
    SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
    gScreenWidth = 640;
    installed = true;
  }
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool hasCommands = text.find(static_cast<char>(kTextCommandByte)) != std::string::npos;
  values.broken = hasCommands;
  gTestPlay = (mode & kTestPlayBit) != 0 ? 1 : 0;

  // The scan runs on a buffer of exactly the text's size (no terminator, no
  // spare capacity), so that a read one past the text's end is caught.
  const std::unique_ptr<char[]> owned(new char[text.size() + (text.empty() ? 1 : 0)]);
  std::memcpy(owned.get(), text.data(), text.size());
  const std::string_view exact(owned.get(), text.size());
  TextCodeList list;
  FindTextCodes(exact, false, list);
  FindTextCodes(exact, true, list);
  UpgradeStoredTextCodes(text);
  StripTextCodes(text);
  SwapBackslashEscape(text);

  const std::string prefix = "\\c[2]<";
  const std::string suffix = ">\\v[1";
  const bool substitutionOnly = (mode & kSubstitutionOnlyBit) != 0;
  const std::string expanded = ExpandTextCodes(text, mode % 5 - 1, mode % 3, mode % 7, substitutionOnly,
                                               (mode & kWrapBit) != 0, &prefix, &suffix, (mode & kFirstLineBit) != 0);
  if (!hasCommands && !substitutionOnly) CheckCommandsAreWhole(expanded);
  StripTextCodes(expanded);
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const std::pair<const char*, std::string> seeds[] = {
      {"every_code",
       std::string("\x00", 1) +
           "\\\\ \\q \\v[1] \\v3[2] \\s[1] \\self[2] \\cself[5] \\cself[4] \\sys[3] \\sysS[2] \\udb[1] "
           "\\cdb[1:2] \\sdb[1:2:3] \r\\c[12] \\font[2] \\f[22] \\m[30] \\E \\N \\-[5] \\r[漢,かん] \\> \\< "
           "\\sp[60] \\. \\! \\^ \\space[4] <L><C><R> \\i[5] \\img[f.png] \\mx[-10] \\my[3] \\A+ \\A- \\ax[100] "
           "\\ay[2] \\iS[3] \\cE[-5] \\imgS[g.png] \\wE[2] \\cS[9] \\isize[50] \\bx[20] \\f+[-4] \\sh+ \\sh- "
           "\\pic[1]"},
      {"substitution_only", "\x01\\c[2]\\v[1]\\pic[1]\\\\v[3]"},
      {"first_line", "\x04@12\nabc\\v[3]"},
      {"first_line_long", "\x04@1234567890\nx"},
      {"wrapped", "\x02middle"},
      {"edges", std::string("\x08", 1) + "a\\\\v[1] \\v[ \\s[ \\c[10000] \\font[7] \\-[-150] \\sp[0] \\space[12 "
                                         "\\udb[3000:0:0] \\v[1\\v[2] \\f[20\\mx[60] \xE3\x5C\x76\x5B\x31\x5D"},
      {"old_form", std::string("\x00\x01\x02\x0E\x0E\x1A\x01\x01\x01\x01\x03\x0E\x24\x01\x41\x01\x08\x41", 18)},
      {"cut_command", std::string("\x00" "ab\x01\x06\x02\x0E", 7)},
      {"cut_code", std::string("\x00", 1) + "x\\isize["},
      {"plain_run_to_the_end", std::string("\x00", 1) + "\\Eabcdefghijklmno"},
      // A data name's substitution leaves a cut character right before a
      // command the first pass wrote, whose first digit is a backslash.
      {"found-cut-character-before-a-command", std::string("\x00\\cdb[:\xEF]\xE3\\mx[", 14)},
  };
  for (const auto& [name, bytes] : seeds) WriteSeedText(dir, name, bytes);
}
