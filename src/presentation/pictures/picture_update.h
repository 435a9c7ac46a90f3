// The pictures' part of every frame: each picture is stepped once, the
// pictures that were erased or failed and have no delayed command left are
// removed, the list's index is rebuilt and the images no picture shows any
// more are freed (picture_upkeep.h).
#pragma once

void UpdatePictures();
