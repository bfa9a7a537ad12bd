// The passes of a frame: each describes one aspect of every visible square
// in the current cell cache.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "game/state/preferences.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/side_queries.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/state/tile_graphics.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kSq = MapView::kSquarePixels;

const MapCell* mapAt(int x, int y) {
    int n = cellIndex(gMapHeader, x, y);
    return n < 0 ? nullptr : &gMapCells[n];
}

bool inCache(const MapView& v, int j, int i) { return j >= 0 && i >= 0 && j < v.cols && i < v.rows; }

bool purchaseOnTop() { return presenter().topScreenNumber() == kScreenPurchase; }

// Figure of an army: its type, a hero's picture, figure 15 for the state bit.
int armyFigure(const ArmyRecord& a) {
    if (a.flag(3)) return 15;
    if (a.isHero()) {
        int h = a.heroIndex();
        return 16 + (h < kHeroes ? (g.Hero[h].first >> 5) : 0);
    }
    return a.type();
}

// Whether an army belongs to the side's selected stack. Leader 0 means nothing is selected;
// armyPass starts at army 1, so a zero entry in the list never matches there.
bool inSelection(int side, int army) {
    const StackSelection& s = gStackSelection[side];
    if (s.leader == 0) return false;
    for (int16_t a : s.army)
        if (a == army) return true;
    return s.leader == army;
}

// Whether the hero of an army carries a side's standard item.
bool carriesStandard(const ArmyRecord& a) {
    static const char* const kNames[8] = {"artwhite", "artyello", "artorang", "artred",
                                          "artgreen", "artblue",  "artcyan",  "artblack"};
    int hero = a.heroIndex();
    int n = g.nItem < kItems ? g.nItem : kItems;
    for (int k = 0; k < n; ++k) {
        const ItemRecord& it = g.Item[k];
        // In the low two bits 1 is an item held by a hero and 3, as in itemPass, one lying on the
        // map.
        if ((it.stateByte & 3) != 1 || it.holder != hero) continue;
        // The standard of any side in play counts, not just the army's own.
        for (int s = 0; s < 8; ++s)
            if (sideInPlay(s) && strncasecmp(it.name, kNames[s], sizeof it.name) == 0) return true;
    }
    return false;
}

// The side's rank for an army type, by which armyPass chooses a square's leader; 0 when there is
// no table or the type lies outside 0 to 16.
int orderOf(int side, int type) {
    const int16_t* order = getSideArmyTypeOrder(side);
    return order && type >= 0 && type <= 16 ? order[type] : 0;
}

int moveKindOf(int side, int type) {
    if (side < 0 || side >= kSidesWithNeutral || type < 0 || type >= kArmyTypesPerSide) return 0;
    return g.ArmyType[side * kArmyTypesPerSide + type].moveKind;
}

// Direction codes: to the following point (1 north .. 8 north-west) and of
// the step into a point (0 south .. 7 south-east).
int markerCode(int dx, int dy) {
    // Just the signs of dx and dy matter: a step of (1, -1) reads row 0, column 2, which gives 2
    // here and 5 in arrowCode, both north-east.
    static const int8_t kCode[3][3] = {{8, 1, 2}, {7, 0, 3}, {6, 5, 4}};
    return kCode[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
}
int arrowCode(int dx, int dy) {
    static const int8_t kCode[3][3] = {{3, 4, 5}, {2, 0, 6}, {1, 0, 7}};
    return kCode[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
}

}  // namespace

bool mapAnimationOn() { return gPreferences.mapView13 != 0; }

bool terrainAnimated(int type) {
    return type >= 0 && type < kTerrainTypes && gTerrainTable.type[type].animation == 1;
}

// Has to run before the other passes: it sets offMap, which they test, and fogShape, by which
// moverPass leaves out fogged leaders. It also clears dirty, so marks made before it are lost.
void shadingPass(MapView& v) {
    const bool fog = fogOn() || purchaseOnTop();
    const bool hidden = hiddenMapOn();
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            int x = v.left + j, y = v.top + i;
            const MapCell* m = mapAt(x, y);
            if (!m || x >= gMapHeader.width || y >= gMapHeader.height) {
                std::memset(&c, 0, sizeof c);
                c.offMap = 1;
                // The shapes go to -1 because the 0 left by memset is a shape the painter would
                // draw.
                c.fogShape = c.darkShape = -1;
                continue;
            }
            c.offMap = 0;
            c.dirty = 0;
            c.fogShape = c.darkShape = -1;
            if (fog && m->fogged()) c.fogShape = kShadeShapeTable[MapView::getFogMask(x, y)];
            if (hidden && !m->visible2()) c.darkShape = kShadeShapeTable[MapView::getNeighbourMask(x, y, true)];
        }
}

void terrainPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            if (c.offMap) continue;
            // offMap is clear, so shadingPass found a map square here and mapAt cannot return
            // null, provided the view has not moved in between.
            const MapCell& m = *mapAt(v.left + j, v.top + i);
            c.terrain = uint8_t(m.terrain());
            // A blending square whose pattern has a join piece draws it.
            const int join = drawnJoinPieceAt(v.left + j, v.top + i);
            c.variant = uint8_t(join >= 0 ? sheet::kJoinVariant + join : m.piece());
            c.feature = uint8_t(m.feature());
            c.overlayFlag = m.wooded();
            c.lowByte = uint8_t(m.marks & 0xFF);
            c.overlayWord = c.overlayFlag ? m.overlay : 0;
            c.featureWord = c.feature ? m.data : 0;
            // cityPass puts the city's own corner here afterwards; run the other way round, this
            // pass would overwrite it.
            c.anchorX = uint8_t(v.left + j);
            c.anchorY = uint8_t(v.top + i);
        }
}

// Sums up the armies of each square in one picture. The army whose type ranks highest in its
// side's order gives the figure and side, while the count, quest bit and hidden bit are gathered
// from all armies there except selected ones.
void armyPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            // The hidden bit starts set, and a single army without kArmyHiddenBit clears it for
            // the square.
            c.stack = c.offMap ? 0 : kStackAllHidden;
            c.figure = c.armyType = c.count = c.side = 0;
        }
    int n = g.nArmy < kArmySlots ? g.nArmy : kArmySlots;
    for (int k = 1; k < n; ++k) {
        const ArmyRecord& a = g.Army[k];
        if (!a.inUse() || a.x < v.left || a.x > v.right || a.y < v.top || a.y > v.bottom) continue;
        int j = a.x - v.left, i = a.y - v.top;
        if (!inCache(v, j, i)) continue;
        MapViewCell& c = v.cell(j, i);
        if (c.offMap) continue;
        int side = a.owner();
        // Selected armies are left to moverPass. The count of 1 set here has no present bit beside
        // it and is replaced when the first other army arrives.
        if (side < 8 && inSelection(side, k)) {
            if (c.count == 0) c.count = 1;
            continue;
        }
        int figure = armyFigure(a);
        bool quest = side < 8 && g.Quest[side].active && g.Quest[side].heroArmy == k;
        if (quest) c.stack |= kStackQuest;
        if (!a.flag(kArmyHiddenBit)) c.stack &= uint8_t(~kStackAllHidden);
        bool first = !(c.stack & kStackPresent);
        if (!first) {
            if (c.count < 15) ++c.count;
            // An equal order keeps the earlier army: with orders 3, 5, 5 the second one leads and
            // the third just adds to the count.
            if (orderOf(side, a.type()) <= orderOf(c.side, c.armyType)) continue;
        } else {
            c.count = 1;
        }
        // This army leads the square's picture.
        c.stack = uint8_t((c.stack & (kStackAllHidden | kStackQuest)) | kStackPresent);
        // The former leader's bits are gone by now; the hidden and quest bits were kept because
        // they hold for the whole square.
        c.side = uint8_t(side);
        c.armyType = uint8_t(a.type());
        c.figure = uint8_t(figure);
        if ((a.special & 2) && !a.flag(3)) c.stack |= kStackSpecialSheet;
        if (a.flag(kArmyRingBit)) c.stack |= kStackMarked;
        if (a.isHero()) {
            c.stack |= kStackHeroLed;
            if ((!first || gPresetValue == 5) && carriesStandard(a)) c.stack |= kStackStandard;
        } else if (moveKindOf(side, a.type()) == 4 && figure != 15) {
            // The painter draws such a stack in layer 4, over the fronts of cities and ruins.
            c.stack |= kStackUpper;
        }
    }
}

// Marks what is left of the path of the current side's selected stack, from nextStep on, if that
// side is played here. The old markers are cleared before the early returns, so none outlives its
// path.
void pathPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            c.pathMarker = c.pathArrow = c.pathReached = 0;
        }
    if (purchaseOnTop()) return;
    int side = g.currentSide;
    if (side < 0 || side >= 8 || !playedHere(side)) return;
    const StackSelection& s = gStackSelection[side];
    if (s.leader <= 0 || s.leader >= kArmySlots) return;
    int len = s.pathLength < kPathSteps ? s.pathLength : kPathSteps;
    int first = s.nextStep < 0 ? 0 : s.nextStep;
    for (int k = first; k < len; ++k) {
        int x = s.step[k][0], y = s.step[k][1];
        int j = x - v.left, i = y - v.top;
        if (!inCache(v, j, i) || v.cell(j, i).offMap) continue;
        MapViewCell& c = v.cell(j, i);
        // Code 9 marks the last point, which has no next one to turn to.
        c.pathMarker = uint8_t(k + 1 < len ? markerCode(s.step[k + 1][0] - x, s.step[k + 1][1] - y) : 9);
        // The first point shown is entered from the leader's square, the others from the point
        // before.
        int px = k > first ? s.step[k - 1][0] : g.Army[s.leader].x;
        int py = k > first ? s.step[k - 1][1] : g.Army[s.leader].y;
        c.pathArrow = uint8_t(arrowCode(x - px, y - py));
        c.pathReached = k < s.stepCount;
    }
}

