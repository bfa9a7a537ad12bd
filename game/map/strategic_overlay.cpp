// The strategic map's overlay: the markers of each mode, cut from the side
// sheet (bitmap 7) and the icon sheet (bitmap 56) by sheet_geometry.h.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/state/preferences.h"
#include "game/state/start_city_choice.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/rules/production.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/world_lookups.h"

namespace {

// Draws the marks of the view's current mode onto a given bitmap. drawOverlay picks the routine by
// mode_, and param_ names the chosen entry, whose meaning (city, ruin, army, list position or
// turn) depends on that mode. Most marks go through putMarker or markerAt, which turn a map square
// into a pixel, shift it and keep it inside the picture. Later copies cover earlier ones, so plain
// city markers usually come first and highlighted marks last. Game data is read from the shared
// record g, and sideHeroMarkRank counts heroes the same way mode 19 does.
constexpr int kMarkColour = 15;      // frames, site lines (chosen), route lines
constexpr int kDimColour = 10;       // site lines, stipple, blanked start map
constexpr int kRouteColour = 72;     // vector and quest lines
constexpr int kGridColour = 23;      // start regions
constexpr int kShiftHero = -2;
constexpr int kHeroMarkW = 13, kHeroMarkH = 15;

// The four counts are clamped to their array sizes, so a count outside that range in the record
// cannot lead a loop past the end of its array.
int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
int ruinCount() { return std::clamp<int>(g.nRuin, 0, kRuins); }
int siteCount() { return std::clamp<int>(g.nSite, 0, kSites); }
int armyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }
bool validCity(int c) { return c >= 0 && c < cityCount(); }
// Army slot 0 never counts as an army here, which is why the army loops below start at 1;
// armyTop() itself is already outside the range.
bool validArmy(int a) { return a >= 1 && a < armyTop() && g.Army[a].inUse(); }
bool standingCity(int c) { return validCity(c) && g.City[c].status != 0; }
// Folds every out-of-range side into -1, so callers need only test for a negative value before
// indexing by side. This is the side whose turn it is in the record, not g.viewingSide, which the
// main map and the army mode use.
int currentSide() { return g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : -1; }

// The square an army shows on: its own on the map, or its city's square
// while it waits inside a standing city. False when it is neither.
bool armySquare(int army, int& x, int& y, bool& inCity) {
    // The caller must pass a valid slot, as the index is not checked here. x and y are written
    // only on success, while inCity is set on every path.
    const ArmyRecord& a = g.Army[army];
    inCity = false;
    // Coordinates of zero or more settle the matter: if they name no map cell the result is false,
    // and the transit city is not tried.
    if (a.x >= 0 && a.y >= 0) {
        if (!mapCellAt(a.x, a.y)) return false;
        x = a.x;
        y = a.y;
        return true;
    }
    int city = a.transitCity;
    if (!standingCity(city)) return false;
    x = g.City[city].x;
    y = g.City[city].y;
    inCity = true;
    return true;
}

// A hero of the side that mode 19 marks, at the square it shows on.
bool markedSideHero(int army, int side, int& x, int& y, bool& inCity) {
    // drawSideHeroes and sideHeroMarkRank both select heroes through this test, so their counts
    // agree. A hero without a square to show on takes no number.
    const ArmyRecord& r = g.Army[army];
    return r.inUse() && r.isHero() && r.owner() == side && armySquare(army, x, y, inCity);
}

// The site icon's colour kind by the effect of the site's kind.
int siteColourKind(int site) {
    // A kind beyond the table gets colour kind 1, the same as an effect that has no colour of its
    // own, and the table is not read for it.
    int kind = g.Site[site].kind;
    if (kind >= kSiteKinds) return 1;
    int effect = g.siteType[kind].effect.opcode;
    return effect == 19 ? 0 : effect == 10 ? 2 : 1;
}

// Both the key and the name must match. The names are fixed fields of 17 characters that may be
// full without a terminator, so each is cut at 17 before it is compared.
bool sameHero(const char* a, int keyA, const char* b, int keyB) {
    if (keyA != keyB) return false;
    std::string left(a, strnlen(a, 17));
    return sameNameIgnoringCase(left, std::string(b, strnlen(b, 17)).c_str());
}

}  // namespace

// Gives the top left pixel of a mark of size w by h, moved inward as far as needed to stay whole.
// With a picture 100 pixels wide and w = 13, a computed px of 95 becomes 87. The lower limit is
// applied last, so a mark larger than the picture starts at 0 and not at a negative pixel.
void StrategicMapView::markerAt(int mapX, int mapY, int shiftX, int shiftY, int w, int h, bool withOffset, int& px,
                                int& py) const {
    mapToPixel(mapX, mapY, &px, &py);
    px += (withOffset ? markerOffsetX_ : 0) + shiftX;
    py += (withOffset ? markerOffsetY_ : 0) + shiftY;
    px = std::max(0, std::min(px, width_ - w));
    py = std::max(0, std::min(py, height_ - h));
}

