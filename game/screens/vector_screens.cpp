/*
 * Turns presses, drags and clicks on the shared report map into messages that change city
 * destinations or send off a stack. Both popups work alike: an event gives a map point, the point
 * gives a city, and a gesture function decides what to send; city records are read here but never
 * written. Each popup keeps its own state, reset on opening. The rule code's hooks set a pending
 * flag before looking at the screen stack, so a change that comes while another screen is on top
 * is handled at the popup's next notification with code 6.
 */
#include "game/screens/vector_screens.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/message_senders.h"
#include "game/rules/production.h"
#include "game/rules/turn_calls.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/screens/turn_clock.h"
#include "game/state/anim_cursor_table.h"
#include "game/state/command_line.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

enum : int32_t { kVoMap = 2, kVoHot = 3, kVoHelp = 4, kVoClose = 5, kVoCancelAll = 7, kVoMoveAll = 8 };
enum : int32_t { kVtClose = 2, kVtMap = 3, kVtHot = 5, kVtTravel = 6 };

constexpr int kVoMode = 6, kVtMode = 23;
constexpr int kLostCityText = 22;
constexpr int kVectorSentText = 470, kVectorOriginText = 472, kVectorRazedText = 473, kVectorForeignText = 474;
constexpr int kTravelText = 475;
constexpr int kStatusTenthsVector = 20;
constexpr int kTipTitleVariant = 7, kTipByte = 2, kTipBit = 0x02;
constexpr int kFarOwnCity = 15;

// source is the city of the press under way, -1 between gestures. first and second are the two
// picks of a "move all" by clicks and stay -1 outside that mode.
struct Overview {
    bool moveAll = false;
    bool pendingRefresh = false;
    int source = -1;
    int first = -1, second = -1;
};
Overview gVo;

// origin is fixed on opening and still read after the popup has closed. The pending pair remembers
// a reported city loss until the screen can act on it.
struct Target {
    int origin = -1;
    bool pendingClose = false;
    int pendingCity = -1;
};
Target gVt;

int vsSide() { return g.currentSide; }
// The minimum keeps every loop and index below inside g.City, whatever count the record holds.
int vsCityCount() { return std::min<int>(g.nCity, kCities); }
bool vsValidCity(int c) { return c >= 0 && c < vsCityCount(); }
// A destination at or past the city count becomes -1, but a negative one is passed on as it is, so
// callers must test for >= 0 when asking whether a line exists.
int targetOf(int c) { return vsValidCity(c) && g.City[c].destination < vsCityCount() ? g.City[c].destination : -1; }
// The depth test comes first, so an empty stack is never asked for its screen id.
bool onTop(int screen) { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == screen; }

void tell(int text, int variant) { addStatusMessage(xTextTable.xGetText(text, variant), kStatusTenthsVector); }

// Lets the other machines' and the host's answers come in between messages.
void pauseBetweenMessages() { xTimer.xWait(1, 0, 1); }

// The city under a point local to the report map.
int cityAtMapPoint(int px, int py, int side) {
    int mx = 0, my = 0;
    reportMap().pixelToMapLocal(px, py, &mx, &my, nullptr, nullptr);
    return findNearestCity(mx, my, side, true);
}

// ---- Overview -----------------------------------------------------------------

void voFill(bool full) {
    // The help text depends on moveAll, so a full fill is needed after opening and after a mode
    // change; a changed line needs just the map.
    if (full) xLoadTextBoxFile(kVoHelp, gVo.moveAll ? "DATA\\VMOVEALL.TXT" : "DATA\\VECTOR.TXT", 0);
    xMarkCtrlDirty(kVoMap);
}

// Counts the lines first, because "move all" and "cancel all" get state 2 instead of 0 when there
// is none to work on.
void voRefresh(xcScreen*) {
    int lines = 0;
    for (int c = 0; c < vsCityCount(); ++c)
        if (targetOf(c) >= 0) ++lines;
    xShowCtrl(kVoHot);
    xSetCtrlState(kVoHot, 0);
    xSetCtrlState(kVoMoveAll, lines == 0 ? 2 : 0);
    xSetCtrlState(kVoCancelAll, lines == 0 ? 2 : 0);
    xSetCtrlState(kVoClose, 0);
    xScreenStack.xRedrawDirty();
}

// The report map must redraw its own picture before the control is marked dirty; otherwise voDraw
// would copy the old lines again.
void voShowLines() {
    reportMap().redrawMode(kVoMode, -1);
    xMarkCtrlDirty(kVoMap);
    voRefresh(nullptr);
    xScreenStack.xRedrawDirty();
}

