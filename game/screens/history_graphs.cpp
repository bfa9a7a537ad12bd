/*
 * Draws the bar, line and event panels that compare the sides, and runs the city, gold and turn
 * history popups that show them beside the report map. The city and gold popups share one state,
 * `gHg`, and one set of handlers that pick their control ids by `gHg.city`; the turn history has
 * its own state, `gTh`. Opening loads the history into vectors, puts a raw pointer to the owners
 * in `historyMapState()`, sets up the report map, then opens the layout. Events change the shown
 * turn or view, and the draw callbacks paint from those vectors. The pointer must be renewed after
 * each reload and dropped on closing.
 */
#include "game/screens/history_graphs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/text_table.h"
#include "engine/gfx/image_frame.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/reports_menu.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_panel.h"
#include "game/state/game_record.h"
#include "game/state/history_walk.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"

namespace {

// The panel and its marks.
constexpr int32_t kPanelColour = 14;
constexpr int32_t kGuideColour = 18;
constexpr int32_t kAxisColour = 15;
constexpr int kLabelFont = 1;
constexpr int32_t kLabelColour = 144;
constexpr int32_t kBarValueColour = 27;
constexpr int kMarkerBitmap = 121, kMarkerX = 128, kMarkerY = 96, kMarkerW = 24, kMarkerH = 16;
constexpr int32_t kMarkerTextColour = 10;
constexpr int kSideBitmap = 7, kGraphEmblemFrame = 105;
constexpr int kBarPiece = 8;
constexpr int kEventFont = 1;
constexpr int32_t kEventColour = 144;

void hgText(int bitmap, int x, int y, const std::string& s, int32_t colour, bool centred) {
    frameCanvas(bitmap).text(x, y, s.c_str(), kLabelFont, colour, 10, 10, 1, centred);
}
// Measures the text first, so `x` is the edge where the text ends, whatever its width.
void hgTextRight(int bitmap, int x, int y, const std::string& s, int32_t colour) {
    FrameCanvas& c = frameCanvas(bitmap);
    c.text(x - c.textWidth(s.c_str(), kLabelFont), y, s.c_str(), kLabelFont, colour, 10, 10, 1, false);
}
void hgEmblem(int bitmap, int side, int x, int y) {
    // The emblems are consecutive frames, so side 3 takes frame 108. A frame the table lacks draws
    // nothing.
    const xcImageFrame* f = xFrameTable.xFind(kGraphEmblemFrame + side);
    if (f) frameCanvas(bitmap).copy(f->bitmapId, f->x, f->y, f->width, f->height, x, y);
}
// Sizes the owner grids and is also the city count handed to the map, so both agree on the row
// length even when `nCity` is out of range.
int hgCities() { return std::clamp<int>(g.nCity, 0, kCities); }
bool hgShown(int side) { return g.Side[side].present && g.Side[side].playing; }

// The largest of 2 and the values (below 0 count 0), made even.
int32_t hgTop(const int32_t* values, size_t n) {
    // Starting at 2 keeps the scaling from dividing by 0 when all values are 0 or less. The even
    // result makes `top / 2` exact for the half-way label: a largest value of 7 gives 8, labelled
    // 4 half way.
    int32_t top = 2;
    for (size_t i = 0; i < n; ++i) top = std::max(top, values[i]);
    return top % 2 ? top + 1 : top;
}

// The marker is 24 pixels wide, so `mx + 12` is its middle: callers pass an `mx` 12 pixels left of
// the point it marks.
void hgMarker(int bitmap, int mx, int y, int turn) {
    frameCanvas(bitmap).copy(kMarkerBitmap, kMarkerX, kMarkerY, kMarkerW, kMarkerH, mx, y);
    frameCanvas(bitmap).text(mx + 12, y + 1, std::to_string(turn).c_str(), kLabelFont, kMarkerTextColour, 10, 10, 0,
                             true);
}

// The turn axis from x0 to x1 with the ticks at 1, half way and `tickEnd`,
// "1" and the turn count, and the marker of the shown turn at `mx`.
void hgTurnAxis(int bitmap, int x, int y, int x0, int mid, int tickEnd, int turns, int mx, int shownTurn) {
    xDrawLineIn(bitmap, x0, y + 240, x + 270, y + 240, kAxisColour);
    for (int tx : {x0, mid, tickEnd}) xDrawLineIn(bitmap, tx, y + 240, tx, y + 242, kAxisColour);
    hgText(bitmap, x0, y + 244, "1", kLabelColour, true);
    hgText(bitmap, x + 260, y + 244, std::to_string(turns), kLabelColour, true);
    // Drawn last, so it lies over the "1" or the turn count when the shown turn is near that end.
    hgMarker(bitmap, mx, y + 244, shownTurn);
}

}  // namespace

