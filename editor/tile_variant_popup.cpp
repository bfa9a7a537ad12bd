/*
 * Shows the tiles of one palette entry's picture and writes the picked one through the caller's
 * pointer. Opening stores the entry and the pointer in file variables that the draw and event
 * callbacks read, so they are set before the popup opens and serve one popup at a time. A press on
 * the tiles or the automatic button writes a value and closes; the close button leaves the
 * caller's value as it was.
 */
#include "editor/tile_variant_popup.h"

#include <algorithm>

#include "editor/map_paint.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"

namespace editor {

namespace {

enum : int32_t { kCloseButton = 2, kTilesImage = 3, kAutomaticImage = 4, kTilesArea = 5, kAutomaticButton = 6 };

constexpr int32_t kAutomaticText = 30;
constexpr int32_t kFirstTerrainBitmap = 11;
constexpr int32_t kRoadBitmap = 33;
constexpr int32_t kWoodsBitmap = 115;
constexpr int kTile = 48, kPitch = 50, kPerRow = 8;
constexpr int kAutomaticTile = 9;
constexpr int kChosenColour = 70;

int gEntry = 0;
int* gVariant = nullptr;

int32_t entryBitmap() {
    if (gEntry == kOverlayBrush) return kWoodsBitmap;
    if (gEntry == kRoadBrush) return kRoadBitmap;
    // An entry that is neither brush is taken as a terrain type and clamped to 0 to 21, so the
    // bitmap stays within 11 to 32.
    return kFirstTerrainBitmap + std::clamp(gEntry, 0, kLastTerrainType);
}

// Woods and roads are keyed pictures: drawn over the popup's ground.
void drawTile(int tile, int32_t x, int32_t y) {
    // The picture holds its tiles edge to edge, 8 to a row: tile 13 is cut from (240, 48), while
    // the popup, with its pitch of 50, shows it at offset (250, 50).
    const int32_t sx = (tile % kPerRow) * kTile, sy = (tile / kPerRow) * kTile;
    if (gEntry >= kOverlayBrush) xTransBmap(entryBitmap(), sx, sy, kTile, kTile, x, y);
    else xBlitScrBmap(entryBitmap(), sx, sy, kTile, kTile, x, y);
}

void frameTile(int32_t x, int32_t y) {
    xDrawRect(x + 1, y + 1, kTile - 2, kTile - 2, kChosenColour);
    xDrawRect(x + 2, y + 2, kTile - 4, kTile - 4, kChosenColour);
}

void pick(int value) {
    if (gVariant) *gVariant = value;
    xScreenStack.xClosePopup();
}

uint16_t tileVariantEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kAutomaticButton) pick(-1);
            else if (ev->id == kCloseButton) xScreenStack.xClosePopup();
            return 0;
        case xEV_HOT_PRESSED:
            if (ev->id == kTilesArea) pick(tileVariantAt(ev->localX, ev->localY));
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void tileVariantRefresh(xcScreen*) {
    for (int32_t id : {kTilesArea, kAutomaticButton, kCloseButton}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void tileVariantDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // Without a target the popup frames the automatic choice.
    const int chosen = gVariant ? *gVariant : -1;
    if (id == kTilesImage) {
        for (int i = 0; i < kTileVariants; ++i) {
            const int32_t tx = x + (i % kPerRow) * kPitch, ty = y + (i / kPerRow) * kPitch;
            drawTile(i, tx, ty);
            if (i == chosen) frameTile(tx, ty);
        }
    } else if (id == kAutomaticImage) {
        drawTile(kAutomaticTile, x, y);
        drawAutomaticTileText(x, y);
        if (chosen < 0) frameTile(x, y);
    }
}

}  // namespace

int tileVariantAt(int32_t localX, int32_t localY) {
    // The 2 pixels between tiles count to the tile on their left or above; the point (120, 60)
    // gives 1 * 8 + 2 = 10.
    return std::clamp((localY / kPitch) * kPerRow + localX / kPitch, 0, kTileVariants - 1);
}

void drawAutomaticTileText(int32_t x, int32_t y) {
    // The page's large font would not fit a tile at 640 x 480.
    xSetFont(2, 15, 0, 0, xTEXT_OUTLINE);
    xDrawTextCentred(x + kTile / 2, y + 16, xTextTable.xGetText(kAutomaticText, 0));
}

uint16_t openTileVariantScreen(int entry, int* variant) {
    gEntry = entry;
    gVariant = variant;
    const uint16_t r = xScreenStack.xOpenPopup(kTileVariantPopup, tileVariantEvent, tileVariantRefresh,
                                               editorScreenCursor, editorScreenNotify, tileVariantDraw, -1, -1, -1, 0);
    if (r != 0) return r;
    refreshAndRedrawTop();
    return 0;
}

}  // namespace editor
