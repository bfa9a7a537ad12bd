/*
 * Runs three popups over the item table: a catalogue of the items, a description of one, and a
 * screen that steps through a side's heroes and sells what they carry. The catalogue and the hero
 * screen both open the description on a right click. The hero screen keeps its state in gHi and
 * turns a row into an item through heroItemAt, so counting, drawing and selling share one filter.
 * A change on the map reaches it through hiSquareHook, which closes or recounts the screen at once
 * when it is on top, or else leaves a request for hiNotify to carry out when it is uncovered.
 */
#include "game/screens/item_screens.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/spells.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/item_lookups.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

enum : int32_t { kIlClose = 2, kIlCount = 3, kIlRows = 4 };
enum : int32_t { kIiName = 1, kIiPicture = 2, kIiFirst = 3, kIiSecond = 4, kIiText = 5, kIiSingle = 6 };
constexpr int kIlCountText = 295;
constexpr int kIlBitmap = 83, kIlCell = 32, kIlColumns = 8;
constexpr int kIlBack = 10, kIlNameColour = 15, kIlValueColour = 13, kIlEffectColour = 86;

int gInfoItem = -1;

// The count comes from the game record, so it is clamped to the table: loops and checks bounded by
// it stay inside g.Item. A count of -3 gives 0, and one above kItems gives kItems.
int itemTop() { return std::clamp<int>(g.nItem, 0, kItems); }

std::string effectText(const EffectRecord& e) {
    char buffer[128] = {};
    getEffectText(e, true, buffer, sizeof buffer);
    return buffer;
}

// Does not check the item itself; the callers pass an index already held below itemTop(). Picture
// 42 is column 2, row 5 of the sheet, copied from (64, 160).
void drawItemCell(int item, int32_t x, int32_t y) {
    const unsigned pic = g.Item[item].picture();
    frameCanvas(0).copy(kIlBitmap, int(pic % kIlColumns) * kIlCell, int(pic / kIlColumns) * kIlCell, kIlCell, kIlCell,
                        x, y);
}

