/*
 * Runs four report popups: the side-versus-side record, the armies, the hero chronicle and the
 * mana report. An opener prepares its state first, then opens the popup with its callbacks, and
 * fills the texts once the open has succeeded. Refresh callbacks set control states, while draw
 * callbacks paint emblems, graphs, numbers and the map when asked. The last three share one report
 * map, so each opener creates it and sets its own mode. The chronicle also lends its events to
 * historyMapState() and must take them back when it goes.
 */
#include "game/screens/reports.h"

#include <algorithm>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/history_graphs.h"
#include "game/screens/reports_menu.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "game/screens/spell_screens.h"
#include "game/screens/status_line.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/state/history.h"
#include "game/state/history_walk.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"

namespace {

// Falls back to side 0 when no valid side is current, so the result can be used as an index.
int rpViewer() { return g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : 0; }

// ---- Side-versus-side record ------------------------------------------------

enum : int32_t { kStClose = 2, kStReports = 3, kStHeading = 9, kStFirstEmblem = 10, kStFirstSide = 19,
                 kStFirstLine = 27 };
constexpr int kStHeadingText = 197, kStFirstText = 198;
constexpr int kStShieldFrame = 17;
int gStChosen = 0;

// Picks the wording: 0 for exactly one, 1 for any other number, and 2 more when the viewer looks
// at itself. A count of 1 against oneself gives 2, a count of 0 against another side gives 1.
int stVariant(int n, bool own) { return (n == 1 ? 0 : 1) + (own ? 2 : 0); }

void stFill() {
    const int me = rpViewer(), them = gStChosen;
    const bool own = me == them;
    xSetCtrlText(kStHeading,
                 formatTextName(xTextTable.xGetText(kStHeadingText, own ? 1 : 0), rec::nameOf(g.Side[them].name).c_str())
                     .c_str());
    auto line = [&](int text, int plane) {
        // The tally is read from the viewer towards the chosen side; the plane selects what was
        // counted.
        const int n = g.SideTally[me][plane][them];
        return formatTextNumber(xTextTable.xGetText(text, stVariant(n, own)), n);
    };
    // Planes 0 to 3 get a line each; planes 4 and 5 share the fifth.
    for (int k = 0; k < 4; ++k) xSetCtrlText(kStFirstLine + k, line(kStFirstText + k, k).c_str());
    // "%s%s": the battles won, then lost, in one line of at most 63.
    std::string both = line(kStFirstText + 4, 4) + line(kStFirstText + 5, 5);
    if (both.size() > 63) both.resize(63);
    xSetCtrlText(kStFirstLine + 4, both.c_str());
}

void stRefresh(xcScreen*) {
    // Absent sides and the side already shown get state 2; the others can be chosen.
    for (int i = 0; i < kSides; ++i)
        xSetCtrlState(kStFirstSide + i, g.Side[i].present && i != gStChosen ? 0 : 2);
    xSetCtrlState(kStClose, 0);
    xSetCtrlState(kStReports, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t stEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kStClose) xScreenStack.xClosePopup();
        else if (ev->id == kStReports) openReportsMenuScreen(ev->x, ev->y, false);
        else if (ev->id >= kStFirstSide && ev->id < kStFirstSide + kSides) {
            const int side = ev->id - kStFirstSide;
            if (side != gStChosen && g.Side[side].present) {
                // Both emblems are marked while gStChosen still names the old side: one has to
                // lose its frame and the other gains it.
                xMarkCtrlDirty(kStFirstEmblem + gStChosen);
                xMarkCtrlDirty(kStFirstEmblem + side);
                gStChosen = side;
                stFill();
                stRefresh(nullptr);
            }
        }
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void stDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id < kStFirstEmblem || id >= kStFirstEmblem + kSides) return;
    const int side = id - kStFirstEmblem;
    xFillRect(x, y, 49, 50, 14);
    // The shields lie three to a row in cells of 53 by 37. Side 5 is column 2, row 1, so it is
    // copied from (107, 38). The offsets 9 and 7 centre 31 by 36 pixels in the box of 49 by 50.
    if (g.Side[side].present) frameCanvas(0).copy(7, 53 * (side % 3) + 1, 37 * (side / 3) + 1, 31, 36, x + 9, y + 7);
    if (side == gStChosen) xDrawRect(x, y, 49, 50, 15);
}

// ---- Armies report ------------------------------------------------------------

