/*
 * Runs the popup that replays who owned the cities and compares the sides' power, now or in a
 * chosen turn. Opening loads both grids into `gReplay` and lends the owners to the report map; the
 * radios and the strip then change the view or turn, and `redrawAll` brings map, graph and header
 * into line. A change on the map reloads the grids at once if the popup is on top, or later
 * through `replayNotify`. The map holds a raw pointer into `owners`, so whatever refills or
 * empties that vector must update `historyMapState()` too.
 */
#include "game/screens/history_replay.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/screens/history_graphs.h"
#include "game/screens/reports_menu.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_panel.h"
#include "game/state/game_record.h"
#include "game/state/history.h"
#include "game/state/side_queries.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"

namespace {

enum : int32_t {
    kClose = 2,
    kReports = 3,
    kMap = 4,
    kGraph = 5,
    kHeader = 6,
    kTurnStrip = 7,
    kPresentView = 8,
    kTurnView = 9,
};
constexpr int kOwnersMode = 14;
constexpr int kStripWidth = 235;
constexpr int kPresentText = 158, kTurnText = 159, kPlaceText = 163;

// `owners` has one byte per city for each turn, `power` eight values for each turn. `chosen`
// counts from 1 and is kept while the present view is on.
struct Replay {
    bool showTurn = false;
    bool reloadPending = false;
    int chosen = 1;
    int turns = 0;
    std::vector<uint8_t> owners;
    std::vector<int32_t> power;
};
Replay gReplay;

bool onTop() { return topScreenNumber() == kHistoryReplayList; }

void fillGrids() {
    Replay& r = gReplay;
    // The tallies are brought up to date first: the present graph and the header's place read
    // `gTally.power`.
    countCitiesPerSide();
    computeSidePower();
    r.turns = currentTurn() < 1 ? 1 : currentTurn();
    const int cities = g.nCity < 0 ? 0 : g.nCity;
    // The filler stays wherever the history has no row, so a missing turn shows no owners and no
    // power.
    r.owners.assign(size_t(r.turns) * size_t(cities), kHistoryNoOwner);
    r.power.assign(size_t(r.turns) * 8, 0);
    readHistoryCityOwners(r.owners.data(), r.turns);
    readHistoryPower(r.power.data(), r.turns);
    HistoryMapState& h = historyMapState();
    h.history = true;
    // Has to come after the `assign` above, which may move the buffer.
    h.owners = reinterpret_cast<const int8_t*>(r.owners.data());
    h.turns = r.turns;
    h.cities = cities;
}

// Leaves `chosen` and `showTurn` as they were; the next opening resets them.
void emptyGrids() {
    gReplay.owners.clear();
    gReplay.power.clear();
    historyMapState() = HistoryMapState{};
}

// How many present sides stand above the current side: in the chosen turn's
// row, or now (sides in play only).
int placeOfCurrentSide() {
    const int me = g.currentSide;
    if (me < 0 || me >= kSides) return 0;
    int above = 0;
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].present) continue;
        if (gReplay.showTurn) {
            const size_t row = size_t(gReplay.chosen - 1) * 8;
            // Strictly greater, so equals share a place and the side never counts itself: with
            // powers 50, 40 and an own 40, one side is above. A turn without a full row in the
            // grid counts nobody.
            if (row + 8 <= gReplay.power.size() && gReplay.power[row + size_t(s)] > gReplay.power[row + size_t(me)])
                ++above;
        } else if (sideInPlay(s) && gTally.power[s] > gTally.power[me]) {
            ++above;
        }
    }
    return above > 8 ? 8 : above;
}

void writeHeader() {
    char place[20];
    // The count of sides above picks the wording, variant 0 when none is. The text is cut to the
    // 19 characters that fit.
    std::snprintf(place, sizeof place, "%s", xTextTable.xGetText(kPlaceText, placeOfCurrentSide()));
    if (gReplay.showTurn)
        xFormatCtrlText(kHeader, xTextTable.xGetText(kTurnText, 0), gReplay.chosen, place);
    else
        xFormatCtrlText(kHeader, xTextTable.xGetText(kPresentText, 0), place);
}

