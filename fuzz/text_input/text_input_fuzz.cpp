// Random key, text and composition events on a text-input box: the box
// never holds more than its maximum nor a broken character.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/seed_corpus_writer.h"
#include "fuzz_entry.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_input.h"
#include "kit/text/text_input_box.h"
#include "kit/text/utf8_reader.h"

// Fontconfig keeps its configuration until the process ends; the leak
// checker is told so even when run without the project's suppression file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr TextInputKey kKeys[] = {TextInputKey::kLeft,      TextInputKey::kRight,  TextInputKey::kHome,
                                  TextInputKey::kEnd,       TextInputKey::kBackspace, TextInputKey::kDelete,
                                  TextInputKey::kEnter,     TextInputKey::kEscape};

void CheckWhole(const std::string& text, int maxLength) {
  if (text.size() > static_cast<size_t>(maxLength)) {
    std::fprintf(stderr, "text of %zu bytes over the maximum %d\n", text.size(), maxLength);
    std::abort();
  }
  ForEachCodePoint(text, [&](uint32_t cp, size_t at, size_t n) {
    if (cp == kReplacementCharacter && text.compare(at, n, "\xEF\xBF\xBD") != 0) {
      std::fprintf(stderr, "broken character in the box\n");
      std::abort();
    }
  });
}

}  // namespace

// Input: byte 0 the maximum, byte 1 cancel allowed; then events: an op
// byte and, for text, a length byte and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  TextInputBox box(data[0] * 8, data[1] & 1);
  size_t pos = 2;
  std::string preset;
  while (pos < size) {
    const uint8_t op = data[pos++];
    if (op < 0x80) {
      box.Press(kKeys[op % 8]);
    } else {
      size_t n = 0;
      if (pos < size) {
        const size_t wanted = data[pos++];
        n = std::min(wanted, size - pos);
      }
      std::string_view bytes(reinterpret_cast<const char*>(data + pos), n);
      pos += n;
      switch (op % 3) {
        case 0:
          box.Commit(bytes);
          break;
        case 1:
          box.SetComposition(bytes, op % 7);
          break;
        default:
          box.SetText(bytes);
          break;
      }
    }
    CheckWhole(box.Text(), box.MaxLength());
    if (box.Caret() < 0 || static_cast<size_t>(box.Caret()) > box.Text().size()) std::abort();
  }
  // The kit's box draws whatever it holds.
  KitBackBuffer().Resize(200, 24, 0, 0, 0);
  KitSetDrawTarget(kKitBackBufferTarget);
  int h = KitCreateTextInput(box.MaxLength(), 1);
  KitSetTextInputString(h, box.Text() + box.Composition());
  KitDrawTextInput(0, 0, h, 1);
  CheckWhole(KitGetTextInput(h), box.MaxLength());
  KitDeleteTextInput(h);
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  // Scripted typing runs: text, composition, editing keys.
  auto text = [](uint8_t op, const std::string& s) {
    std::string e;
    e.push_back(static_cast<char>(op));
    e.push_back(static_cast<char>(s.size()));
    return e + s;
  };
  const std::vector<std::string> runs = {
      std::string("\x02\x01") + text(0x81, "あいう") + "\x06",
      std::string("\x01\x00") + text(0x81, "abcdefgh") + "\x04\x00\x05" + text(0x81, "日本"),
      std::string("\x10\x01") + text(0x82, "かな") + "\x06" + text(0x82, "") + "\x07",
      std::string("\x02\x00") + text(0x83, "preset text longer than the box") + "\x02\x01\x03",
      std::string("\x03\x01") + text(0x81, "\xE3\x81\x01\x7F\xF0\x9F\x98\x80z") + "\x04\x04",
  };
  int n = 0;
  for (const std::string& r : runs) WriteSeedText(dir, "seed" + std::to_string(n++), r);
}
