/*
 * Lets the players of a network game choose which side each will play, then turns the choices into
 * the sides' controllers. openClaimSides starts a round and reports this machine ready; the
 * buttons stay off until the host has heard from all seated players. A click only sends a request:
 * the states change in msgSetSideClaim, so what a machine shows follows the messages. The host
 * alone ends the round, by applying or cancelling, and a player who leaves aborts it. The state
 * lives in gMachine, while the view is a set of callbacks outside it.
 */
#include "game/rules/side_claims.h"

#include <memory>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_calls.h"
#include "game/state/fog.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side_queries.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

// One round of claims as this machine sees it: the same claim is kClaimMine on the claimant's
// machine and kClaimOther elsewhere.
struct ClaimSidesState {
    uint8_t state[kSides] = {};
    // Means something only beside a claimed state: a side nobody claims holds 0, which is also the
    // host's index.
    uint8_t player[kSides] = {};
    bool open = false;  // the host passes claims on only while set
    bool wait = true;   // until every machine has the claims open
    bool shown = false;  // the claims are open on this machine
    uint8_t screenOpen[kSides] = {};  // by network player (519)
};

namespace {

constexpr int kClaimPlayers = kSides;
constexpr int kClaimPlayerLeftText = 330;

ClaimSidesView gClaimView;

// The state is made on first use, so callers need no null check.
ClaimSidesState& claims() {
    if (!gMachine.claimSides) gMachine.claimSides = std::make_shared<ClaimSidesState>();
    return *gMachine.claimSides;
}

// Capped at kSides because screenOpen, indexed by player, has only that many entries.
int seated() { return playerCount() < kClaimPlayers ? playerCount() : kClaimPlayers; }

void refreshView() {
    if (gClaimView.refresh) gClaimView.refresh();
}
void closeView() {
    if (gClaimView.close) gClaimView.close();
}

// Sides claimed by a player, seen from any machine.
int claimedSides() {
    int n = 0;
    for (uint8_t st : claims().state) n += st == kClaimMine || st == kClaimOther;
    return n;
}

// The claims are applied: controllers and network players, then the game
// goes on at this machine's side.
void applyClaims(const uint8_t* states, const uint8_t* players) {
    // The first side claimed for this machine's player; the game opens on it.
    int mine = -1;
    for (int s = 0; s < kSides; ++s) {
        SideRecord& side = g.Side[s];
        if (!side.present) continue;
        const bool claimed = states[s] == kClaimMine || states[s] == kClaimOther;
        if (side.playing && claimed) {
            side.control = kControlHuman;
            side.netPlayer = players[s];
            if (players[s] == ownPlayer() && mine < 0) mine = s;
        } else {
            // A side in play that nobody claimed goes to the computer if it was human; any other
            // controller it had stays.
            if (!side.playing || side.control == kControlHuman) side.control = 2;
            side.netPlayer = 0;
        }
    }
    // A machine whose player claimed nothing opens on side 0.
    if (mine < 0) mine = 0;
    g.viewingSide = g.currentSide = int16_t(mine);
    TurnOrder::setCurrentSide(mine);
    TurnOrder::rebuild(true);
    presenter().layoutGameViews();
    recomputeFog(mine);
    applyFogBits(mine, fogOn());
    const int capital = g.Side[mine].capital;
    if (capital >= 0 && capital < g.nCity && capital < kCities)
        presenter().centreMainMap(g.City[capital].x, g.City[capital].y);
    presenter().openMainScreen(1);
    rebuildMapOwnership();
    // The limit sits above the low three bits, so a byte of 41 gives 5 and anything below 8 starts
    // no timer.
    const int limit = g.Options.byte[3] >> 3;
    if (limit) startTurnTimer(limit);
    computeViewMode();
}

}  // namespace

void setClaimSidesView(const ClaimSidesView& view) { gClaimView = view; }

void openClaimSides() {
    ClaimSidesState& c = claims();
    c = ClaimSidesState{};
    c.open = c.wait = c.shown = true;
    for (int s = 0; s < kSides; ++s)
        c.state[s] = uint8_t(!sideInPlay(s) ? kClaimAbsent
                                            : g.Side[s].control == kControlHuman ? kClaimFree : kClaimComputer);
    if (gClaimView.open) gClaimView.open();
    sendClaimSidesDone();
}