enum : int32_t { kArCount = 2, kArMap = 3, kArReports = 4, kArClose = 5, kArGraph = 6 };
constexpr int kArCountText = 162, kArMode = 16;

void arFill() {
    int n = 0;
    const int me = g.currentSide;
    // Starts at 1, as slot 0 is not counted as an army, and stops at the array's end even if nArmy
    // is larger.
    for (int a = 1; a < g.nArmy && a < kArmySlots; ++a) {
        const ArmyRecord& r = g.Army[a];
        // An army with a negative coordinate is not on the map and is left out.
        if (r.inUse() && r.owner() == me && r.x >= 0 && r.y >= 0) ++n;
    }
    // Entry 0 is for exactly one army; none at all takes entry 1 like the larger numbers.
    xSetCtrlText(kArCount, formatTextNumber(xTextTable.xGetText(kArCountText, n == 1 ? 0 : 1), n).c_str());
}

void arRefresh(xcScreen*) {
    xSetCtrlState(kArReports, 0);
    xSetCtrlState(kArClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t arEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kArReports) openReportsMenuScreen(ev->x, ev->y, false);
        else if (ev->id == kArClose) xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void arDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kArMap) {
        reportMap().draw(true, x, y);
    } else if (id == kArGraph) {
        int32_t counts[8];
        // Counted anew at each drawing, so the graph follows the armies as they are now.
        countArmiesOnMap(counts);
        drawSideBarGraph(0, x, y, counts);
    }
}

// ---- Hero chronicle -----------------------------------------------------------

enum : int32_t { kEhClose = 2, kEhMap = 3, kEhName = 4, kEhPlace = 5, kEhPrevious = 6, kEhNext = 7, kEhList = 8 };
constexpr int kEhPlaceText = 21, kEhMode = 18, kEhLineLength = 65;

// block holds the history as read, and route the events taken from it. historyMapState() points
// into route while the screen is open, so replacing gEh must go together with resetting that
// state.
struct Chronicle {
    bool open = false;
    // An index into what chronicleEntries returns, so it depends on that order staying the same.
    int chosen = 0;
    int count = 0;
    std::vector<uint8_t> block;
    std::vector<HistoryRouteEvent> route;
};
Chronicle gEh;

// The part of the history the chronicle may read: the turns played.
std::vector<HistoryTurnEvents> ehTurns() { return walkHistoryEvents(gEh.block, std::max(1, currentTurn())); }

void ehShareRoute() {
    // Rebuilt from the start, so calling this twice does not double the events.
    gEh.route.clear();
    for (const HistoryTurnEvents& t : ehTurns())
        for (const BestEventRecord& e : t.events) {
            HistoryRouteEvent r{};
            r.turn = int16_t(t.turn);
            r.kind = e.value;
            r.side = e.side;
            r.x = e.x;
            r.y = e.y;
            tavr::copyField(r.name, sizeof r.name, rec::nameOf(e.text).c_str());
            r.key = e.extra;
            gEh.route.push_back(r);
        }
    HistoryMapState& h = historyMapState();
    h = HistoryMapState{};
    h.history = true;
    // Taken after the last push_back, since a growing vector moves its data. An empty route is
    // passed as null with a count of 0.
    h.events = gEh.route.empty() ? nullptr : gEh.route.data();
    h.eventCount = int(gEh.route.size());
}

// Both the name and the key must agree, so two heroes of the same name are told apart by their
// key.
bool ehSame(const std::string& name, int key, const char* otherName, int otherKey) {
    return key == otherKey && sameNameIgnoringCase(name, otherName);
}

// An empty result means that the event has no line; fillEventHistoryScreen leaves those out of the
// list.
std::string ehLine(const BestEventRecord& e) {
    // Kinds 11-13 and above 16 tell of sides, not of the hero.
    if ((e.value >= 11 && e.value <= 13) || e.value > 16 || e.value < 0) return "";
    return historyEventLine(e);
}

