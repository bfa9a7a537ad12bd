/*
 * Keeps two small pictures of the scenario map up to date and puts them on the screen through a
 * replaceable drawing surface. A mode change rebuilds a bitmap from terrain, overlay and shading
 * and marks it pending; a later draw copies it to the screen and clears the mark. The main view
 * keeps terrain, shown and unshaded bitmaps, so it can rebuild without loading and uncover squares
 * one by one, while the report widget has one bitmap and reloads it. Set-up must succeed first,
 * because drawing and redrawing return at once until then. Map size comes from the global map
 * header, and the frame follows the linked map view.
 */
#include "game/map/strategic_map_view.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/primitives.h"
#include "game/state/preferences.h"
#include "game/map/sheet_geometry.h"
#include "game/map/strategic_pictures.h"
#include "game/map/strategic_render.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/world_lookups.h"

namespace {

// The engine's bitmaps and screen; pictures are loaded through the picture
// service like every other picture of the game.
class EngineSurface final : public StrategicSurface {
public:
    bool load(int bitmap, const char* name, int folderKind) override {
        return pictures().load(bitmap, name, folderKind);
    }
    bool hasBitmap(int bitmap) override { return xBmapList.xFind(bitmap) != nullptr; }
    void unload(int bitmap) override { xUnloadBmap(bitmap); }
    void copy(int from, int sx, int sy, int w, int h, int to, int dx, int dy) override {
        pictures().copy(from, sx, sy, w, h, to, dx, dy);
    }
    void copyKeyed(int from, int sx, int sy, int w, int h, int to, int dx, int dy) override {
        pictures().copyKeyed(from, sx, sy, w, h, to, dx, dy);
    }
    void fill(int bitmap, int x, int y, int w, int h, int colour) override {
        // A bitmap that is not in the engine's list is skipped here, so callers can fill without
        // asking first.
        if (xBmapList.xFind(bitmap)) xFillRectIn(bitmap, x, y, w, h, colour);
    }
    void toScreen(int bitmap, int sx, int sy, int w, int h, int dx, int dy) override {
        xBlitScrBmap(bitmap, sx, sy, w, h, dx, dy);
    }
    void screenFrame(int x, int y, int w, int h, int colour) override { xDrawRect(x, y, w, h, colour); }
    void pixel(int bitmap, int x, int y, int colour) override { xPutPixelIn(bitmap, x, y, colour); }
    void line(int bitmap, int x1, int y1, int x2, int y2, int colour) override {
        xDrawLineIn(bitmap, x1, y1, x2, y2, colour);
    }
    void rect(int bitmap, int x, int y, int w, int h, int colour) override { xDrawRectIn(bitmap, x, y, w, h, colour); }
    void text(int bitmap, int x, int y, const char* s, int font, int colour, int colour2, int style) override {
        // The font and its colours are engine state rather than arguments of the text call, so
        // they are set before each text.
        xSetFont(font, int16_t(colour), int16_t(colour2), 0, int16_t(style));
        xDrawTextCentredInBmap(bitmap, x, y, s);
    }
};

EngineSurface gEngineSurface;
// Not null at any time: it starts at the engine surface and setStrategicSurface swaps a null for
// that same object, so callers use the reference unchecked.
StrategicSurface* gSurface = &gEngineSurface;

StrategicMapView gMainStrategicMap;
StrategicMapWidget gReportMap;

// The lower bound of 1 matters because these sizes are divisors throughout; an empty header would
// otherwise divide by zero.
int mapW() { return std::clamp<int>(gMapHeader.width, 1, kMapMaxWidth); }
int mapH() { return std::clamp<int>(gMapHeader.height, 1, kMapMaxHeight); }

// The linked view's whole squares and its top-left square (the main map
// view when none is linked).
const MapView& linkedOrMain(const MapView* view) { return view ? *view : mainMapView(); }
void viewSquares(const MapView* view, int& cols, int& rows) { linkedOrMain(view).getWholeSquares(cols, rows); }
void viewCorner(const MapView* view, int& left, int& top) {
    int w = 0, h = 0;
    linkedOrMain(view).getViewArea(left, top, w, h);
}

constexpr int kFrame = 126;  // the report map's frame picture, 208 x 274

}  // namespace

StrategicSurface& strategicSurface() { return *gSurface; }
void setStrategicSurface(StrategicSurface* surface) { gSurface = surface ? surface : &gEngineSurface; }

StrategicMapView& mainStrategicMap() { return gMainStrategicMap; }
StrategicMapWidget& reportMap() { return gReportMap; }

