/*
 * Lists the sides in a popup and lets the player switch each one between human and computer
 * control before going on, returning to the main menu or quitting. Control ids are a base plus the
 * side's number, and the draw, refresh and event callbacks use that to get from a control to its
 * side. Names and checks are filled once at opening; later refreshes only set which controls are
 * enabled. A toggled box is sent as a message instead of being written into the game record here.
 */
#include "game/screens/game_over_roster.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_loop.h"
#include "game/screens/main_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"

namespace {

// The last three are bases to which the side is added: side 2 has shield 13, check box 23 and name
// 33.
enum : int32_t { kMainMenu = 2, kGoOn = 3, kQuit = 4, kFirstShield = 11, kFirstCheck = 21, kFirstName = 31 };
constexpr int kSideShield = 17;  // + side
constexpr int kEmptySlotPicture = 159;
constexpr int kAbsentText = 3;
constexpr int kOutText = 8;

bool playing(int s) { return g.Side[s].present && g.Side[s].playing; }

void rosterDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    const int s = id - kFirstShield;
    // Other controls also arrive here, and their ids fall outside the sides' range. The test must
    // come before the side is used as an index.
    if (s < 0 || s >= kSides) return;
    xDrawImageFrame(g.Side[s].present ? kSideShield + s : kEmptySlotPicture, x, y);
}

void rosterRefresh(xcScreen*) {
    for (int id : {kMainMenu, kGoOn, kQuit}) xSetCtrlState(id, 0);
    const bool local = playerCount() <= 1;
    // State 2 disables the box. It applies when the session has more than one player, or when the
    // side is absent or out of play.
    for (int s = 0; s < kSides; ++s) xSetCtrlState(kFirstCheck + s, local && playing(s) ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

uint16_t rosterEvent(xcEvent* ev) {
    if (ev->type == xEV_CHECK_TOGGLED && ev->id >= kFirstCheck && ev->id < kFirstCheck + kSides) {
        const int s = ev->id - kFirstCheck;
        // Repeats the refresh's condition, so a toggle that no longer qualifies sends nothing,
        // though the event still counts as handled.
        if (playerCount() <= 1 && playing(s)) sendSideController(s, xGetCtrlCheck(ev->id) ? 1 : 0);
        return 0;
    }
    if (ev->type == xEV_ACTIVATED) {
        switch (ev->id) {
            case kMainMenu:
                // Each button closes the roster before its action, so that whatever the action
                // opens is not the popup being closed.
                xScreenStack.xClosePopup();
                sendEnterMainMenu();
                return 0;
            case kGoOn:
                xScreenStack.xClosePopup();
                runTurnLoop();
                return 0;
            case kQuit:
                xScreenStack.xClosePopup();
                leaveGameAndQuit();
                return 0;
            default: break;
        }
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

bool openGameOverRosterDialog() {
    if (openScreenPopup(kGameOverRosterLayout, rosterEvent, rosterRefresh, standardScreenCursor, standardScreenNotify,
                        rosterDraw) != 0)
        return false;
    for (int s = 0; s < kSides; ++s) {
        const SideRecord& side = g.Side[s];
        // Absence is tested first, so a side that is not present gets text 3 whatever its playing
        // flag says.
        const std::string name = !side.present  ? xTextTable.xGetText(kAbsentText, 0)
                                 : side.playing ? rec::nameOf(side.name)
                                                : std::string(xTextTable.xGetText(kOutText, 0));
        xSetCtrlText(kFirstName + s, name.c_str());
        // The check follows the control field even for a side out of play; rosterRefresh keeps
        // such a box disabled.
        xSetCtrlCheck(kFirstCheck + s, side.control == kControlHuman ? 1 : 0);
    }
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
