// The scene dispatch: the scene object, the first reset, and the loop that
// runs the current scene and resets the game whenever it returns to the
// title.
#pragma once

// Makes the scene object, runs the first reset and dispatches scenes until
// the game ends or the window closes. kExitSuccess; when the user closed
// the window Shutdown has already run.
int RunSceneDispatch();
