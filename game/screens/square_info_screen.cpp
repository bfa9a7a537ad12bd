/*
 * Shows the army stack on a map square in a popup, or passes on to the location screen when the
 * viewer may not see a stack there. openSquareInfoScreen stores the square and its owner in gSq,
 * which the callbacks share. Pointer events arm the popup and light its buttons, and sqRun closes
 * it before carrying out a command. The three icon buttons are painted directly by sqDrawIcons,
 * not by the draw callback, so they are repainted after refreshes and whenever the popup is
 * uncovered.
 */
#include "game/screens/square_info_screen.h"

#include <algorithm>

#include "engine/core/text_table.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/location_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/stack_panel.h"
#include "game/screens/turn_clock.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

// Ids 1..8 are the army figures. The three buttons must stay consecutive, because loops and range
// tests run from kSqSelect to kSqLocation and kSqIcons is indexed from kSqSelect.
enum : int32_t {
    kSqSelect = 9, kSqSelectAll = 10, kSqLocation = 11, kSqHelp = 13, kSqEmblem1 = 14, kSqEmblem2 = 15,
    kSqOwner = 16, kSqLine = 17,
};
constexpr int kSqIcons[] = {2, 16, 15};  // commands 9-11
constexpr int kSqMovesText = 30, kSqRelationText = 31, kSqRelationNames = 231;
constexpr int kSqBackdrop = 34, kSqEmblemFrame = 105;
// Bits of g.Options.byte[2] that squareStackShown tests.
constexpr uint8_t kSqShowForeign = 0x02, kSqShowGarrison = 0x04, kSqFogOption = 0x20;

// x and y are the map square, px and py the position given to the popup. An owner of 255 means
// none is set, and lit is the id of the highlighted button or 0. Until armed is set, a button
// release only arms the popup.
struct SquareInfoState {
    int x = -1, y = -1, px = -1, py = -1;
    int owner = 255;
    bool foreign = false;
    bool armed = false;
    int32_t lit = 0;
};
SquareInfoState gSq;

int sqViewer() {
    const int side = TurnOrder::getCurrentSide();
    return side >= 0 && side < kSides ? side : -1;
}
bool sqOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kSquareInfoScreen; }
// The location button works for any viewer; the two selecting buttons need an own stack and an
// unlocked turn.
bool sqUsable(int32_t id) {
    if (id == kSqLocation) return true;
    return (id == kSqSelect || id == kSqSelectAll) && !TurnOrder::isLocked() && !gSq.foreign;
}
// An index outside the table counts as relation 0, which also covers a viewer of -1.
int sqRelation(int viewer, int owner) {
    if (viewer < 0 || viewer >= kSides || owner < 0 || owner > 8) return 0;
    return g.Diplomacy[viewer].state[owner];
}

void sqDrawIcons() {
    // Painting goes straight to the screen, so it must not happen while another screen lies on
    // top.
    if (!sqOnTop()) return;
    for (int id = kSqSelect; id <= kSqLocation; ++id)
        if (xcScreenElement* e = xScreenStack.xFindCtrl(id))
            drawIconButton(kSqIcons[id - kSqSelect], e->xLeft(), e->xTop(), id == gSq.lit ? 3 : 0, id);
}

void sqDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id < 1 || id > 8) return;
    int16_t list[8] = {};
    // Limited to the eight entries the list holds. With three armies, ids 1..3 show list[0..2] and
    // ids 4..8 draw an empty place on the owner's backdrop.
    const int n = std::min(findArmiesAt(gSq.x, gSq.y, list), 8);
    const int owner = gSq.owner < kSidesWithNeutral ? gSq.owner : 0;
    const int16_t what = id <= n ? list[id - 1] : kNoFigure;
    drawArmyFigure(int16_t(x), int16_t(y), what, id <= n ? -1 : int16_t(owner), int16_t(kSqBackdrop + owner));
}

void sqRefresh(xcScreen*) {
    for (int id = kSqSelect; id <= kSqLocation; ++id) xSetCtrlState(id, sqUsable(id) ? 0 : 2);
    sqDrawIcons();
}

void sqRun(int32_t id) {
    // The state is copied before the popup closes, so the command keeps its square whatever
    // happens to gSq.
    const SquareInfoState s = gSq;
    xScreenStack.xClosePopup();
    const int side = sqViewer();
    switch (id) {
        case kSqSelect:
        case kSqSelectAll: {
            int count = 0;
            // The leader is looked up again at the click, so a stack that has left the square
            // meanwhile sends no request.
            const int leader = findStackLeader(s.x, s.y, &count);
            if (count > 0 && side >= 0) {
                sendRequestSelectStack(side, leader);
                if (id == kSqSelectAll) selectWholeStack(true, false);
            }
            break;
        }
        case kSqLocation: openLocationScreen(s.px, s.py, s.x, s.y); break;
        default: break;
    }
}

uint16_t sqEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_POINTER_MOVED:
            gSq.armed = true;
            fillSquareInfoScreen(false);
            return 0;
        case xEV_HOT_MOVED: gSq.armed = true; return 0;
        case xEV_KEY:
            // Key 19 is passed on with the screenshot step; any other key closes the popup.
            if (ev->id == 19) commonScreenEvent(*ev, kScreenshotStep);
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_HOT_RELEASED:
            // A release that comes before any pointer movement only arms the popup, so letting go
            // of the button that opened it does not trigger a command.
            if (!gSq.armed) gSq.armed = true;
            else if (sqUsable(ev->id)) sqRun(ev->id);
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->value != 0) return 0;
            if (!gSq.armed) {
                gSq.armed = true;
            } else {
                // The control under the pointer is looked up by position, so a usable button still
                // works from this event; anywhere else the popup closes.
                const int32_t id = xGetCtrlAt(ev->x, ev->y, 2);
                if (id >= kSqSelect && id <= kSqLocation && sqUsable(id)) sqRun(id);
                else xScreenStack.xClosePopup();
            }
            return 0;
        default: commonScreenEvent(*ev, kTickStep); return 0;
    }
}

