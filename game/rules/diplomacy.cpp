/*
 * Keeps the states and proposals between sides and turns proposals into states. msgDiplomacyState
 * writes a proposal and msgDiplomacyProposal writes a state. resolveSideProposals reads both and
 * sends one message for each direction of a pair instead of writing the table itself.
 * diplomacyProposalFits tests the same raise and lowering rules, so a change to the resolution
 * must be made there too.
 */
#include "game/rules/diplomacy.h"

#include "game/rules/computer_player_port.h"
#include "game/rules/message_senders.h"
#include "game/state/best_events.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"

namespace {

constexpr int kEventDiplomacyEvent = 18;
constexpr int kCounterDiplomacyEvent = 1;

// The neutral side can stand as other but not as side, so code that uses other as a row of
// g.Diplomacy tests it against kSides first.
bool pairFits(int side, int other) { return side >= 0 && side < kSides && other >= 0 && other < kSidesWithNeutral; }

// Event kinds of a new state: 13 peace, 11 neutral, 12 war.
int stateEventKind(int state) {
    static constexpr int kKinds[3] = {13, 11, 12};
    return state >= 0 && state <= 2 ? kKinds[state] : 0;
}

// The dialog of this machine's current side is redrawn when the change
// concerns it.
void refreshIfShown(int side, int other) {
    if (g.currentSide == side || g.currentSide == other) presenter().refreshDiplomacyScreen();
}

bool takesPart(int side) { return sideInPlay(side); }

}  // namespace

int diplomacyState(int side, int other) { return pairFits(side, other) ? g.Diplomacy[side].state[other] : -1; }

int diplomacyProposal(int side, int other) {
    return pairFits(side, other) ? g.Diplomacy[side].proposal[other] : -1;
}

void msgDiplomacyState(int side, int other, int value) {
    if (!pairFits(side, other) || side == other || value < 0 || value > kDiplomacyWar) return;
    DiplomacyRecord& d = g.Diplomacy[side];
    // Compared before the write below, so a repeated proposal does not set the flag again.
    if (d.proposal[other] != value && other < kSides) g.Diplomacy[other].changed = 1;
    d.proposal[other] = uint8_t(value);
    refreshIfShown(side, other);
}

void msgDiplomacyProposal(int side, int other, int value, int announce) {
    if (!pairFits(side, other) || side == other || value < 0 || value > kDiplomacyWar) return;
    DiplomacyRecord& d = g.Diplomacy[side];
    // Kept before the state is overwritten, because the flag, the lift of the proposal and the
    // announcement all depend on the old value.
    const int old = d.state[other];
    d.state[other] = uint8_t(value);
    if (value != old && other < kSides) g.Diplomacy[other].changed = 1;
    // If the state rises from 0 to 2 and the proposal stayed at 0, that stale proposal would count
    // as this side's consent to lower the state again.
    if (value > old && d.proposal[other] < value) d.proposal[other] = uint8_t(value);
    if (value != old && announce) {
        const int kind = stateEventKind(value);
        presenter().addEventMessage(kind, side, other, "", -1, -1);
        recordBestEvent(kind, side, other, "", -1, -1, 0);
    }
    refreshIfShown(side, other);
}

void msgDiplomacyEvent(int side, int other) {
    if (!pairFits(side, other)) return;
    computerPlayer().addDiplomacyCounter(kCounterDiplomacyEvent, side, other, 1);
    presenter().addEventMessage(kEventDiplomacyEvent, side, other, "", -1, -1);
}

void resolveSideProposals(int s) {
    if (s < 0 || s >= kSides) return;
    // Raise: a side can always make relations worse at once, for both sides.
    for (int i = 0; i < kSides; ++i) {
        if (i == s || !takesPart(i)) continue;
        const int want = g.Diplomacy[s].proposal[i];
        if (g.Diplomacy[s].state[i] < want) {
            // Both directions change, but only the first message announces, so the pair's change
            // is reported once.
            sendDiplomacyProposal(s, i, want, 1);
            sendDiplomacyProposal(i, s, want, 0);
        }
    }
    // Lower: only when both sides want less than the state.
    for (int i = 0; i < kSides; ++i) {
        if (i == s || !takesPart(i)) continue;
        const int state = g.Diplomacy[s].state[i];
        // A pair raised in the first loop cannot fall here: its own proposal is not below the
        // state, whether or not the sent message has been applied yet.
        const int mine = g.Diplomacy[s].proposal[i], theirs = g.Diplomacy[i].proposal[s];
        if (mine < state && theirs < state) {
            // With state 2 and proposals 0 and 1 the state falls to 1. It then stays there until
            // the side proposing 1 goes lower too.
            const int m = mine > theirs ? mine : theirs;
            sendDiplomacyProposal(s, i, m, 1);
            sendDiplomacyProposal(i, s, m, 0);
        }
    }
}

bool diplomacyProposalFits(int side, int other, int value, int playedSide) {
    if (!pairFits(side, other) || other >= kSides || side == other) return false;
    if (playedSide != side && playedSide != other) return false;
    if (value == kDiplomacyWar) return true;
    const int state = g.Diplomacy[side].state[other];
    // The resolution sends both directions, so the played side may be either end of the message.
    // For side 5, other 3 and played side 3, o is 5 and the proposal read is that of 3 toward 5.
    const int o = playedSide == side ? other : side;
    // The raise of the resolution: the played side's own proposal, above the state.
    if (value > state && value == g.Diplomacy[playedSide].proposal[o]) return true;
    // The lowering: both proposals below the state, to the greater of them.
    const int a = g.Diplomacy[side].proposal[other], b = g.Diplomacy[other].proposal[side];
    return a < state && b < state && value == (a > b ? a : b);
}

int listSideRelations(int side, int* sides, int* states) {
    int n = 0;
    if (side < 0 || side >= kSides) return 0;
    // States in the outer loop and sides in the inner one give the order without sorting: with
    // side 1 at war and sides 2 and 4 at peace, the result is 2, 4, 1.
    for (int want = kDiplomacyPeace; want <= kDiplomacyWar; ++want)
        for (int i = 0; i < kSides; ++i) {
            if (i == side || !takesPart(i) || g.Diplomacy[side].state[i] != want) continue;
            sides[n] = i;
            states[n] = want;
            ++n;
        }
    return n;
}