// The size given here serves both as the area cut from the sheet and as the limit for keeping the
// mark inside the picture, so the two cannot differ.
void StrategicMapView::putMarker(int bitmap, int sheetId, int sx, int sy, int w, int h, int mapX, int mapY,
                                 int shiftX, int shiftY, bool withOffset) {
    int px = 0, py = 0;
    markerAt(mapX, mapY, shiftX, shiftY, w, h, withOffset, px, py);
    strategicSurface().copyKeyed(sheetId, sx, sy, w, h, bitmap, px, py);
}

// Callers draw this before the city's own marker, which then lies over it. Nothing is drawn for a
// city that is not a goal.
void StrategicMapView::drawGoalMark(int bitmap, int city) {
    const CityRecord& c = g.City[city];
    // Scenario kind 4 has one goal city; kind 6 makes the capital of each side still present a
    // goal, and the search stops at the first match.
    bool goal = (g.scenarioKind == 4 && g.goalCity == city);
    if (g.scenarioKind == 6)
        for (int s = 0; s < kSides && !goal; ++s) goal = g.Side[s].present && g.Side[s].capital == city;
    if (!goal) return;
    // Kept at the picture's edges by the city marker's limits, so a mark
    // near an edge is cut by it.
    int px = 0, py = 0;
    mapToPixel(c.x, c.y, &px, &py);
    px += markerOffsetX_ - 3;
    py += markerOffsetY_ - 4;
    if (px < 0) px = 0;
    if (py < 0) py = 0;
    if (px > width_ - 8) px = width_ - 14;
    if (py > height_ - 8) py = height_ - 15;
    sheet::Rect r = sheet::kGoalCity;
    strategicSurface().copyKeyed(sheet::kBmpIconSheet, r.x, r.y, r.w, r.h, bitmap, px, py);
}

// An owner outside 0 to kNeutralSide means a razed city. That changes the sheet as well as the
// rectangle, so both tests must stay the same.
void StrategicMapView::drawSmallCity(int bitmap, int city, int owner) {
    const CityRecord& c = g.City[city];
    sheet::Rect r = owner < 0 || owner > kNeutralSide ? sheet::kRazedCity : sheet::sideSmallCity(owner);
    int sheetId = owner < 0 || owner > kNeutralSide ? sheet::kBmpIconSheet : sheet::kBmpSideSheet;
    putMarker(bitmap, sheetId, r.x, r.y, r.w, r.h, c.x, c.y, 0, 0, true);
}

void StrategicMapView::drawCityMarkers(int bitmap) {
    for (int i = 0; i < cityCount(); ++i) {
        drawGoalMark(bitmap, i);
        // A city with status 0 is passed as owner -1, which drawSmallCity shows as razed whatever
        // owner the record still holds.
        drawSmallCity(bitmap, i, g.City[i].status == 0 ? -1 : g.City[i].owner);
    }
}

// Unlike drawCityMarkers, this obeys the player's display preferences. A city that is filtered out
// loses its goal mark too.
void StrategicMapView::drawMainMarkers(int bitmap) {
    StrategicSurface& s = strategicSurface();
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        // Ownership is measured against the viewing side, so when no side is viewing, cities
        // follow the preference for other cities unless their owner field equals that value.
        bool own = c.owner == g.viewingSide;
        if (!(own ? gPreferences.showOwnCities : gPreferences.showOtherCities)) continue;
        drawGoalMark(bitmap, i);
        drawSmallCity(bitmap, i, c.status == 0 ? -1 : c.owner);
    }
    // The range check also protects the shift by viewingSide below.
    if (!gPreferences.showRuins || g.viewingSide < 0 || g.viewingSide >= kSides) return;
    for (int i = 0; i < ruinCount(); ++i) {
        const RuinRecord& r = g.Ruin[i];
        const MapCell* cell = mapCellAt(r.x, r.y);
        // Each side has its own bit in the cell's data; for viewing side 3 the test reads bit 3,
        // value 8. A ruin whose bit is clear is left out.
        if (!cell || !((cell->data >> g.viewingSide) & 1)) continue;
        int px = 0, py = 0;
        markerAt(r.x, r.y, -1, -1, 3, 3, false, px, py);
        sheet::Rect dot = sheet::ruinDot(r.searched != 0);
        s.copy(sheet::kBmpIconSheet, dot.x, dot.y, dot.w, dot.h, bitmap, px, py);
    }
}

