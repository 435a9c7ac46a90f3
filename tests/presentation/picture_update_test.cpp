// The per-frame update: every picture stepped exactly once, erased and
// failed pictures removed once nothing is queued in them (runs of them at
// the start, middle and end together), the index rebuilt and the release
// queue purged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_command_queue.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_update.h"
#include "support/picture_fixture.h"

namespace {

constexpr int32_t kLongDelay = 1000;

class presentation_picture_update : public PictureTest {
 protected:
  // A picture that is removable (erased, nothing queued) or that stays and
  // counts its steps through a long-delayed move.
  static Picture Listed(int32_t number, bool erased, bool queued) {
    Picture p;
    p.number = number;
    p.loadFailed = erased ? 1 : 0;
    if (queued) MovePicture(p, {.delay = kLongDelay});
    return p;
  }
  static std::vector<int32_t> Numbers() {
    std::vector<int32_t> numbers;
    for (const Picture& p : gPictureManager.pictures) numbers.push_back(p.number);
    return numbers;
  }
  // The steps each picture has taken, read from its queued move.
  static std::vector<int32_t> Steps() {
    std::vector<int32_t> steps;
    for (const Picture& p : gPictureManager.pictures) {
      steps.push_back(p.commandValues.empty() ? -1 : kLongDelay - p.commandValues[0][kPictureCommandDelay]);
    }
    return steps;
  }
};

TEST_F(presentation_picture_update, RunsOfRemovablePicturesGoAtTheStartMiddleAndEndAndEveryOtherIsSteppedOnce) {
  // r: removable; s: stays (erased with a queued command, or shown).
  const std::vector<std::pair<bool, bool>> kinds = {
      {true, false}, {true, false}, {false, true}, {true, false}, {true, false}, {true, false},
      {true, true},  {true, false}, {false, true}, {true, false}, {true, false}};
  for (size_t i = 0; i < kinds.size(); ++i) {
    gPictureManager.pictures.push_back(Listed(static_cast<int32_t>(i), kinds[i].first, kinds[i].second));
  }
  gPictureManager.RebuildIndex();
  UpdatePictures();
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{2, 6, 8}));
  EXPECT_EQ(Steps(), (std::vector<int32_t>{1, 1, 1}));
  UpdatePictures();
  EXPECT_EQ(Steps(), (std::vector<int32_t>{2, 2, 2}));
  // The index follows the list.
  EXPECT_EQ(gPictureManager.count, 3);
  EXPECT_EQ(FindPictureIndex(7), 2);
  // A list of removable pictures only is emptied.
  gPictureManager.pictures = {Listed(1, true, false), Listed(2, true, false)};
  UpdatePictures();
  EXPECT_TRUE(gPictureManager.pictures.empty());
}

TEST_F(presentation_picture_update, AnErasedPictureStaysWhileACommandIsQueuedInIt) {
  Picture erased = Listed(5, true, false);
  MovePicture(erased, {.x = 4, .delay = 2});
  gPictureManager.pictures = {erased, Listed(6, false, true)};
  // A delay of 2 runs in the third step; the picture goes in that update.
  UpdatePictures();
  UpdatePictures();
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 6}));
  UpdatePictures();
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{6}));
  EXPECT_EQ(Steps(), (std::vector<int32_t>{3}));
}

TEST_F(presentation_picture_update, APictureWhoseEraseEndsInItsStepIsRemovedInThatUpdate) {
  WriteImage("pic/a.png", MakeSolidImage(4, 4, ColourRgba{1, 2, 3, 255}));
  Picture fading = Listed(1, false, false);
  ASSERT_TRUE(LoadPictureImage(fading, 1, 1, "pic/a.png"));
  fading.fileName = "pic/a.png";
  ErasePicture(fading, 2, 0, 0x1000000);
  gPictureManager.pictures = {fading, Listed(2, false, true)};
  UpdatePictures();
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 2}));
  UpdatePictures();
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{2}));
  // The released file had no other picture: the purge freed it.
  EXPECT_EQ(gPictureImageCache.Size(), 0u);
  EXPECT_TRUE(gPictureReleaseNames.empty());
  EXPECT_TRUE(gPictureReleaseOwners.empty());
}

}  // namespace
