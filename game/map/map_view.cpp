/*
 * Scrolls a window of 48-pixel squares over the scenario map and repaints it frame by frame. Each
 * render() lets the passes fill cells, has the detector compare them with prevCells, paints the
 * marked squares into the bitmap and blits to the screen; only then do the counters advance and
 * cells become prevCells. Scrolling changes just the origin, through setOrigin(), which clamps it
 * to the map; the next render() notices by comparing it with prevLeft and its companions.
 * Neighbour masks looked up in kShadeShapeTable decide what is hidden, both for a frame and for
 * showActionOnMap().
 */
#include "game/map/map_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/core/timer.h"
#include "engine/gfx/graphics.h"
#include "engine/platform/clock.h"
#include "engine/pump.h"
#include "game/map/display_random.h"
#include "game/map/map_canvas.h"
#include "game/map/strategic_map_view.h"
#include "game/state/machine_context.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"

MoveAnimationState gMoveAnimation[8];
bool gNoStepAnimation = false;
int16_t gPresetValue = 0;
int gTerrainCounter = 0;
int gTerrainPhase = 0;

// clang-format off
const int8_t kShadeShapeTable[256] = {
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1,-1,-1,-1,11,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1, 3, 3, 3,13,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1,-1,-1,-1,11,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1, 3, 3, 3,13,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1,-1,-1,-1,11,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1, 3, 3, 3,13,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1,-1,-1,-1,11,
     4, 4, 4, 4, 4, 4, 4,14, 4, 4, 4, 4, 9, 9, 9,10,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1,-1,-1,-1,11,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1, 3, 3, 3,13,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1,-1,-1,-1,11,
    -1,-1,-1,-1,-1,-1,-1,11,-1,-1,-1,-1, 3, 3, 3,13,
    -1,12,-1,12,-1,12,-1, 1,-1,12,-1,12,-1,12,-1, 1,
    -1,12,-1,12,-1,12,-1, 1,-1,12,-1,12, 3, 6, 3, 2,
    -1,12,-1,12,-1,12,-1, 1,-1,12,-1,12,-1,12,-1, 1,
     4, 5, 4, 5, 4, 5, 4, 0, 4, 5, 4, 5, 9, 8, 9, 7,
};
// clang-format on

namespace {

constexpr int kSq = MapView::kSquarePixels;
constexpr int kMaxDirty = 49;
constexpr int kBlankColour = 10;
// What change detection compares of a square: every byte before its marks.
constexpr size_t cmpBytes = offsetof(MapViewCell, dirty);

// Rounds towards minus infinity where plain division would round towards zero, so a pixel offset
// left of a square borrows from the square before it: floorDiv(-5, 48) is -1, which leaves an
// offset of 43.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Neighbour k becomes bit k of the masks: bit 0 is the row above, then round through the right
// column to bit 7 at the upper left. kShadeShapeTable is indexed by these bits, so the order
// cannot change alone.
const int kNeighbourDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int kNeighbourDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Null stands for a position off the map, which lets the mask loops look past the edge without
// range checks of their own.
const MapCell* mapAt(int x, int y) {
    int n = cellIndex(gMapHeader, x, y);
    return n < 0 ? nullptr : &gMapCells[n];
}

}  // namespace

MapView::MapView()
    : passes{shadingPass, terrainPass, armyPass, pathPass, cityPass, ruinPass, itemPass, moverPass},
      painter(paintMapView) {}

MapView::~MapView() {
    std::free(cells);
    std::free(prevCells);
}

// Replaced passes, painter, detector and coveredLeft are not touched, so an owner's drawing
// survives a reset.
void MapView::reset() {
    if (isSetUp_) mapCanvas().unload(kViewBitmap);
    std::free(cells);
    std::free(prevCells);
    cells = prevCells = nullptr;
    screenX = screenY = widthPx = heightPx = fullCols = fullRows = remX = remY = 0;
    cols = rows = cacheWidthPx = cacheHeightPx = left = top = right = bottom = pixelX = pixelY = 0;
    marginLeft = marginRight = marginTop = marginBottom = 0;
    changeCallback = nullptr;
    isSetUp_ = frameDone = blankRequest = 0;
    frameCounter = slowCounter = 0;
    std::memset(movers, 0, sizeof movers);
    forceFullRedraw = 0;
    fullRedraw = 1;
    prevLeft = prevTop = prevPixelX = prevPixelY = -1;
    cacheBytes = 0;
}

