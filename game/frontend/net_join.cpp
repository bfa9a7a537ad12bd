/*
 * Keeps each machine's list of player versions in gJoin and decides when the host may go on, and
 * it also fills a screen of link figures. Opening the join screen clears the list and sends the
 * first announcement, and the timer repeats it. Announcements enter through msgLobbyPlayer and
 * departures through removeNetJoinPlayer. Both end in checkAnnouncements, which compares the
 * versions and redraws lines and buttons. The go-on button, its event and the tick share one test,
 * goOnUsable. The status screen uses none of this state and reads the session's links when it
 * opens.
 */
#include "game/frontend/net_join.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/text_table.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/launcher_session.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "engine/core/le.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/text_format.h"

namespace {

constexpr int kJoinSlots = 8;
constexpr int kVersionRoom = 6;  // a version text of at most 5 characters
// With four characters compared, "1.02" agrees with "1.02b" but not with "1.03".
constexpr int kComparedChars = 4;

// ---- the join screen (layout 6) --------------------------------------------

enum : int32_t {
    kFirstMark = 1,       // 1..8
    kFirstLine = 16,      // 16..23
    kStatus = 24,
    kFirstVersion = 25,   // 25..32
    kPlayerLine = 33,
    kLeave = 34,
    kGoOn = 35,
    kFirstRemove = 44,    // 44..50: players 2-8
};
constexpr int kFrameAgrees = 28, kFrameDiffers = 30;
constexpr int kTextPlayerOf = 20, kTextLine = 476, kTextStatus = 477, kTextRemove = 478;

// Players are indexed from 0, the host being 0. An empty version means that player has not been
// heard yet. The agreed flag is worth reading only when nobody's version is empty, because it
// keeps its last value in between.
struct JoinState {
    char own[kVersionRoom] = {};
    char version[kJoinSlots][kVersionRoom] = {};
    uint8_t lowDisk[kJoinSlots] = {};
    uint8_t agreed = 0;
    // The limit and counter are in ticks of the join screen. Their starting values spread the
    // machines' announcements over time.
    int16_t limit = 0;
    int16_t counter = 0;
    // The player the removal question is about, kept here because the question's answer arrives as
    // a bare yes or no; -1 when none was chosen.
    int16_t chosen = -1;
} gJoin;

// Held to 0..8 so that loops over players stay inside the arrays and the eight rows of controls.
int players() {
    const int n = playerCount();
    return n < 0 ? 0 : n > kJoinSlots ? kJoinSlots : n;
}

bool joinOnTop() { return xScreenStack.xGetScreenId() == kNetJoinScreen; }

// The final test keeps a game without players from counting as complete, since the loop alone
// would find nothing missing.
bool allAnnounced() {
    for (int p = 0; p < players(); ++p)
        if (!gJoin.version[p][0]) return false;
    return players() > 0;
}

bool sameVersion(const char* a, const char* b) { return std::strncmp(a, b, kComparedChars) == 0; }

void announce() { sendLobbyPlayer(gJoin.own, 0, gLowSpaceHere ? 1 : 0); }

// Both tests are needed: agreed may still be set from an earlier full list while a new player has
// yet to announce.
bool goOnUsable() { return ownPlayer() == 0 && allAnnounced() && gJoin.agreed; }

void joinRefresh(xcScreen*) {
    xSetCtrlState(kGoOn, goOnUsable() ? 0 : 2);
    xSetCtrlState(kLeave, 0);
    // Starts at 1 because the host has no remove button: control 44 belongs to player 1 and
    // control 50 to player 7.
    for (int p = 1; p < kJoinSlots; ++p)
        xSetCtrlState(kFirstRemove + p - 1, ownPlayer() == 0 && p < players() ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

// The player lines, their marks and versions, the status and the count;
// the names on the host when asked.
void fillJoin(bool names) {
    const bool host = ownPlayer() == 0;
    for (int p = 0; p < kJoinSlots; ++p) {
        // Rows past the last player are blanked, which also wipes the line a departed player
        // leaves at the end of the list.
        if (p >= players()) {
            xSetCtrlText(kFirstLine + p, "");
            xSetCtrlText(kFirstVersion + p, "");
            xSetCtrlImage(kFirstMark + p, 0);
            continue;
        }
        // The host rewrites its name lines only when asked, while a joiner does so at each refill
        // because names may reach it later.
        if (names || !host) {
            // With the player's name wherever this machine knows it (the
            // host's list reaches every joiner before the game's table).
            const char* name = launcherPlayerName(p);
            // Picks one of four wordings: 2 is added when the name is known and 1 for this
            // machine's own line, so the own line with a known name uses text 3.
            const int variant = (name[0] ? 2 : 0) + (p == ownPlayer() ? 1 : 0);
            const std::string line = formatTextFields(xTextTable.xGetText(kTextLine, variant), {p + 1, name});
            xSetCtrlText(kFirstLine + p, line.c_str());
        }
        const char* v = gJoin.version[p];
        xSetCtrlText(kFirstVersion + p, v);
        // Frame 0 stands for a player not heard yet. The others are measured against this
        // machine's version, not the host's.
        xSetCtrlImage(kFirstMark + p, !v[0] ? 0 : sameVersion(v, gJoin.own) ? kFrameAgrees : kFrameDiffers);
    }
    // Missing announcements are tested first, since agreed says nothing until the list is full.
    // The result is text 0 while waiting, 1 when all agree and 3 when a version differs.
    const int status = !allAnnounced() ? 0 : gJoin.agreed ? 1 : 3;
    xSetCtrlText(kStatus, xTextTable.xGetText(kTextStatus, status));
    const std::string count = formatTextNumbers(xTextTable.xGetText(kTextPlayerOf, 0), {ownPlayer() + 1, players()});
    xSetCtrlText(kPlayerLine, count.c_str());
}

// The checks after an announcement, a departure or nothing new.
void checkAnnouncements() {
    // With an entry missing the old verdict stays as it is, and goOnUsable refuses anyway until
    // the list is full again.
    if (allAnnounced()) {
        bool agree = true;
        for (int p = 0; p < players(); ++p) agree = agree && sameVersion(gJoin.version[p], gJoin.own);
        gJoin.agreed = agree ? 1 : 0;
    }
    fillJoin(false);
    joinRefresh(nullptr);
}

void goOn() {
    if (goOnUsable()) sendRequestMenuState();
}

uint16_t joinEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kLeave) {
                xScreenStack.xClosePopup();
                sendPlayerQuits();
            } else if (ev->id == kGoOn) {
                goOn();
            } else if (ev->id >= kFirstRemove && ev->id < kFirstRemove + kJoinSlots - 1) {
                // Turns the control back into a player index, so 44 gives 1 and 50 gives 7.
                const int player = ev->id - kFirstRemove + 1;
                if (ownPlayer() != 0 || player >= players()) return 0;
                gJoin.chosen = int16_t(player);
                std::string title = xTextTable.xGetText(kTextRemove, 0);
                std::string l1 = xTextTable.xGetText(kTextRemove, 1), l2 = xTextTable.xGetText(kTextRemove, 2),
                            l3 = xTextTable.xGetText(kTextRemove, 3);
                const char* lines[] = {l1.c_str(), l2.c_str(), l3.c_str()};
                // The answer comes later through kickNetJoinPlayer, which checks the chosen player
                // again because the list may have changed by then.
                openQuestionScreen(title.c_str(), lines, 3, kickNetJoinPlayer, 0);
            }
            return 0;
        case xEV_TICK:
            netJoinTick();
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void announcementLeft(int player) { removeNetJoinPlayer(player); }

// ---- the status screen (layout 124) ----------------------------------------

enum : int32_t { kStatusClose = 1, kStatusText = 3, kFirstPeer = 8, kFirstLatency = 15, kFirstReliability = 22 };
constexpr int kTextPeer = 481, kTextLatency = 482, kTextReliability = 483;
constexpr int kClassColours[4] = {59, 43, 13, 70};
constexpr int kSecondColour = 10;

void statusRefresh(xcScreen*) {
    xSetCtrlState(kStatusClose, 0);
    xScreenStack.xRedrawDirty();
}

// Gives each other player one of seven rows, closed up without a gap for this machine. On player
// 2's machine, players 0, 1 and 3 take rows 0, 1 and 2. It runs once per opening, so the figures
// do not move while the screen stays up.
void fillStatus() {
    xLoadTextBoxFile(kStatusText, "DATA\\NETSTAT.TXT", 0);
    const xcNetLink& link = gameSession().xLink();
    int row = 0;
    for (int p = 0; p < players() && row < kJoinSlots - 1; ++p) {
        if (p == ownPlayer()) continue;
        const LinkQuality q =
            linkQuality(link.xAvgRoundTrip(int16_t(p)), link.xGetNextSeq(int16_t(p)), link.xGetResendRequests(int16_t(p)));
        const std::string peer =
            formatTextFields(xTextTable.xGetText(kTextPeer, 0), {p + 1, launcherPlayerName(p)});
        xSetCtrlText(kFirstPeer + row, peer.c_str());
        const std::string latency = formatTextNumber(xTextTable.xGetText(kTextLatency, q.latencyClass), q.latency);
        xSetCtrlText(kFirstLatency + row, latency.c_str());
        xSetLabelStyle(kFirstLatency + row, linkClassColour(q.latencyClass), kSecondColour, -1);
        // The share goes into the text as a ready-made string with one decimal, such as 98.5.
        char percent[16];
        std::snprintf(percent, sizeof percent, "%.1f", q.reliability);
        const std::string reliability =
            formatTextName(xTextTable.xGetText(kTextReliability, q.reliabilityClass), percent);
        xSetCtrlText(kFirstReliability + row, reliability.c_str());
        xSetLabelStyle(kFirstReliability + row, linkClassColour(q.reliabilityClass), kSecondColour, -1);
        ++row;
    }
    for (; row < kJoinSlots - 1; ++row) {
        xSetCtrlText(kFirstPeer + row, "");
        xSetCtrlText(kFirstLatency + row, "");
        xSetCtrlText(kFirstReliability + row, "");
    }
}

uint16_t statusEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kStatusClose) xScreenStack.xClosePopup();
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

void openNetJoinScreen() {
    if (players() < 2) return;
    // Staggers the repeats by ten ticks per player. With three players the limit is 30 and the
    // counters start at 0, 10 and 20, so the first repeats come after 32, 22 and 12 ticks.
    gJoin.limit = int16_t(players() * 10);
    gJoin.counter = int16_t(ownPlayer() * 10);
    std::snprintf(gJoin.own, sizeof gJoin.own, "%s", kProgramVersion);
    for (int p = 0; p < players(); ++p) {
        gJoin.version[p][0] = 0;
        gJoin.lowDisk[p] = 0;
    }
    if (openScreenPopup(kNetJoinLayout, joinEvent, joinRefresh, standardScreenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return;
    fillJoin(true);
    joinRefresh(nullptr);
    xScreenStack.xRedrawDirty();
    // Comes last because msgLobbyPlayer drops what arrives while the join screen is not on top.
    announce();
}

void msgLobbyPlayer(int player, const char* text, int, int lowDisk) {
    if (!joinOnTop() || player < 0 || player >= players()) return;
    bool first = false;
    if (text) {
        // Must be read before the copy below fills the entry. The own player is left out so that a
        // machine does not answer itself, and later repeats find the entry filled, so two machines
        // do not answer each other endlessly.
        first = !gJoin.version[player][0] && player != ownPlayer();
        std::snprintf(gJoin.version[player], kVersionRoom, "%s", text);
        gJoin.lowDisk[player] = lowDisk ? 1 : 0;
    }
    checkAnnouncements();
    // A player heard for the first time opened its screen after this
    // machine's last announcement went out, which its screen never saw:
    // this machine announces again at once rather than at its next turn
    // of the timer.
    if (first) announce();
}

// Closes the gap so that entries keep matching the player numbers: when player 2 of 0..4 leaves,
// entry 3 becomes 2 and 4 becomes 3. The last slot is then emptied because nothing moves into it.
void removeNetJoinPlayer(int player) {
    if (!joinOnTop() || player < 0 || player >= kJoinSlots) return;
    for (int p = player; p + 1 < kJoinSlots; ++p) {
        std::memcpy(gJoin.version[p], gJoin.version[p + 1], kVersionRoom);
        gJoin.lowDisk[p] = gJoin.lowDisk[p + 1];
    }
    gJoin.version[kJoinSlots - 1][0] = 0;
    gJoin.lowDisk[kJoinSlots - 1] = 0;
    // The names are asked for here because the refill inside checkAnnouncements leaves the host's
    // name lines alone, and they would still show the old order.
    fillJoin(true);
    checkAnnouncements();
}

// Refuses the host itself, an unset choice and a player no longer in the game. The list is not
// touched here; it moves up when the player-left hook runs.
void kickNetJoinPlayer(int yes) {
    if (!yes || ownPlayer() != 0 || gJoin.chosen <= 0 || gJoin.chosen >= players()) return;
    gameSession().xKickPlayer(gJoin.chosen);
}

// The counter runs from 0 to one past the limit and then wraps, so with three players it announces
// every 32 ticks.
void netJoinTick() {
    const int16_t old = gJoin.counter;
    gJoin.counter = int16_t(old + 1);
    if (old > gJoin.limit) gJoin.counter = 0;
    if (gJoin.counter == 0) announce();
    // The harness has nobody at the keys: the host goes on once it may.
    if (autoplayActive() && goOnUsable()) goOn();
}

bool netJoinLowDisk(int player) { return player >= 0 && player < kJoinSlots && gJoin.lowDisk[player]; }

const char* netJoinVersion(int player) {
    return player >= 0 && player < kJoinSlots ? gJoin.version[player] : "";
}

bool netJoinAllAnnounced() { return allAnnounced(); }
// Gives the verdict of the last full comparison, so it should be read together with
// netJoinAllAnnounced.
bool netJoinAgreed() { return gJoin.agreed != 0; }

void resetNetJoin() { gJoin = JoinState{}; }

void registerNetJoinHandlers() {
    setMessageHandler(302, [](const GameMessage& m) {
        // One byte longer than the text field and zeroed, so the text ends properly even when all
        // 32 bytes are used. The two 16-bit values follow at offsets 32 and 34.
        char text[33] = {};
        std::memcpy(text, m.payload, 32);
        msgLobbyPlayer(m.sender, text, int16_t(tavr::getU16(m.payload + 32)), int16_t(tavr::getU16(m.payload + 34)));
    });
    addPlayerLeftHook(announcementLeft);
    setNetJoinOpeners();
}

void setNetJoinOpeners() {
    setScreenOpener(kSlotNetStatus, [](const OpenerPlace&) { openNetStatusScreen(); });
}

// A round trip of 700 gives latency 350 and class 1; 3 resend requests against 200 packets give
// 98.5 percent, also class 1. A link with no packets yet counts as 100 percent, which avoids
// dividing by zero.
LinkQuality linkQuality(int32_t meanRoundTrip, int32_t inOrder, int32_t resendRequests) {
    LinkQuality q{};
    q.latency = meanRoundTrip / 2;
    q.latencyClass = q.latency < 250 ? 0 : q.latency < 500 ? 1 : q.latency < 900 ? 2 : 3;
    q.reliability = inOrder <= 0 ? 100.0 : 100.0 - double(resendRequests) * 100.0 / double(inOrder);
    q.reliabilityClass = q.reliability > 99.5 ? 0 : q.reliability > 98.0 ? 1 : q.reliability > 90.0 ? 2 : 3;
    return q;
}

int linkClassColour(int linkClass) { return kClassColours[linkClass < 0 ? 0 : linkClass > 3 ? 3 : linkClass]; }

void openNetStatusScreen() {
    if (players() < 2) return;
    if (openScreenPopup(kNetStatusLayout, statusEvent, statusRefresh, standardScreenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return;
    fillStatus();
    statusRefresh(nullptr);
}
