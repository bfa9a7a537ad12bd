// A computer side's judgement of the other sides: the diplomacy states it
// asks for at the start of its turn, and its hatred of each side (0..100),
// rebuilt from weighted factors whenever the planning needs it. The hatred
// of side S toward side i is kept in g.Diplomacy[i].firstValue[S], the
// permanent bias of S toward i in g.Diplomacy[S].secondValue[i]; the
// counters that feed it (hostility, grudge, gold received) live in
// g.AiSide and are raised by the rules through `addDiplomacyCounter`.
#pragma once

// The weights of the hatred's factors, the same for every side.
enum HatredWeight : int {
    kHateLink = 1,             // a link from one of S's cities to the side's city
    kHateExpiredClaim = 4,     // the side holds a city of a claimant out of play
    kHateWar = 10,             // S is at war with the side
    kHatePeace = -100,         // S is at peace with the side
    kHateNoContact = -5,       // the side keeps no contact with S
    kHateWarWithFriend = 5,    // the side is at war with a side S is at peace with
    kHatePeaceWithFriend = -5, // the side is at peace with a side S is at peace with
    kHateHostility = 10,       // per hostile act toward S or a side at peace with S
    kHateHostilityMiddle = 5,  // per hostile act toward a side in the middle state with S
    kHateHostilityWar = 1,     // per hostile act toward a side at war with S
    kHateGoldDivisor = 50,     // gold received from the side lowers hatred by gold / this
    kHateHoldsMyClaim = 5,     // the side owns a city S claimed
    kHateHoldsFriendClaim = 2, // the side owns a city claimed by a side at peace with S
    kHateClaimsMine = 5,       // S owns a city the side claimed
    kHateGrudgeAtPeace = 5,    // per city razed or place searched by the side, at peace
    kHateGrudge = 20,          // the same, not at peace
    kHateStrength = 5,         // per hero, and per five armies, S has more than the side
    kHateHumanHoldsClaim = 20, // "I am the Greatest": a human holds a city S claimed
    kHateComputerHoldsHumanClaim = -10,
};

// Rebuilds side S's hatred of every side 0..7 (stored clamped to 0..100;
// nothing for a side outside 0..7). With `trace` each step writes one row
// of the eight values it added ("%2d * ... : Cities") and a last "TOTAL".
void computeHatredTable(int side, bool trace);
// The computer side asks for `value` toward `other` (DiplomacyState, 405):
// nothing toward the neutral side, when the state already holds or when
// its proposal already asks for it. The state follows at the side's next
// turn start.
void setDiplomacyState(int other, int value);
// The start of a computer turn: war asked of every human side (unless the
// game's end was reached and they are at peace), peace of every computer
// side when the end was reached or the side is of kind 2.
void updateDiplomacyStates();
