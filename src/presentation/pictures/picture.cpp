#include "presentation/pictures/picture.h"

#include <algorithm>
#include <iterator>
#include <utility>

void Picture::Reset() {
  // The member initialisers are the defaults; what Reset leaves alone is
  // carried over into a default record, which then replaces this one.
  Picture defaults;
  defaults.layout = std::move(layout);
  defaults.cells = std::move(cells);
  defaults.previousCells = std::move(previousCells);
  defaults.cachedName = std::move(cachedName);
  defaults.fileName = std::move(fileName);
  defaults.filters = std::move(filters);
  defaults.sharedCells = std::move(sharedCells);
  std::copy(std::begin(cornerXStart), std::end(cornerXStart), defaults.cornerXStart);
  std::copy(std::begin(cornerYStart), std::end(cornerYStart), defaults.cornerYStart);
  std::copy(std::begin(drawCornerX), std::end(drawCornerX), defaults.drawCornerX);
  std::copy(std::begin(drawCornerY), std::end(drawCornerY), defaults.drawCornerY);
  defaults.movieVolume = movieVolume;
  defaults.movieSpeed = movieSpeed;
  // The queue's values are emptied; its texts go with them, so the two
  // vectors of the queue stay the same length.
  *this = std::move(defaults);
}