// The catalogue.
void ilRefresh(xcScreen*) {
    xSetCtrlState(kIlClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t ilEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kIlClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    if (ev->type == xEV_LINE_RIGHT_CLICKED && ev->id == kIlRows) {
        // Rows are added one per item in table order, so the row number is the item number. A
        // value outside the table opens nothing.
        if (ev->value >= 0 && ev->value < itemTop()) openItemInfoScreen(int(ev->value), ev->x, ev->y);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void ilDraw(int32_t id, int32_t x, int32_t y, int32_t line) {
    if (id != kIlRows || line < 0 || line >= itemTop()) return;
    const ItemRecord& it = g.Item[line];
    xFillRect(x, y, kIlCell, kIlCell, kIlBack);
    drawItemCell(line, x, y);
    xSetFont(1, kIlNameColour, 0, 0, xTEXT_PLAIN);
    xDrawText(x + 36, y + 9, rec::nameOf(it.name).c_str());
    xSetFont(1, kIlValueColour, 0, 0, xTEXT_PLAIN);
    xDrawText(x + 192, y + 9, std::to_string(getItemValue(line)).c_str());
    xSetFont(1, kIlEffectColour, 0, 0, xTEXT_PLAIN);
    xDrawText(x + 247, y + 9, effectText(it.effect[0]).c_str());
    // Opcode 0 marks an absent second effect, and its column stays blank.
    if (it.effect[1].opcode != 0) xDrawText(x + 352, y + 9, effectText(it.effect[1]).c_str());
}

// The description.
uint16_t iiEvent(xcEvent* ev) {
    if (ev->type == xEV_RIGHT_RELEASED || ev->type == xEV_LEFT_OUTSIDE || ev->type == xEV_RIGHT_OUTSIDE) {
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kTickStep);
    return 0;
}

void iiDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kIiPicture && gInfoItem >= 0 && gInfoItem < itemTop()) drawItemCell(gInfoItem, x, y);
}

void iiRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

// The hero items screen.
enum : int32_t {
    kHiClose = 1,
    kHiMap = 3,
    kHiCount = 4,
    kHiPrevious = 5,
    kHiNext = 6,
    kHiName = 7,
    kHiGold = 8,
    kHiSell = 9,
    kHiRows = 10,
    kHiMapArea = 12,
};
constexpr int kHiMode = 19;
constexpr int kHiCountText = 21, kHiBattleText = 23, kHiGoldText = 126;
constexpr int kHiChosenColour = 15, kHiRowColour = 139;
constexpr int kHiBattleTenths = 40, kHiClosedTenths = 50;

// What the hero screen shows. `position` is the hero's rank from 0 among the side's heroes in army
// order, while `army` is its index in g.Army; the two must be changed together. `row` counts
// within the list heroItemAt yields and is not an item number.
struct HeroItemsState {
    bool open = false;
    int side = -1;
    int count = 0, position = 0;
    int army = -1;
    int row = -1, rows = 0;
    // Set with the square below when a close request comes while another screen covers this one;
    // hiNotify acts on it later.
    bool closePending = false;
    int closeX = -1, closeY = -1;
};
HeroItemsState gHi;

int hiArmyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

// The one test of which armies count as a side's heroes; a negative coordinate means off the map.
// hiNthHero, nearestHeroOfSide and the counting loops all use it, so a position names the same
// hero in each.
bool hiSideHero(int side, int a) {
    const ArmyRecord& r = g.Army[a];
    return armyInUse(a) && r.isHero() && r.owner() == side && r.x >= 0 && r.y >= 0;
}

// Army slot 0 is skipped, and k rises only for armies that pass the test, as && stops before k++
// otherwise. With heroes in armies 4, 7 and 9, n = 1 gives 7.
int hiNthHero(int side, int n) {
    if (side < 0 || side >= kSides || n < 0) return -1;
    for (int a = 1, k = 0; a < hiArmyTop(); ++a)
        if (hiSideHero(side, a) && k++ == n) return a;
    return -1;
}

bool hiOnTop() { return gHi.open && xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kHeroItemsScreen; }

// The map marks the shown hero by its rank among the heroes it draws.
void hiShowOnMap() { reportMap().setMode(kHiMode, sideHeroMarkRank(gHi.army)); }

// Call before hiRefresh: this renews gHi.rows, against which hiRefresh checks the selected row to
// set the Sell button.
void hiFill() {
    xSetCtrlText(kHiCount,
                 formatTextNumbers(xTextTable.xGetText(kHiCountText, 0), {gHi.position + 1, gHi.count}).c_str());
    const int hero = gHi.army > 0 ? g.Army[gHi.army].heroIndex() : -1;
    xSetCtrlText(kHiName, hero >= 0 && hero < kHeroes ? rec::nameOf(g.Hero[hero].name).c_str() : "");
    const long gold = gHi.side >= 0 && gHi.side < kSides ? long(g.Side[gHi.side].gold) : 0;
    xSetCtrlText(kHiGold, formatTextName(xTextTable.xGetText(kHiGoldText, 0), formatGold(gold)).c_str());
    gHi.rows = heroItemCount(gHi.army);
    if (auto* rows = dynamic_cast<xcRowList*>(xScreenStack.xFindCtrl(kHiRows))) {
        rows->xReset();
        rows->xAddRows(gHi.rows);
    }
}

void hiRefresh(xcScreen*) {
    // With a single hero there is nowhere to step; hiEvent repeats the count test before it moves.
    for (int32_t id : {kHiPrevious, kHiNext}) xSetCtrlState(id, gHi.count > 1 ? 0 : 2);
    xSetCtrlState(kHiSell, gHi.row >= 0 && gHi.row < gHi.rows ? 0 : 2);
    xSetCtrlState(kHiMapArea, 0);
    xSetCtrlState(kHiClose, 0);
    xScreenStack.xRedrawDirty();
}

void hiShow(int position) {
    // The selection belongs to the previous hero's list, so it is dropped before the new hero's
    // items are filled in.
    gHi.row = -1;
    gHi.position = position;
    gHi.army = hiNthHero(gHi.side, position);
    hiShowOnMap();
    xMarkCtrlDirty(kHiMap);
    hiFill();
    hiRefresh(nullptr);
}

void hiPickOnMap(const xcEvent& ev) {
    int mx = 0, my = 0, ox = 0, oy = 0;
    // The hot area lies over the map's picture: its own point is the picture's.
    reportMap().pixelToMap(ev.localX, ev.localY, &mx, &my, &ox, &oy);
    const int position = nearestHeroOfSide(gHi.side, mx, my);
    // Moving the pointer sends event after event; the screen is rebuilt only when the nearest hero
    // differs from the one shown.
    if (position >= 0 && hiNthHero(gHi.side, position) != gHi.army) hiShow(position);
}

// Only sends the message and leaves the list as it is; refreshHeroItemsScreen does the relisting.
// With no row selected, heroItemAt gets -1 and returns -1, so nothing is sent. The division drops
// the remainder: a value of 75 sells for 37, the same figure hiDraw shows.
void hiSell() {
    const int item = heroItemAt(gHi.army, gHi.row);
    if (item < 0) return;
    sendSellItem(gHi.side, item, getItemValue(item) / 2);
}

uint16_t hiEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            // Stepping wraps round. With three heroes, Previous from position 0 gives (0 + 3 - 1)
            // % 3 = 2, and Next from 2 gives 0; adding the count keeps the left side from going
            // negative.
            if (ev->id == kHiClose) xScreenStack.xClosePopup();
            else if (ev->id == kHiPrevious && gHi.count > 1) hiShow((gHi.position + gHi.count - 1) % gHi.count);
            else if (ev->id == kHiNext && gHi.count > 1) hiShow((gHi.position + 1) % gHi.count);
            else if (ev->id == kHiSell) hiSell();
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kHiMapArea) hiPickOnMap(*ev);
            return 0;
        case xEV_LINE_SELECTED:
            if (ev->id == kHiRows) {
                // A value outside the list clears the selection, which also turns the Sell button
                // off in hiRefresh.
                gHi.row = ev->value >= 0 && ev->value < gHi.rows ? int(ev->value) : -1;
                hiRefresh(nullptr);
            }
            return 0;
        case xEV_LINE_RIGHT_CLICKED:
            if (ev->id == kHiRows) {
                const int item = heroItemAt(gHi.army, int(ev->value));
                if (item >= 0) openItemInfoScreen(item, ev->x, ev->y);
            }
            return 0;
        default: commonScreenEvent(*ev); return 0;
    }
}