void ehRefresh(xcScreen*) {
    // With one entry or none there is nothing to page to, and both buttons get state 2.
    const int16_t paging = gEh.count > 1 ? 0 : 2;
    xSetCtrlState(kEhPrevious, paging);
    xSetCtrlState(kEhNext, paging);
    xSetCtrlState(kEhClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t ehEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kEhClose) {
            xScreenStack.xClosePopup();
        } else if ((ev->id == kEhPrevious || ev->id == kEhNext) && gEh.count > 0) {
            // Paging wraps at both ends: of 3 entries, next from 2 gives 0 and previous from 0
            // gives 2. The count test above also keeps the remainder from dividing by zero.
            gEh.chosen = ev->id == kEhNext ? (gEh.chosen + 1) % gEh.count
                                           : (gEh.chosen - 1 < 0 ? gEh.count - 1 : gEh.chosen - 1);
            // The map gets the new index as well, so its marks and the list below stay on the same
            // entry.
            reportMap().setMode(kEhMode, gEh.chosen);
            xMarkCtrlDirty(kEhMap);
            fillEventHistoryScreen(true);
            ehRefresh(nullptr);
        }
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void ehNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        gEh = Chronicle{};
        // The map state points into the route just dropped, so it has to be reset along with it.
        historyMapState() = HistoryMapState{};
        return;
    }
    standardScreenNotify(code);
}

void ehDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kEhMap) reportMap().draw(true, x, y);
}

// ---- Mana report -----------------------------------------------------------------

enum : int32_t { kMrClose = 2, kMrMap = 3, kMrFirstEmblem = 7, kMrCityMana = 15, kMrAllSpells = 16,
                 kMrOwnSpells = 17, kMrFirstMana = 18, kMrFirstIncome = 26, kMrFirstUpkeep = 34, kMrSpells = 42,
                 kMrFirstMost = 43, kMrFirstKind = 51, kMrReports = 59, kMrBase = 60, kMrFirstQuiet = 61,
                 kMrLastQuiet = 64 };
constexpr int kMrMode = 11, kMrEmptySide = 159, kMrFirstShield = 17;
constexpr int kMrOwnText = 150, kMrCityText = 151, kMrAllText = 152, kMrBaseText = 169, kMrDrainText = 488,
              kMrDrainedText = 489;
// The picture of each kind of mana (0: none).
constexpr int kMrKindFrame[4] = {0, 162, 161, 160};

// A side must be both present and still playing; the range test comes first because the result
// guards array reads.
bool mrInPlay(int s) { return s >= 0 && s < kSides && g.Side[s].present && g.Side[s].playing; }

void mrRefresh(xcScreen*) {
    for (int32_t id : {62, 64, 63, 61, int(kMrReports), int(kMrClose)}) xSetCtrlState(id, 0);
    // The spells in force come with their own screen.
    xSetCtrlState(kMrSpells, hasScreenOpener(kSlotHeroEffects) ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

uint16_t mrEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kMrClose) {
            xScreenStack.xClosePopup();
        } else if (ev->id == kMrSpells) {
            // Closed first, so the spells screen does not open on top of this report.
            xScreenStack.xClosePopup();
            openScreenByTable(kSlotHeroEffects);
        } else if (ev->id == kMrReports) {
            openReportsMenuScreen(ev->x, ev->y, false);
        }
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// The column headings take no click: the plain pointer over them.
void mrCursor(int32_t x, int32_t y, int32_t modifiers) {
    standardScreenCursorPlainOver(x, y, modifiers, kMrFirstQuiet, kMrLastQuiet);
}

void mrDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kMrMap) {
        reportMap().draw(true, x, y);
        return;
    }
    const int32_t firsts[4] = {kMrFirstMana, kMrFirstIncome, kMrFirstUpkeep, kMrFirstMost};
    for (int column = 0; column < 4; ++column) {
        // The distance from a column's first control is the side. Control 28 is 10 past the first
        // mana number, which is no side, but 2 past the first income, so it shows side 2's income.
        const int s = id - firsts[column];
        if (s < 0 || s >= kSides) continue;
        if (!mrInPlay(s)) {
            // A side out of play still has its badge drawn, but with 0 and the last flag off.
            drawNumberBadge(0, x, y, 0, false, false, false);
            return;
        }
        const int value = column == 0   ? g.Side[s].mana
                          : column == 1 ? gTally.manaIncome[s]
                          : column == 2 ? gTally.spellUpkeep[s]
                                        : g.Side[s].manaMax;
        // The flag after the value marks the current side's own row.
        drawNumberBadge(0, x, y, value, s == g.currentSide, false, true);
        return;
    }
}

// ---- Shared -------------------------------------------------------------------

uint16_t rpOpen(int32_t layout, xScreenEventFn event, xScreenRefreshFn refresh, xScreenNotifyFn notify,
                xScreenDrawFn draw) {
    // For the reports with the standard pointer; the mana report opens itself directly because it
    // needs mrCursor.
    return openScreenPopup(layout, event, refresh, standardScreenCursor, notify, draw, -1, -1, 1);
}

}  // namespace