void replayRefresh(xcScreen*) {
    xSetCtrlState(kPresentView, 0);
    // The turn view gets state 2 on turn 1 or without a power grid, and the strip gets it in the
    // present view, where `replayEvent` ignores it as well.
    xSetCtrlState(kTurnView, currentTurn() != 1 && !gReplay.power.empty() ? 0 : 2);
    xSetCtrlState(kTurnStrip, gReplay.showTurn ? 0 : 2);
    xSetCtrlState(kClose, 0);
    xSetCtrlState(kReports, 0);
    xScreenStack.xRedrawDirty();
}

// Both panels are marked before `replayRefresh`, whose last step redraws what is dirty.
void redrawAll() {
    xMarkCtrlDirty(kMap);
    xMarkCtrlDirty(kGraph);
    writeHeader();
    replayRefresh(nullptr);
}

void chooseTurnAt(int32_t localX) {
    Replay& r = gReplay;
    // Turns share the strip evenly: with 20 turns, `localX` 100 gives 2000 / 235 = 8, so turn 9.
    // The limits below hold a pointer beyond either end to the first or last turn.
    int d = r.turns * localX / kStripWidth;
    if (d < 0) d = 0;
    if (d > r.turns - 1) d = r.turns - 1;
    // Moves within the same turn end here and redraw nothing.
    if (d + 1 == r.chosen) return;
    r.chosen = d + 1;
    reportMap().setMode(kOwnersMode, r.chosen);
    redrawAll();
}

uint16_t replayEvent(xcEvent* ev) {
    Replay& r = gReplay;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kClose) xScreenStack.xClosePopup();
            else if (ev->id == kReports) openReportsMenuScreen(ev->x, ev->y, false);
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kTurnStrip && r.showTurn) chooseTurnAt(ev->localX);
            return 0;
        case xEV_RADIO_CHOSEN:
            if (ev->id == kPresentView || ev->id == kTurnView) {
                r.showTurn = ev->id == kTurnView;
                // The map takes the chosen turn, or -1 for the present owners.
                reportMap().redrawMode(kOwnersMode, r.showTurn ? r.chosen : -1);
                redrawAll();
            }
            return 0;
        case xEV_HELP:
            if (ev->id != kTurnStrip) showControlHelp(*ev);
            return 0;
        default:
            commonScreenEvent(*ev, kScreenshotStep | kTickStep);
            return 0;
    }
}

void replayNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        emptyGrids();
        return;
    }
    // Makes up for a reload that was put off while another screen covered this one.
    if (code == 6 && gReplay.reloadPending) refreshHistoryReplay();
    standardScreenNotify(code);
}

void replayDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kMap) {
        reportMap().draw(true, x, y);
    } else if (id == kGraph) {
        // The same power figures feed both graphs: the loaded grid as lines, the live tally as
        // bars.
        if (gReplay.showTurn) drawTurnHistoryGraph(0, x, y, gReplay.power.data(), gReplay.turns, false, gReplay.chosen);
        else {
            int32_t now[8];
            for (int s = 0; s < 8; ++s) now[s] = gTally.power[s];
            drawSideBarGraph(0, x, y, now);
        }
    }
}

// Which square changed does not matter; the grids are reloaded whole. When the replay is not on
// top this just sets `reloadPending`, which opening clears.
void onSquareChange(int, int, int) { refreshHistoryReplay(); }

}  // namespace

uint16_t openHistoryReplayScreen() {
    addSquareChangeHook(onSquareChange);
    gReplay = Replay{};
    fillGrids();
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kOwnersMode, -1);
    const uint16_t r = openScreenPopup(kHistoryReplayLayout, replayEvent, replayRefresh, standardScreenCursor,
                                       replayNotify, replayDraw);
    if (r) {
        // The popup did not open, so the grids are released here and the map's pointer to them is
        // cleared.
        emptyGrids();
        return r;
    }
    xSetRadioOn(kPresentView);
    redrawAll();
    return 0;
}

void refreshHistoryReplay() {
    // Set before the test, so a covered replay remembers the request for `replayNotify`.
    gReplay.reloadPending = true;
    if (!onTop()) return;
    gReplay.reloadPending = false;
    fillGrids();
    reportMap().redrawMode(kOwnersMode, -1);
    redrawAll();
}


int historyReplayTurn() { return gReplay.chosen; }
bool historyReplayShowsTurn() { return gReplay.showTurn; }
