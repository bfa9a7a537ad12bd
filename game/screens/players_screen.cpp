/*
 * Runs two popups over the global game record, which the code here reads but does not write. One
 * is a table of the sides whose player buttons lead to a notice, the other a list of one side's
 * relations to the rest. Each is opened first and filled after the open succeeds, and its events
 * then arrive at its own handler. Controls come in runs of consecutive ids, so a row or side
 * number added to the first id of a run finds the control.
 */
#include "game/screens/players_screen.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/diplomacy.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/turn_order_record.h"

namespace {

// ---- the players screen (layout 77) ----------------------------------------

enum : int32_t {
    kPlClose = 2,
    kPlTurn = 3,
    kPlFirstName = 14,    // 14..21
    kPlFirstWins = 22,    // 22..29
    kPlFirstLosses = 30,  // 30..37
    kPlFirstPlayer = 38,  // 38..45
    kPlRoster = 46,
};
constexpr int kTextTurn = 207, kTextNotHuman = 208, kTextNoSide = 209;

// Null until setSideRosterOpener is called. playersRefresh disables the roster button while it is
// null, and playersEvent tests it again before the call.
SideRosterOpener gRosterOpener = nullptr;

// The single test behind the names, the counts, the button states and the notices, so they agree
// on which sides have a human player. A side that is not present fails it whatever its control
// value says.
bool presentHuman(int side) { return g.Side[side].present && g.Side[side].control == kControlHuman; }

// The side of a player's button, -1 for another control.
int playerButtonSide(int32_t id) { return id >= kPlFirstPlayer && id < kPlFirstPlayer + kSides ? id - kPlFirstPlayer : -1; }

// Writes each label in either case, blank counts included, so a refill after the roster closes
// leaves no text from a side that has stopped being human. Side 3, for example, fills ids 17
// (name), 25 (wins) and 33 (losses).
void fillPlayers() {
    xFormatCtrlText(kPlTurn, xTextTable.xGetText(kTextTurn, 0), currentTurn());
    for (int s = 0; s < kSides; ++s) {
        const bool human = presentHuman(s);
        if (human) xSetCtrlText(kPlFirstName + s, rec::nameOf(g.Side[s].name).c_str());
        else xSetCtrlText(kPlFirstName + s, xTextTable.xGetText(g.Side[s].present ? kTextNotHuman : kTextNoSide, 0));
        if (human) {
            xFormatCtrlText(kPlFirstWins + s, "%d", int(g.emailWins[s]));
            xFormatCtrlText(kPlFirstLosses + s, "%d", int(g.emailLosses[s]));
        } else {
            xSetCtrlText(kPlFirstWins + s, "");
            xSetCtrlText(kPlFirstLosses + s, "");
        }
    }
}

// State 0 enables a control and 2 disables it. The screen argument is unused, which is why direct
// callers can pass nullptr.
void playersRefresh(xcScreen*) {
    for (int s = 0; s < kSides; ++s) xSetCtrlState(kPlFirstPlayer + s, presentHuman(s) ? 0 : 2);
    xSetCtrlState(kPlRoster, gRosterOpener ? 0 : 2);
    xSetCtrlState(kPlClose, 0);
    xScreenStack.xRedrawDirty();
}

// The side's player as a notice: the name over the address.
void showPlayer(int side) {
    // This name comes from the e-mail game's player table, while the row in the list shows the
    // side's own name, so the two can differ.
    const std::string name = rec::nameOf(g.EmailGame.playerName[side]);
    const std::string address = rec::nameOf(g.EmailGame.address[side]);
    openNoticeScreen(name.c_str(), address.c_str());
}

uint16_t playersEvent(xcEvent* ev) {
    switch (ev->type) {
    case xEV_ACTIVATED: {
        // Ids 38 to 45 give sides 0 to 7 (41 gives 3). Close and the roster button lie outside
        // that run and give -1, so the branches below cannot overlap.
        const int side = playerButtonSide(ev->id);
        if (ev->id == kPlClose) {
            xScreenStack.xClosePopup();
        } else if (side >= 0) {
            if (presentHuman(side)) showPlayer(side);
        } else if (ev->id == kPlRoster && gRosterOpener) {
            gRosterOpener(1);
            // The roster leaves the counts cleared and may have renamed
            // the players: show them as they are now.
            if (xScreenStack.xGetScreenId() == kPlayersScreen) {
                fillPlayers();
                playersRefresh(nullptr);
            }
        }
        return 0;
    }
    case xEV_HELP: {
        const int side = playerButtonSide(ev->id);
        // Help on the button of a side without a human player falls through to the ordinary
        // control help.
        if (side >= 0 && presentHuman(side)) showPlayer(side);
        else showControlHelp(*ev);
        return 0;
    }
    default:
        commonScreenEvent(*ev, kScreenshotStep | kTickStep);
        return 0;
    }
}

// ---- the side summary (layout 84) ------------------------------------------

enum : int32_t { kSuName = 1, kSuFirstEmblem = 2, kSuFirstState = 9 };
// With eight sides, one side has at most seven others to list.
constexpr int kSuRows = 7;
constexpr int kFrameSmallEmblem = 105;
constexpr int kSuSecondColour = 10;
// Light green, yellow and red on the panel's brown.
constexpr int kRelationColours[3] = {86, 237, 234};

uint16_t summaryEvent(xcEvent* ev) {
    switch (ev->type) {
    case xEV_LEFT_OUTSIDE:
    case xEV_RIGHT_OUTSIDE:
        if (ev->id != 0) xScreenStack.xClosePopup();  // the press; its release does nothing
        return 0;
    default:
        commonScreenEvent(*ev, kScreenshotStep | kTickStep);
        return 0;
    }
}

void summaryRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

void fillSummary(int side) {
    const SideRecord& s = g.Side[side];
    xSetCtrlText(kSuName, rec::nameOf(s.name).c_str());
    xSetLabelStyle(kSuName, s.const238, s.const240, -1);
    int sides[kSides] = {}, states[kSides] = {};
    // The arrays have one slot per side and are filled in parallel: sides[i] is the other side and
    // states[i] the relation to it.
    int n = listSideRelations(side, sides, states);
    // Keeps the ids inside their runs: emblems are 2 to 8 and states 9 to 15, so an eighth row's
    // emblem would land on id 9, the first state label.
    if (n > kSuRows) n = kSuRows;
    for (int i = 0; i < kSuRows; ++i) {
        // Rows without a relation are hidden. With three relations, emblems 5 to 8 and states 12
        // to 15 disappear.
        if (i >= n) {
            xHideCtrl(kSuFirstEmblem + i);
            xHideCtrl(kSuFirstState + i);
            continue;
        }
        // The small emblems are consecutive frames in side order, so side 4 uses frame 109.
        xSetCtrlImage(kSuFirstEmblem + i, kFrameSmallEmblem + sides[i]);
        xSetCtrlText(kSuFirstState + i, xTextTable.xGetText(kDiplomacyStateText, states[i]));
        xSetLabelStyle(kSuFirstState + i, relationColour(states[i]), kSuSecondColour, -1);
    }
}

}  // namespace

void openPlayersScreen() {
    if (openScreenPopup(kPlayersLayout, playersEvent, playersRefresh, screenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return;
    fillPlayers();
    playersRefresh(nullptr);
}

int openSideSummaryScreen(int side, int x, int y) {
    // Checked before anything opens, because fillSummary uses the side as an index into g.Side.
    if (side < 0 || side >= kSides) return 1;
    const uint16_t r = openScreenPopup(kSideSummaryLayout, summaryEvent, summaryRefresh, screenCursor,
                                       standardScreenNotify, emptyScreenDraw, x, y);
    if (r != 0) return r;
    fillSummary(side);
    summaryRefresh(nullptr);
    return 0;
}

int relationColour(int state) {
    // The state itself is the index, so this relies on peace to war being numbered 0 to 2. A state
    // outside that range gets the middle colour, yellow.
    return state >= kDiplomacyPeace && state <= kDiplomacyWar ? kRelationColours[state] : kRelationColours[1];
}

void setSideRosterOpener(SideRosterOpener opener) { gRosterOpener = opener; }
