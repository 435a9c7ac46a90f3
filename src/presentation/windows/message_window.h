// The message window: the text of a message command typed out through the
// text renderer at its place, and once the text is complete (or stopped at
// a key wait) the animated "next" cursor. A confirm or cancel press (or a
// left click when the mouse acts as keys) closes it and releases the
// waiting interpreter. It takes its work from the runtime state's
// MessageRequest, which the message command fills.
#pragma once

#include <cstdint>

#include "presentation/text/text_layout.h"

class MessageWindow {
 public:
  MessageWindow() = default;
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // Loads the cursor image of System DB type 10, Data 0; called at
  // start-up, at every reset and when the graphics are restored.
  void LoadSkin();
  // The frame step: picks up a requested text, runs the open delay and the
  // typewriter, and closes on a key once the text is complete.
  void Update();
  // Draws the cursor (while a key is awaited) and the text.
  void Draw();
  // Ends the message: releases the waiter (when it still exists) and clears
  // the request.
  void Close();

  TextLayout layout;
  uint8_t isOpen = 0;
  // The text is complete (or stopped at a key wait): the cursor is drawn.
  uint8_t awaitingKey = 0;
  int32_t cursorImage = -1;
  // 1 once the text of the current message was placed.
  int32_t positioned = 0;
  int32_t windowY = 0;
  // Frames left before the text starts.
  int32_t delay = 0;
  // The cursor's animation counter, 0 to cursorFrames x 5 - 1.
  int32_t blink = 0;
  // Frames stacked vertically in the cursor image.
  int32_t cursorFrames = 1;
  int32_t cursorWidth = 0;
  int32_t cursorHeight = 0;
  uint8_t cursorLoaded = 0;

 private:
  // Places the text: the system values 1 and 2 in game pixels, or the
  // default place below the middle of the screen.
  void PlaceText();
};