// A side outside 0..7 gets the axis colour instead of an index past the side colours.
int32_t historySideColour(int side) { return side >= 0 && side < 8 ? sheet::sideLineColour(side) : kAxisColour; }

// Splits the slider evenly over the turns. With 10 turns and 235 pixels, `localX` 117 gives 1170 /
// 235 = 4, so turn 5. The clamp takes care of a pointer left of the slider or at its right edge,
// where 235 would give index 10; it becomes 9, turn 10.
int historySliderTurn(int turns, int localX, int width) {
    if (turns < 1 || width < 1) return 1;
    int i = int(int64_t(turns) * localX / width);
    i = std::clamp(i, 0, turns - 1);
    return i + 1;
}

void drawSideBarGraph(int bitmap, int x, int y, const int32_t values[8]) {
    xFillRectIn(bitmap, x, y, kGraphPanelWidth, kGraphPanelHeight, kPanelColour);
    // All eight values count for the scale, including those of sides the loop below skips.
    const int32_t top = hgTop(values, 8);
    // Guides at 0, half and the top value, then the axes over them.
    for (int gx : {x + 145, x + 270}) xDrawLineIn(bitmap, gx, y + 10, gx, y + 239, kGuideColour);
    xDrawLineIn(bitmap, x + 20, y + 240, x + 270, y + 240, kAxisColour);
    for (int tx : {x + 20, x + 145, x + 270}) xDrawLineIn(bitmap, tx, y + 240, tx, y + 244, kAxisColour);
    hgText(bitmap, x + 20, y + 246, "0", kLabelColour, true);
    hgText(bitmap, x + 145, y + 246, std::to_string(top / 2), kLabelColour, true);
    hgText(bitmap, x + 260, y + 246, std::to_string(top), kLabelColour, true);
    xDrawLineIn(bitmap, x + 20, y + 10, x + 20, y + 240, kAxisColour);
    for (int i = 0; i < 8; ++i) {
        if (!hgShown(i)) continue;
        hgEmblem(bitmap, i, x + 1, y + 10 + 29 * i);
        const int32_t v = std::max<int32_t>(values[i], 0);
        // A bar at the top value is 248 pixels long and, starting at x + 22, ends at the last
        // guide, x + 270. With a top of 8, a value of 3 gives 3 * 248 / 8 = 93 pixels. The product
        // is taken in 64 bits because gold times 248 may not fit in 32.
        const int length = int(int64_t(v) * 248 / top);
        const int row = y + 13 + 29 * i;
        // The sides' bar pieces lie three to a row in the bitmap, 53 pixels apart across and 37
        // down: side 4 is column 1, row 1, so its piece is at (98, 38).
        const int sx = 45 + 53 * (i % 3), sy = 1 + 37 * (i / 3);
        // The bar is tiled from 8-pixel pieces and the last one is cut to fit: 93 pixels are
        // eleven whole pieces and one of 5.
        for (int at = 0; at < length; at += kBarPiece)
            frameCanvas(bitmap).copy(kSideBitmap, sx, sy, std::min(kBarPiece, length - at), kBarPiece, x + 22 + at,
                                     row);
        // The value beside its bar; a bar too long for it there has it on
        // the panel just under its end, in the bar's own row and clear of
        // the next bar.
        const std::string s = std::to_string(v);
        // The text width decides the place. With a bar of 230 pixels and text of 20, 22 + 230 + 4
        // + 20 = 276 is within 278 and the value goes beside the bar; with a bar of 240 it would
        // reach 286, so it goes below.
        const int w = frameCanvas(bitmap).textWidth(s.c_str(), kLabelFont);
        if (22 + length + 4 + w <= kGraphPanelWidth - 2)
            hgText(bitmap, x + 22 + length + 4, row - 3, s, kBarValueColour, false);
        else
            hgTextRight(bitmap, x + 22 + length, row + kBarPiece + 1, s, kBarValueColour);
    }
}