void hiDraw(int32_t id, int32_t x, int32_t y, int32_t line) {
    if (id == kHiMap) {
        reportMap().draw(true, x, y);
        return;
    }
    if (id != kHiRows || line < 0 || line >= gHi.rows) return;
    const int item = heroItemAt(gHi.army, line);
    if (item < 0) return;
    xFillRect(x, y, kIlCell, kIlCell, kIlBack);
    drawItemCell(item, x, y);
    xSetFont(1, line == gHi.row ? kHiChosenColour : kHiRowColour, 0, 0, xTEXT_PLAIN);
    const std::string text = rec::nameOf(g.Item[item].name) + " (" + formatGold(getItemValue(item) / 2) + ")";
    xDrawText(x + 36, y + 9, text.c_str());
}

void hiNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_CLOSED) gHi.open = false;
    if (code == xNOTIFY_UNCOVERED) {
        // Carries out a request made while the screen was covered. That call may close the screen,
        // so hiOnTop is asked again before the controls are touched.
        if (gHi.closePending) closeHeroItemsAt(gHi.closeX, gHi.closeY);
        if (hiOnTop()) hiRefresh(nullptr);
    }
}

void hiSquareHook(int x, int y, int) { closeHeroItemsAt(x, y); }

}  // namespace

ItemEffectLines itemEffectLines(int item) {
    ItemEffectLines lines;
    if (item < 0 || item >= itemTop()) return lines;
    const ItemRecord& it = g.Item[item];
    // Either `single` is filled or `first` and `second` are; the rest stay empty.
    // openItemInfoScreen writes all three controls, so the unused ones come out blank.
    if (it.effect[1].opcode < 1) {
        lines.single = effectText(it.effect[0]);
    } else {
        lines.first = effectText(it.effect[0]);
        lines.second = effectText(it.effect[1]);
    }
    return lines;
}