// Spreads each city over the 4 by 4 squares around its 2 by 2 core. The four quarters write
// different codes, so a city never overwrites its own parts. It needs the feature words of
// terrainPass and the present bits of armyPass, so both come first.
void cityPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            c.cityWord = 0;
            c.cityStyle = 0;
        }
    // Part codes each quarter writes: (dx, dy, code).
    struct Write {
        int8_t dx, dy, code;
    };
    // The row is the quarter: bit 0 of q means right, bit 1 lower. Codes count through the 4 by 4
    // block row by row; the upper left quarter stands in row 1, column 1, and so has code 1 * 4 +
    // 1 = 5.
    static const Write kWrites[4][4] = {
        {{0, 0, 5}, {0, -1, 1}, {-1, 0, 4}, {-1, -1, 0}},
        {{0, 0, 6}, {0, -1, 2}, {1, 0, 7}, {1, -1, 3}},
        {{0, 0, 9}, {0, 1, 13}, {-1, 0, 8}, {-1, 1, 12}},
        {{0, 0, 10}, {0, 1, 14}, {1, 0, 11}, {1, 1, 15}},
    };
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (c.offMap || c.feature != kFeatureCity || (c.featureWord & 4)) continue;
            int fw = c.featureWord, q = fw & 3;
            int owner = (fw >> 3) & 15, status = (fw >> 8) & 3, style = (fw >> 10) & 3;
            // Steps back from the quarter to the city's upper left square: quarter 3 at (12, 8)
            // gives (11, 7).
            int ax = v.left + j - (q & 1), ay = v.top + i - (q >> 1);
            for (const Write& w : kWrites[q]) {
                int nj = j + w.dx, ni = i + w.dy;
                if (!inCache(v, nj, ni)) continue;
                MapViewCell& t = v.cell(nj, ni);
                if (t.offMap) continue;
                int occupied = (t.stack & kStackPresent) ? 1 : 0;
                // Code 5, owner 2, status 1 and an occupied square make 5 + 32 + 256 + 1024 =
                // 1317.
                t.cityWord = uint16_t(w.code | owner << 4 | status << 8 | occupied << 10);
                // Bit 7 tells the painter that a city part is here, as word and style may both be
                // 0.
                t.cityStyle = uint8_t(0x80 | style);
                t.anchorX = uint8_t(ax);
                t.anchorY = uint8_t(ay);
            }
        }
}

void ruinPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            c.ruin = c.ruinPresent = 0;
        }
    int viewer = g.viewingSide;
    // The feature word has one bit for each of 8 sides, so any other viewer gets no ruins.
    if (viewer < 0 || viewer >= 8) return;
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (c.offMap || c.feature != kFeatureRuin || !((c.featureWord >> viewer) & 1)) continue;
            // Moves bit 8 to bit 4 and bits 9 to 11 to bits 5 to 7, above the place: 0x700 becomes
            // 0x70.
            int state = ((c.featureWord >> 8) & 1) << 4 | ((c.featureWord >> 9) & 7) << 5;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nj = j + dx, ni = i + dy;
                    if (!inCache(v, nj, ni) || v.cell(nj, ni).offMap) continue;
                    MapViewCell& t = v.cell(nj, ni);
                    // The place counts the nine squares row by row: the one right of the ruin is
                    // (0 + 1) * 3 + (1 + 1) = 5.
                    t.ruin = uint8_t((dy + 1) * 3 + (dx + 1) + state);
                    t.ruinPresent = 1;
                }
        }
}

void itemPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) v.cell(j, i).item = 0;
    int n = g.nItem < kItems ? g.nItem : kItems;
    for (int k = 0; k < n; ++k) {
        const ItemRecord& it = g.Item[k];
        if ((it.stateByte & 3) != 3) continue;
        int j = it.x - v.left, i = it.y - v.top;
        if (it.x < v.left || it.x > v.right || it.y < v.top || it.y > v.bottom || !inCache(v, j, i)) continue;
        MapViewCell& c = v.cell(j, i);
        // Bit 7 marks the square as having an item, since the number below it may be 0. State byte
        // 23 gives number 5 and so 0x85; a later item on the same square replaces an earlier one.
        if (!c.offMap) c.item = uint8_t(0x80 | (it.stateByte >> 2));
    }
}