void drawTurnHistoryGraph(int bitmap, int x, int y, const int32_t* grid, int turns, bool markerOnly, int shownTurn) {
    // The strip is 16 pixels high, just the marker's height, so the old marker and the labels go
    // while the plot above stays. The axis line and its ticks lie above the strip and are drawn
    // again in place.
    if (markerOnly) xFillRectIn(bitmap, x, y + 244, kGraphPanelWidth, 16, kPanelColour);
    else xFillRectIn(bitmap, x, y, kGraphPanelWidth, kGraphPanelHeight, kPanelColour);
    // One turn has no span to draw, and `n` below would be 0 and divide the positions.
    if (turns <= 1 || !grid) return;
    const int n = turns - 1;
    shownTurn = std::clamp(shownTurn, 1, turns);
    int32_t top = 2;
    if (!markerOnly) {
        // The scale covers the whole grid, so it stays the same while the marker moves. That is
        // why a marker-only repaint can leave the lines alone.
        top = hgTop(grid, size_t(turns) * 8);
        for (int gy : {y + 10, y + 125}) xDrawLineIn(bitmap, x + 41, gy, x + 270, gy, kGuideColour);
        xDrawLineIn(bitmap, x + 40, y + 10, x + 40, y + 240, kAxisColour);
        for (int ty : {y + 10, y + 125, y + 240}) xDrawLineIn(bitmap, x + 38, ty, x + 40, ty, kAxisColour);
        hgTextRight(bitmap, x + 36, y + 3, std::to_string(top), kLabelColour);
        hgTextRight(bitmap, x + 36, y + 118, std::to_string(top / 2), kLabelColour);
        hgTextRight(bitmap, x + 36, y + 233, "0", kLabelColour);
    }
    // The 28 is the plot's left edge, 40, less half the marker's width, so the marker's middle
    // stands under the point of its turn. With 11 turns, turn 6 gives 5 * 225 / 10 = 112, so `mx`
    // is x + 140 and the middle x + 152.
    const int mx = x + (shownTurn - 1) * 225 / n + 28;
    hgTurnAxis(bitmap, x, y, x + 40, x + 153, x + 265, turns, mx, shownTurn);
    if (markerOnly) return;
    // Each side's line; its emblem at the end is the legend.
    for (int v = 0; v < 8; ++v) {
        // Unlike the bars, a line needs only `present`: a side no longer playing keeps its past on
        // the graph.
        if (!g.Side[v].present) continue;
        int px = 0, py = 0;
        for (int r = 0; r <= n; ++r) {
            // The grid holds eight values to a turn, so side 2 in turn 3 is at 2 * 8 + 2 = 18.
            // Values below 0 are drawn as 0.
            const int32_t value = std::max<int32_t>(grid[size_t(r) * 8 + size_t(v)], 0);
            const int qx = x + r * 225 / n + 40;
            // A value of 0 lies at y + 239, just above the axis, and the top value at y + 9. With
            // a top of 8, a value of 4 gives 115 pixels, so y + 124.
            const int qy = y + 239 - int(int64_t(value) * 230 / top);
            if (r > 0) {
                // The first row has no point before it and just sets the start. The second line,
                // one pixel higher, makes the stroke 2 pixels thick.
                xDrawLineIn(bitmap, px, py, qx, qy, historySideColour(v));
                xDrawLineIn(bitmap, px, py - 1, qx, qy - 1, historySideColour(v));
            }
            px = qx;
            py = qy;
        }
        // Centred roughly on the line's end, but held inside the panel so that a line ending at
        // the very top or bottom keeps its whole emblem.
        hgEmblem(bitmap, v, std::min(px + 2, x + kGraphPanelWidth - 11), std::clamp(py - 7, y, y + 226));
    }
}

