/*
 * Pages through the heroes of one side, showing for each its stack, values, items and place on the
 * overview map. gList holds the list and the shown position; show gathers the hero's items, writes
 * the labels and asks for a refresh, and listRefresh paints the pictures over the controls.
 * Dropping and picking up only send requests, and refreshHeroListFor brings their result in. A
 * battle's square is noted and examined at once, or when the screen is uncovered. Opening pushes a
 * mode on the strategic map, which closeList pops again.
 */
#include "game/screens/hero_list_screen.h"

#include <cstdlib>
#include <string>

#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_pictures.h"
#include "game/rules/message_senders.h"
#include "game/screens/boxes.h"
#include "game/screens/frame_canvas.h"
#include "game/screens/item_screens.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/army_table.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

// Figures 2-9, item slots 26-33 and badges 38-42 are runs reached as first id plus index, so the
// ids within each must stay consecutive.
enum : int32_t {
    kFirstFigure = 2,
    kCarriedList = 10,
    kGroundList = 11,
    kName = 12,
    kLevel = 13,
    kClass = 14,
    kCount = 15,
    kOverview = 16,
    kOverviewClick = 17,
    kFirstItemSlot = 26,
    kClose = 34,
    kPrevious = 35,
    kNext = 36,
    kFirstBadge = 38,
};
constexpr int kFigures = 8, kItemSlots = 8, kBadges = 5;
constexpr int kCountText = 21, kClosedText = 23;
constexpr int kHeroMode = 19;
constexpr int kSlotFrame = 34;  // + side
constexpr int kItemBitmap = 83, kItemCell = 32, kItemColumns = 8;
constexpr int kBackColour = 10, kSelectedColour = 15, kLineColour = 139;
constexpr int kOpcodeLeadership = 1;

HeroList gList;
int gSide = -1;
// True also while another popup covers the list; onTop tells the two cases apart.
bool gOpen = false;
// A battle square that still has to be compared with the listed heroes. There is room for one, so
// a later battle replaces it.
bool gCheckPending = false;
int gCheckX = 0, gCheckY = 0;
bool gHooked = false;

bool onTop() { return gOpen && xScreenStack.xGetScreenId() == kHeroListScreen; }

struct Place {
    int x = 0, y = 0;
};
Place placeOf(int32_t id) {
    xcScreenElement* e = xScreenStack.xFindCtrl(id);
    return e ? Place{e->xLeft(), e->xTop()} : Place{};
}

// The overview's box, in the dialog.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
Box overviewBox() {
    xcScreenElement* e = xScreenStack.xFindCtrl(kOverviewClick);
    if (!e) return {};
    // Both corners belong to the box and may come in either order, hence the absolute value and
    // the + 1: x1 = 10 and x2 = 109 make 100 columns.
    return Box{e->xLeft(), e->xTop(), std::abs(e->x2 - e->x1) + 1, std::abs(e->y2 - e->y1) + 1};
}

// The overview in its box. The box holds the overview of the smallest
// screen; a larger screen's overview is drawn reduced to the box (every
// n-th pixel), so that it never spills over the dialog and what lies
// beyond it, where nothing would put the screen back when the dialog closes.
void drawOverview(StrategicMapView& overview) {
    const Box box = overviewBox();
    const ViewRect r = overview.rect();
    // Empty sizes leave here, which also keeps the divisions below from dividing by zero.
    if (box.w <= 0 || box.h <= 0 || r.w <= 0 || r.h <= 0) return;
    if (r.w <= box.w && r.h <= box.h) {
        overview.draw(false, box.x, box.y);
        return;
    }
    xcBmap* shown = xBmapList.xFind(kBitmapStrategicShown);
    int32_t pitch = 0;
    const uint8_t* pixels = shown ? shown->xLock(&pitch, nullptr) : nullptr;
    if (!pixels) return;
    for (int y = 0; y < box.h; ++y) {
        // pitch is the distance in bytes between rows. With an overview 224 high in a box of 112,
        // box row 50 takes overview row 100; y stays below box.h, so the result stays below r.h.
        const uint8_t* row = pixels + ptrdiff_t(y * r.h / box.h) * pitch;
        for (int x = 0; x < box.w; ++x) xPutPixel(box.x + x, box.y + y, row[x * r.w / box.w]);
    }
    shown->xUnlock();
}

