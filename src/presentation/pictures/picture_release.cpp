/*
 * Lets a picture's graphics go. DropPictureImageCopy deletes a private filtered copy and restores
 * the shared image and cells. ReleasePicture also queues the file name for the end-of-frame purge
 * and marks the picture imageless.
 */
#include "presentation/pictures/picture_release.h"

#include "kit/kit_handles.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_image_cache.h"

void DropPictureImageCopy(Picture& picture) {
  if (picture.privateImage == -1) return;
  // The cells are deleted before cells is pointed back at sharedCells; after that swap these
  // handles could no longer be reached.
  for (const int32_t cell : picture.cells) KitDeleteHandle(cell);
  KitDeleteHandle(picture.privateImage);
  picture.image = picture.sharedImage;
  picture.cells = picture.sharedCells;
  picture.privateImage = -1;
  picture.sharedImage = -1;
  picture.filters.clear();
}

void QueueNameForRelease(const std::string& name, int32_t owner) {
  if (name.empty()) return;
  gPictureReleaseNames[name] = 1;
  gPictureReleaseOwners[name] = owner;
}

void ReleasePicture(Picture& picture) {
  QueueNameForRelease(picture.fileName, picture.number);
  DropPictureImageCopy(picture);
  picture.loadFailed = 1;
  picture.graphicsReleased = 1;
  picture.previousImage = 0;
  picture.image = 0;
}