bool openItemListScreen() {
    if (openScreenPopup(kItemListLayout, ilEvent, ilRefresh, standardScreenCursor, standardScreenNotify, ilDraw, -1, -1,
                        1) != 0)
        return false;
    // The cast gives null when the layout has no such control or it is of another type; the rows
    // are then skipped and the screen still opens.
    if (auto* rows = dynamic_cast<xcRowList*>(xScreenStack.xFindCtrl(kIlRows))) {
        rows->xReset();
        rows->xAddRows(itemTop());
    }
    const int n = itemTop();
    // Text 0 is for exactly one item; text 1 serves every other count, 0 included.
    xSetCtrlText(kIlCount, formatTextNumber(xTextTable.xGetText(kIlCountText, n == 1 ? 0 : 1), n).c_str());
    ilRefresh(nullptr);
    xScreenStack.xRefresh();
    return true;
}

bool openItemInfoScreen(int item, int x, int y) {
    if (item < 0 || item >= itemTop()) return false;
    // Set before the popup opens, because iiDraw takes the item to draw from here.
    gInfoItem = item;
    const bool placed = x >= 0 && y >= 0;
    if (openScreenPopup(kItemInfoLayout, iiEvent, iiRefresh, plainScreenCursor, standardScreenNotify, iiDraw,
                        placed ? x : -1, placed ? y : -1) != 0)
        return false;
    const ItemRecord& it = g.Item[item];
    xSetCtrlText(kIiName, rec::nameOf(it.name).c_str());
    const ItemEffectLines lines = itemEffectLines(item);
    xSetCtrlText(kIiSingle, lines.single.c_str());
    xSetCtrlText(kIiFirst, lines.first.c_str());
    xSetCtrlText(kIiSecond, lines.second.c_str());
    xSetTextBoxText(kIiText, rec::nameOf(it.description).c_str());
    xScreenStack.xRefresh();
    return true;
}

// Asks for rows 0, 1, 2 and so on until one is missing, so the count cannot disagree with
// heroItemAt. Each step scans the item table again from its start.
int heroItemCount(int army) {
    int n = 0;
    while (heroItemAt(army, n) >= 0) ++n;
    return n;
}

int heroItemAt(int army, int row) {
    if (army < 1 || army >= hiArmyTop() || !armyInUse(army) || !g.Army[army].isHero() || row < 0) return -1;
    const int hero = g.Army[army].heroIndex();
    for (int i = 0, k = 0; i < itemTop(); ++i) {
        const ItemRecord& it = g.Item[i];
        // The holder is compared with the hero's number, not the army's. An item for which
        // getItemColourSide gives anything but 0 is left out.
        if (it.state() != kItemCarried || it.holder != hero || getItemColourSide(i) != 0) continue;
        // k counts only the items that passed the filter: if items 3, 8 and 12 do, row 2 gives
        // item 12.
        if (k++ == row) return i;
    }
    return -1;
}

