// Drawing the active text-input box and its colour slots.
#include <algorithm>

#include "kit/kit_time.h"
#include "kit/render/kit_render.h"
#include "kit/text/default_font.h"
#include "kit/text/kit_font.h"
#include "kit/text/kit_text.h"
#include "kit/text/text_input_state.h"

namespace {

constexpr int kSlotText = 0;
constexpr int kSlotCursor = 1;
constexpr int kSlotConversionBack = 2;
constexpr int kSlotConversionCursor = 3;
constexpr int kSlotConversionLine = 4;
constexpr int kSlotTextOutline = 7;
constexpr int kCaretBlinkMs = 500;
constexpr int kCaretWidth = 2;

// Keeps only the low 24 bits of the stored colour, so a slot holding -1 reads as 0xFFFFFF.
unsigned int SlotColour(int slot) {
  const int c = TextInputSettings().slots[slot].colour;
  return static_cast<unsigned int>(c) & 0xFFFFFFu;
}

}  // namespace

TextInputSettingsRecord& TextInputSettings() {
  // The record is built once, on the first call, with each slot's colour taken from the defaults
  // table and its high part set to 0; every later call returns the same record.
  static TextInputSettingsRecord record = [] {
    TextInputSettingsRecord r;
    const int defaults[kKitTextInputColourSlots] = {0xFFFFFF, 0xFFFFFF, 0x3050A0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                                    0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000,
                                                    0,        0,        0,        0,        0};
    for (int i = 0; i < kKitTextInputColourSlots; ++i) r.slots[i] = KitTextInputColour{defaults[i], 0};
    return r;
  }();
  return record;
}

int KitSetTextInputColours(const KitTextInputColour slots[kKitTextInputColourSlots]) {
  if (!slots) return -1;
  for (int i = 0; i < kKitTextInputColourSlots; ++i) {
    // A slot whose colour and high part are both -1 is skipped and keeps its current value. The
    // other slots are copied whole.
    if (slots[i].colour == -1 && slots[i].high == -1) continue;
    TextInputSettings().slots[i] = slots[i];
  }
  return 0;
}

KitTextInputColour KitGetTextInputColour(int slot) {
  // An out-of-range slot gives a value-initialised colour rather than an error code.
  if (slot < 0 || slot >= kKitTextInputColourSlots) return KitTextInputColour{};
  return TextInputSettings().slots[slot];
}

int KitDrawTextInput(int x, int y, int h, int candidates) {
  // The candidate count is stored even when the handle or the font turns out to be missing.
  TextInputSettings().lastCandidates = candidates;
  TextInputBox* box = FindTextInputBox(h);
  KitFont* font = DefaultFont();
  if (!box || !font) return -1;
  // Pending editing keys are applied first, so the caret and text drawn reflect this frame's
  // presses.
  if (ActiveTextInput() == h) PollActiveTextInput();
  const std::string& text = box->Text();
  // The caret is a byte offset on a character boundary, so splitting here never cuts a character
  // in two.
  const std::string before = text.substr(0, static_cast<size_t>(box->Caret()));
  const std::string after = text.substr(static_cast<size_t>(box->Caret()));
  const std::string& composition = box->Composition();
  const int size = font->Size();
  const unsigned int textColour = SlotColour(kSlotText);
  const unsigned int outline = SlotColour(kSlotTextOutline);

  int pen = x;
  KitDrawText(pen, y, before, textColour, outline);
  pen += KitMeasureText(before);
  const int caretX = pen;
  // A composition is drawn at the caret with a background, a one-pixel underline on its last row
  // and its own cursor. The blinking text caret shows only when there is no composition.
  if (!composition.empty()) {
    const int width = KitMeasureText(composition);
    KitDrawRectangle(pen, y, pen + width, y + size, SlotColour(kSlotConversionBack), 1);
    KitDrawText(pen, y, composition, textColour, outline);
    KitDrawRectangle(pen, y + size - 1, pen + width, y + size, SlotColour(kSlotConversionLine), 1);
    const int cursorX =
        pen + KitMeasureText(std::string_view(composition).substr(0, static_cast<size_t>(box->CompositionCursorBytes())));
    KitDrawRectangle(cursorX, y, cursorX + kCaretWidth, y + size, SlotColour(kSlotConversionCursor), 1);
    pen += width;
  } else {
    const auto now = static_cast<unsigned int>(KitGetMilliseconds());
    // The caret blinks in 500 ms halves. At 1200 ms, 1200 / 500 = 2 is even, so it is drawn; at
    // 1700 ms the quotient is 3, so it is hidden.
    if ((now / kCaretBlinkMs) % 2 == 0) {
      KitDrawRectangle(caretX, y, caretX + kCaretWidth, y + size, SlotColour(kSlotCursor), 1);
    }
  }
  // The text after the caret follows the composition, shifted right by the composition's width.
  KitDrawText(pen, y, after, textColour, outline);
  // The input method's candidate window opens under the caret.
  if (ActiveTextInput() == h) PlaceSystemInputRect(caretX, y, kCaretWidth, size);
  return 0;
}
