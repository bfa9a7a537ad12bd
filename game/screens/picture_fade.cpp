/*
 * Builds a 256-entry colour table that leaves most indices alone and half-greys two ranges, then
 * runs each loaded, keyed bitmap that has a surface through it and refreshes the screen. The
 * bitmaps' own pixels are changed.
 */
#include "game/screens/picture_fade.h"

#include <vector>

#include "engine/gfx/bmap.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/remap.h"
#include "engine/ui/screen_stack.h"

namespace {

constexpr int kFadeRanges[2][2] = {{32, 47}, {146, 159}};

}  // namespace

void buildFadeTable(uint8_t (&table)[256]) {
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    for (const auto& range : kFadeRanges)
        for (int c = range[0]; c <= range[1]; ++c) {
            uint8_t r = 0, g = 0, b = 0;
            xPalette.xGetColour(c, &r, &g, &b);
            // The weights add up to 9, so grey stays within 0-255. Colour (200, 80, 20) has grey
            // 960 / 9 = 106 and becomes (153, 93, 63) before the palette search.
            const int grey = (3 * r + 4 * g + 2 * b) / 9;
            table[c] = xPalette.xNearest((r + grey) / 2, (g + grey) / 2, (b + grey) / 2, 0);
        }
}

void fadePictureColours() {
    uint8_t table[256];
    buildFadeTable(table);
    // The ids first: the remap looks each bitmap up in the same list.
    std::vector<int32_t> ids;
    for (auto* b = static_cast<xcBmap*>(xBmapList.xFirst(0)); b; b = static_cast<xcBmap*>(xBmapList.xNext(1)))
        if (b->loaded && b->keyed && b->surface) ids.push_back(b->id);
    for (int32_t id : ids)
        if (const xcBmap* b = xBmapList.xFind(id)) xRemapRect(id, 0, 0, b->width, b->height, table);
    xScreenStack.xRefresh();
}