// The position is the map square, for a hero in a city the city's square. The in-city sign is a
// second picture copied over the marker.
void StrategicMapView::drawHeroMarker(int bitmap, int mapX, int mapY, bool highlighted, bool inCity) {
    int px = 0, py = 0;
    markerAt(mapX, mapY, kShiftHero, kShiftHero, kHeroMarkW, kHeroMarkH, true, px, py);
    sheet::Rect r = sheet::heroMarker(highlighted);
    StrategicSurface& s = strategicSurface();
    s.copyKeyed(sheet::kBmpIconSheet, r.x, r.y, r.w, r.h, bitmap, px, py);
    if (!inCity) return;
    sheet::Rect m = sheet::kHeroInCity;
    // The sign hangs 6 pixels left of and 4 above the marker's final position, then gets its own
    // limits. At the left edge, px = 0 would put it at -6, so it is moved to 0 and overlaps the
    // marker more.
    int mx = std::max(0, std::min(px - 6, width_ - m.w));
    int my = std::max(0, std::min(py - 4, height_ - m.h));
    s.copyKeyed(sheet::kBmpIconSheet, m.x, m.y, m.w, m.h, bitmap, mx, my);
}

void StrategicMapView::drawRuinIcon(int bitmap, int ruin, bool highlighted) {
    if (ruin < 0 || ruin >= ruinCount()) return;
    const RuinRecord& r = g.Ruin[ruin];
    // Three looks: 0 for a searched ruin, 2 for an unsearched one with content, 1 for an
    // unsearched one without. Searched wins, whatever content is still recorded.
    int state = r.searched ? 0 : r.content ? 2 : 1;
    sheet::Rect icon = sheet::ruinIcon(state, highlighted);
    putMarker(bitmap, sheet::kBmpIconSheet, icon.x, icon.y, icon.w, icon.h, r.x, r.y, -1, -1, true);
}

void StrategicMapView::drawSiteIcon(int bitmap, int site, bool highlighted) {
    if (site < 0 || site >= siteCount()) return;
    sheet::Rect icon = sheet::siteIcon(siteColourKind(site), highlighted);
    putMarker(bitmap, sheet::kBmpIconSheet, icon.x, icon.y, icon.w, icon.h, g.Site[site].x, g.Site[site].y, -1, -1,
              true);
}

// The neutral side is accepted here, as kNeutralSide is a valid row of the side sheet; values
// beyond it draw nothing.
void StrategicMapView::drawArmyMarker(int bitmap, int mapX, int mapY, int side, bool withOffset) {
    if (side < 0 || side > kNeutralSide) return;
    sheet::Rect r = sheet::sideArmyMarker(side);
    // Callers choose between two placements: with the marker offset and one pixel up and left, or
    // at the bare pixel of the square.
    int shift = withOffset ? -1 : 0;
    putMarker(bitmap, sheet::kBmpSideSheet, r.x, r.y, r.w, r.h, mapX, mapY, shift, shift, withOffset);
}

// The ends are map squares. The same offset is added to both after conversion, so the line meets
// marks that were placed with that offset.
void StrategicMapView::drawLineBetween(int bitmap, int x1, int y1, int x2, int y2, int colour) {
    int ax = 0, ay = 0, bx = 0, by = 0;
    mapToPixel(x1, y1, &ax, &ay);
    mapToPixel(x2, y2, &bx, &by);
    // Two squares can fall on the same pixel when the map is scaled down, and then there is no
    // line to draw.
    if (ax == bx && ay == by) return;
    strategicSurface().line(bitmap, ax + markerOffsetX_, ay + markerOffsetY_, bx + markerOffsetX_,
                            by + markerOffsetY_, colour);
}

// px and py are pixels that already include the marker offset, unlike the map squares most other
// routines take. The size and colour limits match the rows and columns that drawManaCities can ask
// for.
void StrategicMapView::drawCityMarker(int bitmap, int px, int py, int colourKind, int size) {
    if (colourKind < 0 || colourKind > 2 || size < 0 || size > 3) return;
    sheet::Rect box = sheet::manaBox(size, colourKind);
    int b = box.w;
    // Beside the city: upper left, upper right, lower left, lower right,
    // the first that lies whole inside the picture.
    const int places[4][2] = {{px - b - 4, py - b - 4}, {px + 12, py - b - 4}, {px - b - 4, py + 12}, {px + 12, py + 12}};
    // For a city at pixel (5, 5) and a box 10 wide, the upper left place is (-9, -9), the upper
    // right (17, -9) and the lower left (-9, 17). All leave the picture, so the box goes to (17,
    // 17). If none of the four fits, the city gets no box and no line.
    for (const auto& p : places) {
        if (p[0] < 0 || p[1] < 0 || p[0] + b > width_ || p[1] + b > height_) continue;
        StrategicSurface& s = strategicSurface();
        // The line runs from the middle of the box to a point 4 pixels into the city marker. It is
        // drawn first so that the box covers its inner end.
        s.line(bitmap, p[0] + b / 2, p[1] + b / 2, px + 4, py + 4, colourKind == 2 ? kRouteColour : kMarkColour);
        s.copyKeyed(sheet::kBmpIconSheet, box.x, box.y, box.w, box.h, bitmap, p[0], p[1]);
        return;
    }
}

