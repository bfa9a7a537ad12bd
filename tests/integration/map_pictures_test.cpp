// Each sample's map drawn by the main map view on the real engine, opened on
// the kit: at each layout's width the first frame fills the view with the
// scenario's own pictures, and the picture is kept in the test output
// (map-pictures/ beside the test program) to look at; a synthetic map with
// one of everything the painter draws matches its golden picture (palette
// indices; THN3_UPDATE_GOLDEN=1 writes it anew after a deliberate change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/res_file.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/picture.h"
#include "engine/gfx/palette.h"
#include "engine/tavr.h"
#include "game/map/army_figure.h"
#include "game/map/map_canvas.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/state/terrain_data.h"
#include "game/state/tile_graphics.h"
#include "game/state/data_dir.h"
#include "game/state/fog.h"
#include "game/rules/stack_selection.h"
#include "game/state/world_lookups.h"
#include "game/rules/scenario_loader.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/keep_screenshot.h"
#include "tests/support/golden_picture.h"

namespace {

namespace fs = std::filesystem;

// The test program's folder, taken before any test changes folder.
const fs::path kOutDir = fs::current_path() / "map-pictures";

class MapPictures : public loadtest::SampleLoad {
protected:
    void SetUp() override {
        SampleLoad::SetUp();
        pictures_.reset();  // the engine's bitmaps
        ASSERT_TRUE(host().openWindow(640, 480, "thn3"));
        xResFile.xSetName("DATA\\THN3.RES");
        ASSERT_EQ(xTavr.xOpen(nullptr, nullptr, "thn3", 5, nullptr, nullptr, "THN3.PAL", nullptr), 0);
        registerGamePaths();
    }
    void TearDown() override {
        view.reset();
        xCloseGraphics();
        xResFile.xClose();
        SampleLoad::TearDown();
    }
    MapView view;
};

TEST_F(MapPictures, EverySampleAtEveryWidth) {
    fs::create_directories(kOutDir);
    struct Layout {
        int width, w, h;
    };
    const Layout layouts[] = {{640, 528, 480}, {800, 576, 576}, {1024, 816, 768}};
    for (const char* sample : {"SPECK", "TWINFEN", "TWINFENA", "QUADMERE", "TUTORIAL", "GRANDVEL"}) {
        SCOPED_TRACE(sample);
        prepare(sample);
        resetForNewGame();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        g.Options.byte[2] = 0;  // no fog, no hidden map: the whole map shows
        g.viewingSide = 0;
        // As at a turn's start: no stack is selected (a test run before this
        // one in the same program may have left a selection).
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        for (const Layout& l : layouts) {
            view.reset();
            ASSERT_EQ(view.setup(0, 0, l.w, l.h, nullptr), 1);
            view.setMargins(1, 2, 1, 1);
            view.centreOn(g.City[0].x, g.City[0].y);  // a city: land, roads, a picture of its own
            view.render();
            xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
            ASSERT_NE(b, nullptr);
            // The squares on the map hold more than the blank colours.
            int32_t pitch = 0;
            uint8_t* px = b->xLock(&pitch, nullptr);
            ASSERT_NE(px, nullptr);
            std::set<uint8_t> colours;
            int mapW = std::min<int>(l.w, 48 * (gMapHeader.width - view.left) - view.pixelX);
            int mapH = std::min<int>(l.h, 48 * (gMapHeader.height - view.top) - view.pixelY);
            for (int y = 0; y < mapH; ++y)
                for (int x = 0; x < mapW; ++x) colours.insert(px[(view.pixelY + y) * pitch + view.pixelX + x]);
            b->xUnlock();
            EXPECT_GT(colours.size(), 8u) << l.width;
            const std::string file = (kOutDir / (std::string(sample) + "_" + std::to_string(l.width) + ".BMP")).string();
            xRect r{view.pixelX, view.pixelY, view.pixelX + l.w, view.pixelY + l.h};
            EXPECT_TRUE(b->xSaveBmp(file.c_str(), &r)) << file;
        }
    }
}

// The colours of a bitmap's rectangle, the key colour left out.
std::set<uint8_t> coloursOf(int bitmap, const sheet::Rect& r) {
    std::set<uint8_t> out;
    xcBmap* b = xBmapList.xFind(bitmap);
    if (!b || b->xLoad(0) != 0) return out;
    int32_t pitch = 0;
    const uint8_t* px = b->xLock(&pitch, nullptr);
    if (!px) return out;
    for (int y = r.y; y < r.y + r.h && y < b->height; ++y)
        for (int x = r.x; x < r.x + r.w && x < b->width; ++x)
            if (px[y * pitch + x] != kColourKey) out.insert(px[y * pitch + x]);
    b->xUnlock();
    return out;
}

// The whole map as the main map view draws it, view by view.
std::vector<uint8_t> wholeMapPicture(MapView& view, int viewW, int viewH) {
    const int W = gMapHeader.width, H = gMapHeader.height, S = MapView::kSquarePixels;
    std::vector<uint8_t> out(size_t(W * S) * size_t(H * S), 0);
    std::vector<char> done(size_t(W * H), 0);
    view.reset();
    if (view.setup(0, 0, viewW, viewH, nullptr) != 1) return {};
    // The map's last row and column lie in the cache's squares beyond the
    // visible part (the origin stops a square short of the map's edge), which
    // the view does not paint: painted as a view as large as the cache, they
    // are.
    view.painter = [](MapView& v) {
        const int16_t w = v.widthPx, h = v.heightPx;
        v.widthPx = v.cacheWidthPx, v.heightPx = v.cacheHeightPx;
        paintMapView(v);
        v.widthPx = w, v.heightPx = h;
    };
    for (int oy = 0; oy < H; oy += viewH / S - 1)
        for (int ox = 0; ox < W; ox += viewW / S - 1) {
            view.setOrigin(ox, oy, 0, 0);
            view.invalidate();
            view.render();
            xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
            int32_t pitch = 0;
            const uint8_t* px = b ? b->xLock(&pitch, nullptr) : nullptr;
            if (!px) return {};
            // Every square of the view's cache (the bitmap holds a column
            // and a row beyond the visible part).
            for (int j = 0; (j + 1) * S <= b->width; ++j)
                for (int i = 0; (i + 1) * S <= b->height; ++i) {
                    int mx = view.left + j, my = view.top + i;
                    if (mx >= W || my >= H) continue;
                    for (int y = 0; y < S; ++y)
                        for (int x = 0; x < S; ++x)
                            out[size_t(my * S + y) * size_t(W * S) + size_t(mx * S + x)] =
                                px[(i * S + y) * pitch + j * S + x];
                    done[size_t(my * W + mx)] = 1;
                }
            b->xUnlock();
        }
    for (char d : done)
        if (!d) return {};
    return out;
}

// TWINFEN's river, drawn at 1024 x 768, is one channel of water from the
// map's north edge to its south edge: a flood over the water's colours (and
// the decks of the bridges that cross it) from the top row of pixels
// reaches the bottom row.
TEST_F(MapPictures, TwinFenRiverIsOneChannelFromNorthToSouth) {
    prepare("TWINFEN");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    g.Options.byte[2] = 0;
    g.viewingSide = 0;
    std::set<uint8_t> water;
    for (int phase = 0; phase < sheet::kWaterPhases; ++phase)
        for (int piece : {9, 12, 26, 27}) {
            sheet::Rect r = sheet::pieceCell(piece);
            r.y += phase * sheet::kPieceSheet.h;
            for (uint8_t c : coloursOf(sheet::kBmpTerrainSheets + 1, r)) water.insert(c);
        }
    for (int piece : {14, 15, 28}) {
        std::set<uint8_t> deck = coloursOf(sheet::kBmpRoadSheets, sheet::pieceCell(piece));
        water.insert(deck.begin(), deck.end());
    }
    ASSERT_GT(water.size(), 3u);
    std::vector<uint8_t> pic = wholeMapPicture(view, 816, 768);
    ASSERT_FALSE(pic.empty());
    const int W = gMapHeader.width * MapView::kSquarePixels, H = gMapHeader.height * MapView::kSquarePixels;
    std::vector<char> seen(pic.size(), 0);
    std::vector<int> todo;
    for (int x = 0; x < W; ++x)
        if (water.count(pic[size_t(x)])) todo.push_back(x), seen[size_t(x)] = 1;
    ASSERT_FALSE(todo.empty()) << "no water on the north edge";
    int lowest = 0;
    while (!todo.empty()) {
        int at = todo.back();
        todo.pop_back();
        int x = at % W, y = at / W;
        lowest = std::max(lowest, y);
        const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (const auto& o : d) {
            int nx = x + o[0], ny = y + o[1];
            if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
            size_t n = size_t(ny) * size_t(W) + size_t(nx);
            if (seen[n] || !water.count(pic[n])) continue;
            seen[n] = 1;
            todo.push_back(int(n));
        }
    }
    EXPECT_EQ(lowest, H - 1) << "the water from the north edge stops at pixel row " << lowest;
}

// A selected stack that has stepped one square shows its figure in every
// frame, both pictures of its waiting blink: not only its count badge.

bool greyColour(uint8_t c) {
    const uint8_t* v = xPalette.colours[c];
    return std::max({v[0], v[1], v[2]}) - std::min({v[0], v[1], v[2]}) <= 3;
}

// The colours drawArmyFigure leaves on a 48 x 48 square of the view bitmap
// (those that differ from what lay there before, which is put back).
std::set<uint8_t> drawnColours(int16_t what, int16_t side) {
    xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
    int32_t pitch = 0;
    uint8_t* px = b ? b->xLock(&pitch, nullptr) : nullptr;
    if (!px) return {};
    std::vector<uint8_t> before;
    for (int y = 0; y < 48; ++y) before.insert(before.end(), px + y * pitch, px + y * pitch + 48);
    b->xUnlock();
    drawArmyFigure(0, 0, what, side, -1, MapView::kViewBitmap);
    std::set<uint8_t> out;
    px = b->xLock(&pitch, nullptr);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (px[y * pitch + x] != before[size_t(y * 48 + x)]) {
                out.insert(px[y * pitch + x]);
                px[y * pitch + x] = before[size_t(y * 48 + x)];
            }
    b->xUnlock();
    return out;
}

// A neutral garrison is drawn from the neutral side's own figures, the
// pictures of its types in grey, never from side 0's (whose spearmen are
// red): as an army, as a type of the neutral side and on the map.
TEST_F(MapPictures, NeutralArmiesWearGreyFiguresOfTheirOwn) {
    prepare("QUADMERE");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    g.Options.byte[2] = 0;
    g.viewingSide = 0;
    int neutral = 0;
    for (int a = 1; a < kArmySlots && !neutral; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.owner() == kNeutralSide && r.x >= 0 && !r.isHero() && !(r.special & 2)) neutral = a;
    }
    ASSERT_NE(neutral, 0) << "QUADMERE's neutral cities have garrisons";
    const int type = g.Army[neutral].type();
    ASSERT_EQ(view.setup(0, 0, 816, 768, nullptr), 1);
    view.render();