int MapView::setup(int x, int y, int w, int h, ChangeCallback callback) {
    fullRedraw = 1;
    blankRequest = 0;
    if (isSetUp_) {
        // The same rectangle keeps the bitmap, both caches and the callback already held; only a
        // full redraw is requested, and a pending blank is dropped.
        if (x == screenX && y == screenY && w == widthPx && h == heightPx) return 1;
        mapCanvas().unload(kViewBitmap);
        isSetUp_ = 0;
    }
    if (w <= 0 || h <= 0) return 0;
    screenX = int16_t(x), screenY = int16_t(y), widthPx = int16_t(w), heightPx = int16_t(h);
    fullCols = int16_t(w / kSq), fullRows = int16_t(h / kSq);
    remX = int16_t(w % kSq), remY = int16_t(h % kSq);
    // One column and row more than the rounded-up size, because a pixel offset can show part of an
    // extra square. A width of 528 gives 575 / 48 + 1 = 12 columns, and an offset of 1 to 47 uses
    // the twelfth.
    cols = int16_t((w + 47) / kSq + 1), rows = int16_t((h + 47) / kSq + 1);
    cacheWidthPx = int16_t(cols * kSq), cacheHeightPx = int16_t(rows * kSq);
    // The value -1 means that no frame has been drawn for this layout, so shiftCache() refuses to
    // reuse the bitmap.
    prevLeft = prevTop = prevPixelX = prevPixelY = -1;
    if (!mapCanvas().load(kViewBitmap)) return 0;
    size_t bytes = size_t(cols) * size_t(rows) * sizeof(MapViewCell);
    std::free(cells);
    std::free(prevCells);
    cells = static_cast<MapViewCell*>(std::calloc(1, bytes));
    prevCells = static_cast<MapViewCell*>(std::calloc(1, bytes));
    if (!cells || !prevCells) {
        std::free(cells), std::free(prevCells);
        cells = prevCells = nullptr;
        return 0;
    }
    cacheBytes = uint32_t(bytes);
    changeCallback = callback;
    isSetUp_ = 1;
    return 1;
}

void MapView::setMargins(int l, int t, int r, int b) {
    marginLeft = int16_t(l), marginTop = int16_t(t), marginRight = int16_t(r), marginBottom = int16_t(b);
}

void MapView::centreOn(int x, int y, int px, int py) {
    if (isSetUp_) centreAt(x, y, px, py);
}
void MapView::scrollBy(int dx, int dy, int dpx, int dpy) {
    if (isSetUp_) moveBy(dx, dy, dpx, dpy);
}

// Puts the middle of square (x, y), moved by px and py, in the middle of the view; uneven margins
// shift that middle. At width 576 without margins the origin is x - 6 with offset 24, so the
// square covers pixels 264 to 311, around 288.
void MapView::centreAt(int x, int y, int px, int py) {
    if (!isSetUp_) return;
    int ew = widthPx + kSq * (marginLeft - marginRight);
    int eh = heightPx + kSq * (marginTop - marginBottom);
    int cx = px + ((ew / 2 + 24) % kSq);
    int cy = py + ((eh / 2 + 24) % kSq);
    setOrigin(x - ew / 96 + floorDiv(cx, kSq), y - eh / 96 + floorDiv(cy, kSq), cx - kSq * floorDiv(cx, kSq),
              cy - kSq * floorDiv(cy, kSq));
}

// Carries pixel overflow into whole squares so that the offset stays within 0 to 47. With pixelX
// at 10, a move of -20 gives -10, which becomes one square left and offset 38.
void MapView::moveBy(int dx, int dy, int dpx, int dpy) {
    if (!isSetUp_) return;
    int cx = pixelX + dpx, cy = pixelY + dpy;
    setOrigin(left + dx + floorDiv(cx, kSq), top + dy + floorDiv(cy, kSq), cx - kSq * floorDiv(cx, kSq),
              cy - kSq * floorDiv(cy, kSq));
}