// ---- Turn history events ----------------------------------------------------

std::string historyEventLine(const BestEventRecord& e) {
    const std::string t = rec::nameOf(e.text);
    const int value = e.second;
    auto text = [](int id, int variant) { return xTextTable.xGetText(id, variant); };
    auto cityName = [](int c, std::string* out) {
        // Checked against both the count in play and the array size, since the event comes from
        // the history file and the city count from the game record.
        if (c < 0 || c >= g.nCity || c >= kCities) return false;
        *out = rec::nameOf(g.City[c].name);
        return true;
    };
    auto sideName = [](int s, std::string* out) {
        if (s < 0 || s >= kSidesWithNeutral) return false;
        *out = rec::nameOf(g.Side[s].name);
        return true;
    };
    std::string name;
    switch (e.value) {
    case 0: return text(178, 0);
    case 1: {
        if (value < 0) return "";
        AreaRecord area{};
        readAreaRecord(value, area);
        const std::string a = rec::nameOf(area.name);
        // An event without a name takes variant 0 and a named one variant 1; both are passed the
        // same fields.
        return formatTextFields(text(179, t.empty() ? 0 : 1), {t, a});
    }
    case 2:
        if (!cityName(value, &name)) return "";
        return formatTextFields(text(180, t.empty() ? 0 : 1), {t, name});
    case 3:
        if (!cityName(value, &name)) return "";
        return formatTextFields(text(181, 0), {t, name});
    case 4: return formatTextFields(text(182, 0), {t});
    // Variant 0 is for a count of exactly 1, variant 1 for any other, 0 included. Kind 8 does the
    // same.
    case 5: return formatTextFields(text(183, value == 1 ? 0 : 1), {t, value});
    case 6: return formatTextFields(text(184, 0), {t, std::string(formatGold(value))});
    case 7: return formatTextFields(text(185, 0), {t});
    case 8: return formatTextFields(text(186, value == 1 ? 0 : 1), {t, value});
    case 9:
        if (value < 0 || value >= g.nItem || value >= kItems) return "";
        return formatTextFields(text(187, 0), {t, rec::nameOf(g.Item[value].name)});
    // The stored number counts from 0 and is shown from 1: a stored 4 reads as 5.
    case 10: return formatTextFields(text(188, 0), {t, value + 1});
    case 11:
    case 12:
    case 13:
        if (!sideName(value, &name)) return "";
        // The three kinds share this code because their texts follow on: kinds 11, 12 and 13 use
        // texts 189, 190 and 191.
        return formatTextFields(text(178 + e.value, 0), {name});
    case 14: {
        // This kind is placed by its map position. Without a city there, variant 0 is used with an
        // empty place name.
        const int c = findCityAt(e.x, e.y);
        if (c >= 0 && cityName(c, &name)) return formatTextFields(text(192, 1), {t, name});
        return formatTextFields(text(192, 0), {t, std::string()});
    }
    case 15: return formatTextFields(text(193, value != 0 ? 1 : 0), {t});
    case 16: return formatTextFields(text(194, 0), {t});
    case 17:
        // Kinds 17 and 18 name the event's own side, `e.side`, not the one in `e.second`.
        if (!sideName(e.side, &name)) return "";
        return formatTextFields(text(195, 0), {name});
    case 18:
        if (!sideName(e.side, &name)) return "";
        return formatTextFields(text(196, 0), {t, name});
    default: return "";
    }
}

void drawHistoryEvent(int bitmap, int x, int y, const BestEventRecord& e) {
    // The emblem does not depend on the text: an event whose line is "" still shows its side.
    if (e.side >= 0 && e.side < kSidesWithNeutral) hgEmblem(bitmap, e.side, x, y);
    const std::string line = historyEventLine(e);
    if (!line.empty())
        frameCanvas(bitmap).text(x + 20, y, line.c_str(), kEventFont, kEventColour, 10, 10, 1, false);
}

