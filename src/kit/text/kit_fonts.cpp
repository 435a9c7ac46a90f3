// Font handles and the default font.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit_handles.h"
#include "kit/text/kit_font.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_probe.h"
#include "kit/text/default_font.h"
#include "kit/text/font_faces.h"

namespace {

// The face, size, thickness and type of the default font before anything
// is set.
constexpr const char* kInitialDefaultFace = "MS Gothic";
constexpr int kInitialDefaultSize = 16;
constexpr int kInitialDefaultThickness = 5;

struct DefaultFontState {
  FontRequest request{kInitialDefaultFace, kInitialDefaultSize, kInitialDefaultThickness, 0, kDefaultEdgeSize, 0};
  std::unique_ptr<KitFont> font;  // made again only after a setting changed
  bool failed = false;
  int cacheHint = 0;
};
DefaultFontState& DefaultState() {
  static DefaultFontState state;
  return state;
}

template <class T>
void ChangeDefault(T& field, T value) {
  if (field == value) return;
  field = value;
  DefaultState().font.reset();
  DefaultState().failed = false;
}

}  // namespace

KitFont* DefaultFont() {
  DefaultFontState& st = DefaultState();
  if (!st.font && !st.failed) {
    FontRequest request = st.request;
    request.cacheHint = st.cacheHint;
    st.font = KitFont::Create(request);
    st.failed = !st.font;
  }
  return st.font.get();
}

const std::string& DefaultFontFace() { return DefaultState().request.face; }
int DefaultFontType() { return DefaultState().request.type; }

FontRequest DefaultFontRequest() { return DefaultState().request; }

void RestoreDefaultFontRequest(const FontRequest& request) {
  DefaultFontState& st = DefaultState();
  ChangeDefault(st.request.face, request.face);
  ChangeDefault(st.request.size, request.size);
  ChangeDefault(st.request.thickness, request.thickness);
  ChangeDefault(st.request.type, request.type);
}

namespace {

// The font found last: text is drawn and measured glyph by glyph in one
// font, so most look-ups ask for the same handle again. Forgotten when its
// handle is removed (the table calls OnFontRemoved first).
struct LastFont {
  int handle = 0;
  KitFont* font = nullptr;
};
LastFont gLastFont;

void OnFontRemoved(int handle) {
  if (handle == gLastFont.handle) gLastFont = LastFont{};
}

}  // namespace

KitFont* FindFont(int handle) {
  if (handle != 0 && handle == gLastFont.handle) return gLastFont.font;
  KitFont* font = KitHandles().FindAs<KitFont>(KitHandleKind::kFont, handle);
  if (font != nullptr) gLastFont = LastFont{handle, font};
  return font;
}

int KitSetDefaultFontFace(std::string_view face, int /*charset*/) {
  ChangeDefault(DefaultState().request.face, std::string(face));
  return 0;
}

int KitSetDefaultFontSize(int px) {
  ChangeDefault(DefaultState().request.size, std::clamp(px, 1, kMaxFontSize));
  return 0;
}

int KitSetDefaultFontThickness(int thickness) {
  ChangeDefault(DefaultState().request.thickness, std::clamp(thickness, 0, kMaxThickness));
  return 0;
}

int KitSetDefaultFontType(int type) {
  ChangeDefault(DefaultState().request.type, type);
  return 0;
}

int KitSetFontCacheSize(int glyphs) {
  DefaultState().cacheHint = std::max(glyphs, 0);
  return 0;
}

int KitCreateFont(std::string_view face, int size, int thickness, int type, int /*charset*/, int edge,
                  int /*italic*/, int /*reuse*/) {
  if (size < 1) return -1;
  FontRequest request;
  request.face = face.empty() ? DefaultState().request.face : std::string(face);
  request.size = size;
  request.thickness = thickness < 0 ? DefaultState().request.thickness : thickness;
  request.type = type;
  request.edge = edge < 0 ? kDefaultEdgeSize : edge;
  request.cacheHint = DefaultState().cacheHint;
  std::unique_ptr<KitFont> font = KitFont::Create(request);
  if (!font) return -1;
  KitHandles().SetRemoveHook(KitHandleKind::kFont, OnFontRemoved);
  return KitHandles().Add(KitHandleKind::kFont, std::move(font));
}

// A face exists when it is installed (or a private font) under that
// family name, or when it is a Windows face of the alias table whose chosen
// substitute, the row's first target, is installed: games ask for the Windows
// faces by name, and that substitute draws them with the widths they expect.
// The later targets are fallbacks of other widths (the fixed-width Gothic
// for the proportional faces), and a target naming only a language is a
// guess; neither makes the Windows face exist.
int KitFontExists(std::string_view face, int /*charset*/) {
  FaceLocation location;
  if (FindExactFace(face, false, &location)) return 1;
  const std::vector<std::string>* targets = FindAliasTargets(face);
  if (targets == nullptr || targets->empty()) return 0;
  const std::string& chosen = targets->front();
  if (chosen.starts_with(kLanguageTargetPrefix)) return 0;
  return FindExactFace(chosen, false, &location) ? 1 : 0;
}

int KitIsFontValid(int font) { return FindFont(font) ? 1 : 0; }
int KitIsFontCachedInTexture(int font) { return FindFont(font) ? 1 : 0; }

int KitDeleteAllFonts() {
  KitHandles().RemoveAll(KitHandleKind::kFont);
  return 0;
}

// ---- Probes ----------------------------------------------------------------
namespace {
KitFont* ProbedFont(int font) { return font == 0 ? DefaultFont() : FindFont(font); }
}  // namespace

std::string KitFontFaceForCharacter(int font, uint32_t codePoint) {
  KitFont* f = ProbedFont(font);
  return f ? f->FamilyOf(f->ChooseFace(codePoint)) : std::string();
}

bool KitFontLacksCharacter(int font, uint32_t codePoint) {
  KitFont* f = ProbedFont(font);
  return f && f->ChooseFace(codePoint).glyphIndex == 0;
}

int KitFontCachedGlyphCount(int font) {
  KitFont* f = ProbedFont(font);
  return f ? f->Cache().Count() : 0;
}

size_t KitFontCacheBytes() { return GlyphCache::TotalBytes(); }

int KitFontBaseline(int font) {
  KitFont* f = ProbedFont(font);
  return f ? f->Baseline() : -1;
}