// One line changed from the overview: shown, then a pause.
void voSendAndPause(int city, int target) {
    // The pause comes last and lets messages in, so city data may differ afterwards. Callers
    // looping over cities therefore test each one afresh instead of gathering a list beforehand.
    sendSetCityVector(city, target);
    if (onTop(kVectorOverviewScreen)) {
        voFill(false);
        voRefresh(nullptr);
    }
    pauseBetweenMessages();
}

void voEvent(const xcEvent& ev) {
    const int side = vsSide();
    switch (ev.type) {
        case xEV_ACTIVATED:
            if (ev.id == kVoClose) xScreenStack.xClosePopup();
            else if (ev.id == kVoCancelAll) vectorOverviewCancelAll();
            return;
        case xEV_CHECK_TOGGLED:
            if (ev.id == kVoMoveAll) setVectorMoveAll(ev.value != 0);
            return;
        case xEV_HOT_PRESSED:
            if (ev.id == kVoHot) vectorOverviewPress(cityAtMapPoint(ev.localX, ev.localY, side));
            return;
        case xEV_HOT_MOVED:
            if (ev.id == kVoHot) vectorOverviewDrag(cityAtMapPoint(ev.localX, ev.localY, side));
            return;
        case xEV_HOT_RELEASED:
            if (ev.id == kVoHot) vectorOverviewRelease(cityAtMapPoint(ev.localX, ev.localY, side));
            return;
        default: commonScreenEvent(ev); return;
    }
}

uint16_t voEventFn(xcEvent* ev) {
    voEvent(*ev);
    return 0;
}

void voDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kVoMap) reportMap().draw(true, x, y);
}

void voNotify(int32_t code) {
    if (code == 2) xScreenStack.xDrawPopupFrame();
    if (code == 6) {
        // Catches up on a refresh asked for while the overview was covered. If it is still not on
        // top, the call sets the flag again and the request waits on.
        if (gVo.pendingRefresh) refreshVectorOverviewScreen();
        voRefresh(nullptr);
        xScreenStack.xRedrawDirty();
    }
}

// ---- Target -------------------------------------------------------------------