void drawTurnHistoryEvents(int bitmap, int x, int y, const std::vector<uint8_t>& block, int turns, int shownTurn) {
    xFillRectIn(bitmap, x, y, kGraphPanelWidth, kEventPanelHeight, kPanelColour);
    // An empty block or a single turn leaves the bare panel; the marker's position below divides
    // by `n`.
    if (block.empty() || turns <= 1) return;
    const int n = turns - 1;
    shownTurn = std::clamp(shownTurn, 1, turns);
    hgTurnAxis(bitmap, x, y, x + 12, x + 139, x + 265, turns, x + (shownTurn - 1) * 255 / n, shownTurn);
    // The part that names the shown turn: a history shorter than the game
    // still shows the running turn's events, which come last.
    for (const HistoryTurnEvents& part : walkHistoryEvents(block, turns)) {
        // Rows count from 0, so turn 3 is row 2. A turn that no part names shows just the axis.
        if (part.row != shownTurn - 1) continue;
        // Rows are 20 pixels apart, so the eleventh starts at y + 208 and stays clear of the turn
        // axis at y + 240.
        for (int k = 0; k < std::min(part.count, 11); ++k)
            drawHistoryEvent(bitmap, x + 4, y + 8 + 20 * k, part.events[size_t(k)]);
        return;
    }
}

// ---- The city and gold history screens --------------------------------------

