// Keys pressed and released between two frames: a quick tap, or a frame
// that took long, must still be seen by the game as held for one frame and
// newly pressed, and released the frame after; keys held over several
// frames keep counting frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "runtime/input_state.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr int kFrames = 40;
constexpr int kTapAt = 20;

enum class Button { kConfirm, kCancel, kUp, kLeft };

struct TapCase {
  const char* name;
  const char* key;
  Button button;
  int heldPresents;  // 0: down and up delivered together
  // The frames the game saw the button held, as "h" (held) and "." (not),
  // from the frame after the key went down.
  std::string seen;
};

bool Held(Button button) {
  switch (button) {
    case Button::kConfirm: return gInput.confirm != 0;
    case Button::kCancel: return gInput.cancel != 0;
    case Button::kUp: return gInput.up != 0;
    case Button::kLeft: return gInput.left != 0;
  }
  return false;
}

bool Pressed(Button button) {
  switch (button) {
    case Button::kConfirm: return gInput.confirmPressed != 0;
    case Button::kCancel: return gInput.cancelPressed != 0;
    case Button::kUp: return gInput.upPressed != 0;
    case Button::kLeft: return gInput.leftPressed != 0;
  }
  return false;
}

TEST(shell_key_taps, TapsBetweenFramesCountOnce) {
  TempGameFolder folder("vesk-key-taps");
  BuildStartupGame(folder, StartupGameOptions{}, GameFolderForm::kPlain);
  const std::vector<TapCase> cases = {
      {"Z tapped", "Z", Button::kConfirm, 0, "h."},
      {"X tapped", "X", Button::kCancel, 0, "h."},
      {"Up tapped", "UP", Button::kUp, 0, "h."},
      {"Left held three frames", "LEFT", Button::kLeft, 3, "hhh."},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputScriptWriter script;
    if (c.heldPresents == 0) {
      script.KeyDown(kTapAt, c.key).KeyUp(kTapAt, c.key);
    } else {
      script.Hold(kTapAt, c.key, c.heldPresents);
    }
    folder.WriteFile("input.txt", script.Script());
    PlayerChildOptions options;
    options.environment = {{"VESK_FRAMES", std::to_string(kFrames)},
                           {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
    const Button button = c.button;
    options.beforeRun = [button](ChildFacts& facts) {
      // Once a frame, after the frame's poll and update.
      SetStepHook("HandleFunctionKeys", [button, &facts] {
        facts["seen"] += Held(button) ? "h" : ".";
        if (Pressed(button)) facts["pressed"] += "p";
      });
    };
    const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
    ASSERT_TRUE(run.exited) << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    ChildFacts facts = run.facts;
    const std::string seen = facts["seen"];
    const size_t first = seen.find('h');
    ASSERT_NE(first, std::string::npos) << seen;
    EXPECT_EQ(seen.substr(first, c.seen.size()), c.seen) << seen;
    EXPECT_EQ(seen.find('h', first + c.seen.size()), std::string::npos) << seen;
    EXPECT_EQ(facts["pressed"], "p");
  }
}

}  // namespace