int nearestHeroOfSide(int side, int x, int y) {
    int best = -1, bestDistance = 0;
    for (int a = 1, n = 0; a < hiArmyTop(); ++a) {
        if (side < 0 || side >= kSides || !hiSideHero(side, a)) continue;
        // The larger of the two axis differences: from (10, 10) to a hero on (13, 8) it is 3.
        const int d = std::max(std::abs(x - g.Army[a].x), std::abs(y - g.Army[a].y));
        // The strict comparison keeps the earlier hero when two are equally near.
        if (best < 0 || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
        // Counts each hero of the side, near or not, so the result is a position that hiNthHero
        // understands and not an army index.
        ++n;
    }
    return best;
}

int findNthHero(int n) { return hiNthHero(gHi.open ? gHi.side : g.currentSide, n); }

HeroItemsShown heroItemsShown() {
    if (!gHi.open) return {};
    return {gHi.side, gHi.army, gHi.position, gHi.count, gHi.row, gHi.rows};
}

bool openHeroItemsScreen() {
    // The list keeps each hook once.
    addSquareChangeHook(hiSquareHook);
    const int side = g.currentSide;
    if (side < 0 || side >= kSides) return false;
    HeroItemsState s;
    s.side = side;
    const int leader = gStackSelection[side].leader;
    for (int a = 1; a < hiArmyTop(); ++a) {
        if (!hiSideHero(side, a)) continue;
        // The position stays 0 until the leader is met, so the first hero is taken at first and
        // replaced if the leader turns up later. With heroes 4, 7 and 9 and leader 7, army is 4,
        // then position becomes 1 and army 7; hero 9 comes at count 2 and changes nothing.
        if (a == leader) s.position = s.count;
        if (s.count == s.position) s.army = a;
        ++s.count;
    }
    if (s.count == 0) return false;
    // Stored before the popup opens, because marking the map and drawing read it. A failed opening
    // puts the default state back.
    gHi = s;
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    hiShowOnMap();
    if (openScreenPopup(kHeroItemsLayout, hiEvent, hiRefresh, standardScreenCursor, hiNotify, hiDraw, -1, -1, 1) != 0) {
        gHi = HeroItemsState{};
        return false;
    }
    gHi.open = true;
    xScreenStack.xDrawPopupFrame();
    hiFill();
    hiRefresh(nullptr);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void closeHeroItemsAt(int x, int y) {
    if (!gHi.open) return;
    // The request is recorded first, so that a covered screen can return here and still have the
    // square when hiNotify calls again.
    gHi.closeX = x, gHi.closeY = y;
    gHi.closePending = true;
    if (!hiOnTop()) return;
    gHi.closePending = false;
    // A hero that fell there no longer stands anywhere: its screen goes too.
    const int a = gHi.army;
    // The range tests come first, so no army record is read for an index outside the table. A hero
    // that is gone also skips the coordinate comparison below.
    const bool gone = a < 1 || a >= hiArmyTop() || !hiSideHero(gHi.side, a);
    if (!gone && (g.Army[a].x != x || g.Army[a].y != y)) {
        // Another of the side's heroes may have fallen there: count again.
        gHi.count = 0;
        // The shown hero stays, but its rank may have moved: when 9 is shown out of 4, 7 and 9 and
        // 4 has fallen, position goes from 2 to 1 and count to 2.
        for (int b = 1; b < hiArmyTop(); ++b) {
            if (!hiSideHero(gHi.side, b)) continue;
            if (b == a) gHi.position = gHi.count;
            ++gHi.count;
        }
        hiShowOnMap();
        xMarkCtrlDirty(kHiMap);
        hiFill();
        hiRefresh(nullptr);
        return;
    }
    xScreenStack.xClosePopup();
    addStatusMessage(xTextTable.xGetText(kHiBattleText, 0), kHiBattleTenths);
    addStatusMessage(xTextTable.xGetText(kHiBattleText, 1), kHiClosedTenths);
}

void refreshHeroItemsScreen(int side) {
    if (!hiOnTop() || side != gHi.side) return;
    // Rows after a sold item move up, so the old row number could now name a different item.
    gHi.row = -1;
    hiFill();
    hiRefresh(nullptr);
    xScreenStack.xRedrawDirty();
}