namespace {

// State of the city or gold history, whichever was opened last. `values` holds eight numbers a
// turn, cities or gold by `city`; `owners` holds one byte per city and turn and is what the map's
// raw pointer refers to. `shownTurn` survives a switch to the present view and back.
struct GraphScreen {
    bool city = false;
    bool open = false;
    bool showHistory = false;
    bool reloadPending = false;
    int shownTurn = 1;
    int turns = 1;
    std::vector<uint8_t> owners;
    std::vector<int32_t> values;
};
GraphScreen gHg;

// Control ids of the two screens.
struct GraphIds {
    // All but `mode` are control ids; `mode` is the report map's mode for the screen.
    int32_t close, reports, now, history, map, graph, label, slider, mode;
};
// Filled by position, so these lists must follow the order of the fields above. The two layouts
// number their controls differently.
constexpr GraphIds kCityIds{2, 3, 4, 5, 6, 7, 8, 9, 13};
constexpr GraphIds kGoldIds{2, 4, 5, 6, 3, 8, 7, 9, 12};
constexpr int kSliderWidth = 235;

const GraphIds& hgIds() { return gHg.city ? kCityIds : kGoldIds; }
int32_t hgScreen() { return gHg.city ? kCityHistoryScreen : kGoldHistoryScreen; }
bool hgOnTop() { return gHg.open && topScreenNumber() == hgScreen(); }

// Starts from a blank state so that nothing of an earlier screen remains, then lends the map the
// owners without copying them. With no cities the vector is empty and the map gets null.
void hgShareOwners() {
    HistoryMapState& h = historyMapState();
    h = HistoryMapState{};
    h.history = gHg.showHistory;
    h.owners = gHg.owners.empty() ? nullptr : reinterpret_cast<const int8_t*>(gHg.owners.data());
    h.turns = gHg.turns;
    h.cities = hgCities();
}

void hgLoad() {
    gHg.turns = std::max(1, currentTurn());
    // Filled beforehand, so turns the reader does not supply stay without an owner, and likewise 0
    // in `values`.
    gHg.owners.assign(size_t(gHg.turns) * size_t(hgCities()), kHistoryNoOwner);
    readHistoryCityOwners(gHg.owners.data(), gHg.turns);
    gHg.values.assign(size_t(gHg.turns) * 8, 0);
    if (gHg.city) readHistoryCityCounts(gHg.values.data(), gHg.turns);
    else readHistoryGold(gHg.values.data(), gHg.turns);
    // Must follow the `assign` of `owners`, which may move the buffer and leave the map's old
    // pointer dangling.
    hgShareOwners();
}

// The city figure comes from the tally, so `countCitiesPerSide` has to run before this is drawn;
// `hgOpen` and `refreshCityHistoryScreen` both see to it. Gold is read straight from the side.
int32_t hgPresent(int side) { return gHg.city ? gTally.cities[side] : g.Side[side].gold; }

// Writes the current side's own figure, now or in the shown turn. Without a valid current side the
// label keeps its text, and a turn beyond the loaded rows counts as 0.
void hgWriteLabel() {
    const int me = g.currentSide;
    if (me < 0 || me >= kSides) return;
    const GraphIds& id = hgIds();
    const size_t row = size_t(gHg.shownTurn - 1) * 8 + size_t(me);
    const long then = row < gHg.values.size() ? gHg.values[row] : 0;
    std::string s;
    if (gHg.city) {
        // Variant 0 is the wording for exactly one city.
        if (gHg.showHistory) s = formatTextNumbers(xTextTable.xGetText(161, then == 1 ? 0 : 1), {gHg.shownTurn, then});
        else {
            const long now = gTally.cities[me];
            s = formatTextNumbers(xTextTable.xGetText(160, now == 1 ? 0 : 1), {now});
        }
    } else if (gHg.showHistory) {
        s = formatTextFields(xTextTable.xGetText(157, 0), {gHg.shownTurn, std::string(formatGold(then))});
    } else {
        s = formatTextFields(xTextTable.xGetText(156, 0), {std::string(formatGold(g.Side[me].gold))});
    }
    xSetCtrlText(id.label, s.c_str());
}

void hgRefresh(xcScreen*) {
    const GraphIds& id = hgIds();
    xSetCtrlState(id.now, 0);
    xSetCtrlState(id.reports, 0);
    xSetCtrlState(id.close, 0);
    // On turn 1 there is no past to compare, so the history radio gets state 2 instead of 0; the
    // slider gets it in the present view, where `hgEvent` ignores it too.
    xSetCtrlState(id.history, currentTurn() <= 1 || gHg.values.empty() ? 2 : 0);
    xSetCtrlState(id.slider, gHg.showHistory ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

// Marks the map before `hgRefresh`, which ends by redrawing what is dirty. The graph is left out:
// callers mark it when the whole of it changes, while a slide repaints just its axis.
void hgRedraw() {
    xMarkCtrlDirty(hgIds().map);
    hgWriteLabel();
    hgRefresh(nullptr);
}

void hgSlide(int32_t localX) {
    const int turn = historySliderTurn(gHg.turns, localX, kSliderWidth);
    // The pointer can move several pixels within one turn; without this each move would redraw the
    // map.
    if (turn == gHg.shownTurn) return;
    gHg.shownTurn = turn;
    reportMap().setMode(hgIds().mode, turn);
    hgRedraw();
    // Painted straight to the screen after the redraw above. The lines do not depend on the shown
    // turn, so moving the marker is enough.
    if (xcScreenElement* e = xScreenStack.xFindCtrl(hgIds().graph))
        drawTurnHistoryGraph(0, e->xLeft(), e->xTop(), gHg.values.data(), gHg.turns, true, gHg.shownTurn);
}

uint16_t hgEvent(xcEvent* ev) {
    const GraphIds& id = hgIds();
    switch (ev->type) {
    case xEV_ACTIVATED:
        if (ev->id == id.close) xScreenStack.xClosePopup();
        else if (ev->id == id.reports) openReportsMenuScreen(ev->x, ev->y, false);
        return 0;
    case xEV_RADIO_CHOSEN:
        if (ev->id == id.now || ev->id == id.history) {
            // The flag has to change first: the map state, the map's turn and the label are all
            // taken from it. In the present view the map is given turn -1, while `shownTurn` is
            // kept for the next switch back.
            gHg.showHistory = ev->id == id.history;
            historyMapState().history = gHg.showHistory;
            xMarkCtrlDirty(id.graph);
            reportMap().redrawMode(id.mode, gHg.showHistory ? gHg.shownTurn : -1);
            hgRedraw();
        }
        return 0;
    case xEV_HOT_PRESSED:
    case xEV_HOT_MOVED:
        if (ev->id == id.slider && gHg.showHistory) hgSlide(ev->localX);
        return 0;
    case xEV_HELP:
        if (ev->id != id.slider) showControlHelp(*ev);
        return 0;
    default: commonScreenEvent(*ev, kScreenshotStep | kTickStep); return 0;
    }
}

void hgNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        // The map's state is reset along with the vectors, since it points into `owners`.
        gHg.open = false;
        gHg.owners.clear();
        gHg.values.clear();
        historyMapState() = HistoryMapState{};
        return;
    }
    // Takes up a reload that `refreshCityHistoryScreen` put off because another screen was on top.
    if (code == 6 && gHg.city && gHg.reloadPending) refreshCityHistoryScreen();
    standardScreenNotify(code);
}

void hgDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == hgIds().map) {
        reportMap().draw(true, x, y);
    } else if (id == hgIds().graph) {
        if (gHg.showHistory) {
            drawTurnHistoryGraph(0, x, y, gHg.values.data(), gHg.turns, false, gHg.shownTurn);
        } else {
            int32_t now[8];
            // The present is read afresh at each draw, not from the loaded rows.
            for (int s = 0; s < 8; ++s) now[s] = hgPresent(s);
            drawSideBarGraph(0, x, y, now);
        }
    }
}

