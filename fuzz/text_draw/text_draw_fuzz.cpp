// Random bytes as text, drawn and measured with every font type and edge:
// nothing may fault, and the drawn pixels must stay near the measured line.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "builder/seed_corpus_writer.h"
#include "fuzz_entry.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"

// Fontconfig keeps its configuration until the process ends; the leak
// checker is told so even when run without the project's suppression file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kTypes[] = {0, 1, 2, 3, 34, 35, 6, 0x41};
constexpr int kSize = 14;
constexpr int kOriginX = 40;
constexpr int kWidth = 480;
constexpr int kHeight = 48;

int FontFor(int type, int edge) {
  static std::map<std::pair<int, int>, int> fonts;
  auto key = std::make_pair(type, edge);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  int font = KitCreateFont("MS Gothic", kSize, 5, type, -1, edge);
  fonts.emplace(key, font);
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  const int edge = data[1] % 10;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const int font = FontFor(type, edge);
  if (font <= 0) return 0;
  KitPixelStore& bb = KitBackBuffer();
  bb.Resize(kWidth, kHeight, 0, 0, 0);
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetBlendMode(kKitBlendNone, 255);
  const int width = KitMeasureTextWithFont(text, font);
  KitDrawTextWithFont(kOriginX, 8, text, 0xFFFFFF, font, 0x0000FF);
  // Glyphs may overhang their advance (marks, slanted fallbacks) but never
  // by more than a cell and the edge.
  const int slack = kSize + edge + 2;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = bb.At(x, y);
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      if (x < kOriginX - slack || x > kOriginX + width + slack) {
        std::fprintf(stderr, "pixel at %d outside the measured line [%d, %d]\n", x, kOriginX, kOriginX + width);
        std::abort();
      }
    }
  }
  KitDrawTextScaledF(3.5f, 2.0f, 1.5, 0.75, text, 0xFFFFFF, font, 0);
  KitDrawTextRotated(100.0f, 20.0f, 1.0, 1.0, 0.0f, 0.0f, 0.3, 0xFFFFFF, font, 0, text);
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const std::vector<std::string> lines = {
      "Hello, world",
      "日本語のテキストです。",
      "Mixed 日本 and Latin ｶﾀｶﾅ",
      std::string("\xE3\x81", 2) + "cut",
      "\x80\x80\xBF lone continuations",
      "\xF0\x9F\x98\x80 four-byte \xF0\x90\x80\x80",
      "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80 invalid forms",
      "tab\tcr\rlf\n",
      std::string("ab\0cd", 5),
  };
  int n = 0;
  for (const std::string& line : lines) {
    for (int type = 0; type < 3; ++type) {
      std::string bytes;
      bytes.push_back(static_cast<char>(type * 2 + (n % 2)));
      bytes.push_back(static_cast<char>(n % 10));
      bytes += line;
      WriteSeedText(dir, "seed" + std::to_string(n++), bytes);
    }
  }
}
