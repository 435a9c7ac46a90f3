/*
 * Draws the text panel each frame and runs the text-entry box. Fonts are made on demand. The entry
 * handle in the shared ShowcaseState is opened by TextShowcaseOnTab and polled by DrawTextShowcase
 * until it ends, and its result is kept in lastEntry for display.
 */
#include "text_showcase.h"

#include <cmath>
#include <string>

#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_input.h"

namespace {

constexpr int kEntryMaxBytes = 60;
constexpr int kPanelLeft = 16;
constexpr int kPanelTop = 300;

struct ShowcaseState {
  int plain = 0;
  int smooth = 0;
  int edged = 0;
  int entry = 0;
  std::string lastEntry = "Tab: 文字入力 / text entry";
};
ShowcaseState& State() {
  static ShowcaseState state;
  return state;
}

void MakeFonts() {
  ShowcaseState& s = State();
  // All three fonts are made again if any one of them is no longer valid.
  if (KitIsFontValid(s.plain) && KitIsFontValid(s.smooth) && KitIsFontValid(s.edged)) return;
  s.plain = KitCreateFont("MS Gothic", 16, 5, 0);
  s.smooth = KitCreateFont("MS Mincho", 22, 5, 34);
  s.edged = KitCreateFont("MS Gothic", 24, 7, 35, -1, 2);
}

}  // namespace

void DrawTextShowcase(int frame) {
  MakeFonts();
  ShowcaseState& s = State();
  int mode = 0;
  int value = 255;
  // The blend mode is saved here and put back at the end, so the panel's alpha blending does not
  // carry over into later drawing.
  KitGetBlendMode(&mode, &value);
  // A translucent dark panel keeps the text readable over the checkers.
  KitSetBlendMode(kKitBlendAlpha, 170);
  KitDrawRectangle(kPanelLeft - 6, kPanelTop - 6, 624, 470, KitMakeColor(10, 10, 40), 1);
  KitSetBlendMode(kKitBlendAlpha, 255);
  KitDrawTextWithFont(kPanelLeft, kPanelTop, "日本語のテキスト表示 — Latin text, ｶﾀｶﾅ 123", KitMakeColor(255, 255, 255),
                      s.plain);
  KitDrawTextWithFont(kPanelLeft, kPanelTop + 24, "明朝体でなめらかに描く Smooth Mincho", KitMakeColor(255, 230, 150),
                      s.smooth);
  KitDrawTextWithFont(kPanelLeft, kPanelTop + 56, "縁取りの太字 Bold with edge", KitMakeColor(255, 255, 255), s.edged,
                      KitMakeColor(40, 60, 160));
  const double angle = std::sin(frame / 30.0) * 0.3;
  KitDrawTextRotated(460.0f, kPanelTop + 100.0f, 1.0, 1.0, 0.0f, 0.0f, angle, KitMakeColor(160, 255, 160), s.smooth,
                     0, "回転 turn");
  if (s.entry > 0) {
    const int state = KitCheckTextInput(s.entry);
    // State 0 means the box is still open; 1 keeps the typed text, any other value counts as
    // cancelled, and the box is deleted in the same frame.
    if (state == 0) {
      KitSetDefaultFontFace("MS Gothic", 7);
      KitSetDefaultFontSize(16);
      KitSetDefaultFontType(0);
      KitDrawRectangle(kPanelLeft, kPanelTop + 130, 600, kPanelTop + 150, KitMakeColor(30, 30, 80), 1);
      KitDrawTextInput(kPanelLeft + 2, kPanelTop + 132, s.entry, 1);
    } else {
      s.lastEntry = state == 1 ? "入力: " + KitGetTextInput(s.entry) : "キャンセル / cancelled";
      KitDeleteTextInput(s.entry);
      s.entry = 0;
    }
  }
  // Checked again after the box closes, so lastEntry shows in the very frame it changes.
  if (s.entry <= 0) {
    KitDrawTextWithFont(kPanelLeft, kPanelTop + 132, s.lastEntry, KitMakeColor(200, 200, 255), s.plain);
  }
  KitSetBlendMode(mode, value);
}

void TextShowcaseOnTab() {
  ShowcaseState& s = State();
  // A box already open is left as it is; a failed create leaves entry at 0 or below, so the next
  // Tab tries again.
  if (s.entry > 0) return;
  s.entry = KitCreateTextInput(kEntryMaxBytes, 1, 0, 0, 0, 0);
  if (s.entry > 0) KitActivateTextInput(s.entry);
}

bool TextShowcaseEntryOpen() { return State().entry > 0; }
