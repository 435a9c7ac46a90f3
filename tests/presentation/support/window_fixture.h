// A window test's world on top of the text fixture: System DB type 10 names
// a message cursor of four stacked frames (each a solid TileColour of its
// frame number), a choice frame cut 3 x 3 and a choice cursor of two
// frames; type 3 holds four sounds. The scene's two windows are stepped and
// drawn frame by frame with scripted keys, and their requests are filled as
// the message and choice commands fill them, for a waiting interpreter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/event_interpreter.h"
#include "presentation/presentation_services.h"
#include "runtime/window_requests.h"
#include "support/text_fixture.h"

// The message cursor: 16 pixels wide, frames 8 pixels high.
inline constexpr int kMessageCursorWidth = 16;
inline constexpr int kMessageCursorFrameHeight = 8;
inline constexpr int kMessageCursorFrames = 4;
// The choice frame's and cursor's pieces.
inline constexpr int kFramePiece = 16;
inline constexpr int kCursorPiece = 4;
inline constexpr int kChoiceCursorFrames = 2;
// SE rows of the sounds the choice plays.
inline constexpr int kDecisionSeRow = 1;
inline constexpr int kCursorSeRow = 2;
inline constexpr int kCancelSeRow = 3;
// Skin files below the data folder.
inline constexpr const char* kMessageCursorFile = "SystemFile/Next.png";
inline constexpr const char* kChoiceFrameFile = "SystemFile/Frame.png";
inline constexpr const char* kChoiceCursorFile = "SystemFile/Cursor.png";

// The keys of one frame: presses (a frame's new presses), the held
// confirm, the repeated vertical direction (8 up, 2 down) and the mouse.
struct FrameKeys {
  bool confirm = false;
  bool cancel = false;
  bool confirmHeld = false;
  bool left = false;
  bool right = false;
  int32_t vertical = 0;
  bool click = false;
  bool rightClick = false;
  int32_t mouseX = -1;
  int32_t mouseY = -1;
};

class WindowTest : public TextRenderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Type 10's three rows (an empty name: no image) and frame counts.
  void SetSkins(const std::string& cursor, int cursorFrames, const std::string& frame, const std::string& choiceCursor,
                int choiceCursorFrames);
  // The windows load their skins again (as at a reset).
  void LoadSkins();

  // What the message command leaves: the expanded text, the waiter and the
  // open delay of system value 10 now.
  void RequestMessage(std::string_view written);
  // What the choice command leaves: the items, one a line, the item count,
  // cancel setting (cancel index + 2) and options, the indent.
  void RequestChoice(const std::vector<std::string>& items, int32_t cancelSetting = 0, int32_t options = 0,
                     int32_t indent = 0);
  // Message then choice, as a message followed by a choice line.
  void RequestMessageAndChoice(std::string_view written, const std::vector<std::string>& items,
                               int32_t cancelSetting = 0);

  // One frame: the input, the choice's then the message's step, then the
  // back buffer cleared and both drawn.
  void Frame(const FrameKeys& keys = {});
  void Frames(int count);
  // Frames without keys until the message's text is complete or the
  // choice takes input; the frames run.
  int FramesUntilTextComplete(int limit = 200);
  int FramesUntilChoiceReady(int limit = 200);
  // Loads the frame skin but not the cursor's, or the cursor's but not the
  // frame, opens a choice of "ab" and "cd" and runs it until it is shown
  // and four frames more.
  void OpenTwoItemChoice(bool withFrame);

  // The SE rows played since the last call (in row order), and how many
  // SE plays there were; the sound manager starts afresh.
  std::vector<int> TakePlayedSe(size_t* plays = nullptr);

  MessageRequest& Message();
  ChoiceRequest& Choice();

  MessageWindow message;
  ChoiceWindow choice;
  std::unique_ptr<EventInterpreter> waiter = std::make_unique<EventInterpreter>();
};

// TileColour(i) as 0xRRGGBB.
unsigned int Rgb(int tile);