// The offset falls as the map gets wider, since each square then covers fewer pixels: a map 30
// squares wide gives 1, one of 100 gives -1.
int mainMarkerOffset(int w) { return w <= 24 ? 2 : w <= 37 ? 1 : w <= 49 ? 0 : w <= 159 ? -1 : -2; }
int reportMarkerOffset(int w) {
    return w <= 24 ? 4 : w <= 31 ? 3 : w <= 37 ? 2 : w <= 43 ? 1 : w <= 49 ? 0 : w <= 69 ? -1 : w <= 159 ? -2 : -3;
}

StrategicMapView::StrategicMapView() = default;

// Bitmaps are left alone; only the fields go back. The saved modes need no clearing, because a
// stack top of -1 puts them out of reach.
void StrategicMapView::reset() {
    onChange_ = nullptr;
    setUp_ = 0;
    redrawPending_ = 1;
    blankRequest_ = 0;
    mode_ = 0;
    param_ = -1;
    markerOffsetX_ = markerOffsetY_ = 0;
    x_ = y_ = width_ = height_ = 0;
    frameX_ = frameY_ = frameW_ = frameH_ = 0;
    view_ = nullptr;
    stackTop_ = -1;
}

int StrategicMapView::init(int x, int y, int w, int h, const MapView* view, StrategicMapChangeFn onChange) {
    StrategicSurface& s = strategicSurface();
    // A second init drops the old bitmaps and clears the flag first, so a failed load below leaves
    // the view not set up.
    if (setUp_) {
        s.unload(kBitmapStrategicShown);
        s.unload(kBitmapStrategicClean);
        setUp_ = 0;
    }
    onChange_ = onChange;
    view_ = view;
    mode_ = 0;
    param_ = -1;
    markerOffsetX_ = markerOffsetY_ = 0;
    stackTop_ = -1;
    x_ = int16_t(x);
    y_ = int16_t(y);
    width_ = int16_t(w);
    height_ = int16_t(h);
    // Only a listed bitmap that fails to load stops the set-up; one the surface does not list is
    // passed over.
    for (int bitmap : {int(kBitmapStrategicShown), int(kBitmapStrategicClean)})
        if (s.hasBitmap(bitmap) && !s.load(bitmap, w == kStrategicSmallWidth ? "STRAT_S" : "STRAT_L", kFolderScenario))
            return 0;
    int cols = 0, rows = 0;
    viewSquares(view_, cols, rows);
    // The frame's share of the picture equals the view's share of the map: with a picture 100
    // wide, 10 visible columns and a map of 50, it is 100 * 10 / 50 = 20 pixels.
    frameW_ = int16_t(w * cols / mapW());
    frameH_ = int16_t(h * rows / mapH());
    keepFrameInside();
    markerOffsetX_ = markerOffsetY_ = int16_t(mainMarkerOffset(mapW()));
    redrawPending_ = 1;
    setUp_ = 1;
    return 1;
}

// A view that shows more squares than the map has would frame more than the
// picture: the frame is the whole picture at most and lies inside it.
void StrategicMapView::keepFrameInside() {
    // Size is limited before position, because the largest allowed position depends on the final
    // size. A frame of 120 in a picture 100 wide becomes 100, which leaves 0 as its only position.
    frameW_ = int16_t(std::clamp<int>(frameW_, 0, std::max<int>(width_, 0)));
    frameH_ = int16_t(std::clamp<int>(frameH_, 0, std::max<int>(height_, 0)));
    frameX_ = int16_t(std::clamp<int>(frameX_, 0, std::max(width_ - frameW_, 0)));
    frameY_ = int16_t(std::clamp<int>(frameY_, 0, std::max(height_ - frameH_, 0)));
}

void StrategicMapView::draw(bool withFrame, int x, int y) {
    if (!setUp_) return;
    StrategicSurface& s = strategicSurface();
    if (x < 0 || y < 0) {
        x = x_;
        y = y_;
    }
    // A blank request is used up by one draw and paints over the shown bitmap itself, so the map
    // comes back only through redrawMode. Setting the pending flag lets a setMode with the same
    // mode do that rebuild, as long as no draw has cleared the flag in between.
    if (blankRequest_) {
        blankRequest_ = 0;
        s.fill(kBitmapStrategicShown, 0, 0, width_, height_, kShadeColour);
        if (onChange_) onChange_(kBitmapStrategicShown, 0, 0, -1, -1, -1, -1);
        s.toScreen(kBitmapStrategicShown, 0, 0, width_, height_, x, y);
        redrawPending_ = 1;
        return;
    }
    int left = 0, top = 0;
    viewCorner(view_, left, top);
    // Scrolling by less than one picture pixel changes nothing: with a picture 100 wide and a map
    // of 150, left columns 0 and 1 both give 0, and draw returns early.
    int fx = width_ * left / mapW(), fy = height_ * top / mapH();
    if (fx == frameX_ && fy == frameY_ && !redrawPending_) return;
    frameX_ = int16_t(fx);
    frameY_ = int16_t(fy);
    keepFrameInside();
    // Copying the whole picture first also wipes the previous frame, which exists on the screen
    // only and is not part of the bitmap.
    s.toScreen(kBitmapStrategicShown, 0, 0, width_, height_, x, y);
    if (withFrame) s.screenFrame(x_ + frameX_, y_ + frameY_, frameW_, frameH_, kFrameColour);
    redrawPending_ = 0;
}