void StrategicMapView::drawPlaceMarker(int bitmap, int mapX, int mapY) {
    sheet::Rect r = sheet::kPlaceMarker;
    putMarker(bitmap, sheet::kBmpIconSheet, r.x, r.y, r.w, r.h, mapX, mapY, -7, -7, true);
}

void StrategicMapView::drawListEntry(int bitmap, int mapX, int mapY, bool highlighted, bool battleRow) {
    sheet::Rect r = sheet::listEntry(highlighted, battleRow);
    // Shifting by half the size centres the picture on the offset point, which matters because the
    // size may change with the highlight and the row. A width of 13 gives a shift of -6.
    putMarker(bitmap, sheet::kBmpIconSheet, r.x, r.y, r.w, r.h, mapX, mapY, -r.w / 2, -r.h / 2, true);
}

// Works in two passes, markers and then lines with their delay digits, so that no marker covers a
// line. Without vectors only the markers are drawn.
void StrategicMapView::drawOwnCities(int bitmap, bool vectors) {
    int side = currentSide();
    if (side < 0) return;
    // Turns a destination that is not a valid city into -1, so the loops below can index by the
    // result after one sign test.
    auto target = [](int city) {
        int t = g.City[city].destination;
        return validCity(t) ? t : -1;
    };
    // Filled completely before any marker is drawn, because a city may be the target of one that
    // comes later in the list.
    bool named[kCities] = {};
    for (int i = 0; i < cityCount(); ++i)
        if (int t = target(i); t >= 0) named[t] = true;
    StrategicSurface& s = strategicSurface();
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        if (c.owner != side || c.status == 0) continue;
        bool chosen = i == param_;
        // The column combines two facts: a running countdown picks 0 or 2, none picks 1 or 3, and
        // the higher of each pair is the chosen city.
        int column = c.countdown != 0 ? (chosen ? 2 : 0) : (chosen ? 3 : 1);
        bool vectored = vectors && target(i) >= 0;
        // A city that sends its own production on is shown as vectored even if others send to it;
        // the target look is only for cities without a vector.
        sheet::Rect r = sheet::ownCityMarker(column, vectors && !vectored && named[i], vectored);
        putMarker(bitmap, sheet::kBmpIconSheet, r.x, r.y, r.w, r.h, c.x, c.y, -1, -1, true);
    }
    if (!vectors) return;
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        int t = target(i);
        if (c.owner != side || c.status == 0 || t < 0) continue;
        const CityRecord& d = g.City[t];
        drawLineBetween(bitmap, c.x, c.y, d.x, d.y, kRouteColour);
        int delay = getVectorDelayClass(i, t);
        // Only classes -1 to -5 get a digit, shown as its positive value: -3 gives '0' + 3, the
        // character 3. Limiting the range first keeps the result a single digit.
        if (delay > -1 || delay < -5) continue;
        int ax = 0, ay = 0, bx = 0, by = 0;
        mapToPixel(c.x, c.y, &ax, &ay);
        mapToPixel(d.x, d.y, &bx, &by);
        char digit[2] = {char('0' - delay), 0};
        // The digit sits at the midpoint of the line, raised by 8 pixels. The offset is added once
        // after averaging, because ax to by are still without it.
        s.text(bitmap, (ax + bx) / 2 + markerOffsetX_, (ay + by) / 2 + markerOffsetY_ - 8, digit, 1, 13, 10, 1);
    }
}