    const std::set<uint8_t> realm = drawnColours(int16_t(type), 0);
    ASSERT_GT(realm.size(), 3u);
    EXPECT_FALSE(std::all_of(realm.begin(), realm.end(), greyColour)) << "side 0's figure has colours";
    for (const auto& [what, side] : {std::pair<int, int>{neutral, -1}, {type, kNeutralSide}}) {
        SCOPED_TRACE(side);
        const std::set<uint8_t> drawn = drawnColours(int16_t(what), int16_t(side));
        EXPECT_GT(drawn.size(), 2u) << "a figure is drawn";
        EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), greyColour));
        EXPECT_NE(drawn, realm);
    }
    // The ring's frames beside the neutral figures are untouched.
    std::set<uint8_t> ring = coloursOf(sheet::kBmpRingSheet, sheet::ringFrame(0));
    EXPECT_FALSE(std::all_of(ring.begin(), ring.end(), greyColour));

    // The main map draws the garrison from the same figures: its square
    // shows no colour of side 0's figure that the neutral figure lacks,
    // other than what the square shows without the garrison.
    const int sx = g.Army[neutral].x, sy = g.Army[neutral].y;
    view.centreOn(sx, sy);
    auto squareColours = [&] {
        view.invalidate();
        view.render();
        return coloursOf(MapView::kViewBitmap, {(sx - view.left) * 48, (sy - view.top) * 48, 48, 48});
    };
    std::vector<int16_t> keep;
    for (int a = 1; a < kArmySlots; ++a)
        if (g.Army[a].inUse() && g.Army[a].x == sx && g.Army[a].y == sy) keep.push_back(int16_t(a));
    for (int16_t a : keep) g.Army[a].x = int16_t(-1 - g.Army[a].x);
    const std::set<uint8_t> bare = squareColours();
    for (int16_t a : keep) g.Army[a].x = int16_t(-1 - g.Army[a].x);
    const std::set<uint8_t> shown = squareColours();
    const std::set<uint8_t> neutralFigure = coloursOf(sheet::figureSheet(kNeutralSide), sheet::figureCell(type));
    int realmOnly = 0;
    for (uint8_t c : realm)
        if (!neutralFigure.count(c) && !bare.count(c) && shown.count(c)) ++realmOnly;
    EXPECT_EQ(realmOnly, 0) << "side 0's colours on the garrison's square";
    EXPECT_NE(shown, bare) << "the garrison is drawn";
    // The garrison's neighbourhood, kept to look at.
    fs::create_directories(kOutDir);
    const std::string file = (kOutDir / "QUADMERE_neutral_garrison.BMP").string();
    xRect r{std::max(0, (sx - view.left - 3) * 48), std::max(0, (sy - view.top - 3) * 48), 0, 0};
    xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
    r.right = std::min<int32_t>(r.left + 7 * 48, b->width);
    r.bottom = std::min<int32_t>(r.top + 7 * 48, b->height);
    EXPECT_TRUE(b->xSaveBmp(file.c_str(), &r)) << file;
}

