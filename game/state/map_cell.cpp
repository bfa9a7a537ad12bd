#include "game/state/map_cell.h"

bool mapHeaderFits(const MapHeader& h) {
    if (h.width < 1 || h.width > kMapMaxWidth || h.height < 1 || h.height > kMapMaxHeight) return false;
    if (h.cellCount < 0 || h.cellCount > kMapCellArea) return false;
    // A row of 1 << shift cells must hold the width; 1 << 15 and more cannot
    // lie inside the cell area at all.
    if (h.rowShift < 0 || h.rowShift > 14 || (1 << h.rowShift) < h.width) return false;
    long last = (long(h.height - 1) << h.rowShift) + h.width;
    return last <= kMapCellArea;
}

MapHeader mapHeaderFor(int w, int h, int shift) {
    MapHeader m{};
    m.width = int16_t(w);
    m.height = int16_t(h);
    m.rowShift = int16_t(shift);
    m.rowLength = int16_t(1 << shift);
    // Every row is stored at its full length.
    const long cells = (long(h) << shift);
    m.cellCount = int16_t(cells < 0 || cells > INT16_MAX ? INT16_MAX : cells);
    return m;
}

int cellIndex(const MapHeader& h, int x, int y) {
    if (!mapHeaderFits(h) || x < 0 || y < 0 || x >= h.width || y >= h.height) return -1;
    return (y << h.rowShift) + x;
}

bool mapSquaresFit(const MapHeader& h, const MapCell* cells) {
    if (!mapHeaderFits(h)) return false;
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            if (!cells[cellIndex(h, x, y)].terrainInTable()) return false;
    return true;
}
