// The watch line of a delayed picture command: built when the command is
// queued, with the place of the queuing event line, and written into the
// debug text when the command runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "interpreter/event_interpreter.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_show_range.h"
#include "presentation/pictures/picture_update.h"
#include "presentation/pictures/picture_watch.h"
#include "runtime/debug_text_state.h"
#include "runtime/start_globals.h"
#include "support/picture_fixture.h"

namespace {

class presentation_picture_watch : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    WriteImage("a.png", MakeSolidImage(4, 4, ColourRgba{1, 2, 3, 255}));
    gWatchedPictures = {5};
    gDebugWindowOpen = 1;
    gRunningCommonEventId = 12;
    gRunningLine = 10;
    picture.number = 5;
  }
  void TearDown() override {
    gWatchedPictures.clear();
    PictureTest::TearDown();
  }
  static std::string Written(const std::string& line) {
    return ConvertUtf8ToCodePage(line, DataLocaleName()) + "\r\n";
  }
  Picture picture;
};

TEST_F(presentation_picture_watch, TheExampleLineInJapaneseAndEnglish) {
  gMessageLanguage = 0;
  EXPECT_EQ(LogPictureWatch(picture, 0), "# PictureWatch=> 5 <New/D>\r\n     -->[ｺﾓﾝ12/10行]");
  gMessageLanguage = 1;
  EXPECT_EQ(LogPictureWatch(picture, 0), "# PictureWatch=> 5 <New/D>\r\n     -->[Common12/10line]");
}

TEST_F(presentation_picture_watch, EachTypeHasItsLabelAndAMapEventComesFirst) {
  gRunningMapEventId = 3;
  gRunningLine = 4;
  EXPECT_EQ(LogPictureWatch(picture, 1), "# PictureWatch=> 5 <Move/D>\r\n     -->[MapEv3/ｺﾓﾝ12/4行]");
  gRunningCommonEventId = -1;
  EXPECT_EQ(LogPictureWatch(picture, 2), "# PictureWatch=> 5 <Delete/D>\r\n     -->[MapEv3/4行]");
  EXPECT_EQ(LogPictureWatch(picture, 7), "# PictureWatch=> 5 </D>\r\n     -->[MapEv3/4行]");
}

TEST_F(presentation_picture_watch, NoLineWithTheWindowClosedOrTheNumberNotWatched) {
  gDebugWindowOpen = 0;
  EXPECT_EQ(LogPictureWatch(picture, 0), "");
  gDebugWindowOpen = 1;
  picture.number = 6;
  EXPECT_EQ(LogPictureWatch(picture, 0), "");
  gWatchedPictures.clear();
  picture.number = 5;
  EXPECT_EQ(LogPictureWatch(picture, 0), "");
}

TEST_F(presentation_picture_watch, TheStoredLineIsWrittenWhenTheCommandRunsEvenAfterTheNumberIsUnwatched) {
  gTestPlay = 1;
  ShowPictures(5, 5, "a.png", {.delay = 3}, false);
  const std::string line = "# PictureWatch=> 5 <New/D>\r\n     -->[ｺﾓﾝ12/10行]";
  // The place is the queuing line's, whatever runs later.
  gRunningCommonEventId = -1;
  gRunningLine = 77;
  gWatchedPictures.clear();
  for (int frame = 0; frame < 3; ++frame) UpdatePictures();
  EXPECT_EQ(gDebugText, "");
  UpdatePictures();
  EXPECT_EQ(gDebugText, Written(line));
  EXPECT_TRUE(gDebugTextChanged);

  // A move queued with the window closed keeps no line and writes none,
  // though the window is open when it runs.
  gWatchedPictures = {5};
  gDebugText.clear();
  gDebugWindowOpen = 0;
  MovePicture(gPictureManager.pictures.at(0), {.delay = 1});
  gDebugWindowOpen = 1;
  UpdatePictures();
  UpdatePictures();
  EXPECT_TRUE(gPictureManager.pictures.at(0).commandValues.empty());
  EXPECT_EQ(gDebugText, "");
}

}  // namespace