// A point of the overview's box (local to it) as a point of the overview.
void boxToOverview(const StrategicMapView& overview, int& x, int& y) {
    const Box box = overviewBox();
    const ViewRect r = overview.rect();
    // Has to mirror drawOverview: the point is left alone in the same case in which the overview
    // is drawn at full size, else it is scaled by the same ratio. A click at 50 in a box 112 wide
    // becomes 100 on an overview of 224.
    if (box.w <= 0 || box.h <= 0 || (r.w <= box.w && r.h <= box.h)) return;
    x = x * r.w / box.w;
    y = y * r.h / box.h;
}

// Null when the position is outside the list or the army has gone out of use since the list was
// built, so callers must test the result.
const ArmyRecord* shownArmy() {
    if (gList.current < 0 || gList.current >= gList.count || !armyInUse(gList.army[gList.current])) return nullptr;
    return &g.Army[gList.army[gList.current]];
}

// Both item lists take their counts afresh whenever the shown hero changes.
void setUpItemLists() {
    // Gathering comes first because the loops read its counts. The lines are added empty: only
    // their number matters, as listDraw paints picture and name itself.
    gatherShownHero(gList);
    xClearList(kCarriedList);
    xClearList(kGroundList);
    for (int i = 0; i < gList.carriedCount; ++i) xAddListLine(kCarriedList, "");
    for (int i = 0; i < gList.groundCount; ++i) xAddListLine(kGroundList, "");
}

void writeHeader() {
    const ArmyRecord* a = shownArmy();
    if (!a) return;
    const HeroRecord& h = g.Hero[a->heroIndex()];
    // The sets of all sides lie in one table, kHeroSetsPerSide for each, and the hero's set number
    // counts within its side's block.
    const HeroSetRecord& set = g.HeroSet[gSide * kHeroSetsPerSide + h.heroSet()];
    xSetCtrlText(kName, rec::nameOf(h.name).c_str());
    // The cap protects only the title's index; the number in brackets is the uncapped level
    // counted from 1, so level 3 shows title 3 with a 4.
    const int level = std::min(h.level(), 10);
    std::string title = rec::nameOf(set.levelTitle[h.female() ? 1 : 0][level]);
    xSetCtrlText(kLevel, (title + " (" + std::to_string(h.level() + 1) + ")").c_str());
    xSetCtrlText(kClass, rec::nameOf(h.female() ? set.femaleName : set.maleName).c_str());
    xSetCtrlText(kCount,
                 formatTextNumbers(xTextTable.xGetText(kCountText, 0), {gList.current + 1, gList.count}).c_str());
}

void drawShown() {
    const ArmyRecord* a = shownArmy();
    if (!a) return;
    const int16_t frame = int16_t(kSlotFrame + gSide);
    for (int i = 0; i < kFigures; ++i) {
        Place p = placeOf(kFirstFigure + i);
        // Places beyond the stack are drawn too, without a figure, so those of a larger stack
        // shown before do not remain.
        if (i < gList.stackCount) drawArmyFigure(int16_t(p.x), int16_t(p.y), gList.stack[i], -1, frame);
        else drawArmyFigure(int16_t(p.x), int16_t(p.y), kNoFigure, int16_t(gSide), frame);
    }
    EffectRecord lead{};
    const int leadership = findHeroEffect(gList.army[gList.current], kOpcodeLeadership, &lead) ? lead.operand1 : 0;
    // The order must match the badge controls from kFirstBadge on, and index 2, the leadership, is
    // also the one that gets the extra flag below. A hero without that effect shows 0.
    const int values[kBadges] = {a->strength(), a->hits(), leadership, a->baseMoves(), a->view()};
    for (int i = 0; i < kBadges; ++i) {
        Place p = placeOf(kFirstBadge + i);
        drawNumberBadge(0, p.x, p.y, values[i], false, i == 2, true);
    }
    for (int i = 0; i < kItemSlots && i < gList.carriedCount; ++i) {
        Place p = placeOf(kFirstItemSlot + i);
        // Pictures lie eight to a row in cells of 32 pixels: picture 19 is column 3 of row 2 and
        // is copied from 96, 64. Filling the cell first clears the item drawn there before.
        const unsigned pic = g.Item[gList.carried[i]].picture();
        xFillRect(p.x, p.y, kItemCell, kItemCell, kBackColour);
        frameCanvas(0).copy(kItemBitmap, int(pic % kItemColumns) * kItemCell, int(pic / kItemColumns) * kItemCell,
                            kItemCell, kItemCell, p.x, p.y);
    }
    StrategicMapView& overview = mainStrategicMap();
    if (overview.isSetUp()) {
        // The mode is given the shown position at each painting, so the overview follows when
        // another hero is chosen.
        overview.setMode(kHeroMode, gList.current);
        drawOverview(overview);
    }
}