void vtRefresh(xcScreen*) {
    xSetCtrlState(kVtHot, 0);
    xSetCtrlState(kVtClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t vtEventFn(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kVtClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    if (ev->type == xEV_HOT_PRESSED && ev->id == kVtHot) {
        int mx = 0, my = 0;
        reportMap().pixelToMapLocal(ev->localX, ev->localY, &mx, &my, nullptr, nullptr);
        // The choice may be a foreign city or -1; vectorTargetClick sorts these out and tells the
        // player.
        vectorTargetClick(chooseVectorTarget(mx, my, vsSide()));
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void vtSetCursor(int animType) {
    if (gWindowsCursors) {
        setWindowsCursor(animType == kCursorOverControl ? kCursorResourcePointer : kCursorResourceOverControl);
        return;
    }
    if (xAnimCursor && xAnimCursor->xGetType() != animType) xAnimCursor->xSetType(animType);
}

void vtCursor(int32_t x, int32_t y, int32_t) {
    // The turn timer's cursor goes first; while it is shown, the travel text is left as it was.
    if (setTurnTimerCursor()) return;
    const int side = vsSide();
    xcScreenElement* hot = xScreenStack.xFindCtrl(kVtHot);
    const int over = xGetCtrlAt(x, y, 2);
    if (hot && over == kVtHot) {
        int mx = 0, my = 0;
        // Here the point is in display coordinates, so the hot area's corner is taken off; the
        // press event already brings local ones.
        reportMap().pixelToMapLocal(x - hot->xLeft(), y - hot->xTop(), &mx, &my, nullptr, nullptr);
        const int t = chooseVectorTarget(mx, my, side);
        if (vsValidCity(t) && g.City[t].owner == side) {
            // A negative class is the number of turns: -3 gives the cursor kCursorTravel + 3 and
            // text variant 1, while -1 takes the singular variant 0. Zero or more, as for the
            // origin itself, gives the plain pointer and variant 2, which has the name alone.
            const int k = t == gVt.origin ? 0 : getVectorDelayClass(gVt.origin, t);
            const std::string name = rec::nameOf(g.City[t].name);
            if (k < 0) {
                const int turns = -k;
                vtSetCursor(kCursorTravel + turns);
                xSetCtrlText(kVtTravel,
                             formatTextFields(xTextTable.xGetText(kTravelText, turns == 1 ? 0 : 1), {name, long(turns)})
                                 .c_str());
            } else {
                vtSetCursor(kCursorPointer);
                xSetCtrlText(kVtTravel, formatTextName(xTextTable.xGetText(kTravelText, 2), name.c_str()).c_str());
            }
        } else {
            vtSetCursor(kCursorPointer);
            // A dash marks a point on the map with no city of the side to go to; off the map the
            // text is emptied.
            xSetCtrlText(kVtTravel, "-");
        }
        xScreenStack.xRedrawDirty();
        return;
    }
    xSetCtrlText(kVtTravel, "");
    xScreenStack.xRedrawDirty();
    vtSetCursor(over ? kCursorOverControl : kCursorPointer);
}

void vtDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kVtMap) reportMap().draw(true, x, y);
}

void vtNotify(int32_t code) {
    if (code == 2) xScreenStack.xDrawPopupFrame();
    if (code == 6) {
        if (gVt.pendingClose) {
            closeVectorTargetScreenIfLost(gVt.pendingCity);
        } else if (!vsValidCity(gVt.origin) || g.City[gVt.origin].owner != vsSide()) {
            xScreenStack.xClosePopup();
            return;
        }
        // The call above may just have closed the popup, and its controls must not be touched
        // then.
        if (!onTop(kVectorTargetScreen)) return;
        vtRefresh(nullptr);
    }
}

}  // namespace

int chooseVectorTarget(int x, int y, int side) {
    const int own = findNearestCity(x, y, side, true);
    const int any = findNearestCity(x, y, kAnySide, true);
    if (own < 0) return any;
    if (any < 0) return own;
    // The longer of the two axis distances, so a diagonal step counts as one square.
    auto distance = [&](int c) { return std::max(std::abs(g.City[c].x - x), std::abs(g.City[c].y - y)); };
    const int db = distance(own), dc = distance(any);
    // The halving drops the remainder: with the own city 7 squares away, another side's city wins
    // at 3 but not at 4. With the own city 16 away, the nearest of all wins at any distance.
    return (dc <= db / 2 || db > kFarOwnCity) ? any : own;
}

void openVectorOverviewScreen() {
    gVo = Overview{};
    // The map has to exist in its mode before the popup opens, since voDraw paints from it.
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kVoMode, -1);
    if (openScreenPopup(kVectorOverviewLayout, voEventFn, voRefresh, standardScreenCursor, voNotify, voDraw) != 0)
        return;
    voFill(true);
    voRefresh(nullptr);
    xScreenStack.xRefresh();
    // Brings gTally up to date for the test below. The hint comes last so that it lies over the
    // finished overview, and needs two cities, the fewest a line can join.
    countCitiesPerSide();
    const int side = vsSide();
    if (side >= 0 && side < kSides && gTally.cities[side] >= 2)
        openHintScreen(kTipTitleVariant, "T_VECTOR.TXT", kTipByte, kTipBit);
}

void refreshVectorOverviewScreen() {
    gVo.pendingRefresh = true;
    if (!onTop(kVectorOverviewScreen)) return;
    gVo.pendingRefresh = false;
    voShowLines();
}

bool vectorMoveAll() { return gVo.moveAll; }

// Drops half-made picks on every change of mode. The mode changes even when the overview is not on
// top; just the controls are left alone then.
void setVectorMoveAll(bool on) {
    gVo.moveAll = on;
    gVo.first = gVo.second = -1;
    if (!onTop(kVectorOverviewScreen)) return;
    xSetCtrlCheck(kVoMoveAll, on ? 1 : 0);
    voFill(true);
    voRefresh(nullptr);
}

void vectorOverviewCancelAll() {
    const int side = vsSide();
    for (int c = 0; c < vsCityCount(); ++c)
        if (targetOf(c) >= 0 && g.City[c].owner == side && g.City[c].status > 0) voSendAndPause(c, -1);
}

void vectorOverviewPress(int city) {
    gVo.source = city;
    if (!vsValidCity(city)) {
        gVo.source = -1;
        return;
    }
    if (!gVo.moveAll) {
        if (targetOf(city) >= 0) sendSetCityVector(city, -1);
        return;
    }
    // In "move all" the first press picks the city whose incoming lines will move, the next one
    // their new end. Pressing the same city again drops the pick.
    if (gVo.first < 0) {
        gVo.first = city;
        return;
    }
    if (gVo.second >= 0 || city == gVo.first) {
        gVo.first = gVo.second = -1;
        return;
    }
    gVo.second = city;
    // Copies for the loop, which pauses between messages, so that it does not depend on picks
    // setVectorMoveAll can clear.
    const int from = gVo.first, to = gVo.second;
    // With cities 2 and 8 both pointing to 5, moving 5 to 8 sends 2 to 8 and clears the line of 8,
    // which would otherwise point to itself.
    for (int c = 0; c < vsCityCount(); ++c)
        if (targetOf(c) == from) voSendAndPause(c, c == to ? -1 : to);
    setVectorMoveAll(false);
}