TEST_F(MapPictures, ASelectedStackShowsItsFigureInEveryFrame) {
    prepare("TWINFEN");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    g.Options.byte[2] = 0;
    g.viewingSide = 0;
    g.currentSide = 0;
    g.Side[0].control = -1;
    // An army of side 0 stepped out of its city onto the nearest bare
    // square of the ground, alone there.
    int army = 0;
    for (int a = 1; a < kArmySlots && !army; ++a)
        if (g.Army[a].inUse() && g.Army[a].owner() == 0 && g.Army[a].x >= 0) army = a;
    ASSERT_NE(army, 0);
    int sx = -1, sy = -1;
    for (int r = 1; r < 8 && sx < 0; ++r)
        for (int dy = -r; dy <= r && sx < 0; ++dy)
            for (int dx = -r; dx <= r && sx < 0; ++dx) {
                int x = g.Army[army].x + dx, y = g.Army[army].y + dy;
                const MapCell* c = mapCellAt(x, y);
                if (!c || x < 0 || y < 0 || c->feature() != kFeatureNone || c->terrain() != 0 || c->wooded()) continue;
                bool taken = false;
                for (int a = 1; a < kArmySlots; ++a) taken = taken || (g.Army[a].inUse() && g.Army[a].x == x && g.Army[a].y == y);
                if (!taken) sx = x, sy = y;
            }
    ASSERT_GE(sx, 0);
    g.Army[army].x = int16_t(sx);
    g.Army[army].y = int16_t(sy);
    auto squarePixels = [&](std::vector<uint8_t>& out) {
        view.invalidate();
        view.render();
        xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
        int32_t pitch = 0;
        const uint8_t* px = b->xLock(&pitch, nullptr);
        ASSERT_NE(px, nullptr);
        int X = (sx - view.left) * 48, Y = (sy - view.top) * 48;
        out.clear();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) out.push_back(px[(Y + y) * pitch + X + x]);
        b->xUnlock();
    };
    ASSERT_EQ(view.setup(0, 0, 816, 768, nullptr), 1);
    view.centreOn(sx, sy);
    // The square without the army, then with it selected.
    int16_t keepX = g.Army[army].x;
    g.Army[army].x = -1;
    std::vector<uint8_t> bare;
    squarePixels(bare);
    g.Army[army].x = keepX;
    selectStack(0, army, false, false, false, false);
    ASSERT_EQ(gStackSelection[0].leader, army);
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<uint8_t> shown;
        squarePixels(shown);
        // Pixels changed outside the count badge's corner (17 x 17): a
        // figure of several colours, keyed (the ground shows round it), not
        // an empty cell.
        int figure = 0;
        std::set<uint8_t> colours;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                if ((x >= 17 || y >= 17) && shown[size_t(y * 48 + x)] != bare[size_t(y * 48 + x)]) {
                    ++figure;
                    colours.insert(shown[size_t(y * 48 + x)]);
                }
        EXPECT_GT(figure, 150) << "the selected stack's figure is missing";
        EXPECT_LT(figure, 48 * 48 / 2) << "the figure is a filled square";
        EXPECT_GE(colours.size(), 4u);
    }
    std::memset(gStackSelection, 0, sizeof gStackSelection);
}