void StrategicMapView::setMode(int mode, int param) {
    if (mode != mode_ || param != param_ || redrawPending_) redrawMode(mode, param);
}

void StrategicMapView::redrawMode(int mode, int param) {
    if (!setUp_) return;
    StrategicSurface& s = strategicSurface();
    // Starting from the clean terrain removes the former overlay and shading without loading the
    // picture again.
    s.copy(kBitmapStrategicClean, 0, 0, width_, height_, kBitmapStrategicShown, 0, 0);
    mode_ = int16_t(mode);
    param_ = int16_t(param);
    // The overlay is drawn after mode_ and param_ are stored, since drawOverlay receives only the
    // bitmap and works from the current mode.
    drawOverlay(kBitmapStrategicShown);
    if (hiddenMapOn() && mode_ != 24) {
        // The copy is taken after the overlay and before the shading, so revealArea can bring back
        // a square together with its markers. Swapping these two steps would put shaded squares
        // into the copy. Mode 24 does neither.
        s.copy(kBitmapStrategicShown, 0, 0, width_, height_, kBitmapStrategicUnshaded, 0, 0);
        shadeUnexplored(0);
    }
    if (onChange_) onChange_(kBitmapStrategicShown, 0, 0, -1, -1, -1, -1);
    redrawPending_ = 1;
}

void StrategicMapView::pushMode() {
    // With eight modes saved, a further push is ignored rather than overwriting an entry.
    if (stackTop_ >= kStackRoom - 1) return;
    ++stackTop_;
    stackMode_[stackTop_] = mode_;
    stackParam_[stackTop_] = param_;
}

void StrategicMapView::popMode() {
    if (stackTop_ < 0) return;
    int mode = stackMode_[stackTop_], param = stackParam_[stackTop_];
    --stackTop_;
    // Stored here as well because redrawMode returns before storing them when the view is not set
    // up; the mode is restored either way.
    mode_ = int16_t(mode);
    param_ = int16_t(param);
    // Through this view's own redraw: the report map reloads its picture
    // and never touches the main map's bitmaps.
    redrawMode(mode, param);
}

// The quotient gives the square and the remainder is scaled to the main map's square. With a
// picture 100 wide, a map of 50 and a pixel 33 from the left edge, 33 * 50 = 1650 gives square 16,
// and the remainder 50 * 48 / 100 gives offset 24. Results are not limited to the map: pixel 100
// gives square 50, one past the last.
void StrategicMapView::pixelToMap(int px, int py, int* mapX, int* mapY, int* offsetX, int* offsetY) const {
    int w = std::max<int>(1, width_), h = std::max<int>(1, height_);
    int dx = px - x_, dy = py - y_;
    int sx = dx * mapW() / w, sy = dy * mapH() / h;
    int ox = ((dx * mapW()) % w) * MapView::kSquarePixels / w;
    int oy = ((dy * mapH()) % h) * MapView::kSquarePixels / h;
    sx += ox / MapView::kSquarePixels;
    ox %= MapView::kSquarePixels;
    sy += oy / MapView::kSquarePixels;
    oy %= MapView::kSquarePixels;
    if (mapX) *mapX = sx;
    if (mapY) *mapY = sy;
    if (offsetX) *offsetX = ox;
    if (offsetY) *offsetY = oy;
}

void StrategicMapView::pixelToMapLocal(int px, int py, int* mapX, int* mapY, int* offsetX, int* offsetY) const {
    // Adds the view's corner only because pixelToMap subtracts it again.
    pixelToMap(px + x_, py + y_, mapX, mapY, offsetX, offsetY);
}

void StrategicMapView::mapToPixel(int mapX, int mapY, int* px, int* py) const {
    if (px) *px = width_ * mapX / mapW();
    if (py) *py = height_ * mapY / mapH();
}