// Sends while the button is still down, so the line follows the pointer. Comparing with the
// present target avoids a message for each movement over the same city; coming back to the source
// clears its line.
void vectorOverviewDrag(int city) {
    const int source = gVo.source;
    if (!vsValidCity(source) || gVo.moveAll || !vsValidCity(city)) return;
    if (city == source) {
        if (targetOf(source) >= 0) sendSetCityVector(source, -1);
    } else if (city != targetOf(source)) {
        sendSetCityVector(source, city);
    }
}

void vectorOverviewRelease(int city) {
    const int source = gVo.source;
    // Cleared before the checks, so that a release over no city ends the gesture too.
    gVo.source = -1;
    if (!vsValidCity(source) || !vsValidCity(city)) return;
    if (!gVo.moveAll) {
        // The drag has often set this line already; the comparisons then leave nothing to send.
        if (city == source && targetOf(source) >= 0) sendSetCityVector(source, -1);
        else if (city != source && city != targetOf(source)) sendSetCityVector(source, city);
        return;
    }
    // Press and release on one city is a click, already counted by the press; returning here keeps
    // its first pick for the second click.
    if (city == source) return;
    for (int c = 0; c < vsCityCount(); ++c)
        if (targetOf(c) == source) sendSetCityVector(c, city);
    // Clears lines that end where they start: if 8 pointed to 5 and 5 was dragged onto 8, city 8
    // now has itself as target.
    for (int c = 0; c < vsCityCount(); ++c)
        if (targetOf(c) == c) sendSetCityVector(c, -1);
    gVo.first = gVo.second = -1;
    if (onTop(kVectorOverviewScreen)) voShowLines();
}

// ---- Target -----------------------------------------------------------------

void openVectorTargetScreen(int x, int y) {
    // Reset before the checks, so a refused opening leaves origin at -1 instead of an earlier
    // stack's city.
    gVt = Target{};
    const int side = vsSide();
    if (side < 0 || side >= kSides) return;
    const int leader = gStackSelection[side].leader;
    // Index 0 counts as no leader, like a negative one.
    if (leader <= 0 || leader >= kArmySlots || !g.Army[leader].inUse()) return;
    gVt.origin = findCityAt(g.Army[leader].x, g.Army[leader].y);
    if (gVt.origin < 0) return;
    // One negative coordinate is enough to replace both with the last pointer position.
    if (x < 0 || y < 0) {
        x = xInput.lastX;
        y = xInput.lastY;
    }
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kVtMode, gVt.origin);
    if (openScreenPopup(kVectorTargetLayout, vtEventFn, vtRefresh, vtCursor, vtNotify, vtDraw, x, y) != 0) return;
    vtRefresh(nullptr);
    xScreenStack.xRefresh();
}

// The popup closes before any message is given. The order of tests matters: the index is checked
// before g.City is read, and the origin and razed cities are answered before the owner is looked
// at, as an own city could be either.
void vectorTargetClick(int t) {
    const int side = vsSide();
    if (onTop(kVectorTargetScreen)) xScreenStack.xClosePopup();
    if (!vsValidCity(t)) {
        tell(kVectorForeignText, 0);
        tell(kVectorForeignText, 1);
    } else if (t == gVt.origin) {
        tell(kVectorOriginText, 0);
        tell(kVectorOriginText, 1);
    } else if (g.City[t].status == 0) {
        tell(kVectorRazedText, 0);
        tell(kVectorRazedText, 1);
    } else if (g.City[t].owner == side) {
        sendVectorStack(side, t);
        tell(kVectorSentText, 0);
    } else {
        tell(kVectorForeignText, 0);
        tell(kVectorForeignText, 1);
    }
}

void closeVectorTargetScreenIfLost(int city) {
    // Noted before the test, so a loss reported while the screen is covered is looked at again by
    // vtNotify.
    gVt.pendingClose = true;
    gVt.pendingCity = city;
    if (!onTop(kVectorTargetScreen) || city != gVt.origin) return;
    if (vsValidCity(gVt.origin) && g.City[gVt.origin].owner == vsSide()) return;
    // Cleared before closing, so the same loss is not handled twice.
    gVt.pendingClose = false;
    xScreenStack.xClosePopup();
    tell(kLostCityText, 0);
    tell(kLostCityText, 1);
}
