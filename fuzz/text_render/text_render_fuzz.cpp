// Random bytes as a layout's text, commands included, walked measuring and
// drawing on the headless kit: the box face in every slot, a two-icon list,
// one inline image that exists and one that does not. The first four bytes
// choose the zoom, the angle, the data version and the layout's modes. Every
// walk must end inside the text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "builder/icon_list_writer.h"
#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "builder/png_writer.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/truetype_writer.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "fuzz_entry.h"
#include "kit/text/kit_text.h"
#include "presentation/graphic_cache.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/icon_list.h"
#include "presentation/text/text_code_expansion.h"
#include "presentation/text/text_render.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

// Fontconfig keeps its configuration until the process ends; the leak
// checker is told so even when run without the project's suppression file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr size_t kParameterBytes = 4;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kZooms[] = {1.0, 2.0, 0.5, 1.75, 0.0, -1.0, 1e9, kNaN};
constexpr double kAngles[] = {0.0, M_PI / 2, 0.3, -2.0, 1e12, kInfinity, kNaN, M_PI};
constexpr int kVersions[] = {150, 202, 203, 219, 220, 229, 230, 300};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "text render: %s\n", what);
  std::abort();
}

// The game the walks run in, made once per process.
struct FuzzGame {
  FuzzGame() {
    gExeFolder = folder.Path() + "/";
    gPathPrefix = gExeFolder + "Data/";
    const PngWriter png;
    folder.WriteFile("Data/BasicData/icon001.png", png.Write(MakeSolidImage(12, 12, ColourRgba{200, 0, 0, 255})));
    folder.WriteFile("Data/BasicData/icon002.png", png.Write(MakeNumberedTiles(8, 8, 2, 1)));
    folder.WriteFile("Data/BasicData/EncodedIconList.xxxxx", WriteIconList({"icon001.png", "icon002.png"}));
    folder.WriteFile("Data/real.png", png.Write(MakeNumberedTiles(6, 6, 3, 2)));
    folder.WriteFile("face.ttf", TrueTypeWriter::MakeTestFace().Build());
    KitAddPrivateFont(folder.PathOf("face.ttf"));
    SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
    ResetGameInfo();
    for (int slot = 0; slot < kGameFontSlots; ++slot) gGameInfo.strings[kGameStringFirstFontFace + slot] = "Vesk Test Face";
    gChipSize = 32;
    ChooseFontFaces();
    LoadIconList();
  }
  TempGameFolder folder{"vesk-fuzz-text-render"};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzGame game;
  if (size < kParameterBytes) return 0;
  ResetKitDrawing(320, 240);
  // The cache keeps every name a text asks for until a release, as a map
  // transfer would make it.
  ReleaseCachedGraphics();
  gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(kVersions[data[2] % 8]);
  const uint8_t modes = data[3];
  gScreenScale = (modes & 1) != 0 ? 2 : 1;
  gScreenWidth = 320;
  gScreenHeight = 240;
  gGameInfo.settingBytes[kSettingByteFontSmoothing] = static_cast<uint8_t>((modes >> 1) % 3);
  gRuntimeState.choiceRequest.itemCount = (modes >> 3) & 3;
  ChooseFontFaces();

  TextLayout layout;
  layout.sourceText.assign(reinterpret_cast<const char*>(data + kParameterBytes), size - kParameterBytes);
  layout.choiceMode = (modes & 0x20) != 0;
  layout.showAll = (modes & 0x40) != 0;
  layout.originX = 8.5f;
  layout.originY = 12.0f;
  const double zoom = kZooms[data[0] % 8];
  const double angle = kAngles[data[1] % 8];
  for (int frame = 0; frame < 3; ++frame) {
    RenderText(layout, false, 0.0, 1.0, 1.0);
    RenderText(layout, true, angle, zoom, zoom);
    Check(layout.readPos >= 0 && static_cast<size_t>(layout.readPos) <= layout.workingText.size(),
          "the walk left the text");
    // The owner's side: time passes and keys release the stops.
    layout.progress += 7.0;
    layout.waitFrames = 0;
    layout.keyStop = 0;
  }
  int32_t width = 0;
  int32_t height = 0;
  MeasureText(layout, width, height);
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  // Texts as the expansion writes them; the parameter bytes first.
  const auto seed = [&](const std::string& name, const std::string& parameters, const std::string& written) {
    WriteSeedText(dir, name, parameters + ExpandTextCodes(written, -1, -1, 0, false));
  };
  const std::string plain = {0, 0, 7, 0x40};
  seed("every-command", plain,
       "\\c[2]A\\f[30]B\\m[40]\\E\\N\\-[5]\\r[漢,かん]\\<\\sp[60]x\\.y\\!z\\^\\font[2]\\space[4]\n<L><C><R>"
       "\\i[1]\\i[2]\\img[real.png]\\mx[3]\\my[2]\\A+\\A-\\ax[0]\\ay[0]\\iS[2]\\>\\cE[3]\\imgS[missing.png]"
       "\\wE[2]\\cS[4]\\isize[50]\\bx[10]\\f+[4]\\sh+s\\sh-\n\\-[-9]tail");
  seed("zoomed-turned-old", std::string{1, 2, 1, 0x41}, "\\c[1]ab\\r[本,ほん]cd\\i[1]\n\nef\\img[real.png]");
  seed("double-size-choice", std::string{0, 0, 6, 0x24 | 0x18}, "one\ntwo\\i[2]\nthree\\r[語,ご]");
  seed("ruby-unclosed", plain, "\\r[漢かん");
  seed("ruby-no-bracket", plain, "\\r[漢,かん");
  seed("image-forms", plain,
       "\\img[<CUT/X-5-999999/Y3-2>real.png]\\img[<ANIME/X0/Y99999/0>real.png]"
       "\\img[<DIV/X2147483647/Y-1/99>real.png]\\img[<ANIME/X2/Y2/10real.png]\\img[<CUT/X>]\\img[]\\img[real.png");
  const std::string colour = ExpandTextCodes("\\c[2]", -1, -1, 0, false);
  WriteSeedText(dir, "cut-command", plain + "ab" + colour.substr(0, colour.size() - 2));
  WriteSeedText(dir, "cut-head", plain + "ab\x01");
  WriteSeedText(dir, "long-length", plain + "ab\x01\x7F\x02\x0E");
  WriteSeedText(dir, "unknown-codes", plain + "\x01\x02\x08" "a\x01\x02\x0D" "b\x01\x02\x2A" "c\x01\x41\x1C");
  WriteSeedText(dir, "lone-lead-bytes", plain + "a\xE3" "b\xF0" "\xC2");
}