MapCell& at(int x, int y) { return gMapCells[cellIndex(gMapHeader, x, y)]; }

int putArmy(int x, int y, int side, int type) {
    int a = g.nArmy++;
    ArmyRecord& r = g.Army[a];
    r = ArmyRecord{};
    r.x = int16_t(x), r.y = int16_t(y);
    r.setOwner(side);
    r.setType(type);
    r.setInUse(true);
    return a;
}

void putCity(int x, int y, int owner, int state, int kind) {
    for (int q = 0; q < 4; ++q) {
        MapCell& c = at(x + (q & 1), y + (q >> 1));
        c.setFeature(kFeatureCity);
        c.data = uint16_t(q | owner << 3 | state << 8 | kind << 10);
    }
}

// A 14 x 12 map on the sheets of TWINFEN (whose armies are of sides 0 and
// 1: the other sides' figure sheets are blank) holding one of everything the
// painter draws, seen from (0, 0) at 640 pixels.
void buildSyntheticMap() {
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = MapHeader{};
    gMapHeader.width = 14, gMapHeader.height = 12, gMapHeader.rowShift = 4, gMapHeader.rowLength = 16;
    gMapHeader.cellCount = int16_t((11 << 4) + 14);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x) {
            at(x, y).setPiece((x * 7 + y * 3) % 32);
            at(x, y).setVisible2(!(x < 4 && y > 8));  // unexplored in the south-west corner
            at(x, y).setFogged(x > 8 && y < 4);       // fog in the north-east
        }
    for (int y = 4; y <= 6; ++y)
        for (int x = 0; x <= 2; ++x) at(x, y).setTerrain(1);  // water
    for (int x = 0; x <= 9; ++x) {                             // a road, a bridge over the water
        at(x, 5).setFeature(kFeatureRoad);
        at(x, 5).data = uint16_t((x <= 2 ? 16 : 1) << 5);
    }
    at(5, 2).setWooded(true);  // woods over a stack
    at(5, 2).overlay = uint16_t(0 | 3 << 3);
    putArmy(5, 2, 1, 0);
    putCity(1, 1, 0, 0, 0);
    putCity(7, 1, 1, 1, 1);
    putCity(4, 8, 2, 2, 2);
    putCity(8, 8, 3, 3, 3);
    at(11, 2).setFeature(kFeatureRuin);  // unsearched and searched ruins
    at(11, 2).data = uint16_t(1 | 0 << 9);
    at(11, 6).setFeature(kFeatureRuin);
    at(11, 6).data = uint16_t(1 | 1 << 8 | 1 << 9);
    at(4, 3).setFeature(kFeatureSite);
    at(4, 3).data = 2;
    g.nItem = 1;
    g.Item[0].x = 6, g.Item[0].y = 4, g.Item[0].stateByte = uint8_t(3 | 5 << 2);
    int hidden = putArmy(3, 4, 1, 1);  // another side's hidden stack: not drawn
    g.Army[hidden].setFlag(kArmyHiddenBit, true);
    int own = putArmy(4, 4, 0, 1);  // the viewing side's own hidden stack
    g.Army[own].setFlag(kArmyHiddenBit, true);
    putArmy(6, 3, 1, 3);  // an upper stack
    g.ArmyType[1 * kArmyTypesPerSide + 3].moveKind = 4;
    int marked = putArmy(8, 4, 0, 2);
    g.Army[marked].setFlag(kArmyRingBit, true);
    for (int k = 0; k < 3; ++k) putArmy(2, 3, 1, 1);  // a stack of three
    // A selected stack with a path, drawn where it stands.
    int mover = putArmy(7, 6, 0, 0);
    g.Side[0].control = -1;
    g.currentSide = 0;
    StackSelection& s = gStackSelection[0];
    s = StackSelection{};
    s.leader = int16_t(mover);
    s.army[0] = int16_t(mover);
    s.count = 1;
    const int16_t steps[][2] = {{8, 6}, {9, 7}, {9, 8}, {10, 9}};
    for (int k = 0; k < 4; ++k) s.step[k][0] = steps[k][0], s.step[k][1] = steps[k][1];
    s.pathLength = 4;
    s.stepCount = 2;
    g.Options.byte[2] = kOptionFog | kOptionHiddenMap;
    g.viewingSide = 0;
    gNoStepAnimation = true;
}