// May be called when the screen is closed or shows gold; the refresh returns at once then.
void hgOnCityChange(int) { refreshCityHistoryScreen(); }

uint16_t hgOpen(bool city) {
    gHg = GraphScreen{};
    // Set before anything else, because the loading and the control ids both depend on it.
    gHg.city = city;
    if (city) {
        addCityChangeHook(hgOnCityChange);
        countCitiesPerSide();
    }
    hgLoad();
    const GraphIds& id = hgIds();
    // The map is made before the popup opens because `hgDraw` paints from it. Turn -1 matches the
    // present view the screen starts in.
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(id.mode, -1);
    const uint16_t r = openScreenPopup(city ? kCityHistoryLayout : kGoldHistoryLayout, hgEvent, hgRefresh,
                                       standardScreenCursor, hgNotify, hgDraw, -1, -1, 1);
    // Nothing opened, so no closing notice can be counted on to clean up: the vectors go, and with
    // them the map's pointer into them.
    if (r) {
        gHg = GraphScreen{};
        historyMapState() = HistoryMapState{};
        return r;
    }
    // Set after the popup has opened; until then `refreshCityHistoryScreen` ignores city changes.
    gHg.open = true;
    xSetRadioOn(id.now);
    hgRedraw();
    return 0;
}

}  // namespace

uint16_t openCityHistoryScreen() { return hgOpen(true); }
uint16_t openGoldHistoryScreen() { return hgOpen(false); }

void refreshCityHistoryScreen() {
    if (!gHg.open || !gHg.city) return;
    // Noted before the test, so that if another screen is on top the request waits for `hgNotify`
    // to repeat it.
    gHg.reloadPending = true;
    if (!hgOnTop()) return;
    gHg.reloadPending = false;
    countCitiesPerSide();
    hgLoad();
    // The view and the chosen turn are kept over the reload.
    reportMap().redrawMode(kCityIds.mode, gHg.showHistory ? gHg.shownTurn : -1);
    xMarkCtrlDirty(kCityIds.graph);
    hgRedraw();
}

// ---- The turn history -------------------------------------------------------