void MapView::setOrigin(int x, int y, int px, int py) {
    if (!isSetUp_) return;
    // Clamping the square also drops the pixel offset, otherwise the view would start partway into
    // the first square.
    if (x < 0) x = 0, px = 0;
    if (y < 0) y = 0, py = 0;
    int W = gMapHeader.width, H = gMapHeader.height;
    // The view's right edge stops where map column W - 1 begins. At width 528 on a map 100 wide, x
    // is held at 100 - 11 - 2 + 1 = 88 with offset 0, and 88 + 11 = 99. With a remainder, the
    // offset 48 - remX makes the edge land on the same boundary.
    if ((widthPx + px) / kSq + x >= W - 1) {
        x = W - fullCols - 2 + (remX == 0 ? 1 : 0);
        px = remX == 0 ? 0 : kSq - remX;
    }
    if ((heightPx + py) / kSq + y >= H - 1) {
        y = H - fullRows - 2 + (remY == 0 ? 1 : 0);
        py = remY == 0 ? 0 : kSq - remY;
    }
    // A map smaller than the view starts at its first square.
    if (x < 0) x = 0, px = 0;
    if (y < 0) y = 0, py = 0;
    left = int16_t(x), top = int16_t(y), pixelX = int16_t(px), pixelY = int16_t(py);
    // Inclusive, and independent of the pixel offset: with no remainder it names the column that
    // shows only when pixelX is above 0.
    right = int16_t(left + fullCols + (remX > 0 ? 1 : 0));
    bottom = int16_t(top + fullRows + (remY > 0 ? 1 : 0));
}

// Width 528 shows 575 / 48 = 11 columns at offset 0 and 576 / 48 = 12 at offset 1. A negative
// offset, as held before the first frame, counts as 0.
int MapView::shownCols(int offsetX) const {
    int n = (std::max(offsetX, 0) + widthPx + kSq - 1) / kSq;
    return n < cols ? n : cols;
}

int MapView::shownRows(int offsetY) const {
    int n = (std::max(offsetY, 0) + heightPx + kSq - 1) / kSq;
    return n < rows ? n : rows;
}

void MapView::getViewArea(int& l, int& t, int& w, int& h, int* px, int* py) const {
    // The sizes include partly shown squares, so a view 528 wide reports 12 columns;
    // getWholeSquares() gives 11.
    l = left, t = top, w = right - left + 1, h = bottom - top + 1;
    if (px) *px = pixelX;
    if (py) *py = pixelY;
}

// Expects a screen pixel inside the view. The division truncates towards zero, so it does not tell
// a pixel just left of the view from one in the first column.
void MapView::pixelToSquare(int px, int py, int& x, int& y) const {
    x = int16_t(left + int16_t(px + pixelX - screenX) / kSq);
    y = int16_t(top + int16_t(py + pixelY - screenY) / kSq);
}

bool MapView::isSquareInView(int x, int y, bool useMargins) const {
    if (!useMargins) return x >= left && x <= right && y >= top && y <= bottom;
    return x >= left + marginLeft && x <= right - marginRight && y >= top + marginTop && y <= bottom - marginBottom;
}

bool MapView::isSquareNearView(int x, int y) const {
    return x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
}

bool MapView::getEdgeScroll(int px, int py, int& dx, int& dy) const {
    // A margin widens the scroll band to its squares in pixels; without one the band is 12 pixels.
    auto band = [](int margin) { return margin <= 0 ? 12 : margin * kSq; };
    bool l = px < screenX + band(marginLeft), r = px > screenX + widthPx - band(marginRight);
    bool t = py < screenY + band(marginTop), b = py > screenY + heightPx - band(marginBottom);
    // In a view so narrow that both bands cover the pixel, the two directions cancel out.
    dx = l == r ? 0 : l ? -1 : 1;
    dy = t == b ? 0 : t ? -1 : 1;
    return dx != 0 || dy != 0;
}

// ---- saved state -------------------------------------------------------------