void StrategicMapView::drawQuest(int bitmap) {
    drawCityMarkers(bitmap);
    int side = currentSide();
    if (side < 0) return;
    const QuestRecord& q = g.Quest[side];
    // Without an active quest of a known kind and a living hero army, the picture keeps just the
    // plain city markers drawn above.
    if (!q.active || q.kind < 1 || q.kind > 12 || !validArmy(q.heroArmy)) return;
    int hx = 0, hy = 0;
    bool inCity = false;
    if (!armySquare(q.heroArmy, hx, hy, inCity)) return;
    // Draws the line first, so the hero marker and the place marker cover its ends.
    auto lineHeroPlace = [&](int tx, int ty) {
        drawLineBetween(bitmap, hx, hy, tx, ty, kRouteColour);
        drawHeroMarker(bitmap, hx, hy, false, inCity);
        drawPlaceMarker(bitmap, tx, ty);
    };
    // The meaning of q.target depends on the kind: a ruin for 4, a site for 6 and 10, an item for
    // 9, an army for 11, an army type for 12 and a city for 1, 2, 7 and 8. Each case therefore
    // checks it against its own range before use.
    switch (q.kind) {
        case 3: drawHeroMarker(bitmap, hx, hy, true, inCity); break;
        case 4:
            if (q.target >= 0 && q.target < ruinCount()) lineHeroPlace(g.Ruin[q.target].x, g.Ruin[q.target].y);
            break;
        case 6:
        case 10:
            if (q.target >= 0 && q.target < siteCount()) lineHeroPlace(g.Site[q.target].x, g.Site[q.target].y);
            break;
        case 9: {
            int items = std::clamp<int>(g.nItem, 0, kItems);
            if (q.target < 0 || q.target >= items) break;
            const ItemRecord& it = g.Item[q.target];
            // Stays at -1 unless the item's place is found; the cell test after the branches then
            // draws nothing, not even the hero.
            int tx = -1, ty = -1;
            bool unused = false;
            if (it.state() == kItemOnMap) {
                tx = it.x;
                ty = it.y;
            } else if (it.state() == kItemInRuin && it.holder >= 0 && it.holder < ruinCount()) {
                tx = g.Ruin[it.holder].x;
                ty = g.Ruin[it.holder].y;
            } else if (it.state() == kItemCarried) {
                // A carried item records its holder as a hero index, not an army slot, so the army
                // with that hero has to be searched for. If that hero is waiting in a city, the
                // city's square is used.
                for (int a = 1; a < armyTop(); ++a)
                    if (g.Army[a].inUse() && g.Army[a].isHero() && g.Army[a].heroIndex() == it.holder) {
                        if (!armySquare(a, tx, ty, unused)) tx = ty = -1;
                        break;
                    }
            }
            if (mapCellAt(tx, ty)) lineHeroPlace(tx, ty);
            break;
        }
        // Both kinds mark the target side's armies that are not hidden; kind 12 narrows them to
        // one army type. The quest side's own armies are left out even if it is named as the
        // target.
        case 5:
        case 12: {
            drawHeroMarker(bitmap, hx, hy, false, inCity);
            int target = q.targetSide;
            for (int a = 1; a < armyTop(); ++a) {
                const ArmyRecord& r = g.Army[a];
                if (!r.inUse() || r.owner() != target || r.owner() == side || r.flag(kArmyHiddenBit)) continue;
                if (q.kind == 12 && r.type() != q.target) continue;
                // Uses the army's own coordinates and not armySquare, so armies waiting inside a
                // city are not marked.
                if (!mapCellAt(r.x, r.y)) continue;
                drawArmyMarker(bitmap, r.x, r.y, r.owner(), false);
            }
            break;
        }
        case 11: {
            int tx = 0, ty = 0;
            bool targetInCity = false;
            if (!validArmy(q.target) || !armySquare(q.target, tx, ty, targetInCity)) break;
            drawLineBetween(bitmap, hx, hy, tx, ty, kRouteColour);
            // Here the quest's hero is the highlighted one and the target hero the plain one, so
            // the two ends of the line can be told apart.
            drawHeroMarker(bitmap, hx, hy, true, inCity);
            drawHeroMarker(bitmap, tx, ty, false, targetInCity);
            break;
        }
        case 1:
        case 2:
        case 7:
        case 8:
            if (validCity(q.target)) lineHeroPlace(g.City[q.target].x, g.City[q.target].y);
            break;
        default: break;
    }
}

void StrategicMapView::drawPlacementStipple(int bitmap) {
    drawCityMarkers(bitmap);
    StrategicSurface& s = strategicSurface();
    // Row j starts at pixel j & 1 and steps by 2, so only pixels whose i + j is even are touched:
    // row 0 takes 0, 2, 4 and row 1 takes 1, 3, 5. The map below stays visible through the pattern
    // on forbidden terrain.
    for (int j = 0; j < height_; ++j)
        for (int i = j & 1; i < width_; i += 2) {
            int x = 0, y = 0;
            pixelToMapLocal(i, j, &x, &y, nullptr, nullptr);
            const MapCell* cell = mapCellAt(x, y);
            if (cell && !armyPlacementAllowed(cell->terrain())) s.pixel(bitmap, i, j, kDimColour);
        }
}

void StrategicMapView::drawManaCities(int bitmap) {
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        int kind = c.incomeValue, value = c.extra169;
        // Kinds 1 to 3 become colours 0 to 2 below, and a city without a positive value gets no
        // box.
        if (c.status == 0 || kind < 1 || kind > 3 || value <= 0) continue;
        int px = 0, py = 0;
        mapToPixel(c.x, c.y, &px, &py);
        // The value is capped at 4 and becomes sizes 0 to 3: a value of 2 gives size 1, and 9
        // gives size 3 like 4 does.
        drawCityMarker(bitmap, px + markerOffsetX_, py + markerOffsetY_, kind - 1, std::min(value, 4) - 1);
    }
}

