// F2: the choice item under the open choice's cursor, or else the text of
// the top-most visible text picture under the mouse, put on the clipboard.
#pragma once

// Nothing happens unless Game.ini allows both the clipboard and the F2
// copy.
void CopyTextToClipboard();