void sqCursor(int32_t x, int32_t y, int32_t modifiers) {
    // The turn timer's cursor takes precedence, and help text and highlight then stay as they
    // were.
    if (setTurnTimerCursor()) return;
    screenCursor(x, y, modifiers);
    const int32_t id = xGetCtrlAt(x, y, 0);
    const bool button = id >= kSqSelect && id <= kSqLocation;
    char title[32] = {}, text[64] = {};
    // The buffers start empty, so the help line is blank when no control is found or it is not one
    // of the buttons.
    if (auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id)); c && button) c->xGetHelpText(title, text);
    xSetLabelStyle(kSqHelp, button && sqUsable(id) ? 15 : 144, 10, -1);
    xSetCtrlText(kSqHelp, button ? text : "");
    const int32_t lit = button && sqUsable(id) ? id : 0;
    // Icons are repainted only when the highlight changes, not on each pointer move.
    if (lit != gSq.lit) {
        gSq.lit = lit;
        sqDrawIcons();
    }
    xScreenStack.xRedrawDirty();
}

void sqNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_UNCOVERED || code == xNOTIFY_LOADED) sqDrawIcons();
}

}  // namespace

// Decides whether the viewer may see the stack on a square. The viewer's own stack is always
// shown; a foreign one must pass each option test below.
bool squareStackShown(int x, int y, int viewer) {
    int count = 0;
    const int leader = findStackLeader(x, y, &count);
    if (count == 0 || !leader) return false;
    const int owner = g.Army[leader].owner();
    if (owner == viewer) return true;
    const uint8_t options = g.Options.byte[2];
    const MapCell* cell = mapCellAt(x, y);
    // With the foreign option off, stacks at relation 0 are still shown.
    if (!(options & kSqShowForeign) && sqRelation(viewer, owner) != 0) return false;
    if (cell && cell->feature() == int(kFeatureCity) && !(options & kSqShowGarrison)) return false;
    if ((options & kSqFogOption) && cell && cell->fogged()) return false;
    return true;
}

bool openSquareInfoScreen(int px, int py, int x, int y) {
    const int viewer = sqViewer();
    if (!mapCellAt(x, y)) return false;
    // An empty square, or a stack hidden from the viewer, leads to the location screen.
    if (!squareStackShown(x, y, viewer)) return openLocationScreen(px, py, x, y);
    int count = 0;
    const int leader = findStackLeader(x, y, &count);
    SquareInfoState s;
    s.x = x, s.y = y, s.px = px, s.py = py;
    s.owner = g.Army[leader].owner();
    // With no valid viewer (-1) each stack counts as foreign, which also turns off the selecting
    // buttons.
    s.foreign = s.owner != viewer;
    // The new state must be in place before the popup opens, since its callbacks read gSq; the old
    // one returns if opening fails.
    const SquareInfoState before = gSq;
    gSq = s;
    if (openScreenPopup(kSquareInfoLayout, sqEvent, sqRefresh, sqCursor, sqNotify, sqDraw, px, py) != 0) {
        gSq = before;
        return false;
    }
    xScreenStack.xRefresh();
    fillSquareInfoScreen(true);
    return true;
}

// With full false only the pending redraw and the icons are done, which is what a pointer move
// asks for. The texts and emblems are written once, at opening.
void fillSquareInfoScreen(bool full) {
    if (full && gSq.owner < kSidesWithNeutral) {
        xSetCtrlImage(kSqEmblem1, kSqEmblemFrame + gSq.owner);
        xSetCtrlImage(kSqEmblem2, kSqEmblemFrame + gSq.owner);
        xSetCtrlText(kSqOwner, rec::nameOf(g.Side[gSq.owner].name).c_str());
        const int viewer = sqViewer();
        if (!gSq.foreign) {
            int16_t list[8] = {};
            const int n = std::min(findArmiesAt(gSq.x, gSq.y, list), 8);
            // An own stack shows the moves of its slowest army: 12, 7 and 9 give 7. The search
            // starts at 100, so no higher number is shown.
            int lowest = 100;
            for (int i = 0; i < n; ++i) lowest = std::min(lowest, g.Army[list[i]].movesLeft());
            xSetLabelStyle(kSqLine, 31, 10, -1);
            xSetCtrlText(kSqLine, formatTextNumber(xTextTable.xGetText(kSqMovesText, 0), lowest).c_str());
        } else {
            const int d = sqRelation(viewer, gSq.owner);
            // Relations 0, 1 and anything higher have three colours and three names; a value of 3
            // uses name entry 2.
            xSetLabelStyle(kSqLine, d == 0 ? 59 : d == 1 ? 43 : 70, 10, -1);
            const std::string relation = xTextTable.xGetText(kSqRelationNames, std::min(d, 2));
            xSetCtrlText(kSqLine, formatTextName(xTextTable.xGetText(kSqRelationText, 0), relation.c_str()).c_str());
        }
        for (int32_t id = 1; id <= 8; ++id) xMarkCtrlDirty(id);
    }
    xScreenStack.xRedrawDirty();
    sqDrawIcons();
}

void resetSquareInfoScreen() { gSq = SquareInfoState{}; }
