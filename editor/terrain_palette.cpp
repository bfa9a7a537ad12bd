/*
 * Draws the grid of terrain types, turns a point back into a place on it and supplies the names
 * and help texts. Drawing and hit-testing share the same cell sizes and column count. A place is
 * not always a type: 24 places hold 22 types and a loaded set may lack some, so a caller must test
 * both before painting with one.
 */
#include "editor/terrain_palette.h"

#include <algorithm>

#include "editor/boxes.h"
#include "editor/map_paint.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/primitives.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"

namespace editor {

namespace {

constexpr int kFirstTerrainBitmap = 11;
constexpr int kCellBack = 10;
constexpr int kChosenColour = 70;
constexpr int kBlockText = 112;
constexpr int kSpecialText = 113;
constexpr int kHelpTitleText = 22;
constexpr int kMissingText = 19;

}  // namespace

int paletteCellAt(int32_t localX, int32_t localY) {
    // For example, the point (40, 25) is in row 1, column 2, so place 1 * 8 + 2 = 10.
    const int cell = (localY / kPaletteCellHeight) * kPaletteColumns + localX / kPaletteCellWidth;
    return std::clamp(cell, 0, kPalettePlaces - 1);
}

void drawTerrainPalette(int32_t x, int32_t y, int chosen) {
    for (int t = 0; t <= kLastTerrainType; ++t) {
        const int32_t cx = x + (t % kPaletteColumns) * kPaletteCellWidth;
        const int32_t cy = y + (t / kPaletteColumns) * kPaletteCellHeight;
        xFillRect(cx, cy, kPaletteCellWidth - 1, kPaletteCellHeight - 1, kCellBack);
        if (terrainPresent(t)) {
            // Block types are sampled 144 pixels into their picture, other types 48; a type the
            // set lacks keeps its bare ground.
            const int from = isBlockType(t) ? 144 : 48;
            xBlitScrBmap(kFirstTerrainBitmap + t, from, from, 15, 16, cx + 1, cy + 1);
        }
        if (t == chosen) {
            xDrawRect(cx + 1, cy + 1, 15, 16, kChosenColour);
            xDrawRect(cx + 2, cy + 2, 13, 14, kChosenColour);
        }
    }
}

std::string terrainEntryName(int type) {
    // Tested before the table is indexed; such a type gets an empty name.
    if (type < 0 || type > kLastTerrainType) return {};
    const std::string name = rec::nameOf(gTerrainTable.type[type].name);
    if (isBlockType(type)) return formatTextFields(xTextTable.xGetText(kBlockText, 0), {name});
    if (type == kLastTerrainType) return formatTextFields(xTextTable.xGetText(kSpecialText, 0), {name});
    return name;
}

void showTerrainHelp(int type, int32_t x, int32_t y) {
    const std::string name = terrainPresent(type) ? terrainEntryName(type) : xTextTable.xGetText(kMissingText, 0);
    openEditorHelpScreen(xTextTable.xGetText(kHelpTitleText, 0), name.c_str(), x, y);
}

}  // namespace editor
