// The test scene's text: Japanese and Latin lines in the font types the
// game uses, a turning line, and a text-entry box opened with Tab.
#pragma once

// Draws the text for this frame onto the back buffer (call after the
// scene's background).
void DrawTextShowcase(int frame);
// Opens the entry box (Tab); a second Tab while it is open does nothing.
void TextShowcaseOnTab();
// True while the entry box is open (the scene may then leave Escape to it).
bool TextShowcaseEntryOpen();