uint16_t openSideTallyScreen() {
    // Set before the popup opens, since the refresh and draw callbacks read it.
    gStChosen = rpViewer();
    const uint16_t r = rpOpen(kSideTallyLayout, stEvent, stRefresh, standardScreenNotify, stDraw);
    // Here and in the other openers a non-zero status goes back to the caller before any control
    // is filled.
    if (r) return r;
    stFill();
    stRefresh(nullptr);
    return 0;
}

int sideTallyChosen() { return gStChosen; }

// out must have room for 8 numbers; all are cleared first, so sides without armies show 0.
void countArmiesOnMap(int32_t out[8]) {
    std::fill(out, out + 8, 0);
    for (int a = 1; a < g.nArmy && a < kArmySlots; ++a) {
        const ArmyRecord& r = g.Army[a];
        const int side = r.owner();
        // The owner is range-checked before it is used as an index, so armies without a valid side
        // are skipped.
        if (r.inUse() && side >= 0 && side < kSides && r.x >= 0 && r.y >= 0) ++out[side];
    }
}

uint16_t openArmiesReportScreen() {
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kArMode, -1);
    const uint16_t r = rpOpen(kArmiesReportLayout, arEvent, arRefresh, standardScreenNotify, arDraw);
    if (r) return r;
    arFill();
    arRefresh(nullptr);
    return 0;
}

// Lists the side's starting heroes first and then those named by its events of kind 14, in history
// order. The position in this list is what the chosen index means. A side out of range gives an
// empty list.
std::vector<ChronicleEntry> chronicleEntries(int side, const std::vector<uint8_t>& block) {
    std::vector<ChronicleEntry> out;
    if (side < 0 || side >= kSides) return out;
    for (const StartingHero& h : g.startingHero[side])
        if (h.inUse) out.push_back({rec::nameOf(h.name), h.identity});
    for (const HistoryTurnEvents& t : walkHistoryEvents(block, std::max(1, currentTurn())))
        for (const BestEventRecord& e : t.events)
            if (e.value == 14 && e.side == side) out.push_back({rec::nameOf(e.text), e.extra});
    return out;
}

void fillEventHistoryScreen(bool recount) {
    const int side = g.currentSide;
    const std::vector<ChronicleEntry> entries = chronicleEntries(side, gEh.block);
    if (recount) gEh.count = int(entries.size());
    // Leaves the controls untouched when there is nobody to show. It also protects the clamp
    // below, whose upper bound would be -1 for an empty list.
    if (gEh.count == 0 || entries.empty()) return;
    gEh.chosen = std::clamp(gEh.chosen, 0, int(entries.size()) - 1);
    // The index counts from 0 but is shown from 1: the first of three entries reads as 1 and 3.
    xSetCtrlText(kEhPlace, formatTextNumbers(xTextTable.xGetText(kEhPlaceText, 0), {gEh.chosen + 1, gEh.count}).c_str());
    const ChronicleEntry& chosen = entries[size_t(gEh.chosen)];
    xSetCtrlText(kEhName, chosen.name.c_str());
    // The line length is set before lines are added; if the control is not a list box, this step
    // is skipped.
    if (auto* list = dynamic_cast<xcListBox*>(xScreenStack.xFindCtrl(kEhList))) list->xSetLineLength(kEhLineLength);
    xClearList(kEhList);
    auto add = [](const std::string& s) {
        // Empty lines are dropped and longer ones cut to 65 characters, the length given to the
        // list.
        if (!s.empty()) xAddListLine(kEhList, s.substr(0, kEhLineLength).c_str());
    };
    // A starting hero's beginning is taken from the starting record: an event of kind 14 is built
    // from it and worded by the same function as the others.
    for (const StartingHero& h : g.startingHero[side]) {
        if (!h.inUse || !ehSame(chosen.name, chosen.key, rec::nameOf(h.name).c_str(), h.identity)) continue;
        BestEventRecord start{};
        start.value = 14;
        start.side = int16_t(side);
        tavr::copyField(start.text, sizeof start.text, chosen.name.c_str());
        start.x = h.x;
        start.y = h.y;
        add(historyEventLine(start));
    }
    // The events naming this hero follow in the order of the walk, after the built line if there
    // is one.
    for (const HistoryTurnEvents& t : ehTurns())
        for (const BestEventRecord& e : t.events)
            if (ehSame(chosen.name, chosen.key, rec::nameOf(e.text).c_str(), e.extra)) add(ehLine(e));
}