void listRefresh(xcScreen*) {
    for (int i = 0; i < kItemSlots; ++i) xSetCtrlState(kFirstItemSlot + i, i < gList.carriedCount ? 0 : 2);
    for (int32_t id : {kPrevious, kNext}) xSetCtrlState(id, gList.count < 2 ? 2 : 0);
    for (int i = 0; i < kFigures; ++i) xSetCtrlState(kFirstFigure + i, 0);
    for (int i = 0; i < kBadges; ++i) xSetCtrlState(kFirstBadge + i, 0);
    for (int32_t id : {kClose, kOverviewClick, kCarriedList, kGroundList}) xSetCtrlState(id, 0);
    // The controls are redrawn before drawShown paints at their places; the other way round they
    // would cover the figures, badges and items.
    xScreenStack.xRedrawDirty();
    drawShown();
}

// The position must be one of the list. It is stored first because gathering the items and writing
// the header both work on gList.current.
void show(int position) {
    gList.current = position;
    setUpItemLists();
    writeHeader();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void closeList() {
    if (!gOpen) return;
    // Cleared first, so a call arriving while the popup closes finds the list closed already and
    // popMode runs once for the one pushMode.
    gOpen = false;
    if (xScreenStack.xGetScreenId() == kHeroListScreen) xScreenStack.xClosePopup();
    StrategicMapView& overview = mainStrategicMap();
    if (overview.isSetUp()) overview.popMode();
}

void listDraw(int32_t id, int32_t x, int32_t y, int32_t line) {
    const bool carried = id == kCarriedList;
    if (!carried && id != kGroundList) return;
    const int count = carried ? gList.carriedCount : gList.groundCount;
    // Lines outside the present count are skipped, since they would read past the items gathered.
    if (line < 0 || line >= count) return;
    const ItemRecord& it = g.Item[carried ? gList.carried[line] : gList.ground[line]];
    const unsigned pic = it.picture();
    xFillRect(x, y, kItemCell, kItemCell, kBackColour);
    frameCanvas(0).copy(kItemBitmap, int(pic % kItemColumns) * kItemCell, int(pic / kItemColumns) * kItemCell,
                        kItemCell, kItemCell, x, y);
    const int colour = xGetListSel(id) == line ? kSelectedColour : kLineColour;
    xSetFont(1, int16_t(colour), 0, 0, xTEXT_PLAIN);
    xDrawText(carried ? x + 36 : x + 40, carried ? y + 9 : y + 8, rec::nameOf(it.name).c_str());
}

void runPendingCheck() {
    // Under another popup the square stays pending, and listNotify tries again when the list is
    // uncovered.
    if (!gCheckPending || !onTop()) return;
    gCheckPending = false;
    const ArmyRecord* a = shownArmy();
    if (a && a->x == gCheckX && a->y == gCheckY) {
        closeList();
        addStatusMessage(xTextTable.xGetText(kClosedText, 0), 40);
        addStatusMessage(xTextTable.xGetText(kClosedText, 1), 50);
        return;
    }
    // Reached when the battle was not on the shown hero's square. If no listed hero stands there
    // either, the list stays as it is.
    const int there = listedHeroAt(gList, gCheckX, gCheckY);
    if (there < 0) return;
    int position = gList.current;
    // Keeps the same hero shown once an entry before it is gone: with position 3 shown and the
    // battle at position 1, it becomes 2.
    if (there < position) --position;
    gList.current = position;
    buildHeroList(gSide, gList);
    if (gList.count == 0) {
        closeList();
        return;
    }
    show(gList.current);
}

uint16_t listEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            // Previous and next wrap around the ends. Adding the count before subtracting keeps
            // the left side of the remainder from going negative: of 5 heroes, previous from 0
            // gives 4.
            if (ev->id == kClose) closeList();
            else if (ev->id == kPrevious && gList.count > 1) show((gList.current + gList.count - 1) % gList.count);
            else if (ev->id == kNext && gList.count > 1) show((gList.current + 1) % gList.count);
            return 0;
        case xEV_HOT_PRESSED:
            if (ev->id == kOverviewClick) {
                int mx = 0, my = 0, px = ev->localX, py = ev->localY;
                // The click is scaled to the overview's own pixels before it is turned into a map
                // square, otherwise a reduced overview would give the wrong one.
                boxToOverview(mainStrategicMap(), px, py);
                mainStrategicMap().pixelToMapLocal(px, py, &mx, &my, nullptr, nullptr);
                int nearest = findNearestListedHero(gList, mx, my);
                if (nearest >= 0) show(nearest);
            }
            return 0;
        case xEV_LINE_ACTIVATED: {
            const ArmyRecord* a = shownArmy();
            if (!a) return 0;
            const int army = gList.army[gList.current];
            // Only a request goes out and the lists stay unchanged for now. A dropped item goes to
            // the square where the hero stands.
            if (ev->id == kCarriedList && ev->value >= 0 && ev->value < gList.carriedCount)
                sendRequestDropItem(army, gList.carried[ev->value], a->x, a->y);
            else if (ev->id == kGroundList && ev->value >= 0 && ev->value < gList.groundCount)
                sendRequestPickUpItem(army, gList.ground[ev->value]);
            return 0;
        }
        case xEV_HELP:
            if (ev->id >= kFirstItemSlot && ev->id < kFirstItemSlot + kItemSlots) {
                const int slot = ev->id - kFirstItemSlot;
                if (slot < gList.carriedCount) openItemInfoScreen(gList.carried[slot], ev->x, ev->y);
                return 0;
            }
            break;
        default: break;
    }
    commonScreenEvent(*ev);
    return 0;
}

void listNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) {
        xScreenStack.xDrawPopupFrame();
    } else if (code == xNOTIFY_UNCOVERED) {
        runPendingCheck();
        // The check may have closed the list, and then nothing of it is left to refresh.
        if (!gOpen) return;
        xScreenStack.xRefresh();
        xScreenStack.xRedrawDirty();
    } else if (code == xNOTIFY_CLOSED) {
        gOpen = false;
    }
}

void afterBattle(int x, int y, int) { closeHeroListAt(x, y); }

}  // namespace

const HeroList& shownHeroList() { return gList; }

bool openHeroListScreen(int side) {
    if (side < 0 || side >= kSides) return false;
    // The hook stays registered for good; closeHeroListAt ignores battles while the list is
    // closed.
    if (!gHooked) {
        addSquareChangeHook(afterBattle);
        gHooked = true;
    }
    gList = HeroList{};
    buildHeroList(side, gList);
    if (gList.count == 0) return false;
    gSide = side;
    int cx = 0, cy = 0;
    const MapView& view = mainMapView();
    if (view.isSetUp()) {
        int left = 0, top = 0, w = 0, h = 0;
        view.getViewArea(left, top, w, h);
        // The middle of the map view decides which hero comes first: a left edge of 20 and a width
        // of 11 give column 25. Without a view the search starts from 0, 0.
        cx = left + w / 2;
        cy = top + h / 2;
    }
    // A negative result, meaning no nearest hero was found, becomes position 0.
    gList.current = std::max(findNearestListedHero(gList, cx, cy), 0);
    if (openScreenPopup(kHeroListLayout, listEvent, listRefresh, standardScreenCursor, listNotify, listDraw) != 0)
        return false;
    gOpen = true;
    gCheckPending = false;
    StrategicMapView& overview = mainStrategicMap();
    // Pushed before show, because the painting that follows sets the hero mode on the overview.
    if (overview.isSetUp()) overview.pushMode();
    show(gList.current);
    return true;
}

void closeHeroListAt(int x, int y) {
    if (!gOpen) return;
    gCheckPending = true;
    gCheckX = x;
    gCheckY = y;
    runPendingCheck();
}

void refreshHeroListFor(int army) {
    if (!gOpen) return;
    // Only a change to the shown hero's army matters here, as the screen displays no other hero's
    // items or values.
    bool shown = shownArmy() && gList.army[gList.current] == army;
    if (!shown) return;
    buildHeroList(gSide, gList);
    if (gList.count == 0) {
        closeList();
        return;
    }
    // Under another popup only the list is rebuilt; painting now would go over what lies on top.
    if (onTop()) show(gList.current);
}