void MapView::saveState(uint8_t out[kStateBytes]) const {
    // loadState() reads these by position, so both lists must keep one order: 22 values of 2 bytes
    // make the 44 of kStateBytes. The margins go left, right, top, bottom, unlike the arguments of
    // setMargins().
    const int16_t v[22] = {screenX, screenY, widthPx, heightPx, fullCols, fullRows, remX, remY,
                           cols, rows, cacheWidthPx, cacheHeightPx, left, top, right, bottom,
                           pixelX, pixelY, marginLeft, marginRight, marginTop, marginBottom};
    for (int k = 0; k < 22; ++k) tavr::putU16(out + 2 * k, uint16_t(v[k]));
}

void MapView::loadState(const uint8_t in[kStateBytes]) {
    int16_t v[22];
    for (int k = 0; k < 22; ++k) v[k] = tavr::getI16(in + 2 * k);
    int16_t* f[22] = {&screenX, &screenY, &widthPx, &heightPx, &fullCols, &fullRows, &remX, &remY,
                      &cols, &rows, &cacheWidthPx, &cacheHeightPx, &left, &top, &right, &bottom,
                      &pixelX, &pixelY, &marginLeft, &marginRight, &marginTop, &marginBottom};
    // Set-up compares the rectangle with the one held: keep the held one
    // until set-up has run, so that the caches stay when it is the same.
    const int16_t keep[12] = {screenX, screenY, widthPx, heightPx, fullCols, fullRows,
                              remX, remY, cols, rows, cacheWidthPx, cacheHeightPx};
    for (int k = 0; k < 22; ++k) *f[k] = v[k];
    int width = xScreenWidth();
    struct Layout {
        int width, w, h;
    };
    // Screen width, then the view's width and height for it.
    static constexpr Layout kLayouts[] = {{640, 528, 480}, {800, 576, 576}, {1024, 816, 768}};
    for (const Layout& l : kLayouts)
        if (l.width == width) {
            if (isSetUp_)
                for (int k = 0; k < 12; ++k) *f[k] = keep[k];
            setup(0, 0, l.w, l.h, changeCallback);
        }
    // Into the rectangle it was saved in the view goes back to its very
    // origin and pixel offsets: centring on the middle square would move
    // it by the centring's own pixel offset (24 pixels at 800 wide). A view
    // saved at another width is centred on the middle of what it showed.
    if (isSetUp_ && v[0] == screenX && v[1] == screenY && v[2] == widthPx && v[3] == heightPx) {
        // Offsets from the file are forced into 0 to 47 first, and setOrigin() then fits the
        // square to the current map.
        setOrigin(v[12], v[13], std::clamp<int>(v[16], 0, kSquarePixels - 1),
                  std::clamp<int>(v[17], 0, kSquarePixels - 1));
    } else {
        int cx = (v[12] + v[14]) / 2, cy = (v[13] + v[15]) / 2;
        centreAt(cx, cy, 0, 0);
    }
    fullRedraw = 1;
    blankRequest = 0;
    // The bitmap may still hold the picture from before the load, so it must not be shifted into
    // the new position.
    prevLeft = prevTop = prevPixelX = prevPixelY = -1;
}

bool MapView::save(xcFile& f) const {
    uint8_t b[kStateBytes];
    saveState(b);
    return f.xWrite(b, kStateBytes) == kStateBytes;
}

// A short read returns before any field is changed.
bool MapView::load(xcFile& f) {
    uint8_t b[kStateBytes];
    if (f.xRead(b, kStateBytes) != kStateBytes) return false;
    loadState(b);
    return true;
}

// ---- masks -------------------------------------------------------------------

int MapView::getFogMask(int x, int y) {
    // Squares beyond the map count as fogged, so the shading runs on unbroken at the map's edge.
    int mask = 0;
    for (int k = 0; k < 8; ++k) {
        const MapCell* c = mapAt(x + kNeighbourDx[k], y + kNeighbourDy[k]);
        if (!c || c->fogged()) mask |= 1 << k;
    }
    return mask;
}

// The flag picks the visibility tested: visible2() when set, visible1() otherwise. Off-map
// neighbours set their bit either way.
int MapView::getNeighbourMask(int x, int y, bool unexplored) {
    int mask = 0;
    for (int k = 0; k < 8; ++k) {
        const MapCell* c = mapAt(x + kNeighbourDx[k], y + kNeighbourDy[k]);
        if (!c || !(unexplored ? c->visible2() : c->visible1())) mask |= 1 << k;
    }
    return mask;
}