// Describes each side's selected stack for the painter: its looks, its count and where it stands
// between two squares. It runs after shadingPass, whose fog hides it, and after armyPass, whose
// stack it may take over.
void moverPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) v.cell(j, i).mover = 0;
    int stepPixels = gAnimationPair.stepPixels > 0 ? gAnimationPair.stepPixels : kSq;
    for (int s = 0; s < 8; ++s) {
        MapViewMover& m = v.movers[s];
        std::memset(&m, 0, sizeof m);
        const StackSelection& sel = gStackSelection[s];
        if (!sideInPlay(s) || sel.leader <= 0 || sel.leader >= kArmySlots) continue;
        const ArmyRecord& lead = g.Army[sel.leader];
        if (!v.isSquareInView(lead.x, lead.y, false)) continue;
        int lj = lead.x - v.left, li = lead.y - v.top;
        if (!inCache(v, lj, li) || v.cell(lj, li).offMap || v.cell(lj, li).fogShape != -1) continue;
        const MoveAnimationState& anim = gMoveAnimation[s];
        m.active = true;
        m.side = uint8_t(s);
        m.figure = uint8_t(armyFigure(lead));
        m.armyType = uint8_t(lead.type());
        m.heroLed = sel.hero != 0;
        m.stateTwo = anim.moving && anim.state == 2;
        m.upper = m.heroLed && (m.stateTwo || (anim.moving && anim.armyFlag));
        m.quest = g.Quest[s].active && g.Quest[s].heroArmy == sel.leader;
        m.standard = lead.isHero() && carriesStandard(lead);
        m.marked = lead.flag(kArmyRingBit);
        m.special = (lead.special & 2) && !lead.flag(3);
        m.count = uint8_t(sel.count > 0 ? sel.count : 1);
        m.bitmap = sel.leaderBitmap;
        int cx = lead.x, cy = lead.y, nx = cx, ny = cy, step = 0;
        if (anim.moving) cx = anim.curX, cy = anim.curY, nx = anim.nextX, ny = anim.nextY, step = anim.stepCount;
        m.direction = anim.moving ? anim.direction : 0;
        int bx = cx, by = cy;
        if (!gNoStepAnimation) {
            const MapCell* a = mapAt(cx, cy);
            const MapCell* b = mapAt(nx, ny);
            bool cityA = a && a->feature() == kFeatureCity, cityB = b && b->feature() == kFeatureCity;
            bool neighbours = std::abs(nx - cx) <= 1 && std::abs(ny - cy) <= 1;
            // The figure stays on its current square when the next one is no neighbour, or when
            // the step leads into or out of a city, unless the move is in state 2.
            if (!neighbours || (cityA != cityB && !(anim.moving && anim.state == 2))) {
                nx = cx, ny = cy, step = 0;
            }
            bx = cx < nx ? cx : nx;
            by = cy < ny ? cy : ny;
        } else {
            nx = cx, ny = cy, step = 0;
        }
        m.curX = int16_t(cx - v.left), m.curY = int16_t(cy - v.top);
        m.nextX = int16_t(nx - v.left), m.nextY = int16_t(ny - v.top);
        m.baseX = int16_t(bx - v.left), m.baseY = int16_t(by - v.top);
        m.stepCount = int16_t(step);
        auto offset = [&](int cur, int next) {
            if (cur == next) return 0;
            // step is what is still to go; 0 puts the figure on the next square. With 12 pixels a
            // step and 2 steps left it stands 24 pixels short: at 24 from the base going left or
            // up, at kSq - 24 going right or down.
            return next < cur ? step * stepPixels : kSq - step * stepPixels;
        };
        m.offsetX = int16_t(offset(cx, nx));
        m.offsetY = int16_t(offset(cy, ny));
        // The leader may be in view while the base square, the smaller of the two coordinates,
        // lies outside the cache and has no cell to carry the mover.
        if (!inCache(v, m.baseX, m.baseY)) {
            m.active = false;
            continue;
        }
        MapViewCell& c = v.cell(m.baseX, m.baseY);
        c.mover = uint8_t(0x80 | s);
        // With no steps left the mover takes in the stack on its base square: counts of 3 and 14
        // give the cap of 15. Clearing the cell keeps the painter from drawing a second figure and
        // badge there.
        if ((c.stack & kStackPresent) && step == 0) {
            m.count = uint8_t(m.count + c.count > 15 ? 15 : m.count + c.count);
            c.stack = 0;
            c.count = 0;
        }
    }
}
