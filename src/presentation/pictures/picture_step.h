// One picture's frame step: its due delayed commands run, a text picture
// types on, the effect timers count, a movie's state is kept, and the
// transition counts down, an erased picture being released at its end.
// The per-frame update calls it once for every picture, in list order.
#pragma once

struct Picture;

void StepPicture(Picture& picture);