bool MapView::isSquareShown(int x, int y) {
    const MapCell* c = mapAt(x, y);
    if (c && c->visible2()) return true;
    // Shape 7 occurs in the table only at index 255, so a square not seen itself is hidden only
    // when all eight neighbours are unseen too. One seen neighbour leaves part of it in view.
    return kShadeShapeTable[getNeighbourMask(x, y, true)] != 7;
}

// ---- render ------------------------------------------------------------------

void MapView::render() {
    if (!isSetUp_) return;
    MapCanvas& canvas = mapCanvas();
    if (blankRequest) {
        canvas.fill(kViewBitmap, pixelX, pixelY, widthPx, heightPx, kBlankColour);
        // Makes blit() copy the whole view now, and stays set so that the next normal frame paints
        // every square over the blank.
        fullRedraw = 1;
        blankRequest = 0;
        if (changeCallback) changeCallback(kViewBitmap, pixelX, pixelY);
        blit();
        frameDone = 1;
        return;
    }
    // The counter wraps at 16, so every sixteenth frame is a full redraw, as is the first after a
    // reset.
    if (frameCounter == 0) invalidate();
    for (Step s : passes)
        if (s) s(*this);
    // A replacement takes over all of changeDetection(), including turning forceFullRedraw into
    // fullRedraw.
    if (detector)
        detector(*this);
    else
        changeDetection();
    canvas.beginFrame();
    if (painter) painter(*this);
    canvas.endFrame();
    // Called before the copy, so what the owner draws on the bitmap reaches the screen in this
    // frame.
    if (changeCallback) changeCallback(kViewBitmap, pixelX, pixelY);
    blit();
    // Comes after painting, so detection and painter work with the same counter values within a
    // frame.
    advanceCounters();
    frameDone = 1;
    fullRedraw = 0;
    scrolled = 0;
    prevLeft = left, prevTop = top, prevPixelX = pixelX, prevPixelY = pixelY;
    // Copies the dirty bytes as well, which does no harm since comparisons stop at cmpBytes.
    std::memcpy(prevCells, cells, cacheBytes);
}

void MapView::advanceCounters() {
    frameCounter = uint16_t((frameCounter + 1) % 16);
    if (displayRoll(1, 6, 0) == 1) slowCounter = uint16_t((slowCounter + 1) % 16);
    // Three frames make a phase and four phases a cycle, so the ground repeats after 12 frames.
    // The phase changes just as the counter returns to 0, which is the value changeDetection()
    // waits for.
    gTerrainCounter = (gTerrainCounter + 1) % 3;
    if (gTerrainCounter == 0) gTerrainPhase = (gTerrainPhase + 1) % 4;
}