TEST_F(MapPictures, ASyntheticMapMatchesItsGoldenPicture) {
    prepare("TWINFEN");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    buildSyntheticMap();
    ASSERT_EQ(view.setup(0, 0, 528, 480, nullptr), 1);
    view.setMargins(1, 2, 1, 1);
    view.centreOn(0, 0);
    view.render();
    gNoStepAnimation = false;
    std::memset(gStackSelection, 0, sizeof gStackSelection);
    xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
    ASSERT_NE(b, nullptr);
    testenv::expectGoldenPicture(*b, 528, 480, "map_view", kOutDir);
}

// A frame whose origin moved shifts what stays in view and paints only what
// came in, changed, or moves with the frame counters: every pixel of the
// view's bitmap is the one a whole redraw at the same counters paints, for
// steps of whole squares in each direction and of pixels alone, under fog
// and the hidden map.
TEST_F(MapPictures, AScrolledFrameMatchesAWholeRedraw) {
    ASSERT_TRUE(host().openWindow(1024, 768, "thn3"));
    prepare("GRANDVEL");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    g.Options.byte[2] = kOptionFog | kOptionHiddenMap;
    g.viewingSide = 0;
    std::memset(gStackSelection, 0, sizeof gStackSelection);
    exploreRect(0, 0, 0, gMapHeader.width / 2, gMapHeader.height);  // a border of the hidden map in view
    // Without an owner's decoration, and with one drawn into the view's
    // bitmap each frame (a border and a box over the squares, as the main
    // screen's frame and messages are).
    const MapView::ChangeCallback decorations[] = {nullptr, [](int bitmap, int x, int y) {
                                                       mapCanvas().fill(bitmap, x, y + 84, 36, 300, 1);
                                                       mapCanvas().fill(bitmap, x + 200, y + 300, 150, 40, 2);
                                                   }};
    for (MapView::ChangeCallback decoration : decorations) {
        SCOPED_TRACE(decoration ? "decorated" : "plain");
        view.reset();
        ASSERT_EQ(view.setup(0, 0, 816, 768, decoration), 1);
        view.setMargins(1, 2, 1, 1);
        view.centreOn(gMapHeader.width / 2, gMapHeader.height / 2);
        view.render();
        // The squares of the view's cache (the bitmap may be larger).
        auto picture = [&] {
            std::vector<uint8_t> out;
            xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
            if (!b || !b->surface || b->width < view.cacheWidthPx || b->height < view.cacheHeightPx) return out;
            for (int y = 0; y < view.cacheHeightPx; ++y)
                out.insert(out.end(), b->surface + size_t(y) * size_t(b->pitch),
                           b->surface + size_t(y) * size_t(b->pitch) + size_t(view.cacheWidthPx));
            return out;
        };
        const int steps[][4] = {{1, 0, 0, 0},  {0, 1, 0, 0},  {-1, 0, 0, 0}, {0, -1, 0, 0}, {2, 1, 0, 0},
                                {-3, -2, 0, 0}, {0, 0, 17, 0}, {0, 0, 0, -30}, {1, -1, 40, 9}, {5, 4, 0, 0}};
        for (const auto& s : steps) {
            SCOPED_TRACE(testing::Message() << "step " << s[0] << "," << s[1] << " by pixels " << s[2] << "," << s[3]);
            if (view.frameCounter == 0) view.render();  // every sixteenth frame is whole anyway
            const uint16_t frame = view.frameCounter, slow = view.slowCounter;
            const int terrainCounter = gTerrainCounter, terrainPhase = gTerrainPhase;
            view.moveBy(s[0], s[1], s[2], s[3]);
            view.render();
            std::vector<uint8_t> scrolled = picture();
            ASSERT_FALSE(scrolled.empty());
            view.frameCounter = frame, view.slowCounter = slow;
            gTerrainCounter = terrainCounter, gTerrainPhase = terrainPhase;
            view.invalidate();
            view.render();
            EXPECT_TRUE(picture() == scrolled) << "the scrolled frame differs from the whole redraw";
        }
    }
}

