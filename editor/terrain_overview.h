// The terrain overview (popup 30, from the map menu): the whole map as a
// 200 x 250 sketch of terrain colours that the designer paints with the
// map page's brushes, by three-by-three pieces for the block types, by a
// one-shot flood fill or by covering it all. Nothing reaches the map until
// the sketch is applied.
#pragma once
#include <cstdint>

#include "game/state/map_cell.h"

namespace editor {

inline constexpr int32_t kTerrainOverviewPopup = 30;
inline constexpr int kSketchWidth = 200;
inline constexpr int kSketchHeight = 250;

// One terrain type per map cell, column by column.
struct SketchGrid {
    uint8_t cell[kMapMaxWidth * kMapMaxHeight];
    uint8_t& at(int x, int y) { return cell[x * kMapMaxHeight + y]; }
};

struct SketchState {
    int terrain = 0;  // 0..21
    int brush = 0;    // 0..5
    bool fill = false;
    bool cleared = false;
};

SketchGrid& sketchGrid();
SketchState& sketchState();

// The first pixel of each of `cells` columns (or rows) sharing `pixels` as
// evenly as whole pixels allow; start[cells] is `pixels`.
void sketchSpans(int cells, int pixels, int* start);

// The sketch into a bitmap of 200 x 250: every cell (column and row -1) or
// one cell.
void drawSketch(int32_t bitmap, int column, int row);

// Paints the cell with the chosen terrain and brush (the whole piece for a
// block type or over one), or, with the fill on, fills the area around it
// and switches the fill off.
void paintSketchCell(int column, int row);
// The cells of the start cell's terrain joined to it by their sides become
// the chosen terrain.
void fillSketchRegion(int column, int row);
// Every cell the chosen terrain; applying then drops every object.
void clearSketch();
// Puts the sketch on the map: the terrain of every cell with its automatic
// piece (and, after a clear, no object and no feature); then the fix-up,
// the marks and the strategic-map pictures.
void applySketch();

// Popup 30; 0 when it opened.
uint16_t openTerrainOverviewScreen();
// Whether the sketch differs from the map (or was covered all over).
bool terrainOverviewHoldsChanges();

void resetTerrainOverview();

}  // namespace editor
