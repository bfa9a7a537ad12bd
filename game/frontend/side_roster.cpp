/*
 * Holds two popups: the roster of an e-mail game's players, and a panel listing the properties in
 * a bit mask. The roster runs its own message loop and returns once it is answered; it edits
 * g.EmailGame directly as the user types, with a copy taken beforehand for cancelling. The players
 * screen reaches it through an opener handed over during static initialisation. The panel returns
 * as soon as it is filled and is closed later by its own events.
 */
#include "game/frontend/side_roster.h"

#include <cstring>
#include <string>

#include "engine/core/text_table.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/email_turn.h"
#include "game/rules/saved_game.h"
#include "game/screens/players_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"

namespace {

// ---- the side roster (layout 74) -------------------------------------------

enum : int32_t {
    kOk = 2,
    kCancel = 3,
    kFirstSideLabel = 12,  // 12..19
    kFirstPlayerName = 23,  // 23..30
    kFirstAddress = 31,     // 31..38
    kGameName = 39,
};
constexpr int kTextNotHuman = 208, kTextNoSide = 209;
constexpr int kLabelColour = 86, kLabelSecond = 10;

// The arrays must have the same shape as g.Password, g.emailWins and g.emailLosses: saving copies
// by the size of these, restoring by the size of those.
struct RosterBackup {
    EmailGameRecord email;
    char password[kSides][16];
    int16_t wins[kSides];
    int16_t losses[kSides];
};

struct Roster {
    int fromPlayers = 0;
    RosterBackup backup{};
} gRoster;

bool humanInPlay(int side) {
    const SideRecord& s = g.Side[side];
    return s.present && s.playing && s.control == kControlHuman;
}

// Needs a game name, and a player name and address for each present human side. Only the first
// character is looked at, so one letter is enough. It decides whether OK is enabled.
bool rosterComplete() {
    if (!g.EmailGame.gameName[0]) return false;
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && g.Side[s].control == kControlHuman &&
            (!g.EmailGame.playerName[s][0] || !g.EmailGame.address[s][0]))
            return false;
    return true;
}

void rosterRefresh(xcScreen*) {
    for (int s = 0; s < kSides; ++s) {
        const int16_t state = humanInPlay(s) ? 0 : 2;
        xSetCtrlState(kFirstPlayerName + s, state);
        xSetCtrlState(kFirstAddress + s, state);
    }
    // Locked when opened from the players screen; takeEntry ignores the field in that case as
    // well.
    xSetCtrlState(kGameName, gRoster.fromPlayers ? 2 : 0);
    xSetCtrlState(kOk, rosterComplete() ? 0 : 2);
    xSetCtrlState(kCancel, 0);
    xScreenStack.xRedrawDirty();
}

void fillRoster() {
    for (int s = 0; s < kSides; ++s) {
        const SideRecord& side = g.Side[s];
        std::string text;
        // A human side in play shows its own name. Another side in play shows the not-human text,
        // and the rest show the no-side text.
        if (humanInPlay(s)) text = rec::nameOf(side.name);
        else text = xTextTable.xGetText(side.present && side.playing ? kTextNotHuman : kTextNoSide, 0);
        xSetCtrlText(kFirstSideLabel + s, text.c_str());
        xSetLabelStyle(kFirstSideLabel + s, kLabelColour, kLabelSecond, 0);
        xSetEntryText(kFirstPlayerName + s, g.EmailGame.playerName[s]);
        xSetEntryText(kFirstAddress + s, g.EmailGame.address[s]);
    }
    xSetEntryText(kGameName, g.EmailGame.gameName);
}

// The entry's text into its field (cut to the field, ended).
void takeEntry(int32_t id) {
    char text[256] = {};
    xGetEntryText(id, text, sizeof text);
    // The entry ids run in side order, so the distance from the first id is the side: entry 33 is
    // the address of side 2.
    if (id >= kFirstPlayerName && id < kFirstPlayerName + kSides)
        rec::setName(g.EmailGame.playerName[id - kFirstPlayerName], text);
    else if (id >= kFirstAddress && id < kFirstAddress + kSides)
        rec::setName(g.EmailGame.address[id - kFirstAddress], text);
    else if (id == kGameName && !gRoster.fromPlayers)
        rec::setName(g.EmailGame.gameName, text);
}

void restoreBackup() {
    const RosterBackup& b = gRoster.backup;
    g.EmailGame = b.email;
    std::memcpy(g.Password, b.password, sizeof g.Password);
    std::memcpy(g.emailWins, b.wins, sizeof g.emailWins);
    std::memcpy(g.emailLosses, b.losses, sizeof g.emailLosses);
}