bool StrategicMapView::squareBlock(int x, int y, ViewRect& block) const {
    // Uses the same tiling as the shading and revealing code, so a marker block covers exactly the
    // pixels those treat as the square.
    std::vector<PixelSpan> cols = tileSquares(width_, mapW()), rows = tileSquares(height_, mapH());
    if (x < 0 || y < 0 || x >= int(cols.size()) || y >= int(rows.size())) return false;
    block = ViewRect{cols[size_t(x)].start, rows[size_t(y)].start, cols[size_t(x)].size, rows[size_t(y)].size};
    return block.w > 0 && block.h > 0;
}

// Neighbouring unexplored squares of a row are joined into one run and filled together. Three
// squares of 2 pixels starting at 10 give a run from 10 to 15, one fill 6 wide.
void StrategicMapView::shadeUnexplored(int bitmap) {
    if (!setUp_) return;
    if (bitmap == 0) bitmap = kBitmapStrategicShown;
    StrategicSurface& s = strategicSurface();
    std::vector<PixelSpan> cols = tileSquares(width_, mapW()), rows = tileSquares(height_, mapH());
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size == 0) continue;
        int runStart = -1, runEnd = -1;
        auto paint = [&] {
            if (runStart >= 0) s.fill(bitmap, runStart, rows[r].start, runEnd - runStart + 1, rows[r].size, kShadeColour);
            runStart = -1;
        };
        for (size_t c = 0; c < cols.size(); ++c) {
            // A column without pixels is skipped without ending the run, so it causes no split
            // fill.
            if (cols[c].size == 0) continue;
            const MapCell* cell = mapCellAt(int(c), int(r));
            // A square with no cell counts as explored here and ends the run.
            if (cell && !cell->visible2()) {
                if (runStart < 0) runStart = cols[c].start;
                runEnd = cols[c].start + cols[c].size - 1;
            } else {
                paint();
            }
        }
        // Flushes a run that reaches the right edge, which no explored square has closed.
        paint();
    }
}

void StrategicMapView::revealArea(int x, int y, int radius) {
    if (!setUp_) return;
    StrategicSurface& s = strategicSurface();
    // Turns a negative radius into 0 and caps a huge one, so radius + 1 below cannot overflow; the
    // cap still spans the largest map.
    radius = std::clamp(radius, 0, kMapMaxWidth + kMapMaxHeight);
    int left = 1000, top = 1000, right = -1, bottom = -1;
    std::vector<PixelSpan> cols = tileSquares(width_, mapW()), rows = tileSquares(height_, mapH());
    for (int r = 0; r < int(rows.size()); ++r) {
        int dy = std::abs(r - y);
        if (dy > radius + 1) {
            if (r > y) break;
            continue;
        }
        if (rows[size_t(r)].size == 0) continue;
        for (int c = 0; c < int(cols.size()); ++c) {
            if (cols[size_t(c)].size == 0) continue;
            // The area is a diamond one square larger than the radius: radius 2 takes in a square
            // 2 across and 1 down (sum 3), but not 2 across and 2 down.
            if (std::abs(c - x) + dy > radius + 1) continue;
            // Radius 0 is the exception: the rule above would also uncover the four direct
            // neighbours, and this keeps it to the square itself.
            if (radius == 0 && (c != x || r != y)) continue;
            int bx = cols[size_t(c)].start, by = rows[size_t(r)].start;
            int bw = cols[size_t(c)].size, bh = rows[size_t(r)].size;
            s.copy(kBitmapStrategicUnshaded, bx, by, bw, bh, kBitmapStrategicShown, bx, by);
            left = std::min(left, bx);
            top = std::min(top, by);
            right = std::max(right, bx + bw - 1);
            bottom = std::max(bottom, by + bh - 1);
        }
    }
    // right and bottom stay -1 when no square was copied, for example with a centre far off the
    // map, and then nothing is reported.
    if (right >= 0 && bottom >= 0 && onChange_)
        onChange_(kBitmapStrategicShown, 0, 0, left, top, right - left + 1, bottom - top + 1);
}

void StrategicMapView::save(tavr::ByteWriter& out) const {
    // The order is the saved format; load reads the eight values back by position, so both must
    // change together.
    for (int16_t v : {x_, y_, width_, height_, frameX_, frameY_, frameW_, frameH_}) out.i16(v);
}

