/*
 * Runs a popup menu that opens city and map report screens through the opener table, centres the
 * map on the capital or sends the request to arrange the cities' armies. Opening it clears the
 * hover and menu state and counts the cities, because the refresh that follows decides from those
 * counts which entries are enabled. Events pass through `commandMenuEvent`: pointer movement
 * recolours the labels, and a chosen entry closes the popup before its command runs.
 */
#include "game/screens/map_menu.h"

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/message_senders.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/screens/command_menu.h"
#include "game/screens/main_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "game/screens/stack_commands.h"
#include "game/state/army.h"
#include "game/state/game_record.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kMmMenuText = 360;

enum : int32_t {
    kMmCityScreen = 9, kMmVectoring = 10, kMmCityInfo = 11, kMmRaze = 12, kMmHistory = 13, kMmRuins = 14,
    kMmSites = 15, kMmCapital = 16, kMmArrange = 18,
};
// Pairs the control that takes the pointer with the label that shows its text. Events and enabling
// work on `hotArea`, text and colour on `label`.
struct MmEntry {
    int32_t hotArea, label;
};
// Labels 1-8 take the text's variants 0-7, label 17 variant 8.
constexpr MmEntry kMmEntries[] = {
    {kMmCityScreen, 1}, {kMmVectoring, 2}, {kMmCityInfo, 3}, {kMmRaze, 4}, {kMmHistory, 5},
    {kMmRuins, 6},      {kMmSites, 7},     {kMmCapital, 8},  {kMmArrange, 17},
};

CommandMenuState gMmMenu;
int32_t gMmHovered = 0;

// Prefers the turn order's side and falls back to the game record's. The result is -1 when neither
// is in range, so test it before indexing a per-side array.
int mmSide() {
    const int side = TurnOrder::getCurrentSide();
    if (side >= 0 && side < kSides) return side;
    return g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : -1;
}

// The selected stack's square, or none.
OpenerPlace mmAtStack() {
    OpenerPlace p;
    const int side = mmSide();
    if (side < 0) return p;
    const int leader = gStackSelection[side].leader;
    if (leader > 0 && leader < g.nArmy && leader < kArmySlots && g.Army[leader].inUse())
        p.squareX = g.Army[leader].x, p.squareY = g.Army[leader].y;
    return p;
}

// `hasCities` tests the side before it reads the tally, so a side of -1 only disables the city
// entries. The history, ruin and site reports do not depend on the side at all.
bool mmEnabled(int32_t id) {
    const int side = mmSide();
    const bool hasCities = side >= 0 && !TurnOrder::isLocked() && gTally.cities[side] > 0;
    switch (id) {
    case kMmCityScreen: return hasCities && hasScreenOpener(kSlotCityScreen);
    case kMmVectoring: return hasCities && hasScreenOpener(kSlotVectoringOverview);
    case kMmCityInfo: return hasCities && hasScreenOpener(kSlotCityInformation);
    case kMmCapital: return hasCities;
    case kMmArrange: return hasCities;
    case kMmRaze: return getStackCommandStates()[kStackRaze] && hasScreenOpener(kSlotRazePlace);
    case kMmHistory: return hasScreenOpener(kSlotCityHistory);
    case kMmRuins: return g.nRuin > 0 && hasScreenOpener(kSlotRuinReport);
    case kMmSites: return g.nSite > 0 && hasScreenOpener(kSlotSiteInfo);
    default: return false;
    }
}

void mmRestyle() {
    for (const MmEntry& e : kMmEntries) {
        const bool usable = commandMenuEntryUsable(e.hotArea);
        // A disabled entry stays grey under the pointer: it would not run.
        const int colour = !usable ? kMenuColourDisabled : e.hotArea == gMmHovered ? kMenuColourHovered : kMenuColourEnabled;
        xSetLabelStyle(e.label, colour, -1, -1);
    }
    xScreenStack.xRedrawDirty();
}

void mmRefreshMain() {
    // The command may have left another screen on top; then the main screen is not refreshed from
    // here.
    if (xScreenStack.xGetScreenId() != kMainScreenNumber) return;
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void mmRun(int32_t id) {
    const int side = mmSide();
    switch (id) {
    case kMmCityScreen: openScreenByTable(kSlotCityScreen); break;
    case kMmVectoring: openScreenByTable(kSlotVectoringOverview); break;
    case kMmCityInfo: {
        // A stack on a site hears the site's offer first.
        const OpenerPlace at = mmAtStack();
        // The offer does not replace the city information: both openers are called, in this order.
        if (at.squareX >= 0 && findSiteAt(at.squareX, at.squareY) >= 0) openScreenByTable(kSlotSiteOffer, at);
        openScreenByTable(kSlotCityInformation);
        break;
    }
    case kMmRaze: openScreenByTable(kSlotRazePlace, mmAtStack()); break;
    case kMmHistory: openScreenByTable(kSlotCityHistory); break;
    case kMmRuins: openScreenByTable(kSlotRuinReport); break;
    case kMmSites: openScreenByTable(kSlotSiteInfo); break;
    case kMmCapital:
        if (side >= 0) {
            const int capital = g.Side[side].capital;
            // A capital index outside the city table leaves the view where it is.
            if (capital >= 0 && capital < g.nCity && capital < kCities) {
                mainMapView().centreOn(g.City[capital].x, g.City[capital].y, 0, 0);
                mainStrategicMap().draw(true, -1, -1);
            }
        }
        break;
    case kMmArrange:
        if (side >= 0) sendArrangeCityArmies(side);
        break;
    default: return;
    }
    mmRefreshMain();
}

uint16_t mapMenuScreenEvent(xcEvent* ev) {
    int32_t entry = 0;
    switch (commandMenuEvent(gMmMenu, *ev, &entry)) {
    case kMenuMoved: {
        const int32_t at = commandMenuControlAt(ev->localX, ev->localY);
        // Restyling only on a change avoids a redraw for pointer movement within one entry.
        if (at != gMmHovered) {
            gMmHovered = at;
            mmRestyle();
        }
        break;
    }
    case kMenuRun:
        // Close first: otherwise the command would open its screen above the menu, and
        // `mmRefreshMain` would not find the main screen on top.
        xCloseTopPopup();
        mmRun(entry);
        break;
    case kMenuClose: xCloseTopPopup(); break;
    default: break;
    }
    return 0;
}

void mapMenuScreenRefresh(xcScreen*) {
    // State 0 enables a control and 2 disables it. The states are set before `mmRestyle`, which
    // picks the label colours by usability.
    for (const MmEntry& e : kMmEntries) xSetCtrlState(e.hotArea, mmEnabled(e.hotArea) ? 0 : 2);
    mmRestyle();
}

void fillMapMenuScreen() {
    for (const MmEntry& e : kMmEntries) xSetCtrlText(e.label, xTextTable.xGetText(kMmMenuText, e.label == 17 ? 8 : e.label - 1));
}

}  // namespace

uint16_t openMapMenuScreen(int32_t x, int32_t y) {
    gMmMenu = CommandMenuState{};
    gMmHovered = 0;
    // Must come before the refresh, since `mmEnabled` reads `gTally.cities`.
    countCitiesPerSide();
    const uint16_t err = openScreenPopup(kMapMenuLayout, mapMenuScreenEvent, mapMenuScreenRefresh,
                                         standardScreenCursor, standardScreenNotify, emptyScreenDraw, x, y);
    if (err) return err;
    fillMapMenuScreen();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return 0;
}

// Clears only the menu's own state; an open popup is not closed here.
void resetMapMenuScreen() {
    gMmMenu = CommandMenuState{};
    gMmHovered = 0;
}
