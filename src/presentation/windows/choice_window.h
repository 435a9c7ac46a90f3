// The choice window: the items of a choice command, one a line, inside a
// nine-piece frame that fades in, with an animated nine-piece cursor over
// the selected item. Up and down move the cursor (with key repeat), confirm
// chooses, cancel chooses the cancel item, the options add left, right and
// a forced close. The choice is written into the waiting interpreter's
// branch state at the choice line's indent as item index + 2. It takes its
// work from the runtime state's ChoiceRequest.
#pragma once

#include <cstdint>
#include <vector>

#include "presentation/text/text_layout.h"

// The indexes the options choose; the branch written is the index + 2.
inline constexpr int32_t kChoiceLeftIndex = 98;
inline constexpr int32_t kChoiceRightIndex = 99;
inline constexpr int32_t kChoiceForcedCloseIndex = 100;

class ChoiceWindow {
 public:
  ChoiceWindow();
  ~ChoiceWindow();
  ChoiceWindow(const ChoiceWindow&) = delete;
  ChoiceWindow& operator=(const ChoiceWindow&) = delete;

  // Loads the frame (System DB type 10, Data 1) cut 3 x 3 and the cursor
  // (Data 2) cut 3 x (3 x frames).
  void LoadSkin();
  // Deletes the cursor image and every piece.
  void ReleaseImages();
  // Lays out a newly requested choice: the initial cursor, the measured
  // items and the window's size.
  void Open();
  // The frame step.
  void Update();
  void Draw();
  // Writes the chosen case into the waiter's branch state (when the waiter
  // still exists and the indent is a branch-state index), releases it and
  // clears the request.
  void Close();

  // The items, measured and drawn in choice mode.
  TextLayout layout;
  // 1: the frame fades in and out (system value 14 = 1).
  int32_t fades = 1;
  uint8_t isOpen = 0;
  // The window image, then its 3 x 3 pieces in row order.
  std::vector<int> framePieces;
  // The cursor image, then 3 x 3 pieces per animation frame, frames one
  // below the other.
  std::vector<int> cursorPieces;
  int32_t pieceWidth = 0;
  int32_t cursorPieceWidth = 0;
  int32_t pieceHeight = 0;
  int32_t cursorPieceHeight = 0;
  int32_t cursorFrames = 1;
  int32_t cursorCounter = 0;
  int32_t cursorImage = -1;
  // Frame opacity 0-255.
  int32_t alpha = 0;
  // 0-139 in steps of 3; the cursor's opacity follows it from 185 to 255.
  int32_t blinkPhase = 0;
  int32_t cursorAlpha = 255;
  // The cursor's item index.
  int32_t chosen = 0;
  // 1 from opening until the close.
  int32_t shown = 0;
  // Top left of the window and size of its text, in game pixels.
  int32_t windowX = 0;
  int32_t windowY = 0;
  int32_t windowWidth = 0;
  int32_t windowHeight = 0;
  // Frames before the window takes input and draws its text.
  int32_t delay = 0;
  uint8_t frameLoaded = 0;
  uint8_t cursorLoaded = 0;

  // The rectangle of the frame and of the cursor over item `item`, in game
  // pixels (right and bottom exclusive).
  struct Box {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };
  Box FrameBox() const;
  Box CursorBox(int32_t item) const;

 private:
  // The measured height of an item, 0 for an item the text has no line for.
  int32_t ItemHeight(int32_t item) const;
  int32_t ItemTop(int32_t item) const;
  // The next selectable item from `from` in steps of +1 or -1 (wrapping),
  // from itself when `includeFrom`; -1 when no item can be selected.
  int32_t SelectableFrom(int32_t from, int32_t step, bool includeFrom) const;
  void PlaceWindow();
  void ReleaseAll();
  void ReleaseCursor();
  // Closes with `index` and plays the sound of system value `sound`.
  void Choose(int32_t index, int sound);
  void DrawNinePiece(const Box& box, const std::vector<int>& pieces, size_t first, int32_t width, int32_t height) const;
};
