/*
 * Drives the kit's text entry box headlessly and checks what it returns, holds and draws. Each
 * test forces headless mode, resets the draw state and starts the kit with a default font at size
 * 16. Input reaches the box as injected key or text events, made visible by KitPumpMessages and
 * read by KitCheckTextInput. That call returns 0 while editing, 1 once confirmed, 2 once cancelled
 * and -1 for an unknown handle. Rendering checks count back-buffer pixels of the colours put into
 * the box's colour slots.
 */
#include <gtest/gtest.h>

#include <string>

#include "builder/kit_image_loader.h"
#include "kit/headless/kit_headless.h"
#include "kit/input/scancode_table.h"
#include "kit/kit.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_input.h"
#include "kit/text/text_input_box.h"
#include "kit/text/text_input_state.h"

namespace {

class EntryBoxTest : public ::testing::Test {
 protected:
  // Headless mode is forced and its queues and clock are reset before KitInitialize, so the kit
  // starts headless from a known state.
  void SetUp() override {
    KitHeadlessForce(true);
    KitHeadlessResetAll();
    // The draw state (tint, sampling, mask, target) outlives the kit's
    // terminate: an earlier test's tint would colour the box's text.
    ResetKitDrawing(640, 480);
    ASSERT_EQ(KitInitialize(), 0);
    KitSetDefaultFontFace("MS Gothic", 7);
    KitSetDefaultFontSize(16);
    KitSetDefaultFontType(0);
    KitSetBlendMode(kKitBlendNone, 255);
  }
  void TearDown() override {
    // Text input handles outlive a test unless removed here, and an active box left over would
    // take the next test's typing.
    KitHandles().RemoveAll(KitHandleKind::kTextInput);
    KitHeadlessResetAll();
  }
  static void Press(int scancode) {
    KitHeadlessKeyDown(scancode);
    KitPumpMessages();
  }
  static void Release(int scancode) {
    KitHeadlessKeyUp(scancode);
    KitPumpMessages();
  }
  // A key pressed and released, seen by the box in between.
  static void Tap(int h, int scancode) {
    Press(scancode);
    KitCheckTextInput(h);
    Release(scancode);
    KitCheckTextInput(h);
  }
  // EXPECT rather than ASSERT is used here, so a test goes on with the handle even when creation
  // or activation failed.
  static int Open(int maxLength, bool cancel) {
    int h = KitCreateTextInput(maxLength, cancel ? 1 : 0, 0, 0, 0, 0);
    EXPECT_GT(h, 0);
    EXPECT_EQ(KitActivateTextInput(h), 0);
    return h;
  }
  // Walks the back buffer four bytes per pixel and compares the first three bytes with the red,
  // green and blue parts of rgb. For example, 0x102030 matches a pixel whose bytes start 0x10,
  // 0x20, 0x30.
  static int CountColour(unsigned int rgb) {
    const KitPixelStore& bb = KitBackBuffer();
    int n = 0;
    for (size_t i = 0; i < bb.pixels.size(); i += 4) {
      n += bb.pixels[i] == (rgb >> 16 & 0xFF) && bb.pixels[i + 1] == (rgb >> 8 & 0xFF) &&
           bb.pixels[i + 2] == (rgb & 0xFF);
    }
    return n;
  }
};
using kit_entrybox = EntryBoxTest;

TEST_F(kit_entrybox, TypedTextThenEnterConfirms) {
  int h = Open(100, true);
  KitHeadlessText("あいう");
  KitPumpMessages();
  // Typing alone leaves the box editing. The check after the Enter press sees the key down and
  // confirms.
  EXPECT_EQ(KitCheckTextInput(h), 0);
  Press(kit_sc::kReturn);
  EXPECT_EQ(KitCheckTextInput(h), 1);
  Release(kit_sc::kReturn);
  EXPECT_EQ(KitCheckTextInput(h), 1);  // stays confirmed until deleted
  EXPECT_EQ(KitGetTextInput(h), "あいう");
  // This text goes to a box that is no longer editing, so the string is unchanged even without a
  // pump.
  KitHeadlessText("x");  // no more editing once confirmed
  EXPECT_EQ(KitGetTextInput(h), "あいう");
}

TEST_F(kit_entrybox, TypingLeavesKeyTapsToTheFramesRead) {
  const int h = Open(100, true);
  // Events delivered right after a pump arrive as in that pump's batch: a
  // key the game reads is tapped just before text for the box.
  KitPumpMessages();
  KitHeadlessKeyDown(kit_sc::kZ);
  KitHeadlessKeyUp(kit_sc::kZ);
  KitHeadlessText("ab");
  KitPumpMessages();
  uint8_t keys[256];
  KitGetKeyboardState(keys);
  // keys[44] still reads 1 after the pump, although the key went down and up within the same
  // batch.
  EXPECT_EQ(keys[44], 1) << "the frame still sees the tap";
  // The box sees its own taps too, with no look in between.
  KitPumpMessages();
  KitHeadlessKeyDown(kit_sc::kBackspace);
  KitHeadlessKeyUp(kit_sc::kBackspace);
  KitCheckTextInput(h);
  // The box is never checked while Backspace is held, yet one character of "ab" is gone, leaving
  // "a".
  EXPECT_EQ(KitGetTextInput(h), "a");
}

TEST_F(kit_entrybox, EscapeCancelsOnlyWhenAllowed) {
  int allowed = Open(100, true);
  Tap(allowed, kit_sc::kEscape);
  // A cancel-enabled box answers 2 after Escape. With cancel off, the same tap leaves it at 0.
  EXPECT_EQ(KitCheckTextInput(allowed), 2);
  KitDeleteTextInput(allowed);

  int forbidden = Open(100, false);
  Tap(forbidden, kit_sc::kEscape);
  EXPECT_EQ(KitCheckTextInput(forbidden), 0);
}

TEST_F(kit_entrybox, CompositionShowsAtTheCaretAndEnterCommitsIt) {
  KitTextInputColour slots[kKitTextInputColourSlots];
  slots[2] = {0x102030, 0};  // conversion background
  slots[4] = {0x00FF00, 0};  // conversion underline
  slots[3] = {0xFF00FF, 0};  // conversion cursor
  KitSetTextInputColours(slots);
  int h = Open(100, true);
  KitHeadlessText("ab");
  KitHeadlessCompose("かな", 1);
  KitPumpMessages();
  EXPECT_EQ(KitGetTextInputComposition(h), "かな");
  KitClearDrawTarget();
  KitDrawTextInput(10, 10, h, 1);
  EXPECT_GT(CountColour(0x102030), 0);
  EXPECT_GT(CountColour(0x00FF00), 0);
  EXPECT_GT(CountColour(0xFF00FF), 0);
  // The composition starts at the caret, after "ab" (16 pixels).
  const KitPixelStore& bb = KitBackBuffer();
  // With size 16, "ab" is two half-width cells of 8 pixels, so the conversion background's red
  // byte 0x10 first shows at x = 26. The pixel at x = 25 lacks the background's blue byte.
  EXPECT_EQ(bb.At(10 + 16, 12)[0], 0x10);
  EXPECT_NE(bb.At(10 + 15, 12)[2], 0x30);

  Press(kit_sc::kReturn);
  // While a composition is open, Enter commits it into the text rather than confirming the box, so
  // the check still answers 0.
  EXPECT_EQ(KitCheckTextInput(h), 0);
  Release(kit_sc::kReturn);
  EXPECT_EQ(KitCheckTextInput(h), 0);
  EXPECT_EQ(KitGetTextInput(h), "abかな");
  EXPECT_EQ(KitGetTextInputComposition(h), "");
  // With nothing left to compose, a second Enter confirms.
  Tap(h, kit_sc::kReturn);
  EXPECT_EQ(KitCheckTextInput(h), 1);
}

TEST_F(kit_entrybox, MaximumIsCountedInBytesAndNeverCutsACharacter) {
  int h = Open(10, true);
  KitHeadlessText("あいうえ");
  KitPumpMessages();
  // The limit of 10 counts bytes of the stored text. Each of these characters takes 3 bytes, so
  // three fit (9 bytes) and a fourth would make 12; it is dropped whole.
  EXPECT_EQ(KitGetTextInput(h), "あいう");
  KitHeadlessText("a");
  // "a" brings the text to exactly 10 bytes, and "b" would make 11, so it is refused.
  EXPECT_EQ(KitGetTextInput(h), "あいうa");
  KitHeadlessText("b");
  EXPECT_EQ(KitGetTextInput(h), "あいうa");

  int small = KitCreateTextInput(1, 1);  // clamped to 4 bytes
  KitSetTextInputString(small, "あいう");
  EXPECT_EQ(KitGetTextInput(small), "あ");
  // The caret is a byte offset: after the one 3-byte character it stands at 3.
  EXPECT_EQ(KitGetTextInputCaret(small), 3);
  int big = KitCreateTextInput(1 << 30, 1);  // clamped to 5000 bytes
  KitSetTextInputString(big, std::string(6000, 'z'));
  EXPECT_EQ(KitGetTextInput(big).size(), 5000u);
}

TEST_F(kit_entrybox, EditingKeysMoveAndDeleteWholeCharacters) {
  int h = Open(100, true);
  KitHeadlessText("aあb");
  KitPumpMessages();
  Tap(h, kit_sc::kBackspace);
  // Backspace removes "b". Left then moves over the whole 3-byte character, so the caret goes from
  // byte 4 to byte 1.
  EXPECT_EQ(KitGetTextInput(h), "aあ");
  Tap(h, kit_sc::kLeft);
  EXPECT_EQ(KitGetTextInputCaret(h), 1);
  Tap(h, kit_sc::kDelete);
  EXPECT_EQ(KitGetTextInput(h), "a");
  Tap(h, kit_sc::kHome);
  KitHeadlessText("い");
  Tap(h, kit_sc::kEnd);
  KitHeadlessText("c");
  // Home puts the caret at 0 for the insert, and End puts it back at the text's end before "c".
  EXPECT_EQ(KitGetTextInput(h), "いac");
  // Controls and broken sequences from the input method are dropped.
  KitHeadlessText("\x01\t\x7F" "d\xE3\x81" "e\xFF");
  EXPECT_EQ(KitGetTextInput(h), "いacde");
}

TEST_F(kit_entrybox, HeldKeysRepeatOnTheKitClock) {
  int h = Open(100, true);
  KitHeadlessText("abcdef");
  KitPumpMessages();
  Press(kit_sc::kBackspace);
  // The press itself deletes one character with no clock advance.
  KitCheckTextInput(h);
  EXPECT_EQ(KitGetTextInput(h), "abcde");
  KitHeadlessAdvanceClock(450 * 1000);
  // After 450 * 1000 clock units the held key has repeated once. A further 60 * 1000 gives one
  // more repeat.
  KitCheckTextInput(h);
  EXPECT_EQ(KitGetTextInput(h), "abcd");
  KitHeadlessAdvanceClock(60 * 1000);
  KitCheckTextInput(h);
  EXPECT_EQ(KitGetTextInput(h), "abc");
  Release(kit_sc::kBackspace);
}

TEST_F(kit_entrybox, UnknownAndDeletedBoxes) {
  EXPECT_EQ(KitCheckTextInput(424242), -1);
  EXPECT_EQ(KitCheckTextInput(-1), -1);
  EXPECT_EQ(KitGetTextInput(424242), "");
  EXPECT_EQ(KitDrawTextInput(0, 0, 424242, 1), -1);
  int h = Open(100, true);
  // Activating a box turns the text input system on, and deleting the last box turns it off.
  EXPECT_TRUE(KitTextInputSystemActive());
  EXPECT_EQ(KitDeleteTextInput(h), 0);
  EXPECT_FALSE(KitTextInputSystemActive());
  EXPECT_EQ(KitCheckTextInput(h), -1);
  KitHeadlessText("ignored");  // no active box: dropped
  KitPumpMessages();
  // KitDeleteHandle ends text input too.
  int other = Open(100, true);
  KitDeleteHandle(other);
  EXPECT_FALSE(KitTextInputSystemActive());
}

TEST_F(kit_entrybox, ColourPairsOfMinusOneKeepTheirSlots) {
  KitTextInputColour set[kKitTextInputColourSlots];
  // Slot i gets colour 0x010101 * i, so slot 1 holds 0x010101 and slot 16 holds 0x101010.
  for (int i = 0; i < kKitTextInputColourSlots; ++i) set[i] = {0x010101 * i, 0};
  KitSetTextInputColours(set);
  KitTextInputColour keep[kKitTextInputColourSlots];  // all (-1, -1)
  keep[0] = {0xABCDEF, 0};
  keep[10] = {-1, 0};  // only the full pair keeps
  KitSetTextInputColours(keep);
  EXPECT_EQ(KitGetTextInputColour(0).colour, 0xABCDEF);
  EXPECT_EQ(KitGetTextInputColour(1).colour, 0x010101);
  EXPECT_EQ(KitGetTextInputColour(16).colour, 0x101010);
  // Slot 10's pair {-1, 0} is not the full (-1, -1) keep pair, so it overwrites the slot and the
  // colour reads -1.
  EXPECT_EQ(KitGetTextInputColour(10).colour, -1);
}

TEST_F(kit_entrybox, CaretBlinksAndTextDrawsInSlotColours) {
  KitTextInputColour slots[kKitTextInputColourSlots];
  slots[0] = {0xFF0000, 0};
  slots[1] = {0x00FFFF, 0};
  KitSetTextInputColours(slots);
  int h = Open(100, true);
  KitHeadlessText("日本");
  KitPumpMessages();
  int on = 0;
  int off = 0;
  // Four draws spaced 500 * 1000 clock units apart show the text colour every time. The caret
  // colour appears in exactly two of them, so it alternates with each step.
  for (int step = 0; step < 4; ++step) {
    KitClearDrawTarget();
    KitDrawTextInput(0, 0, h, 1);
    EXPECT_GT(CountColour(0xFF0000), 0);
    (CountColour(0x00FFFF) > 0 ? on : off)++;
    KitHeadlessAdvanceClock(500 * 1000);
  }
  EXPECT_EQ(on, 2);
  EXPECT_EQ(off, 2);
}

}  // namespace
