/*
 * Fills the map drawing's operation table with the kit's render calls and the graphic cache's
 * image loader; gMapDrawKit starts as that table, and KitMapDrawKit returns a fresh copy of it.
 */
#include "map/map_draw_kit.h"

#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"

namespace {

// The initializers follow MapDrawKit's member order, because the aggregate is filled by position.
constexpr MapDrawKit kKitOperations{KitSetBlendMode,       KitSetDrawTint,     KitEnableMaskBuffer,
                                    KitDrawImage,          KitDrawImageRegion, KitDrawImageStretched,
                                    KitDrawImageStretchedF, KitCreateSubImage, KitDeleteHandle,
                                    KitGetImageSize,       LoadImageFile};

}  // namespace

MapDrawKit KitMapDrawKit() { return kKitOperations; }

// constinit sets the table at compile time, so it is ready before any dynamic static initializer
// runs.
constinit MapDrawKit gMapDrawKit = kKitOperations;
