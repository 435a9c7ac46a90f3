// Bytes written as a private font file, registered and used to draw a line.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "builder/fnt_writer.h"
#include "builder/seed_corpus_writer.h"
#include "builder/truetype_writer.h"
#include "fuzz_entry.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"

// Fontconfig keeps its configuration until the process ends; the leak
// checker is told so even when run without the project's suppression file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The path is built once per process from TMPDIR, or from /tmp when TMPDIR is unset or empty, plus
// the process id, so every input reuses one name and parallel processes get names of their own.
std::string ScratchPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vesk-font-fuzz-" + std::to_string(getpid()) + ".ttf";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = ScratchPath();
  {
    // The inner scope closes the stream, and so flushes the bytes, before the kit opens the file;
    // trunc drops any longer earlier input.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  KitBackBuffer().Resize(160, 40, 0, 0, 0);
  KitSetDrawTarget(kKitBackBufferTarget);
  // Drawing runs only when registration returns a positive count, while removal below runs either
  // way.
  if (KitAddPrivateFont(path) > 0) {
    // Each of the two types creates one font at size 18; the third argument is 5 for type 0 and 8
    // for type 35.
    for (int type : {0, 35}) {
      int font = KitCreateFont("Vesk Test Face", 18, type == 0 ? 5 : 8, type, -1, 2);
      // The text mixes Latin letters, kana, an ideograph and the replacement character in UTF-8.
      KitDrawTextWithFont(2, 2, "AbC あ日\xEF\xBF\xBD", 0xFFFFFF, font, 0xFF0000);
      KitDrawTextScaledF(2.0f, 2.0f, 0.5, 2.0, "gy/", 0xFFFFFF, font, 0);
      KitMeasureTextWithFont("AbC あ日", font);
    }
    // Every font created above is deleted before the file is unregistered and removed.
    KitDeleteAllFonts();
  }
  KitRemovePrivateFont(path);
  std::remove(path.c_str());
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  std::vector<std::vector<uint8_t>> seeds;
  seeds.push_back(TrueTypeWriter::MakeTestFace().Build());
  seeds.push_back(TrueTypeWriter::MakeTestFace(true).Build());
  TrueTypeWriter small("Vesk Test Face", "Regular", 64, 52, 12);
  small.AddGlyph('A', 32, {TrueTypeWriter::Box(4, 0, 28, 40)});
  small.AddGlyph(0x1F600, 64, {TrueTypeWriter::Box(4, -10, 60, 50)});
  small.AddLocalName(0x0411, "ベスク");
  seeds.push_back(small.Build());
  seeds.push_back(BuildTrueTypeCollection({seeds[0], seeds[1]}));
  FntWriter bitmap("Vesk Test Face", 8, 6);
  bitmap.AddGlyph('A', {"..##..", ".#..#.", "#....#", "######", "#....#", "#....#", "......", "......"});
  bitmap.AddGlyph('C', {"###", "#..", "#..", "#..", "#..", "###", "...", "..."});
  seeds.push_back(bitmap.Build());
  // The last seed is the first face cut to a third of its length, a truncated file.
  std::vector<uint8_t> cut = seeds[0];
  cut.resize(cut.size() / 3);
  seeds.push_back(cut);
  int n = 0;
  // Seeds are named seed0, seed1 and on, in the order they were pushed.
  for (const auto& s : seeds) WriteSeed(dir, "seed" + std::to_string(n++), s);
}
