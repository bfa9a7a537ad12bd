// The main map view: a scrollable rectangle of the scenario map in 48 x 48
// pixel squares.
//
// Contract: a view is constructed not set up; `setup` places it on the
// screen, loads the view bitmap (39) and allocates both cell caches, the
// only allocations it makes. Every operation that moves or draws does
// nothing until then. `render` describes every visible square in a cell
// record (the passes), paints the squares whose record changed into bitmap
// 39 (the painter) and copies only what changed to the screen. Passes and
// painter can be replaced per instance (the editor draws its own map). All
// drawing goes through the map canvas (map_canvas.h), so tests record it.
// The game keeps one main instance (`mainMapView`); other screens may make
// their own, but only one view renders at a time, since all share bitmap 39.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/army.h"

class xcFile;

// A rectangle of the screen in pixels.
struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ViewRect&) const = default;
};

using ViewChangeFn = void (*)();

// One square of a cell cache. Every field but `dirty` takes part in the
// comparison of two frames.
struct MapViewCell {
    uint8_t offMap;       // beyond the map: colour 10, no pass writes it
    uint8_t terrain;      // 0-31
    uint8_t variant;      // picture variant 0-31; sheet::kJoinVariant + j: join piece j
    uint8_t feature;      // feature kind 0-7
    uint8_t overlayFlag;  // the square carries an overlay (woods)
    uint8_t lowByte;      // low byte of the square's second word
    uint16_t overlayWord;
    uint16_t featureWord;
    uint8_t anchorX, anchorY;  // absolute column and row (of a city: its top-left square)
    // standing stack
    uint8_t stack;   // kStack* flags
    uint8_t figure;  // 0-31
    uint8_t armyType;
    uint8_t count;   // 1-15
    uint8_t side;
    uint8_t item;    // bit 7 present, bits 0-5 picture
    uint8_t pathMarker, pathArrow, pathReached;
    uint8_t mover;      // bit 7 present, bits 0-2 side
    int8_t fogShape;    // -1 none
    int8_t darkShape;   // unexplored shape, -1 none
    uint16_t cityWord;  // part word
    uint8_t cityStyle;  // bit 7 present, bits 0-1 style
    uint8_t ruin;       // ruin code
    uint8_t ruinPresent;
    uint8_t dirty;      // last: left out of the comparison
};
static_assert(offsetof(MapViewCell, dirty) == sizeof(MapViewCell) - 1);

enum : uint8_t {
    kStackPresent = 0x01,
    kStackMarked = 0x02,
    kStackSpecialSheet = 0x04,
    kStackHeroLed = 0x08,
    kStackAllHidden = 0x10,
    kStackUpper = 0x20,
    kStackQuest = 0x40,
    kStackStandard = 0x80,
};

// One side's moving stack as the mover pass found it.
struct MapViewMover {
    bool active;
    uint8_t figure, armyType, side, count;
    bool heroLed, stateTwo, upper, quest, standard, marked, special;
    int16_t curX, curY, nextX, nextY, baseX, baseY;  // relative to the view origin
    int16_t offsetX, offsetY;                        // pixels
    int16_t stepCount, direction;
    int32_t bitmap;
};

// What the move animation tells the view about a side's stack in motion:
// the square it leaves, the next one, the animation step (0 .. steps - 1),
// the direction of the step (0-7), the selection's state (2: moving through
// a city) and whether any army of the stack carries a per-army flag.
struct MoveAnimationState {
    bool moving;
    int16_t curX, curY, nextX, nextY;
    int16_t stepCount, direction, state;
    bool armyFlag;
};
extern MoveAnimationState gMoveAnimation[8];

// Game-wide values the view reads: the view mode of the turn (0-4, which
// the turn rules set at every change of side: game/rules/turn_order.h), the
// no-step-animation flag (movers stand on their square) and the preset value
// (5 turns the standard marks on).
extern int16_t gViewMode;
extern bool gNoStepAnimation;
extern int16_t gPresetValue;


// The 256-entry shape table: a neighbour mask to a shade shape 0-14, -1 none.
extern const int8_t kShadeShapeTable[256];

