// Internal: the MIDI player's part of the kit's termination (playback
// stopped, the list emptied; the synthesizer stays loaded).
#pragma once

void KitMidiTerminate();
