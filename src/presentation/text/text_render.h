// The text renderer: walks a TextLayout from the start of its text, either
// measuring it (drawing nothing, recording each line's width, top and
// height) or drawing every character the typewriter progress has reached,
// with colours, sizes, outlines, shadows, alignment, inline icons and
// images, ruby, zoom and rotation, and acting on the text commands.
#pragma once

#include "presentation/text/text_layout.h"

// angle: radians about the layout's origin (taken as 0 for data older than
// version 230); zoomX, zoomY: scale factors (windows pass 1.0).
void RenderText(TextLayout& layout, bool draw, double angle, double zoomX, double zoomY);