class MapView {
public:
    using ChangeCallback = void (*)(int bitmap, int x, int y);
    using Step = void (*)(MapView&);
    static constexpr int kSquarePixels = 48;
    static constexpr int kViewBitmap = 39;
    static constexpr int kStateBytes = 44;

    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Margins&) const = default;
    };

    MapView();
    ~MapView();
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    // 1 on success, 0 when the view bitmap or a cache cannot be had.
    int setup(int x, int y, int w, int h, ChangeCallback callback);
    // Releases the caches and forgets the view (a new game lays it out again).
    void reset();
    bool isSetUp() const { return isSetUp_ != 0; }
    ViewRect rect() const { return {screenX, screenY, widthPx, heightPx}; }
    Margins margins() const { return {marginLeft, marginTop, marginRight, marginBottom}; }
    void setMargins(int left, int top, int right, int bottom);
    void setMargins(const Margins& m) { setMargins(m.left, m.top, m.right, m.bottom); }

    void centreOn(int x, int y, int px = 0, int py = 0);
    void scrollBy(int dx, int dy, int dpx, int dpy);
    void centreAt(int x, int y, int px, int py);
    void moveBy(int dx, int dy, int dpx, int dpy);
    void setOrigin(int x, int y, int px, int py);
    void getViewArea(int& left, int& top, int& width, int& height, int* px = nullptr, int* py = nullptr) const;
    void getWholeSquares(int& c, int& r) const { c = fullCols, r = fullRows; }
    void pixelToSquare(int px, int py, int& x, int& y) const;
    bool isSquareInView(int x, int y, bool useMargins) const;
    bool isSquareNearView(int x, int y) const;
    bool getEdgeScroll(int px, int py, int& dx, int& dy) const;
    void invalidate() { forceFullRedraw = 1; }
    void requestBlank() { blankRequest = 1; }

    // The 44-byte state inside a saved game; false when the file falls short.
    bool save(xcFile& f) const;
    bool load(xcFile& f);
    // The same state as bytes (little-endian 16-bit values).
    void saveState(uint8_t out[kStateBytes]) const;
    void loadState(const uint8_t in[kStateBytes]);

    void render();
    // Pumps messages until a frame is rendered; renders one itself when a
    // quit is pending or no frame comes within 500 ms.
    void waitForFrame();

    static int getFogMask(int x, int y);
    static int getNeighbourMask(int x, int y, bool unexplored);
    static bool isSquareShown(int x, int y);

    // Draws the city part of a cell at (X, Y) of bitmap `target`: layer 1,
    // 2, or 0 for both.
    void paintCellFeature(int X, int Y, int layer, int partWord, int style, int anchor, int target = kViewBitmap) const;

    // The passes in order (shading, terrain, army, path, city, ruin, item,
    // mover) and the painter; an owner may replace any of them.
    Step passes[8];
    Step painter;
    // Marks the squares to paint (sets `dirty`, or `fullRedraw`); null: the
    // game's own detection, which shifts the cache on a scroll.
    Step detector = nullptr;

    // Geometry and state (the persisted 22 values first).
    int16_t screenX = 0, screenY = 0, widthPx = 0, heightPx = 0;
    int16_t fullCols = 0, fullRows = 0, remX = 0, remY = 0;
    int16_t cols = 0, rows = 0, cacheWidthPx = 0, cacheHeightPx = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t pixelX = 0, pixelY = 0;
    int16_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;

    ChangeCallback changeCallback = nullptr;
    // Pixels at the view's left that its owner's frame covers (the main
    // screen's left column): a stack's count badge and marks on a square
    // there are drawn right of it, inside the square. Not saved.
    int16_t coveredLeft = 0;
    int32_t isSetUp_ = 0;
    int32_t frameDone = 0;
    int32_t blankRequest = 0;
    uint16_t frameCounter = 0;
    uint16_t slowCounter = 0;
    MapViewCell* cells = nullptr;
    MapViewMover movers[8] = {};
    uint8_t forceFullRedraw = 0;
    uint8_t fullRedraw = 1;
    // This frame's origin moved and the cache was shifted with it: only the
    // squares marked dirty are painted, and the whole view is copied.
    uint8_t scrolled = 0;
    int16_t prevLeft = -1, prevTop = -1, prevPixelX = -1, prevPixelY = -1;
    MapViewCell* prevCells = nullptr;
    uint32_t cacheBytes = 0;

    // The columns and rows of the cache that the view shows at a pixel
    // offset (the current one by default): the last column or row lies
    // wholly outside the view when the offset and the view's size leave no
    // room for it.
    int shownCols(int offsetX) const;
    int shownRows(int offsetY) const;
    int shownCols() const { return shownCols(pixelX); }
    int shownRows() const { return shownRows(pixelY); }

    MapViewCell& cell(int j, int i) { return cells[i * cols + j]; }
    const MapViewCell& cell(int j, int i) const { return cells[i * cols + j]; }

private:
    void changeDetection();
    bool shiftCache();
    void blit();
    void advanceCounters();
};

// The program's main map view.
MapView& mainMapView();

// The terrain counter and phase every view shares.
extern int gTerrainCounter;
extern int gTerrainPhase;

// The default passes and painter (the editor combines its own with these).
void shadingPass(MapView& v);
void terrainPass(MapView& v);
void armyPass(MapView& v);
void pathPass(MapView& v);
void cityPass(MapView& v);
void ruinPass(MapView& v);
void itemPass(MapView& v);
void moverPass(MapView& v);
void paintMapView(MapView& v);

// The animation preference, and whether a terrain type's record animates.
bool mapAnimationOn();
bool terrainAnimated(int type);

// Draws the ruin part of a cell at (X, Y) of bitmap `target`: layer 1, 2,
// or 0 for both.
void paintRuinPart(int X, int Y, int layer, int ruinCode, int target = MapView::kViewBitmap);

// Whether an action of `side` at (x, y) is shown to this machine's player
// under the view mode of the turn; when shown and not `noCentre`, the main
// view is centred there.
bool showActionOnMap(int side, int x, int y, bool noCentre);

// The screen number of the side-eliminated announcement and army purchase:
// fog is forced, the path pass is skipped.
constexpr int kScreenPurchase = 13;