// A 16 x 12 field of ground holding two rivers one square wide that cross
// (column 4 and row 4), and a river two squares wide (rows 9 and 10 from
// column 8) that goes on one square wide in row 9 from column 12; the
// pieces as the re-choice gives them.
void buildRiverMap() {
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = MapHeader{};
    gMapHeader.width = 16, gMapHeader.height = 12, gMapHeader.rowShift = 4, gMapHeader.rowLength = 16;
    gMapHeader.cellCount = int16_t((11 << 4) + 16);
    for (int k = 1; k <= 7; ++k) {
        at(4, k).setTerrain(1);
        at(k, 4).setTerrain(1);
    }
    for (int x = 8; x < 16; ++x) at(x, 9).setTerrain(1);
    for (int x = 8; x < 12; ++x) at(x, 10).setTerrain(1);
    reChooseTileGraphics(0, 0, 16, 12);
    g.Options.byte[2] = 0;
    g.viewingSide = 0;
}

// Where the water's own ground reaches a square's corner, the square on that
// diagonal does not blend with it: the crossing of four one-square rivers and
// the bank squares where a river narrows from two squares to one show land
// (no ink of the water) in the few pixels at the corner that faces the land
// diagonal, so that no square corner of water stands against the land, in
// every phase of the water.
TEST_F(MapPictures, WaterMeetsTheLandOnItsDiagonalsWithAShore) {
    prepare("TWINFEN");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    buildRiverMap();
    std::set<uint8_t> water;
    for (int phase = 0; phase < sheet::kWaterPhases; ++phase) {
        sheet::Rect r = sheet::pieceCell(9);
        r.y += phase * sheet::kPieceSheet.h;
        for (uint8_t c : coloursOf(sheet::kBmpTerrainSheets + 1, r)) water.insert(c);
    }
    ASSERT_GE(water.size(), 3u);
    // Square, and the corner facing land (0 NE, 1 SE, 2 SW, 3 NW).
    struct Case {
        const char* what;
        int x, y, corner;
    };
    const Case cases[] = {
        {"crossing, north-east", 4, 4, 0}, {"crossing, south-east", 4, 4, 1},
        {"crossing, south-west", 4, 4, 2}, {"crossing, north-west", 4, 4, 3},
        {"narrowing, the north bank's last square", 11, 9, 1},
        {"narrowing, the south bank's last square", 11, 10, 0},
        {"narrowing, the one-wide river's first square", 12, 9, 2},
    };
    const int S = MapView::kSquarePixels, W = gMapHeader.width * S;
    for (int phase = 0; phase < sheet::kWaterPhases; ++phase) {
        gTerrainPhase = phase;
        std::vector<uint8_t> pic = wholeMapPicture(view, 816, 768);
        ASSERT_FALSE(pic.empty());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", phase " << phase);
            // The 4 x 4 pixels at the corner.
            const int x0 = c.x * S + (c.corner == 0 || c.corner == 1 ? S - 4 : 0);
            const int y0 = c.y * S + (c.corner == 1 || c.corner == 2 ? S - 4 : 0);
            int wet = 0;
            for (int y = y0; y < y0 + 4; ++y)
                for (int x = x0; x < x0 + 4; ++x) wet += water.count(pic[size_t(y) * size_t(W) + size_t(x)]) != 0;
            EXPECT_EQ(wet, 0) << "water pixels at the corner";
        }
    }
    gTerrainPhase = 0;
    // The crossing and the narrowing as the view draws them, for a person
    // to look at.
    view.setOrigin(0, 0, 0, 0);
    view.invalidate();
    view.render();
    if (xcBmap* b = xBmapList.xFind(MapView::kViewBitmap)) testenv::keepPicture(*b, "map_water_joins");
}

}  // namespace
