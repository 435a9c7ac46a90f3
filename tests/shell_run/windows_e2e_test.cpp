// The message and choice windows in the running player: the demo's
// greeting on the headless backend with scripted keys. While the message
// waits at its key wait the back buffer shows the face cell at the
// message's place and the name in text colour 2; once the text is
// complete the choice's frame shows; Down and Z pick the second item, whose
// case the event stores, and Z closes the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "builder/demo_game_builder.h"
#include "builder/game_folder_builder.h"
#include "builder/image_gen.h"
#include "builder/input_script_writer.h"
#include "builder/presentation_assets.h"
#include "builder/startup_game_builder.h"
#include "builder/truetype_writer.h"
#include "data/records/game_info.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "kit/kit_surface.h"
#include "presentation/presentation_services.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr const char* kFace = "Box Face";
// Presents at which the probes look and the keys go in.
constexpr int kKeyWaitProbe = 50;
constexpr int kReleaseKeyWait = 60;
constexpr int kChoiceProbe = 95;
constexpr int kDown = 100;
constexpr int kChoose = 110;
constexpr int kCloseAnswer = 150;
constexpr int kFrames = 190;
// The message's place on a 640 x 480 screen and the face cell there.
constexpr int kMessageX = 16;
constexpr int kMessageY = 304;

unsigned int Rgb(const ColourRgba& c) {
  return (static_cast<unsigned int>(c.r) << 16) | (static_cast<unsigned int>(c.g) << 8) | c.b;
}

// The pixels of one colour inside [x0, x1) x [y0, y1).
int CountColour(unsigned int colour, int x0, int y0, int x1, int y1) {
  const KitPixelStore& bb = KitBackBuffer();
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(bb.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(bb.width, x1); ++x) {
      const uint8_t* p = bb.At(x, y);
      if (((static_cast<unsigned int>(p[0]) << 16) | (static_cast<unsigned int>(p[1]) << 8) | p[2]) == colour) {
        ++count;
      }
    }
  }
  return count;
}

TEST(presentation_windows_e2e, TheDemoGreetsAndTheChoiceIsAnswered) {
  TempGameFolder folder("vesk-windows-e2e");
  // The demo's start-up game with its greeting alone: no opening, start-up
  // events, sounds, shop or walking map, whose files and keys the other
  // runs cover.
  StartupGameOptions demo = DemoGameOptions();
  demo.openingEvent = false;
  demo.openingPictures = false;
  demo.openingMedia = false;
  demo.startUpCommonEvents = false;
  demo.shop = false;
  GameFolderContent content = StartupGameContent(demo);
  // The box face, plain: every glyph pixel is its text colour.
  content.gameDat.strings[kGameStringFirstFontFace] = kFace;
  content.gameDat.settingBytes[kSettingByteFontSmoothing] = 1;
  BuildGameFolder(folder, content, GameFolderForm::kPlain);
  folder.WriteFile("BoxFace.ttf", TrueTypeWriter::MakeBoxFace(kFace, U"旅人たびびと").Build());
  InputScriptWriter input;
  input.Hold(kReleaseKeyWait, "Z", 2).Hold(kDown, "DOWN", 2).Hold(kChoose, "Z", 2).Hold(kCloseAnswer, "Z", 2);
  folder.WriteFile("input.txt", input.Script());

  const unsigned int face = Rgb(TileColour(0));
  const unsigned int name = Rgb(DefaultTextColours()[2]);
  const unsigned int corner = Rgb(TileColour(100));
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kFrames)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
  options.beforeRun = [=](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [=, &facts] {
      static int frame = 0;
      ++frame;
      const MessageRequest& message = gRuntimeState.messageRequest;
      if (frame == kKeyWaitProbe) {
        facts["waiting"] = std::to_string(message.text.empty() ? 0 : gMainInterpreter.waitingForWindow);
        facts["keyWait"] = std::to_string(gMessageWindow != nullptr ? gMessageWindow->layout.keyStop : -1);
        facts["face"] = std::to_string(CountColour(face, kMessageX, kMessageY, kMessageX + 48, kMessageY + 48));
        facts["faceAround"] = std::to_string(CountColour(face, 0, 0, 640, 480));
        facts["name"] = std::to_string(CountColour(name, kMessageX + 48, kMessageY, 640, kMessageY + 48));
        facts["cornerEarly"] = std::to_string(CountColour(corner, 0, 0, 640, 480));
      }
      if (frame == kChoiceProbe) {
        facts["complete"] = std::to_string(message.textComplete);
        facts["corner"] = std::to_string(CountColour(corner, 0, 0, 640, 480));
      }
      if (frame == kFrames - 1) facts["cornerEnd"] = std::to_string(CountColour(corner, 0, 0, 640, 480));
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["carried"] = std::to_string(gVariableStore.GetVariable(kDemoCarriedVariable));
    facts["sword"] = std::to_string(gVariableStore.GetVariable(kDemoSwordVariable));
    facts["done"] = std::to_string(gVariableStore.GetVariable(kDemoGreetingDoneVariable));
    facts["waitsAtEnd"] = std::to_string(gMainInterpreter.waitingForWindow);
    facts["texts"] = gRuntimeState.messageRequest.text + "|" + gRuntimeState.choiceRequest.text;
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["waiting"], "1");
  EXPECT_EQ(facts["keyWait"], "1");
  EXPECT_EQ(facts["face"], std::to_string(48 * 48)) << "the face cell fills the message's first 48 x 48";
  EXPECT_EQ(facts["faceAround"], facts["face"]);
  EXPECT_NE(facts["name"], "0") << "the name in text colour 2";
  EXPECT_EQ(facts["cornerEarly"], "0") << "no choice before the text is complete";
  EXPECT_EQ(facts["complete"], "1");
  EXPECT_NE(facts["corner"], "0") << "the choice frame's corner";
  EXPECT_EQ(facts["cornerEnd"], "0") << "no frame pixel remains";
  EXPECT_EQ(facts["carried"], "3");
  EXPECT_EQ(facts["sword"], "2") << "the second item";
  EXPECT_EQ(facts["done"], "1");
  EXPECT_EQ(facts["waitsAtEnd"], "0");
  EXPECT_EQ(facts["texts"], "|");
}

}  // namespace
