/*
 * Draws the whole map at a fixed size with one kind of object marked on it, and turns points of
 * that picture back into map squares. loadPopupMapPicture() fills a shared bitmap that
 * drawPopupMap() then copies to the screen, so it has to run when a popup opens. The marks are
 * read from the editor's record at each draw and need no reload.
 */
#include "editor/popup_map.h"

#include <algorithm>

#include "editor/ed_record.h"
#include "editor/strategic_map.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/primitives.h"
#include "game/map/strategic_pictures.h"
#include "game/state/data_dir.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"

namespace editor {

namespace {

constexpr int32_t kBackground = 10, kFrameColour = 70, kMarkColour = 15, kMarkedColour = 35;

// At least 1, since squareToPixel() divides by it and a width of 0 would stop the program.
int mapWidth() { return std::max<int>(1, gMapHeader.width); }
int mapHeight() { return std::max<int>(1, gMapHeader.height); }

void squareToPixel(int mx, int my, int& px, int& py) {
    px = mx * kPopupMapW / mapWidth();
    py = my * kPopupMapH / mapHeight();
}

void mark(int32_t x, int32_t y, int mx, int my, bool edited, int size) {
    int px = 0, py = 0;
    squareToPixel(mx, my, px, py);
    // Pulls marks at the right and bottom edges back inside: one of size 4 starts at pixel 196 at
    // most.
    px = std::clamp(px, 0, kPopupMapW - size);
    py = std::clamp(py, 0, kPopupMapH - size);
    xFillRect(x + px, y + py, size, size, edited ? kMarkedColour : kMarkColour);
    if (edited) xDrawRect(x + std::max(0, px - 3), y + std::max(0, py - 3), size + 6, size + 6, kFrameColour);
}

}  // namespace

void loadPopupMapPicture() {
    if (!pictures().load(kBitmapStrategicUnshaded, "STRAT_L", kFolderScenario))
        xFillRectIn(kBitmapStrategicUnshaded, 0, 0, kPopupMapW, kPopupMapH, kBackground);
    // The map as it stands, as the page's strategic map shows it: painting
    // not saved yet shows too.
    showMapInLargePicture(kBitmapStrategicUnshaded);
}

void drawPopupMap(int32_t x, int32_t y, int mode, int edited) {
    xFillRect(x, y, kPopupMapW, kPopupMapH, kBackground);
    xBlitScrBmap(kBitmapStrategicUnshaded, 0, 0, kPopupMapW, kPopupMapH, x, y);
    switch (mode) {
        case 1:
            for (int i = 0; i < std::clamp<int>(ed.nCity, 0, kCities); ++i)
                mark(x, y, ed.City[i].file.x, ed.City[i].file.y, i == edited, 4);
            break;
        case 2:
            for (int i = 0; i < std::clamp<int>(ed.nRuin, 0, kRuins); ++i)
                mark(x, y, ed.Ruin[i].file.x, ed.Ruin[i].file.y, i == edited, 3);
            break;
        case 15:
            for (int i = 0; i < std::clamp<int>(ed.nSite, 0, kSites); ++i)
                mark(x, y, ed.Site[i].x, ed.Site[i].y, i == edited, 3);
            break;
        default: break;
    }
}

void popupMapSquare(int32_t localX, int32_t localY, int& mapX, int& mapY) {
    // Rounds down: on a map 100 wide, pixel 151 gives 151 * 100 / 200 = 75. Points outside the
    // picture go to the nearest edge square.
    mapX = std::clamp(int(localX) * mapWidth() / kPopupMapW, 0, mapWidth() - 1);
    mapY = std::clamp(int(localY) * mapHeight() / kPopupMapH, 0, mapHeight() - 1);
}

}  // namespace editor