namespace {

enum : int32_t { kThClose = 2, kThReports = 3, kThMap = 4, kThList = 5, kThLabel = 6, kThSlider = 7 };
constexpr int kThSliderWidth = 255, kThMode = 17;

// State of the turn history: `block` is the raw event history, walked again at each draw, and
// `owners` backs the map's pointer as in `GraphScreen`.
struct TurnHistory {
    bool open = false;
    int shownTurn = 1;
    int turns = 1;
    std::vector<uint8_t> owners;
    std::vector<uint8_t> block;
};
TurnHistory gTh;

void thLabel() {
    xSetCtrlText(kThLabel, formatTextNumber(xTextTable.xGetText(177, 0), gTh.shownTurn).c_str());
}

void thRefresh(xcScreen*) {
    xSetCtrlState(kThSlider, 0);
    xSetCtrlState(kThReports, 0);
    xSetCtrlState(kThClose, 0);
    xScreenStack.xRedrawDirty();
}

void thSlide(int32_t localX) {
    const int turn = historySliderTurn(gTh.turns, localX, kThSliderWidth);
    if (turn == gTh.shownTurn) return;
    gTh.shownTurn = turn;
    reportMap().setMode(kThMode, turn);
    // The map is marked before `thRefresh` redraws. The list is then painted whole, since another
    // turn has other events, unlike the graph, where just the marker moves.
    xMarkCtrlDirty(kThMap);
    thLabel();
    thRefresh(nullptr);
    if (xcScreenElement* e = xScreenStack.xFindCtrl(kThList))
        drawTurnHistoryEvents(0, e->xLeft(), e->xTop(), gTh.block, gTh.turns, gTh.shownTurn);
}

uint16_t thEvent(xcEvent* ev) {
    switch (ev->type) {
    case xEV_ACTIVATED:
        if (ev->id == kThClose) xScreenStack.xClosePopup();
        else if (ev->id == kThReports) openReportsMenuScreen(ev->x, ev->y, false);
        return 0;
    case xEV_HOT_PRESSED:
    case xEV_HOT_MOVED:
        if (ev->id == kThSlider) thSlide(ev->localX);
        return 0;
    case xEV_HELP:
        if (ev->id != kThSlider) showControlHelp(*ev);
        return 0;
    default: commonScreenEvent(*ev, kScreenshotStep | kTickStep); return 0;
    }
}

void thNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        // Drops everything, the shown turn included, together with the map's pointer into
        // `owners`.
        gTh = TurnHistory{};
        historyMapState() = HistoryMapState{};
        return;
    }
    standardScreenNotify(code);
}

void thDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kThMap) reportMap().draw(true, x, y);
    else if (id == kThList) drawTurnHistoryEvents(0, x, y, gTh.block, gTh.turns, gTh.shownTurn);
}

}  // namespace

uint16_t openTurnHistoryScreen() {
    // Built in a local first, so returning for want of events leaves `gTh` and the map state
    // untouched.
    TurnHistory t;
    t.turns = std::max(1, currentTurn());
    // Opens on the running turn, the slider's last position.
    t.shownTurn = t.turns;
    t.block = readHistoryEvents();
    if (t.block.empty()) return 1;
    t.owners.assign(size_t(t.turns) * size_t(hgCities()), kHistoryNoOwner);
    readHistoryCityOwners(t.owners.data(), t.turns);
    gTh = std::move(t);
    HistoryMapState& h = historyMapState();
    h = HistoryMapState{};
    h.history = true;
    // Taken from `gTh` after the move, as the vector there now owns the bytes. It must not be
    // resized while the popup is open.
    h.owners = reinterpret_cast<const int8_t*>(gTh.owners.data());
    h.turns = gTh.turns;
    h.cities = hgCities();
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kThMode, gTh.shownTurn);
    const uint16_t r = openScreenPopup(kTurnHistoryLayout, thEvent, thRefresh, standardScreenCursor, thNotify, thDraw,
                                       -1, -1, 1);
    if (r) {
        gTh = TurnHistory{};
        historyMapState() = HistoryMapState{};
        return r;
    }
    gTh.open = true;
    thLabel();
    thRefresh(nullptr);
    return 0;
}

// The turn history answers just while it is on top. Otherwise the city or gold screen's turn is
// given, which outlasts its closing until the next opening sets it to 1.
int historyScreenTurn() {
    if (gTh.open && topScreenNumber() == kTurnHistoryScreen) return gTh.shownTurn;
    return gHg.shownTurn;
}
bool historyScreenShowsHistory() { return gHg.showHistory; }