// The state a click asks for, or -1 when the button is off. Clicks run free, mine, computer, free;
// a player who already holds a side skips "mine", so with side 2 held, a click on free side 5 asks
// for the computer.
int requestedClaimState(int side) {
    if (side < 0 || side >= kSides || !claimButtonEnabled(side)) return -1;
    const ClaimSidesState& c = claims();
    switch (c.state[side]) {
        case kClaimFree: {
            for (uint8_t st : c.state)
                if (st == kClaimMine) return kClaimComputer;
            return kClaimMine;
        }
        case kClaimMine: return kClaimComputer;
        case kClaimComputer: return kClaimFree;
        default: return -1;
    }
}

void clickClaimSide(int side) {
    const int state = requestedClaimState(side);
    if (state >= 0) sendClaimSideRequest(ownPlayer(), side, state);
}

void applySideClaims() {
    if (ownPlayer() != 0 || !claimApplyEnabled()) return;
    ClaimSidesState& c = claims();
    // Only open falls here. shown must stay set, since msgApplySideClaims ignores the claims
    // without it.
    c.open = false;
    closeView();
    // From the host's view: the states it shows and the players it recorded.
    uint8_t states[kSides], players[kSides];
    for (int s = 0; s < kSides; ++s) {
        states[s] = c.state[s];
        players[s] = c.player[s];
    }
    // States first, then players, kSides bytes each; applyHandler splits them at the same place.
    uint8_t payload[16];
    for (int s = 0; s < kSides; ++s) {
        payload[s] = states[s];
        payload[kSides + s] = players[s];
    }
    sendApplySideClaims(payload);
}

void cancelSideClaims() {
    if (ownPlayer() != 0 || !claimCancelEnabled()) return;
    claims().open = false;
    closeView();
    sendCancelClaimSides();
}

// Returns the reason a request is refused, or null when it may stand.
const char* claimRequestRefusal(int player, int side, int state) {
    const ClaimSidesState& c = claims();
    if (!c.open) return "no claims are open";
    if (side < 0 || side >= kSides || !sideInPlay(side)) return "a side out of play";
    // kClaimOther cannot be asked for: msgSetSideClaim derives it from who claimed.
    if (state != kClaimFree && state != kClaimMine && state != kClaimComputer) return "no such claim";
    // One side per player. Holders are compared by player index, as mine and other only tell this
    // machine's player from the rest.
    if (state == kClaimMine)
        for (int s = 0; s < kSides; ++s)
            if ((c.state[s] == kClaimMine || c.state[s] == kClaimOther) && c.player[s] == player)
                return "the player holds a side already";
    // Only the holder frees or hands to the computer a side a player holds.
    if (state != kClaimMine && (c.state[side] == kClaimMine || c.state[side] == kClaimOther) &&
        c.player[side] != player)
        return "a side another player holds";
    return nullptr;
}

void msgSetSideClaim(int player, int side, int state) {
    ClaimSidesState& c = claims();
    if (!c.shown || side < 0 || side >= kSides || player < 0 || player >= seated()) return;
    if (c.state[side] == kClaimAbsent) return;
    switch (state) {
        case kClaimFree:
            c.state[side] = kClaimFree;
            c.player[side] = 0;
            break;
        case kClaimMine:
            c.player[side] = uint8_t(player);
            // When player 2 claims side 4, player 2's machine stores kClaimMine and the others
            // kClaimOther, all with player 2.
            c.state[side] = uint8_t(player == ownPlayer() ? kClaimMine : kClaimOther);
            break;
        case kClaimComputer:
            c.state[side] = kClaimComputer;
            c.player[side] = 0;
            break;
        default: return;
    }
    refreshView();
}