bool StrategicMapView::load(tavr::ByteReader& in, int screenWidth) {
    int16_t v[8];
    for (int16_t& e : v) e = in.i16();
    // Everything is read into a local array first, so short data leaves the view's fields
    // untouched.
    if (!in.ok()) return false;
    x_ = v[0];
    y_ = v[1];
    width_ = v[2];
    height_ = v[3];
    frameX_ = v[4];
    frameY_ = v[5];
    frameW_ = v[6];
    frameH_ = v[7];
    // The main map's place by the screen, as the views are laid out after
    // a load.
    struct Place {
        int width, x, y, w, h;
    } constexpr kPlaces[] = {{640, 534, 4, 100, 125}, {800, 584, 20, 200, 250}, {1024, 816, 20, 200, 250}};
    for (const Place& p : kPlaces)
        if (p.width == screenWidth) init(p.x, p.y, p.w, p.h, view_, onChange_);
    int left = 0, top = 0;
    viewCorner(view_, left, top);
    // The frame position follows the linked view's present corner rather than the saved value.
    frameX_ = int16_t(width_ * left / mapW());
    frameY_ = int16_t(height_ * top / mapH());
    keepFrameInside();
    StrategicSurface& s = strategicSurface();
    for (int bitmap : {int(kBitmapStrategicShown), int(kBitmapStrategicClean)}) {
        s.unload(bitmap);
        s.load(bitmap, nullptr, kFolderScenario);
    }
    return true;
}

void StrategicMapView::loadPicture(bool blank) {
    StrategicSurface& s = strategicSurface();
    if (!s.load(kBitmapStrategicUnshaded, "STRAT_L", kFolderScenario)) return;
    // Filled at the large picture's size, since this works whether or not the view is set up.
    // Until redrawMode takes a new copy, revealArea would then uncover only the shade colour.
    if (blank) s.fill(kBitmapStrategicUnshaded, 0, 0, kStrategicLargeWidth, kStrategicLargeHeight, kShadeColour);
}

StrategicMapWidget::StrategicMapWidget() = default;

int StrategicMapWidget::create(int x, int y, int w, int h, const MapView* view, bool framed) {
    StrategicSurface& s = strategicSurface();
    if (setUp_) {
        s.unload(kBitmapStrategicReport);
        setUp_ = 0;
    }
    view_ = view;
    mode_ = 0;
    markerOffsetX_ = markerOffsetY_ = 0;
    x_ = int16_t(x);
    y_ = int16_t(y);
    width_ = int16_t(w);
    height_ = int16_t(h);
    framed_ = framed;
    param_ = -1;
    stackTop_ = -1;
    if (!s.load(kBitmapStrategicReport, nullptr, kFolderScenario)) return 0;
    // The bitmap has just been loaded and carries no overlay, so the first redrawMode can draw on
    // it without loading it again.
    fresh_ = 1;
    frameW_ = frameH_ = 0;
    markerOffsetX_ = markerOffsetY_ = int16_t(reportMarkerOffset(mapW()));
    redrawPending_ = 1;
    setUp_ = 1;
    return 1;
}

void StrategicMapWidget::draw(bool, int x, int y) {
    if (!setUp_ || !redrawPending_) return;
    StrategicSurface& s = strategicSurface();
    if (x < 0 || y < 0) {
        x = x_;
        y = y_;
    }
    if (framed_) {
        // The picture inside the 208 x 274 frame picture, at (4, 20).
        s.toScreen(kFrame, 0, 0, 208, 274, x, y);
        // A 200 x 250 picture leaves a border of 4 at the left, right and bottom (4 + 200 + 4 =
        // 208, 20 + 250 + 4 = 274), with 20 rows above it.
        s.toScreen(kBitmapStrategicReport, 0, 0, width_, height_, x + 4, y + 20);
    } else {
        s.toScreen(kBitmapStrategicReport, 0, 0, width_, height_, x, y);
    }
    redrawPending_ = 0;
}

void StrategicMapWidget::setMode(int mode, int param) {
    // Unlike the main view, a pending redraw does not count here. Right after create, setMode(0,
    // -1) therefore does nothing, and the plain picture is what draw shows.
    if (mode != mode_ || param != param_) redrawMode(mode, param);
}

void StrategicMapWidget::redrawMode(int mode, int param) {
    if (!setUp_) return;
    StrategicSurface& s = strategicSurface();
    // There is no clean terrain copy for this bitmap, so reloading it is what removes the previous
    // overlay and shading.
    if (!fresh_) {
        s.unload(kBitmapStrategicReport);
        s.load(kBitmapStrategicReport, nullptr, kFolderScenario);
    }
    fresh_ = 0;
    mode_ = int16_t(mode);
    param_ = int16_t(param);
    drawOverlay(kBitmapStrategicReport);
    if (hiddenMapOn() && mode_ != 24) shadeUnexplored(kBitmapStrategicReport);
    redrawPending_ = 1;
}