void MapView::changeDetection() {
    if (forceFullRedraw) {
        forceFullRedraw = 0;
        fullRedraw = 1;
        return;
    }
    // A moved origin puts other map squares at the same cache positions, so comparing position by
    // position would be meaningless here.
    if (left != prevLeft || top != prevTop || pixelX != prevPixelX || pixelY != prevPixelY) {
        if (!shiftCache()) fullRedraw = 1;
        return;
    }
    const bool animate = mapAnimationOn();
    int marked = 0;
    // Returns false on the fiftieth newly marked square, and the caller then falls back to a full
    // redraw. Squares already marked do not count again. Five separate movers with their
    // neighbours mark 45 squares and pass; a sixth goes over.
    auto mark = [&](MapViewCell& c) -> bool {
        if (c.dirty) return true;
        c.dirty = 1;
        return ++marked < kMaxDirty + 1;
    };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            MapViewCell& c = cell(j, i);
            const MapViewCell& p = prevCells[i * cols + j];
            bool hidden = c.darkShape == 7, wasHidden = p.darkShape == 7;
            // Shape 7 covers the square completely, so changes beneath it need no painting. A
            // square that was or becomes uncovered goes on to the comparison.
            if (hidden && wasHidden) continue;
            if (c.dirty) continue;
            bool due = false;
            // Animated ground is due only in the first frame of a new phase; in the two frames
            // between, its picture stays the same.
            if (animate && gTerrainCounter == 0 && c.terrain < 11 && terrainAnimated(c.terrain)) due = true;
            if (!due && (c.cityStyle & 0x80)) {
                // The part code is in bits 0 to 3, st in bits 8 and 9, hi in the bits above. Word
                // 0x0103 has code 3, st 1 and hi 0 and is not due; 0x0503 has hi 1 and is
                // repainted every frame, changed or not.
                int code = c.cityWord & 15, st = (c.cityWord >> 8) & 3, hi = c.cityWord >> 10;
                if (st && (code == 8 || code == 9 || code == 12 || code == 13)) due = true;
                if (st && hi && (code == 0 || code == 3 || code == 11)) due = true;
            }
            if (!due && c.feature == 4) due = true;
            if (!due && (c.stack & kStackPresent) && (c.stack & kStackMarked)) due = true;
            if (!due && (c.mover & 0x80)) {
                if (!mark(c)) {
                    fullRedraw = 1;
                    return;
                }
                // With step animation off the mover stands on its own square, so the neighbours
                // need no repaint.
                if (!gNoStepAnimation)
                    for (int k = 0; k < 8; ++k) {
                        int nj = j + kNeighbourDx[k], ni = i + kNeighbourDy[k];
                        if (nj < 0 || ni < 0 || nj >= cols || ni >= rows) continue;
                        if (!mark(cell(nj, ni))) {
                            fullRedraw = 1;
                            return;
                        }
                    }
                continue;
            }
            if (!due && c.terrain == 21) due = true;
            // Catches whatever the passes wrote differently from last frame; the cases above are
            // needed because their pictures can change while the record stays equal.
            if (!due && std::memcmp(&c, &p, cmpBytes) != 0) due = true;
            if (due && !mark(c)) {
                fullRedraw = 1;
                return;
            }
        }
}

namespace {

// Whether a square's picture depends on the frame counters (animated ground,
// sites, cities, stacks with their rings, tags and marks, movers): such a
// square is painted anew in a frame whose origin moved, as a whole redraw
// would paint it.
bool paintedByFrame(const MapViewCell& c, bool animate) {
    // The terrain counter is not consulted here, so animated ground is repainted on any scroll,
    // even between phases.
    if (animate && c.terrain < 11 && terrainAnimated(c.terrain)) return true;
    return c.terrain == 21 || c.feature == 4 || (c.cityStyle & 0x80) || (c.stack & kStackPresent) ||
           (c.mover & 0x80);
}

}  // namespace

// A scroll keeps what stays in view: the cache's pixels move by whole
// squares with the origin (a change of the pixel offset alone moves
// nothing), and only the squares that came into view, changed, or are drawn
// by the frame counters are painted. Not for a view whose owner decorates
// the bitmap (the change callback): its decoration would move with the
// squares and stay behind where they are not painted.
bool MapView::shiftCache() {
    // An earlier position of -1 means there is no frame to reuse.
    if (changeCallback || fullRedraw || prevLeft < 0 || prevTop < 0) return false;
    const int dl = left - prevLeft, dt = top - prevTop;
    // After a jump of a whole cache width or height the two positions share no square.
    if (dl <= -cols || dl >= cols || dt <= -rows || dt >= rows) return false;
    // The pixels move against the origin: from left 10 to 11, dl is 1 and the picture moves 48
    // pixels left. Column j then holds what was column j + 1, which is why the loop below compares
    // with prevCells at j + dl.
    if ((dl || dt) && !mapCanvas().shift(kViewBitmap, -dl * kSq, -dt * kSq)) return false;
    const bool animate = mapAnimationOn();
    // Squares the last frame did not show were not painted (paintMapView):
    // those that come into view are painted now.
    const int paintedCols = shownCols(prevPixelX), paintedRows = shownRows(prevPixelY);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            MapViewCell& c = cell(j, i);
            const int pj = j + dl, pi = i + dt;
            if (pj < 0 || pi < 0 || pj >= paintedCols || pi >= paintedRows || paintedByFrame(c, animate) ||
                std::memcmp(&c, &prevCells[pi * cols + pj], cmpBytes) != 0)
                c.dirty = 1;
            // A mover is drawn across its neighbours.
            if ((c.mover & 0x80) && !gNoStepAnimation)
                for (int k = 0; k < 8; ++k) {
                    int nj = j + kNeighbourDx[k], ni = i + kNeighbourDy[k];
                    if (nj >= 0 && ni >= 0 && nj < cols && ni < rows) cell(nj, ni).dirty = 1;
                }
        }
    // blit() must then copy everything, since even unpainted squares now stand elsewhere on the
    // screen.
    scrolled = 1;
    return true;
}

