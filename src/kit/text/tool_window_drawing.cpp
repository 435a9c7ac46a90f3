// The tool-window drawing pair: the renderer's target is switched to the
// window's surface and everything a drawing may change is put back after.
#include <array>

#include "kit/kit_core.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "kit/text/default_font.h"
#include "kit/text/kit_tool_drawing.h"

namespace {

constexpr uint8_t kFreshSurfaceGrey = 255;

struct SavedDrawState {
  bool active = false;
  int blendMode = 0;
  int blendValue = 255;
  std::array<int, 3> tint{};
  bool maskOn = false;
  FontRequest font;
};

SavedDrawState& Saved() {
  static SavedDrawState saved;
  return saved;
}

}  // namespace

int KitBeginToolWindowDrawing(KitWindow window) {
  KitToolWindow* tool = KitFindToolWindow(window);
  SavedDrawState& saved = Saved();
  if (!tool || saved.active) return -1;
  KitPixelStore& surface = tool->surface;
  if (surface.width != tool->clientW || surface.height != tool->clientH) {
    surface.Resize(tool->clientW, tool->clientH, kFreshSurfaceGrey, kFreshSurfaceGrey, kFreshSurfaceGrey);
    surface.hasAlpha = false;
  }
  KitRenderState& st = KitRender();
  saved.active = true;
  saved.blendMode = st.blendMode;
  saved.blendValue = st.blendValue;
  saved.tint = {st.tint[0], st.tint[1], st.tint[2]};
  saved.maskOn = st.maskOn;
  saved.font = DefaultFontRequest();
  // The mask belongs to the back buffer's pixels, not to this surface's.
  st.maskOn = false;
  st.toolTarget = window;
  return 0;
}

void KitEndToolWindowDrawing() {
  SavedDrawState& saved = Saved();
  if (!saved.active) return;
  KitRenderState& st = KitRender();
  st.toolTarget = 0;
  st.maskOn = saved.maskOn;
  KitSetBlendMode(saved.blendMode, saved.blendValue);
  KitSetDrawTint(saved.tint[0], saved.tint[1], saved.tint[2]);
  RestoreDefaultFontRequest(saved.font);
  saved.active = false;
}
