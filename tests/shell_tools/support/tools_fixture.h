// A headless kit at 640 x 480, a fresh shell state and a builder game whose
// Game.dat and databases are loaded as start-up loads them; recorders in
// place of the clipboard, the program launcher and the message boxes; and
// the key taps the function keys read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "builder/message_box_recorder.h"
#include "builder/platform_recorders.h"
#include "builder/scheduled_input.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "kit/input/scancode_table.h"

class ToolsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the game, reads its Game.dat and databases, sizes the variable
  // store and sets the sound spare rows, as start-up and the reset do.
  void LoadGame(const StartupGameOptions& options = {});
  // Opens the kit again at another screen size.
  void ReopenAt(int width, int height, int scale);

  // One poll with the keys down (pressed at this poll), the function keys,
  // then the keys up and another poll.
  void Tap(std::vector<int> scancodes);
  // A tap that opens a wait (a notice, a panel) and the key that ends it:
  // `answer` goes down at the first pump after the wait's present and is
  // let go after the wait.
  void TapAnswered(std::vector<int> scancodes, int answer);
  // The key up, then a poll.
  static void Release(int scancode);

  // The back buffer's pixel (R, G, B).
  static std::vector<int> Pixel(int x, int y);

  TempGameFolder folder{"vesk-tools"};
  MessageBoxRecorder boxes;
  RecordingClipboard clipboard;
  RecordingLauncher launcher;
};