void StrategicMapView::drawHistoryOwners(int bitmap) {
    const HistoryMapState& h = historyMapState();
    // Without a loaded history, or for a turn it does not hold, the present
    // owners.
    if (!h.history || !h.owners || h.cities <= 0 || param_ < 1 || param_ > h.turns) {
        drawCityMarkers(bitmap);
        return;
    }
    // Turns count from 1 and rows from 0. With 40 cities, turn 3 starts at byte 80.
    const int8_t* row = h.owners + size_t(param_ - 1) * size_t(h.cities);
    // The history may hold fewer or more cities than the game, so the loop stops at the smaller
    // count. A negative owner byte draws the razed marker.
    for (int i = 0; i < std::min(cityCount(), h.cities); ++i) drawSmallCity(bitmap, i, row[i]);
}

// Finds the hero that param_ stands for, then replays the events in order and joins the places
// where that hero appears. The events must be in turn order, since the line always starts at the
// last place found.
void StrategicMapView::drawHeroRoute(int bitmap) {
    const HistoryMapState& h = historyMapState();
    int side = currentSide();
    if (!h.history || !h.events || side < 0) {
        drawCityMarkers(bitmap);
        return;
    }
    if (param_ < 0) return;
    // The entry list: the side's recorded heroes, then its hired heroes.
    const char* name = nullptr;
    int key = 0, startX = -1, startY = -1;
    int n = 0;
    for (const StartingHero& s : g.startingHero[side]) {
        if (!s.inUse) continue;
        // n runs on into the hired heroes below, so one index covers both lists. With three
        // recorded heroes in use, param_ 1 is the second of them and param_ 4 is the second hired
        // hero.
        if (n++ == param_) {
            name = s.name;
            key = s.identity;
            startX = s.x;
            startY = s.y;
        }
    }
    for (int e = 0; e < h.eventCount && !name; ++e) {
        const HistoryRouteEvent& ev = h.events[e];
        if (ev.kind == 14 && ev.side == side && n++ == param_) {
            name = ev.name;
            key = ev.key;
        }
    }
    // The index lies beyond both lists, so there is no route to show.
    if (!name) return;
    // A recorded hero of that name and key starts the route where it stood.
    for (const StartingHero& s : g.startingHero[side])
        if (s.inUse && startX < 0 && sameHero(s.name, s.identity, name, key)) {
            startX = s.x;
            startY = s.y;
        }
    // With no usable starting place, the first matching event gets the hero marker instead, and
    // lines begin from the second one.
    bool started = false;
    int lastX = -1, lastY = -1;
    if (mapCellAt(startX, startY)) {
        drawHeroMarker(bitmap, startX, startY, false, false);
        started = true;
        lastX = startX;
        lastY = startY;
    }
    int endedTurn = -1;
    for (int e = 0; e < h.eventCount; ++e) {
        const HistoryRouteEvent& ev = h.events[e];
        // This test and the next come before the hero is compared, so an event without a position
        // ends its turn whichever hero it names. Events resume with the next turn number.
        if (ev.turn == endedTurn) continue;
        if (ev.x < 0 || ev.y < 0) {
            endedTurn = ev.turn;
            continue;
        }
        if (!sameHero(ev.name, ev.key, name, key) || !mapCellAt(ev.x, ev.y)) continue;
        if (!started) {
            drawHeroMarker(bitmap, ev.x, ev.y, false, false);
            started = true;
        } else {
            drawLineBetween(bitmap, lastX, lastY, ev.x, ev.y, kMarkColour);
        }
        lastX = ev.x;
        lastY = ev.y;
        // The route ends at this event, and its marker is laid over the end of the line; later
        // events with the same name and key are not followed.
        if (ev.kind == 15 || ev.kind == 16) {
            drawPlaceMarker(bitmap, ev.x, ev.y);
            return;
        }
    }
}

void StrategicMapView::drawSites(int bitmap) {
    for (int i = 0; i < siteCount(); ++i) {
        bool chosen = i == param_;
        // A site without a valid city still gets its icon, just no line. The line comes first so
        // the icon covers its end.
        int city = findSiteCity(i);
        if (validCity(city))
            drawLineBetween(bitmap, g.Site[i].x, g.Site[i].y, g.City[city].x, g.City[city].y,
                            chosen ? kMarkColour : kDimColour);
        drawSiteIcon(bitmap, i, chosen);
    }
}

