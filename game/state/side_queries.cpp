/*
 * Answers yes-or-no questions about a side from its record in g and changes nothing. The range is
 * tested before g.Side is indexed, so a side outside 0..7 gives false instead of a read past the
 * table.
 */
#include "game/state/side_queries.h"

#include "game/state/program_state.h"
#include "game/state/game_record.h"

bool sideInPlay(int side) { return side >= 0 && side < kSides && g.Side[side].present && g.Side[side].playing; }

bool isHumanSide(int side) { return side >= 0 && side < kSides && g.Side[side].control == kControlHuman; }

bool anyHumanSideInPlay() {
    for (int s = 0; s < kSides; ++s)
        if (sideInPlay(s) && isHumanSide(s)) return true;
    return false;
}

bool playedHere(int side) { return side >= 0 && side < kSides && (!gNetworkGame || isHumanSide(side)); }

bool isCurrentHumanSide(int side) { return side == g.currentSide && isHumanSide(side); }

bool sidePlayedBy(int side, int player) {
    if (side < 0 || side >= kSides) return false;
    return isHumanSide(side) ? g.Side[side].netPlayer == player : player == 0;
}

bool setupChangeAllowed(int player, int side, int control) {
    if (side < 0 || side >= kSides) return false;
    // The host passes before the record is looked at, so it may change absent sides too.
    if (player == 0) return true;
    const SideRecord& s = g.Side[side];
    if (!s.present) return false;
    if (s.control == kControlHuman && s.netPlayer != player) return false;
    // A player who holds side 3 is refused human control of side 5 but may keep side 3 human,
    // since the side itself is left out of the search.
    if (control == kControlHuman)
        for (int o = 0; o < kSides; ++o)
            if (o != side && g.Side[o].present && g.Side[o].control == kControlHuman && g.Side[o].netPlayer == player)
                return false;
    return true;
}
