// Command 150: the line decoded into the picture operations, and the moves,
// erases and delay resets over the pictures that exist in a range.
#include <gtest/gtest.h>

#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "interpreter/variable_store.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/debug_text_state.h"
#include "support/command_recorder.h"

namespace {

using Ints = std::vector<int32_t>;

class cmd_picture : public MediaCommandTest {
 protected:
  void TearDown() override {
    gWatchedPictures.clear();
    gDebugWindowOpen = 0;
    gPictureManager.Clear(false);
    MediaCommandTest::TearDown();
  }
  std::vector<RecordedCall> Run(const PictureLine& line) {
    RunScript(EventScript().Picture(line));
    return gRecordedCalls;
  }
  // Pictures with these numbers, in order.
  static void MakePictures(const std::vector<int32_t>& numbers) {
    gPictureManager.Clear(false);
    for (int32_t n : numbers) {
      Picture picture;
      picture.number = n;
      gPictureManager.pictures.push_back(picture);
    }
    gPictureManager.RebuildIndex();
  }
};

TEST_F(cmd_picture, ShowDecodesTheLine) {
  PictureLine line;
  line.number = 4;
  line.duration = 20;
  line.divisionsX = 2;
  line.divisionsY = 3;
  line.pattern = 2;
  line.opacity = 128;
  line.x = 11;
  line.y = 12;
  line.zoom = 90;
  line.angle = 450;
  line.blendMode = 2;
  line.anchor = 1;
  line.relative = true;
  line.delay = 5;
  line.text = "Picture/A.png";
  auto calls = Run(line);
  ASSERT_EQ(calls.size(), 1u);
  const RecordedCall& show = calls[0];
  EXPECT_EQ(show.name, "ShowPictures");
  EXPECT_EQ(show.ints, (Ints{4, 4}));
  EXPECT_EQ(show.text, "Picture/A.png");
  EXPECT_FALSE(show.window);
  const PictureArgs& a = show.args;
  EXPECT_EQ((Ints{a.divisionsX, a.divisionsY, a.pattern, a.opacity, a.x, a.y, a.duration, a.angle}),
            (Ints{2, 3, 2, 128, 11, 12, 20, 450}));
  EXPECT_EQ((Ints{a.zoomX, a.zoomY, a.options, a.anchor, a.colour, a.delay}), (Ints{90, 90, 2, 1, 6579300, 5}));
  EXPECT_TRUE(a.relative);
}

TEST_F(cmd_picture, ColoursOptionsRangesAndShortLines) {
  PictureLine line;
  // Bit 25 of the colour word: components from ints 16-18, each 0..200.
  line.colour = 1 << 25;
  line.red = 250;
  line.green = -5;
  line.blue = 100;
  EXPECT_EQ(Run(line)[0].args.colour, 13'107'300);
  // Option bit 25 alone: 0x100; with bit 27: 0x200 only.
  line = PictureLine();
  line.blendMode = 3;
  line.scrollLinked = true;
  EXPECT_EQ(Run(line)[0].args.options, 0x103);
  line.optionBit9 = true;
  EXPECT_EQ(Run(line)[0].args.options, 0x203);
  // A range given backwards.
  line = PictureLine();
  line.range = true;
  line.number = 10;
  line.rangeEnd = 5;
  EXPECT_EQ(Run(line)[0].ints, (Ints{5, 10}));
  // Without bit 24 the end is not read; with it, a line too short for int
  // 15 shows one picture.
  line.range = false;
  EXPECT_EQ(Run(line)[0].ints, (Ints{10, 10}));
  line.range = true;
  line.intCount = 14;
  EXPECT_EQ(Run(line)[0].ints, (Ints{10, 10}));
  // 13 ints: colour 100, 100, 100 and no delay, whatever ints 13 and 14
  // would have held.
  line = PictureLine();
  line.colour = 0;
  line.delay = 9;
  line.intCount = 12;
  const PictureArgs a = Run(line)[0].args;
  EXPECT_EQ(a.colour, 6579300);
  EXPECT_EQ(a.delay, 0);
  // Numbers from variables.
  Set(V(1), 7);
  line = PictureLine();
  line.number = V(1);
  EXPECT_EQ(Run(line)[0].ints, (Ints{7, 7}));
}

TEST_F(cmd_picture, ZoomModes) {
  struct Case {
    int32_t mode;
    int32_t zoomX, zoomY;
  };
  for (const Case& c : {Case{0, 150, 150}, Case{1, 100, 150}, Case{2, 150, 100}, Case{3, 150, 70},
                        Case{4, -1000000, -1000000}}) {
    PictureLine line;
    line.zoomMode = c.mode;
    line.zoom = 150;
    line.zoomY = 70;
    const PictureArgs a = Run(line)[0].args;
    EXPECT_EQ(a.zoomX, c.zoomX) << "mode " << c.mode;
    EXPECT_EQ(a.zoomY, c.zoomY) << "mode " << c.mode;
  }
}

TEST_F(cmd_picture, Sources) {
  gVariableStore.SetStringVariable(S(2), nullptr, "Picture/a\nb.png");
  PictureLine line;
  line.nameVariable = S(2);
  line.text = "Picture/\\s[2]";
  // 0: string 0 as written.
  auto call = Run(line)[0];
  EXPECT_EQ(call.name, "ShowPictures");
  EXPECT_EQ(call.text, "Picture/\\s[2]");
  // 1: the variable, its line break as backslash and n.
  line.source = 1;
  call = Run(line)[0];
  EXPECT_EQ(call.text, "Picture/a\\nb.png");
  // 2: a text picture of the expanded text.
  line.source = 2;
  call = Run(line)[0];
  EXPECT_EQ(call.name, "ShowTextPictures");
  EXPECT_EQ(call.text, "Picture/Picture/a\nb.png");
  // 3 and 4: the window form, 4 keeping the line break.
  line.source = 3;
  call = Run(line)[0];
  EXPECT_TRUE(call.window);
  EXPECT_EQ(call.text, "Picture/\\s[2]");
  line.source = 4;
  call = Run(line)[0];
  EXPECT_TRUE(call.window);
  EXPECT_EQ(call.text, "Picture/a\nb.png");
  // Other sources show nothing.
  line.source = 5;
  EXPECT_TRUE(Run(line).empty());
}

TEST_F(cmd_picture, FourPointCorners) {
  PictureLine line;
  line.fourPoint = true;
  line.x = 1;
  line.y = 2;
  for (int k = 0; k < 6; ++k) line.corners[k] = 3 + k;
  line.text = "Picture/A.png";
  auto call = Run(line)[0];
  EXPECT_EQ(call.name, "ShowPictures4Point");
  const PictureArgs& a = call.args;
  EXPECT_EQ((Ints{a.cornerX[0], a.cornerY[0], a.cornerX[1], a.cornerY[1], a.cornerX[2], a.cornerY[2], a.cornerX[3],
                  a.cornerY[3]}),
            (Ints{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ((Ints{a.zoomX, a.zoomY, a.angle}), (Ints{-1000000, -1000000, -1000000}));
  // Text pictures take no corners.
  line.source = 2;
  EXPECT_EQ(Run(line)[0].name, "ShowTextPictures");
  // A four-point move.
  MakePictures({3});
  line.operation = 1;
  line.number = 3;
  call = Run(line)[0];
  EXPECT_EQ(call.name, "MovePicture4Point");
  EXPECT_EQ(call.args.cornerX[3], 7);
}

TEST_F(cmd_picture, MovesAndErasesVisitExistingPictures) {
  MakePictures({1, 3, 4, 9, 12});
  gRunningLine = 0;
  PictureLine line;
  line.operation = 1;
  line.range = true;
  line.number = 10;
  line.rangeEnd = 2;
  line.x = 50;
  line.blendMode = 15;
  line.delay = 4;
  auto calls = Run(line);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ((Ints{calls[0].ints[0], calls[1].ints[0], calls[2].ints[0]}), (Ints{3, 4, 9}));
  EXPECT_EQ(calls[0].args.x, 50);
  EXPECT_EQ(calls[0].args.blendMode, 15);
  EXPECT_EQ(calls[0].args.delay, 4);
  // Each moved picture notes where the move came from.
  const Picture& moved = gPictureManager.pictures[1];
  EXPECT_EQ(moved.movedOnMap, 0);
  EXPECT_EQ(moved.movedByCommonEvent, 0);
  EXPECT_EQ(moved.movedByMapEvent, -1);
  EXPECT_EQ(moved.movedAtLine, 0);
  EXPECT_EQ(gPictureManager.pictures[0].movedAtLine, -1);

  // Erase: the end in int 6, the delay in int 4, the tint kept.
  line = PictureLine();
  line.operation = 2;
  line.range = true;
  line.number = 4;
  line.pattern = 100;
  line.duration = 30;
  line.divisionsX = 6;
  calls = Run(line);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].ints, (Ints{4, 30, 6, 0x1000000}));
  EXPECT_EQ(calls[2].ints[0], 12);
  // A missing number, and a range up to the largest number.
  line.range = false;
  line.number = 5;
  EXPECT_TRUE(Run(line).empty());
  line.range = true;
  line.number = 10;
  Set(V(3), 2'147'483'647);
  line.pattern = V(3);
  EXPECT_EQ(Run(line).size(), 1u);
}

TEST_F(cmd_picture, DelayResetEmptiesTheQueues) {
  MakePictures({2, 5, 8});
  for (Picture& picture : gPictureManager.pictures) {
    picture.commandTexts = {{"a"}};
    picture.commandValues = {{1, 2}};
  }
  PictureLine line;
  line.operation = 3;
  line.range = true;
  line.number = 6;
  line.duration = 1;
  line.intCount = 3;
  Run(line);
  EXPECT_TRUE(gPictureManager.pictures[0].commandValues.empty());
  EXPECT_TRUE(gPictureManager.pictures[1].commandTexts.empty());
  EXPECT_FALSE(gPictureManager.pictures[2].commandValues.empty());
}

TEST_F(cmd_picture, WatchedPicturesAreLoggedWhileTheDebugWindowIsOpen) {
  gWatchedPictures = {3, 7, 20};
  PictureLine line;
  line.range = true;
  line.number = 1;
  line.rangeEnd = 8;
  line.delay = 2;
  // Closed: nothing.
  Run(line);
  EXPECT_EQ(gDebugText, "");
  gDebugWindowOpen = 1;
  gDebugTextChanged = false;
  Run(line);
  const std::string place = "\r\n     -->[" + ConvertUtf8ToCodePage("ｺﾓﾝ0/0行]", DataLocaleName()) + "\r\n";
  EXPECT_EQ(gDebugText, "# PictureWatch=> 3 <New(D2)>" + place + "# PictureWatch=> 7 <New(D2)>" + place);
  EXPECT_TRUE(gDebugTextChanged);
  // A move without delay, an erase, a delay reset, and an effect.
  gDebugText.clear();
  line.operation = 1;
  line.delay = 0;
  line.rangeEnd = 3;
  Run(line);
  EXPECT_EQ(gDebugText, "# PictureWatch=> 3 <Move>" + place);
  gDebugText.clear();
  line = PictureLine();
  line.operation = 2;
  line.number = 20;
  line.divisionsX = 5;
  Run(line);
  EXPECT_EQ(gDebugText, "# PictureWatch=> 20 <Delete(D5)>" + place);
  gDebugText.clear();
  line.operation = 3;
  line.intCount = 2;
  Run(line);
  EXPECT_EQ(gDebugText, "# PictureWatch=> 20 <Delay Reset>" + place);
  gDebugText.clear();
  RunScript(EventScript().Effect(0, 3, {0, 8, 2, 0, 0, 0}));
  EXPECT_EQ(gDebugText, "# PictureWatch=> 3 <Effect>" + place + "# PictureWatch=> 7 <Effect>" + place);
  // Nothing is watched: nothing is logged.
  gWatchedPictures.clear();
  gDebugText.clear();
  Run(line);
  EXPECT_EQ(gDebugText, "");
}

}  // namespace