uint16_t openEventHistoryScreen() {
    // Read into a local first, so a missing history returns 1 without touching gEh or the map
    // state.
    std::vector<uint8_t> block = readHistoryEvents();
    if (block.empty()) return 1;
    gEh = Chronicle{};
    gEh.block = std::move(block);
    // Needs the block just moved in, and comes before the map is created so that the events are
    // there for it.
    ehShareRoute();
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kEhMode, 0);
    const uint16_t r = rpOpen(kEventHistoryLayout, ehEvent, ehRefresh, ehNotify, ehDraw);
    // After a failed open both states are put back, so the map keeps no pointer into a dropped
    // route.
    if (r) {
        gEh = Chronicle{};
        historyMapState() = HistoryMapState{};
        return r;
    }
    gEh.open = true;
    fillEventHistoryScreen(true);
    ehRefresh(nullptr);
    return 0;
}

int cityManaTotal() {
    long total = 0;
    // Only cities with a status and an income value other than 0 add their mana.
    for (int c = 0; c < g.nCity && c < kCities; ++c)
        if (g.City[c].status != 0 && g.City[c].incomeValue != 0) total += g.City[c].extra169;
    // Held at the 16-bit limit: a sum of 40000 is shown as 32767.
    return int(std::min<long>(total, INT16_MAX));
}

std::string manaBaseLine(int side) {
    if (side < 0 || side >= kSides) return "";
    const int base = g.Side[side].manaBase;
    std::string line = formatTextNumber(xTextTable.xGetText(kMrBaseText, base == 1 ? 0 : 1), base);
    // The two drain parts are independent: a side may show neither, one or both, each set off by
    // four spaces.
    if (gTally.draining[side])
        line += "    " + formatTextNumber(xTextTable.xGetText(kMrDrainText, 0), gTally.drainValue[side]);
    if (gTally.drained[side])
        line += "    " + formatTextNumber(xTextTable.xGetText(kMrDrainedText, 0), gTally.drainedTotal[side]);
    // Cut after all parts are joined, so an overlong line loses its end and keeps the base number.
    if (line.size() > 63) line.resize(63);
    return line;
}

void fillOverallReportScreen(bool full) {
    // Without full, just the control states are set again; the images and numbers stay as they
    // were.
    if (full) {
        for (int s = 0; s < kSides; ++s) {
            const int kind = g.Side[s].manaValue;
            const bool present = g.Side[s].present != 0;
            xSetCtrlImage(kMrFirstEmblem + s, present ? kMrFirstShield + s : kMrEmptySide);
            // Absent sides and kinds outside 0 to 3 get image 0, which also keeps the index within
            // the four frames.
            xSetCtrlImage(kMrFirstKind + s, present && kind >= 0 && kind <= 3 ? kMrKindFrame[kind] : 0);
        }
        xSetCtrlText(kMrCityMana, formatTextNumber(xTextTable.xGetText(kMrCityText, 0), cityManaTotal()).c_str());
        int all = 0, own = 0;
        for (const ActiveSpellRecord& slot : g.ActiveSpell) {
            if (!slot.inUse) continue;
            ++all;
            // The caster is checked before it is used as an index. A spell whose caster is 0 or
            // out of range counts among all spells but not among the own ones.
            if (slot.caster > 0 && slot.caster < kArmySlots && g.Army[slot.caster].owner() == g.currentSide) ++own;
        }
        xSetCtrlText(kMrAllSpells, formatTextNumber(xTextTable.xGetText(kMrAllText, all == 1 ? 0 : 1), all).c_str());
        xSetCtrlText(kMrOwnSpells, formatTextNumber(xTextTable.xGetText(kMrOwnText, own == 1 ? 0 : 1), own).c_str());
        xSetCtrlText(kMrBase, manaBaseLine(g.currentSide).c_str());
    }
    mrRefresh(nullptr);
}

uint16_t openOverallReportScreen() {
    // The current side's casters, for the map's marks; this also counts
    // each side's mana anew.
    listSpellsInForce();
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kMrMode, -1);
    const uint16_t r = openScreenPopup(kOverallReportLayout, mrEvent, mrRefresh, mrCursor, standardScreenNotify,
                                       mrDraw, -1, -1, 1);
    if (r) return r;
    fillOverallReportScreen(true);
    return 0;
}

// Back to 0, like the count below, once the screen has closed, because closing resets gEh.
int chronicleChosen() { return gEh.chosen; }
int chronicleCount() { return gEh.count; }
