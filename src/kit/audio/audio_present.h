// Work that follows the frame: listeners called at every KitPresent before
// the offline mix catches up with the clock (the movies decode their frames
// and queue their sound there).
#pragma once

void KitAudioAddPresentListener(void (*listener)());