void StrategicMapView::drawArmies(int bitmap) {
    drawCityMarkers(bitmap);
    for (int a = 1; a < armyTop(); ++a) {
        const ArmyRecord& r = g.Army[a];
        // Neutral armies are left out, since kNeutralSide is not below kSides.
        if (!r.inUse() || r.owner() >= kSides) continue;
        const MapCell* cell = mapCellAt(r.x, r.y);
        if (!cell) continue;
        // Hidden armies show only to the viewing side that owns them; with fog on, the next test
        // drops any army on a fogged square, own ones included.
        if (r.flag(kArmyHiddenBit) && r.owner() != g.viewingSide) continue;
        if (fogOn() && cell->fogged()) continue;
        if (cell->feature() == 3 && !(cell->data & 0x80)) continue;
        drawArmyMarker(bitmap, r.x, r.y, r.owner(), true);
    }
}

// param_ is a position among the side's marked heroes, not an army slot; sideHeroMarkRank gives
// the position for a slot.
void StrategicMapView::drawSideHeroes(int bitmap) {
    int side = currentSide();
    if (side < 0) return;
    int chosenArmy = -1, n = 0;
    for (int a = 1; a < armyTop(); ++a) {
        int x = 0, y = 0;
        bool inCity = false;
        if (!markedSideHero(a, side, x, y, inCity)) continue;
        // The chosen hero is held back and drawn after the loop, so that heroes on the same or a
        // nearby square do not cover its highlight.
        if (n++ == param_) {
            chosenArmy = a;
            continue;
        }
        drawHeroMarker(bitmap, x, y, false, inCity);
    }
    int x = 0, y = 0;
    bool inCity = false;
    if (chosenArmy > 0 && armySquare(chosenArmy, x, y, inCity)) drawHeroMarker(bitmap, x, y, true, inCity);
}

void StrategicMapView::drawBattleEntries(int bitmap) {
    drawCityMarkers(bitmap);
    int side = currentSide();
    if (side < 0) return;
    int n = 0;
    for (const BattleReport& r : g.battleReport) {
        if (!r.inUse || r.defender != side) continue;
        if (mapCellAt(r.x, r.y)) drawListEntry(bitmap, r.x, r.y, n == param_, true);
        // Reports whose square is off the map are not drawn but still counted, so that param_
        // keeps pointing at the same report of this defender.
        ++n;
    }
}

void StrategicMapView::drawPickOwnCity(int bitmap) {
    int side = currentSide();
    StrategicSurface& s = strategicSurface();
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        if (c.status == 0 || side < 0 || c.owner != side) {
            // With no current side every city takes this branch, so none can be framed.
            drawSmallCity(bitmap, i, c.status == 0 ? -1 : c.owner);
            continue;
        }
        sheet::Rect r = sheet::sideLargeCity(side);
        int px = 0, py = 0;
        markerAt(c.x, c.y, -2, -3, r.w, r.h, true, px, py);
        s.copyKeyed(sheet::kBmpSideSheet, r.x, r.y, r.w, r.h, bitmap, px, py);
        // The frame starts one pixel outside the marker's final position, after the limits, so it
        // follows a marker that was moved in from an edge.
        if (i == param_) s.rect(bitmap, px - 1, py - 1, 13, 16, kMarkColour);
    }
}

// Has two forms. With the map hidden it blanks the picture and places side emblems in a grid of
// nine regions; otherwise it marks the real cities, with a ring for each side whose start city is
// settled.
void StrategicMapView::drawStartPositions(int bitmap) {
    StrategicSurface& s = strategicSurface();
    if (hiddenMapOn()) {
        // Covers the picture so the terrain does not show, and must come before the grid and the
        // emblems.
        s.fill(bitmap, 0, 0, width_, height_, kDimColour);
        for (int k = 1; k <= 2; ++k) {
            s.line(bitmap, k * width_ / 3, 0, k * width_ / 3, height_ - 1, kGridColour);
            s.line(bitmap, 0, k * height_ / 3, width_ - 1, k * height_ / 3, kGridColour);
        }
        int16_t regions[kSides];
        getStartCities(regions);
        for (int side = 0; side < kSides; ++side) {
            int r = regions[side];
            // Regions are numbered 0 to 8 by rows; a side with any other value gets no emblem.
            if (r < 0 || r > 8) continue;
            // Region 5 is column 2, row 1. In a picture 300 wide that column runs from 200 to 300,
            // so its centre is 250 and the emblem starts at 235.
            int col = r % 3, row = r / 3;
            int cx = (col * width_ / 3 + (col + 1) * width_ / 3) / 2;
            int cy = (row * height_ / 3 + (row + 1) * height_ / 3) / 2;
            sheet::Rect e = sheet::sideEmblem(side);
            int px = std::max(0, std::min(cx - 15, width_ - e.w));
            int py = std::max(0, std::min(cy - 18, height_ - e.h));
            s.copyKeyed(sheet::kBmpSideSheet, e.x, e.y, e.w, e.h, bitmap, px, py);
        }
        return;
    }
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        if (c.status == 0 || c.owner >= kSides) {
            drawSmallCity(bitmap, i, c.status == 0 ? -1 : c.owner);
            continue;
        }
        // The ring is drawn before the city marker, which then lies on top of it.
        if (isSideStartCityDone(c.owner)) {
            sheet::Rect ring = sheet::kStartRing;
            putMarker(bitmap, sheet::kBmpIconSheet, ring.x, ring.y, ring.w, ring.h, c.x, c.y, -6, -6, true);
        }
        sheet::Rect r = sheet::sideLargeCity(c.owner);
        putMarker(bitmap, sheet::kBmpSideSheet, r.x, r.y, r.w, r.h, c.x, c.y, -2, -3, true);
    }
}