void MapView::blit() {
    MapCanvas& canvas = mapCanvas();
    if (!canvas.exists(kViewBitmap)) return;
    if (fullRedraw || scrolled) {
        canvas.copy(kViewBitmap, pixelX, pixelY, widthPx, heightPx, 0, screenX, screenY);
        return;
    }
    // The first two cache rows are copied in every frame, less the pixelY lines hidden above the
    // view, so this strip ends exactly where row 2 begins.
    canvas.copy(kViewBitmap, pixelX, pixelY, widthPx, 2 * kSq - pixelY, 0, screenX, screenY);
    // These rows lie wholly inside the view's height at any offset from 0 to 47, so dirty squares
    // need clipping only at the sides.
    for (int i = 2; i <= rows - 3; ++i)
        for (int j = 0; j < cols; ++j) {
            if (!cell(j, i).dirty) continue;
            int x0 = kSq * j, x1 = x0 + kSq;
            // At pixelX 24 a square in column 0 is cut to its right 24 pixels and lands at
            // screenX.
            if (x0 < pixelX) x0 = pixelX;
            if (x1 > pixelX + widthPx) x1 = pixelX + widthPx;
            if (x1 <= x0) continue;
            canvas.copy(kViewBitmap, x0, kSq * i, x1 - x0, kSq, 0, screenX + x0 - pixelX, screenY + kSq * i - pixelY);
        }
    // The last two cache rows are also copied each time, as far as the view reaches. At height 480
    // there are 11 rows, so the strip starts at 432 and is 48 pixels high at offset 0, 72 at
    // offset 24.
    int bandTop = kSq * (rows - 2);
    int viewBottom = pixelY + heightPx;
    if (viewBottom > bandTop)
        canvas.copy(kViewBitmap, pixelX, bandTop, widthPx, viewBottom - bandTop, 0, screenX,
                    screenY + bandTop - pixelY);
}

void MapView::waitForFrame() {
    frameDone = 0;
    uint32_t start = xGetMs();
    while (!frameDone) {
        // The signed difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
        // 0xF4 is 500. The break is needed because render() leaves frameDone at 0 in a view that
        // is not set up.
        if (xQuitPending() || int32_t(xGetMs() - start) >= 500) {
            render();
            break;
        }
        xPumpMessage(0);
        if (!frameDone) plat::clock().waitStep();
    }
}

MapView& mainMapView() {
    // Built on the first call and still without a layout; setup() or a loaded state must give it
    // one.
    static MapView view;
    return view;
}

// ---- showing actions -----------------------------------------------------------

bool showActionOnMap(int side, int x, int y, bool noCentre) {
    bool shown = false;
    switch (gViewMode) {
        case 1: shown = true; break;
        case 2: shown = side == g.viewingSide; break;
        case 3:
            // Judges by the neighbours alone: their fog must form no shade shape, and at least one
            // must be explored. Fog on just the square above (mask 1) passes, while fog above,
            // upper right and right (mask 7, shape 11) hides the action.
            shown = kShadeShapeTable[MapView::getFogMask(x, y)] == -1 && MapView::getNeighbourMask(x, y, true) != 255;
            break;
        // The range test guards the index into Side; a side outside 0 to 8 can still match the
        // viewing side.
        case 4: shown = (side >= 0 && side < 9 && g.Side[side].viewFlag != 0) || side == g.viewingSide; break;
        default: shown = false;
    }
    if (shown && !noCentre) {
        mainMapView().centreOn(x, y, 0, 0);
        // The strategic map is redrawn in its current mode after the main view has moved, and only
        // while the main game screen is on top.
        if (presenter().topScreenNumber() == kMainGameScreen) mainStrategicMap().redrawMode(mainStrategicMap().getMode(), mainStrategicMap().getModeParam());
    }
    return shown;
}
