// A message window's frame of text: a 400-character message (eight lines,
// about half Japanese, 16 colour codes, 4 icons, 4 rubies and one outlined
// line), fully shown, walked once measuring and once drawing, at the default
// size of a 640 x 480 game with smoothed fonts, onto a 640 x 480 back buffer,
// one core, after a warm-up frame. Glyphs counted are the characters drawn
// (ruby text included, icons and commands not). The reference draws the same
// characters as plain lines with KitDrawTextWithFont in the same font.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/png_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "kit/text/utf8_reader.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/icon_list.h"
#include "presentation/text/text_code_expansion.h"
#include "presentation/text/text_render.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

// Fontconfig keeps its configuration until the process ends; the leak
// checker is told so even when run without the project's suppression file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kDefaultFontSize = 22;
constexpr int kIcons = 4;

int CountCharacters(const std::string& text) {
  int n = 0;
  ForEachCodePoint(text, [&](uint32_t, size_t, size_t) { ++n; });
  return n;
}

// The message as written, the plain lines of the characters it draws, and
// their count.
struct Message {
  std::string written;
  std::vector<std::string> plainLines;
  int glyphs = 0;
};

Message MakeMessage() {
  // Eight lines of about 50 characters, two colours each; icons on lines
  // 1, 3, 5, 7, rubies on lines 0, 2, 4, 6, line 6 outlined.
  const char* japanese[] = {"今日は良い天気ですね、冒険の旅に出かけましょう",  "この町の北には古い塔があり、魔物が住んでいます",
                            "宝箱の中には伝説の剣が眠っているという噂です",    "仲間と力を合わせて困難を乗り越えていきましょう",
                            "夜になると森の奥から不思議な歌が聞こえてきます",  "商人はいつもこの広場で珍しい品物を売っています",
                            "長い旅の終わりに、勇者は故郷へと帰っていきました", "続きはまた次のお話で、ゆっくりお楽しみください"};
  const char* latin[] = {"The road north is long.", "Beware of the old tower!", "Gold: 1250, Items: 12",
                         "Press Z to talk, X to run", "Night falls over the woods", "Potion 50G, Ether 120G",
                         "The hero returns home...", "To be continued. Thanks!"};
  Message m;
  for (int line = 0; line < 8; ++line) {
    std::string text;
    std::string plain;
    text += "\\c[" + std::to_string(line % 5 + 1) + "]";
    if (line == 6) text += "\\E";
    text += japanese[line];
    plain += japanese[line];
    if (line % 2 == 0) {
      text += "\\r[勇者,ゆうしゃ]";
      plain += "勇者ゆうしゃ";
    }
    text += "\\c[" + std::to_string(line % 5 + 6) + "] ";
    plain += " ";
    text += latin[line];
    plain += latin[line];
    if (line % 2 == 1) text += "\\i[" + std::to_string(line / 2 + 1) + "]";
    if (line == 6) text += "\\N";
    m.written += text + (line < 7 ? "\n" : "");
    m.plainLines.push_back(plain);
    m.glyphs += CountCharacters(plain);
  }
  return m;
}

// The game the message is shown in: a 640 x 480 game with the System DB's
// text colours and four icons, made once.
struct BenchGame {
  BenchGame() {
    gExeFolder = folder.Path() + "/";
    gPathPrefix = gExeFolder + "Data/";
    for (int i = 1; i <= kIcons; ++i) {
      folder.WriteFile("Data/BasicData/icon00" + std::to_string(i) + ".png",
                       PngWriter().Write(MakeNumberedTiles(24, 24, 1, 1)));
    }
    SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
    ResetGameInfo();
    gGameInfo.settingBytes[kSettingByteFontSmoothing] = 0;
    gScreenScale = 1;
    gScreenWidth = 640;
    gScreenHeight = 480;
    gChipSize = 32;
    gSystemState.defaultFontSize = kDefaultFontSize;
    ChooseFontFaces();
    LoadIconList();
    message = MakeMessage();
    layout.sourceText = ExpandTextCodes(message.written, -1, -1, 0, false);
    layout.showAll = 1;
    layout.originX = 16.0f;
    layout.originY = 300.0f;
  }
  TempGameFolder folder{"vesk-bench-text-layout"};
  Message message;
  TextLayout layout;
};

BenchGame& Game() {
  static BenchGame game;
  return game;
}

void SetUpTarget() {
  KitBackBuffer().Resize(640, 480, 30, 30, 60);
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetBlendMode(kKitBlendAlpha, 255);
  KitSetDrawTint(255, 255, 255);
}

void Frame(TextLayout& layout) {
  RenderText(layout, false, 0.0, 1.0, 1.0);
  RenderText(layout, true, 0.0, 1.0, 1.0);
}

// The font the walk draws its glyphs with.
int WalkFont() {
  return gFontCache.GetFontHandle(0, AdjustFontSize(kDefaultFontSize), GetFontThickness(), 0, gFontCache.defaultKind);
}

void ReferenceFrame(const std::vector<std::string>& lines, int font) {
  int y = 300;
  for (const std::string& line : lines) {
    KitDrawTextWithFont(16, y, line, 0xFFFFFF, font, 0);
    y += 22;
  }
}

void BM_MessageFrame(benchmark::State& state) {
  BenchGame& game = Game();
  SetUpTarget();
  Frame(game.layout);
  for (auto _ : state) Frame(game.layout);
  state.SetItemsProcessed(state.iterations() * game.message.glyphs);
}
BENCHMARK(BM_MessageFrame);

void BM_ReferenceLines(benchmark::State& state) {
  BenchGame& game = Game();
  SetUpTarget();
  const int font = WalkFont();
  ReferenceFrame(game.message.plainLines, font);
  for (auto _ : state) ReferenceFrame(game.message.plainLines, font);
  state.SetItemsProcessed(state.iterations() * game.message.glyphs);
}
BENCHMARK(BM_ReferenceLines);

// The best rate of short rounds: the machine is shared, and the best round
// is the one least disturbed.
template <typename Work>
double GlyphsPerSecond(int glyphs, Work work) {
  using Clock = std::chrono::steady_clock;
  work();
  double best = 0.0;
  for (int round = 0; round < 10; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < 50; ++i) work();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    best = std::max(best, 50.0 * glyphs / seconds);
  }
  return best;
}

// Prints the summary lines once, after the timed runs above.
void BM_Summary(benchmark::State& state) {
  for (auto _ : state) {
    BenchGame& game = Game();
    SetUpTarget();
    const int font = WalkFont();
    // The two alternate, so both meet the same load.
    double walk = 0.0;
    double reference = 0.0;
    for (int pass = 0; pass < 3; ++pass) {
      walk = std::max(walk, GlyphsPerSecond(game.message.glyphs, [&] { Frame(game.layout); }));
      reference = std::max(reference, GlyphsPerSecond(game.message.glyphs,
                                                      [&] { ReferenceFrame(game.message.plainLines, font); }));
    }
    std::printf("message of %d glyphs, measured and drawn: %.2f M glyphs/s (target >= 5)\n", game.message.glyphs,
                walk / 1e6);
    std::printf("reference, the same characters as plain lines: %.2f M glyphs/s\n", reference / 1e6);
    std::printf("ratio: %.2f (target >= 0.6)\n", walk / reference);
    std::fflush(stdout);
  }
}
BENCHMARK(BM_Summary)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
