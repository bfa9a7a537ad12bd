/*
 * Keeps what each side has explored, what this machine's views show and which squares lie in fog.
 * forEachSight turns cities and armies into diamonds of sight, which either set explored bits or
 * clear fog. The visibility bits are copied from one of those layers by applyFogBits or set
 * directly by exploreRadius. The functions that add explored squares call noteWorldChange first,
 * even when they then return early. Changes made through exploreRadius or clearFogAround also drop
 * the move-undo snapshot.
 */
#include "game/state/fog.h"

#include <algorithm>

#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/move_undo.h"
#include "game/state/side_queries.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

namespace {

// For r = 1 the diamond is all 9 squares; for r = 2 it is 21, the 5 by 5 block without its four
// corners, where |dx| + |dy| is 4. A square without a cell is skipped.
template <class Fn>
void forEachInDiamond(int x, int y, int r, Fn fn) {
    forEachDiamondSquare(x, y, r, gMapHeader.width, gMapHeader.height, [&](int sx, int sy) {
        if (MapCell* c = mapCellAt(sx, sy)) fn(*c);
    });
}

bool validSide(int side) { return side >= 0 && side < kSides; }

int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
int armyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

// Calls fn(x, y, r) for the diamonds a side sees round: each standing city
// of the side (radius level + 2 round each of its four squares) and each
// army of the side in use on the map (its view range). `side` kAnySide
// takes every side 0..7, passing the side to fn.
template <class Fn>
void forEachSight(int side, Fn fn) {
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        // A status of 0 drops the city; otherwise status is the level, so a city of level 3 sees
        // with radius 5 from each of its four squares.
        if (c.status == 0 || !validSide(c.owner) || (side != kAnySide && c.owner != side)) continue;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) fn(c.owner, c.x + dx, c.y + dy, c.status + 2);
    }
    // Slot 0 is passed over, and an army with a negative coordinate is off the map and sees
    // nothing.
    for (int i = 1; i < armyTop(); ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse() || a.x < 0 || a.y < 0 || !validSide(a.owner())) continue;
        if (side != kAnySide && a.owner() != side) continue;
        fn(a.owner(), a.x, a.y, a.view());
    }
}

}  // namespace

void exploreRect(int side, int x, int y, int w, int h) {
    noteWorldChange();  // new explored squares open new ways
    if (!validSide(side)) return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The far edges are exclusive: x = -2 with w = 5 explores columns 0 to 2.
    int x1 = std::min<long>(long(x) + w, gMapHeader.width), y1 = std::min<long>(long(y) + h, gMapHeader.height);
    for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
            if (MapCell* c = mapCellAt(sx, sy)) c->setExploredBy(side, true);
    if (x == 0 && y == 0 && w >= gMapHeader.width && h >= gMapHeader.height) g.Side[side].knowsWholeMap = 1;
    // Only the current side's exploring is copied to the visibility bits here; for another side
    // the views stay as they were.
    if (side == g.currentSide) {
        applyFogBits(side, false);
        if (presenter().topScreenNumber() == kMainGameScreen) {
            presenter().redrawStrategicMap(kStrategicMapRedraw, -1);
            presenter().invalidateMainMap();
        }
    }
}

bool hasFoundEveryCity(int side) {
    if (!validSide(side) || !hiddenMapOn() || g.Side[side].knowsWholeMap) return false;
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        bool found = false;
        for (int dy = 0; dy < 2 && !found; ++dy)
            for (int dx = 0; dx < 2 && !found; ++dx) {
                const MapCell* cell = mapCellAt(c.x + dx, c.y + dy);
                // One explored square of the four is enough, and the first city without any
                // settles the answer as false. With no cities at all the answer is true.
                found = cell && cell->exploredBy(side);
            }
        if (!found) return false;
    }
    return true;
}

void exploreRadius(int x, int y, int r, int code) {
    noteWorldChange();  // new explored squares open new ways
    if (!hiddenMapOn() || code < -3 || code > 7) return;
    bool changed = false;
    forEachInDiamond(x, y, r, [&](MapCell& c) {
        // The copy tells a real change from setting bits that were already set, so passing through
        // known land keeps the move undo.
        MapCell before = c;
        if (code >= 0) c.setExploredBy(code, true);
        if (code == -1 || code == -3) c.setVisible1(true);
        if (code == -2 || code == -3) c.setVisible2(true);
        if (c.explored != before.explored || c.marks != before.marks) changed = true;
    });
    if (changed) clearMoveUndo();
}

void exploreAreaForSide(int x, int y, int r, int side, bool redraw) {
    noteWorldChange();  // new explored squares open new ways
    if (!hiddenMapOn() || !validSide(side)) return;
    bool here = playedHere(side);
    // When a computer side explores while human sides play, only the first visibility bit is set
    // and the strategic map is not uncovered, unless the option shows all.
    bool both = !anyHumanSideInPlay() || isHumanSide(side) || (g.Options.byte[2] & kOptionShowAllExplored);
    if (here) exploreRadius(x, y, r, both ? -3 : -1);
    exploreRadius(x, y, r, side);
    if (redraw && here && both) presenter().revealStrategicArea(x, y, r);
}

void markVisibleAsExplored(int side) {
    noteWorldChange();  // new explored squares open new ways
    if (!validSide(side)) return;
    forEachMapSquare([&](MapCell& c) {
        if (c.visible1()) c.setExploredBy(side, true);
    });
}

void applyFogBits(int side, bool fromFog) {
    if (fromFog) {
        forEachMapSquare([](MapCell& c) {
            c.setVisible1(!c.fogged());
            c.setVisible2(!c.fogged());
        });
        return;
    }
    if (!validSide(side)) return;
    bool human = anyHumanSideInPlay(), sideHuman = isHumanSide(side);
    forEachMapSquare([&](MapCell& c) {
        bool e = c.exploredBy(side);
        if (!human || sideHuman) {
            c.setVisible1(e);
            c.setVisible2(e);
        } else {
            // The second bit keeps its old value for a computer side while humans play.
            c.setVisible1(e);
        }
    });
}

void initMapVisibility() {
    noteWorldChange();  // new explored squares open new ways
    bool hidden = hiddenMapOn();
    presenter().loadStrategicPicture(hidden);
    forEachMapSquare([&](MapCell& c) {
        c.explored = hidden ? 0 : 0xFF;
        c.setVisible1(!hidden);
        c.setVisible2(!hidden);
    });
    // The code passed is a side 0 to 7, so this sets explored bits only. The visibility bits stay
    // off until a call such as applyFogBits sets them.
    if (hidden) forEachSight(kAnySide, [](int side, int x, int y, int r) { exploreRadius(x, y, r, side); });
    presenter().redrawStrategicMap(kStrategicMapRedraw, -1);
}

void recomputeFog(int side) {
    if (!fogOn()) return;
    if (side < 0) side = g.currentSide;
    // Fogging everything has to come before the clearing below, or squares the side no longer sees
    // would stay clear. A side above 7 leaves the whole map fogged.
    forEachMapSquare([](MapCell& c) { c.setFogged(true); });
    if (!validSide(side)) return;
    forEachSight(side, [](int, int x, int y, int r) {
        forEachInDiamond(x, y, r, [](MapCell& c) { c.setFogged(false); });
    });
}

void clearFogAround(int x, int y, int r) {
    if (!fogOn()) return;
    bool changed = false;
    forEachInDiamond(x, y, r, [&](MapCell& c) {
        // The bit must be read before it is cleared; if no square was fogged, the snapshot
        // survives.
        if (c.fogged()) changed = true;
        c.setFogged(false);
    });
    if (changed) clearMoveUndo();
}