// The states come from the host's viewpoint, which does no harm: applyClaims treats mine and other
// alike and finds this machine's side by player index.
void msgApplySideClaims(const uint8_t* states, const uint8_t* players) {
    // Only the claims this machine has open are applied.
    if (!states || !players || !claims().shown) return;
    // Every state known and every claim seated, or nothing changes.
    for (int s = 0; s < kSides; ++s) {
        // Relies on kClaimAbsent being the highest state; one added above it would be refused
        // here.
        if (states[s] > kClaimAbsent) {
            xLog(0, "claims: side %d's state %d refused\n", s, states[s]);
            return;
        }
        if ((states[s] == kClaimMine || states[s] == kClaimOther) && players[s] >= seated()) {
            xLog(0, "claims: side %d claimed for player %d, who is not seated\n", s, players[s]);
            return;
        }
    }
    ClaimSidesState& c = claims();
    closeView();
    // With shown cleared, a repeated apply message does nothing.
    c.open = c.shown = false;
    applyClaims(states, players);
}

void msgCancelClaimSides() {
    ClaimSidesState& c = claims();
    c.open = c.shown = false;
    closeView();
    if (gClaimView.enterMainMenu) gClaimView.enterMainMenu();
}

// Every machine marks the sender, but only the host goes on to count: with three players it waits
// for entries 0, 1 and 2.
void msgClaimSidesDone(int player) {
    ClaimSidesState& c = claims();
    if (player < 0 || player >= seated()) return;
    c.screenOpen[player] = 1;
    if (ownPlayer() != 0) return;
    for (int p = 0; p < seated(); ++p)
        if (!c.screenOpen[p]) return;
    sendAllSidesClaimed();
}

void msgAllSidesClaimed() {
    ClaimSidesState& c = claims();
    c.wait = false;
    // The marks are spent once the round is under way.
    for (uint8_t& m : c.screenOpen) m = 0;
    refreshView();
}

// Runs as a player-left hook. Ending the round spares renumbering the recorded players after the
// indices have shifted; the notice counts players from 1.
void abortClaimSides(int player) {
    ClaimSidesState& c = claims();
    if (!c.shown) return;
    for (uint8_t& m : c.screenOpen) m = 0;
    c.open = c.shown = false;
    presenter().openNoticeScreen("",
                                 formatTextNumber(xTextTable.xGetText(kClaimPlayerLeftText, 0), player + 1).c_str());
    closeView();
}

namespace {
void claimsDoneHandler(const GameMessage& m) { msgClaimSidesDone(m.sender); }
void applyHandler(const GameMessage& m) { msgApplySideClaims(m.payload, m.payload + kSides); }
}  // namespace

// Registering again does not double the leave hook, as addPlayerLeftHook skips one it already has.
void registerSideClaimHandlers() {
    on<419, msgSetSideClaim>();
    setMessageHandler(420, applyHandler);
    on<421, msgCancelClaimSides>();
    setMessageHandler(519, claimsDoneHandler);
    on<520, msgAllSidesClaimed>();
    addPlayerLeftHook(abortClaimSides);
}

// Reports shown, not open: on the host, open falls as soon as it applies or cancels, shown only
// when the resulting message is handled.
bool claimsOpen() { return claims().shown; }
bool claimsWaiting() { return claims().wait; }
int claimState(int side) { return side >= 0 && side < kSides ? claims().state[side] : kClaimAbsent; }
int claimPlayer(int side) { return side >= 0 && side < kSides ? claims().player[side] : 0; }

bool claimButtonEnabled(int side) {
    const ClaimSidesState& c = claims();
    return c.shown && !c.wait && sideInPlay(side) && c.state[side] != kClaimOther && c.state[side] != kClaimAbsent;
}

// With at most one side per player, as many claims as players means everyone has one: three
// players with two claims cannot start.
bool claimApplyEnabled() {
    const ClaimSidesState& c = claims();
    return c.shown && ownPlayer() == 0 && !c.wait && claimedSides() >= playerCount();
}

bool claimCancelEnabled() {
    const ClaimSidesState& c = claims();
    return c.shown && ownPlayer() == 0 && !c.wait;
}

// Back to the defaults: nothing shown, and wait set again for the next round.
void resetSideClaims() { claims() = ClaimSidesState{}; }