uint16_t rosterEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_TEXT_CHANGED:
            // The ids 23 to 39 are contiguous: eight player names, eight addresses, then the
            // game's name. Refreshing after each change lets OK switch on or off while the user
            // types.
            if (ev->id >= kFirstPlayerName && ev->id <= kGameName) {
                takeEntry(ev->id);
                rosterRefresh(nullptr);
            }
            return 0;
        case xEV_ACTIVATED:
            if (ev->id == kOk) {
                if (!rosterComplete()) return 0;
                if (!gRoster.fromPlayers) {
                    // Only a new e-mail game gets a cleaned name and a new id; from the players
                    // screen the game already has both, and changing them would make it another
                    // game.
                    cleanFileName(g.EmailGame.gameName);
                    newEmailGameId();
                }
                xScreenStack.xClosePopup();
                return xMODAL_ACCEPT;
            }
            if (ev->id == kCancel) {
                // Typing has already gone into g.EmailGame, and opening cleared passwords and
                // counts, so cancelling has to put the copy back. From the set-up nothing is
                // restored.
                if (gRoster.fromPlayers) restoreBackup();
                xScreenStack.xClosePopup();
                return xMODAL_CLOSED;
            }
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

// ---- the side properties panel (layout 130) --------------------------------

enum : int32_t { kPanelName = 1, kFirstLine = 2 };
constexpr int kPanelLines = 22;
constexpr int kTextEffect = 53, kTextCost = 54;

uint16_t panelEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
            // This key takes a screenshot and leaves the panel open; the other keys close it.
            if (ev->id == 19) xSaveScreenShot();
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_RIGHT_RELEASED: xScreenStack.xClosePopup(); return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->value == 0) xScreenStack.xClosePopup();
            return 0;
        default: return 0;
    }
}

void panelRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

}  // namespace

// The players screen opens the roster through this file.
const bool gRosterOpenerGiven = (setSideRosterOpener(openSideRosterScreen), true);

int openSideRosterScreen(int fromPlayers) {
    gRoster.fromPlayers = fromPlayers ? 1 : 0;
    // The copy has to be taken before the clearing below, or cancelling would restore empty
    // records.
    RosterBackup& b = gRoster.backup;
    b.email = g.EmailGame;
    std::memcpy(b.password, g.Password, sizeof b.password);
    std::memcpy(b.wins, g.emailWins, sizeof b.wins);
    std::memcpy(b.losses, g.emailLosses, sizeof b.losses);
    // From the players screen the game keeps its name (its entry is
    // locked there, and OK needs a name).
    if (!gRoster.fromPlayers) std::memset(g.EmailGame.gameName, 0, sizeof g.EmailGame.gameName);
    for (int s = 0; s < kSides; ++s) {
        std::memset(g.EmailGame.playerName[s], 0, sizeof g.EmailGame.playerName[s]);
        std::memset(g.EmailGame.address[s], 0, sizeof g.EmailGame.address[s]);
        // A zero in the first place is enough to make the password an empty text.
        g.Password[s][0] = 0;
        g.emailWins[s] = 0;
        g.emailLosses[s] = 0;
    }
    if (openScreenPopup(kSideRosterLayout, rosterEvent, rosterRefresh, screenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return int(int16_t(xMODAL_CLOSED));
    xLetEscapeCancelTyping();
    fillRoster();
    rosterRefresh(nullptr);
    const uint16_t result = xTavr.xMessageLoop();
    // The cast to int16_t keeps the sign: 65534 as an unsigned 16-bit result comes back as -2,
    // which callers compare with.
    return result == xMODAL_ACCEPT ? int(int16_t(xMODAL_ACCEPT)) : int(int16_t(xMODAL_CLOSED));
}

int openSidePropertiesScreen(int x, int y, int side, uint32_t mask) {
    if (side < 0 || side >= kSides) return 1;
    const uint16_t r =
        openScreenPopup(kSidePropertiesLayout, panelEvent, panelRefresh, screenCursor, standardScreenNotify,
                        emptyScreenDraw, x, y);
    if (r != 0) return r;
    const SideRecord& s = g.Side[side];
    xSetCtrlText(kPanelName, rec::nameOf(s.name).c_str());
    xSetLabelStyle(kPanelName, s.const238, s.const240, s.const240);
    int line = kFirstLine;
    // Lines are packed, not tied to bits: mask 0x9 (bits 0 and 3) fills controls 2 and 3, and
    // controls 4 to 23 are blanked by the loop after this one.
    for (int bit = 0; bit < kPanelLines; ++bit) {
        if (!(mask & (1u << bit))) continue;
        const std::string text =
            std::string(xTextTable.xGetText(kTextEffect, bit)) + "    " + xTextTable.xGetText(kTextCost, bit);
        xSetCtrlText(line++, text.c_str());
    }
    for (; line < kFirstLine + kPanelLines; ++line) xSetCtrlText(line, "");
    panelRefresh(nullptr);
    return 0;
}