void StrategicMapView::drawOverlay(int bitmap) {
    StrategicSurface& s = strategicSurface();
    int p = param_;
    // Modes without a case draw nothing. Index p is checked in each case, because its range
    // differs from mode to mode.
    switch (mode_) {
        case 1: {
            drawCityMarkers(bitmap);
            if (!validCity(p)) break;
            int px = 0, py = 0;
            // Repeats the placing of the 8 by 8 city marker, limits included, so that the 10 by 10
            // frame surrounds it by one pixel even at an edge.
            markerAt(g.City[p].x, g.City[p].y, 0, 0, 8, 8, true, px, py);
            s.rect(bitmap, px - 1, py - 1, 10, 10, kMarkColour);
            break;
        }
        case 2: {
            int side = currentSide();
            // With ruin knowledge off all ruins are shown; with it on, only those whose knownBy
            // bit is set for the current side, and none if there is no such side.
            for (int i = 0; i < ruinCount(); ++i)
                if (!ruinKnowledgeOn() || (side >= 0 && ((g.Ruin[i].knownBy >> side) & 1)))
                    drawRuinIcon(bitmap, i, i == p);
            break;
        }
        case 3: drawPlacementStipple(bitmap); break;
        case 4:
        case 7:
            drawCityMarkers(bitmap);
            if (validCity(p)) drawHeroMarker(bitmap, g.City[p].x, g.City[p].y, true, false);
            break;
        case 5: drawOwnCities(bitmap, false); break;
        case 6: drawOwnCities(bitmap, true); break;
        case 8: drawQuest(bitmap); break;
        case 9:
            if (p >= 0 && p < ruinCount()) drawPlaceMarker(bitmap, g.Ruin[p].x, g.Ruin[p].y);
            break;
        case 10:
        case 11: {
            drawCityMarkers(bitmap);
            const MapPositionList& list = spellsInForcePositions();
            // The count is limited to the room of the arrays. Squares off the map are skipped, but
            // i stays the list position that p is compared with.
            int n = std::clamp(list.count, 0, MapPositionList::kRoom);
            for (int i = 0; i < n; ++i)
                if (mapCellAt(list.x[i], list.y[i])) drawListEntry(bitmap, list.x[i], list.y[i], i == p, false);
            if (mode_ == 11) drawManaCities(bitmap);
            break;
        }
        case 12:
        case 13:
        case 14:
        case 17: drawHistoryOwners(bitmap); break;
        case 15: drawSites(bitmap); break;
        case 16: drawArmies(bitmap); break;
        case 18: drawHeroRoute(bitmap); break;
        case 19:
            drawCityMarkers(bitmap);
            drawSideHeroes(bitmap);
            break;
        case 20: {
            drawCityMarkers(bitmap);
            int x = 0, y = 0;
            bool inCity = false;
            // The marker is highlighted only for a hero on the open map; inside a city it is plain
            // and carries the in-city sign instead.
            if (validArmy(p) && armySquare(p, x, y, inCity)) drawHeroMarker(bitmap, x, y, !inCity, inCity);
            break;
        }
        case 21: drawBattleEntries(bitmap); break;
        case 22: drawMainMarkers(bitmap); break;
        case 23: drawPickOwnCity(bitmap); break;
        case 24: drawStartPositions(bitmap); break;
        default: break;
    }
}

// Gives the param_ value with which mode 19 highlights this army, or -1 if it is not a marked hero
// of the current side. The loop must select and order armies exactly as drawSideHeroes does, or
// the wrong hero would light up.
int sideHeroMarkRank(int army) {
    const int side = currentSide();
    if (side < 0 || army < 1 || army >= armyTop()) return -1;
    int x = 0, y = 0, n = 0;
    bool inCity = false;
    for (int a = 1; a < armyTop(); ++a) {
        if (!markedSideHero(a, side, x, y, inCity)) continue;
        if (a == army) return n;
        ++n;
    }
    return -1;
}
