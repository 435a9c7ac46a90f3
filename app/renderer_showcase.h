// A corner of the test scene that shows the renderer at work: a rotating
// picture, a strip of every blend mode and a masked area.
#pragma once

// Draws onto the back buffer; frame drives the turn. The draw state is left
// as the scene expects it (blend 0/255, neutral tint, mask use off, the
// back buffer as target).
void DrawRendererShowcase(int frame);
