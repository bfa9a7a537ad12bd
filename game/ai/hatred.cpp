/*
 * Scores how strongly one side resents each other side, and decides which diplomacy states a
 * computer side asks for. computeHatredTable builds one HateRow per factor; its apply lambda adds
 * the row to the running sums in H and traces it, and the clamped sums are stored at the end. It
 * reads the city links, the city claims and the g.AiSide counters, so these must be filled before
 * the call. updateDiplomacyStates does not use the scores: it goes by control kind, current state
 * and g.surrenderShown, and hands each wish to setDiplomacyState.
 */
#include "game/ai/hatred.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/ai/city_links.h"
#include "game/ai/computer_hooks.h"
#include "game/rules/diplomacy.h"
#include "game/rules/message_senders.h"
#include "game/rules/rule_queries.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/side.h"
#include "game/state/side_queries.h"

namespace {

constexpr int kHateKindTwo = 2;
constexpr int kHateTopValue = 100;
constexpr uint8_t kHateGreatestBit = 0x01;  // option byte 7
// Rows run downward from 2, one per step. With the optional step on, ten steps fill 2 to 11 and
// TOTAL lands on 12; without it TOTAL lands on 11.
constexpr int kHateFirstTraceLine = 2;

// Owners read from a city record pass this test before they index add[]; one outside the range is
// skipped, not clamped.
bool hateSide(int s) { return s >= 0 && s < kSides; }
int hateCities() { return std::clamp<int>(g.nCity, 0, kCities); }
// The range test comes first, so a link of -1 is refused before the city table is read.
bool hateLive(int city) { return city >= 0 && city < hateCities() && g.City[city].status != 0; }
int hateState(int side, int other) { return g.Diplomacy[side].state[other]; }
bool hateHuman(int side) { return g.Side[side].control == kControlHuman; }

// The side that claimed the city at the link build, -1 for none (claim 8)
// or a city beyond the table.
int hateClaim(int city) {
    if (city < 0 || city >= kLinkCities) return -1;
    const int c = computerTurnState().cityClaim[city];
    return hateSide(c) ? c : -1;
}

// One step's additions, and the trace row that shows them.
struct HateRow {
    int add[kSides] = {};
};

// The caller's row counter moves only when tracing. The format spells out eight columns by hand,
// so it must change together with kSides.
void hateRow(bool trace, int& line, const HateRow& r, const char* label) {
    if (!trace) return;
    setAiDebugLine(line++, "%2d * %2d * %2d * %2d * %2d * %2d * %2d * %2d : %s", r.add[0], r.add[1], r.add[2],
                   r.add[3], r.add[4], r.add[5], r.add[6], r.add[7], label);
}

// Slot 0 is left out. A hero counts only as a hero, not again among the armies, so the two
// strength comparisons stay separate.
void countForces(int side, int& heroes, int& armies) {
    heroes = armies = 0;
    const int n = std::clamp<int>(g.nArmy, 0, kArmySlots);
    for (int a = 1; a < n; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side) continue;
        if (r.isHero()) ++heroes;
        else ++armies;
    }
}

}  // namespace

void computeHatredTable(int S, bool trace) {
    if (!hateSide(S)) return;
    int H[kSides] = {};
    int line = kHateFirstTraceLine;
    const int cities = hateCities();
    const AiSideRecord* ai = g.AiSide;
    // H keeps unclamped sums, so the order of the steps does not affect the result: -100 from
    // peace and 30 from another step leave -70, whichever comes first.
    auto apply = [&](const HateRow& r, const char* label) {
        for (int i = 0; i < kSides; ++i) H[i] += r.add[i];
        hateRow(trace, line, r, label);
    };

    // Cities: the sides S's cities border.
    {
        HateRow r;
        for (int c = 0; c < cities; ++c) {
            if (!hateLive(c) || g.City[c].owner != S) continue;
            for (int k = 0; k < kLinksPerCity; ++k) {
                const int l = cityLinkCity(c, k);
                if (!hateLive(l)) continue;
                const int owner = g.City[l].owner;
                if (!hateSide(owner) || owner == S || !isCityKnownToSide(l, S)) continue;
                // Counted per link, not per city: a foreign city linked to three of S's cities
                // adds 3.
                r.add[owner] += kHateLink;
            }
        }
        apply(r, "Cities");
    }
    // expired: cities whose claimant is out of play, held by another side.
    {
        HateRow r;
        for (int c = 0; c < cities; ++c) {
            const int claim = hateClaim(c);
            if (!hateLive(c) || claim < 0 || sideInPlay(claim)) continue;
            const int owner = g.City[c].owner;
            if (!hateSide(owner) || owner == S || !isCityKnownToSide(c, S)) continue;
            r.add[owner] += kHateExpiredClaim;
        }
        apply(r, "expired");
    }
    // Diplomatic linked: the states and contact, and the friends' wars.
    {
        HateRow r;
        for (int i = 0; i < kSides; ++i) {
            if (i == S || !sideInPlay(i)) continue;
            // Peace subtracts the full width of the stored range, so a side at peace shows hatred
            // only when the other factors together exceed 100.
            if (hateState(S, i) == kDiplomacyPeace) r.add[i] += kHatePeace;
            if (hateState(S, i) == kDiplomacyWar) r.add[i] += kHateWar;
            if (g.Diplomacy[i].proposal[S] == 0) r.add[i] += kHateNoContact;
            for (int j = 0; j < kSides; ++j) {
                // Only S's friends get past this line as j. A side i at war with two of them and
                // at peace with a third gets 5 + 5 - 5 = 5.
                if (j == i || j == S || !sideInPlay(j) || hateState(S, j) != kDiplomacyPeace) continue;
                if (hateState(i, j) == kDiplomacyPeace) r.add[i] += kHatePeaceWithFriend;
                if (hateState(i, j) == kDiplomacyWar) r.add[i] += kHateWarWithFriend;
            }
        }
        apply(r, "Diplomatic linked");
    }
    // Treachery: hostile acts toward S, and toward the sides S deals with.
    {
        HateRow r;
        for (int i = 0; i < kSides; ++i)
            if (i != S) r.add[i] += kHateHostility * ai[i].hostility[S];
        for (int f = 0; f < kSides; ++f) {
            if (f == S || !sideInPlay(f)) continue;
            for (int i = 0; i < kSides; ++i) {
                if (i == f || i == S || !sideInPlay(i)) continue;
                const int acts = ai[f].hostility[i];
                if (acts <= 0) continue;
                // The weight follows S's relation to the victim i, but the points go to the
                // offender f: three acts against a friend of S add 30, against a neutral side 15,
                // against an enemy 3.
                const int state = hateState(S, i);
                const int weight = state == kDiplomacyPeace    ? kHateHostility
                                   : state == kDiplomacyNeutral ? kHateHostilityMiddle
                                                               : kHateHostilityWar;
                r.add[f] += acts * weight;
            }
        }
        apply(r, "Treachery");
    }
    // Loot: gold received from a side softens S toward it.
    {
        HateRow r;
        // Integer division makes the smaller divisor 50 / 4 + 1 = 13, so 200 gold takes off 15 for
        // control 0 and 4 otherwise. Gold below the divisor takes off nothing.
        const int divisor = g.Side[S].control == 0 ? kHateGoldDivisor / 4 + 1 : kHateGoldDivisor;
        for (int i = 0; i < kSides; ++i) {
            if (i == S || !sideInPlay(i)) continue;
            const int gold = ai[S].giftGold[i];
            if (gold > 0) r.add[i] -= gold / divisor;
        }
        apply(r, "Loot");
    }
    // Owned Cities: whose claims are held by whom.
    {
        HateRow r;
        int mine = 0, held = 0, friends = 0;
        for (int c = 0; c < cities; ++c) {
            const int claim = hateClaim(c);
            if (!hateLive(c) || claim < 0) continue;
            const int owner = g.City[c].owner;
            // Here the points go to the claimant, since the owner is S itself; the owner test
            // below then ends the pass for this city.
            if (owner == S && claim != S) {
                r.add[claim] += kHateClaimsMine;
                ++mine;
            }
            if (!hateSide(owner) || owner == S) continue;
            if (claim == S) {
                r.add[owner] += kHateHoldsMyClaim;
                ++held;
            } else if (hateState(S, claim) == kDiplomacyPeace) {
                r.add[owner] += kHateHoldsFriendClaim;
                ++friends;
            }
        }
        char label[48];
        std::snprintf(label, sizeof label, "Owned Cities %d %d %d", mine, held, friends);
        apply(r, label);
    }
    // Razed hatred: the sides that raze cities and search places.
    {
        HateRow r;
        for (int i = 0; i < kSides; ++i) {
            if (i == S || !sideInPlay(i)) continue;
            const int grudge = ai[i].grudge;
            if (grudge > 0) r.add[i] += grudge * (hateState(S, i) != kDiplomacyPeace ? kHateGrudge : kHateGrudgeAtPeace);
        }
        apply(r, "Razed hatred");
    }
    // Heros / Armies: the weaker sides look like prey.
    {
        HateRow r;
        int myHeroes = 0, myArmies = 0;
        countForces(S, myHeroes, myArmies);
        for (int i = 0; i < kSides; ++i) {
            if (i == S || !sideInPlay(i)) continue;
            int heroes = 0, armies = 0;
            countForces(i, heroes, armies);
            if (myHeroes > heroes) r.add[i] += kHateStrength * (myHeroes - heroes);
            // Only full fives count: 12 armies against 4 give 8 / 5 = 1, so 5 points. A deficit
            // gives zero or less and is dropped, not subtracted.
            const int fives = (myArmies - armies) / 5;
            if (fives > 0) r.add[i] += kHateStrength * fives;
        }
        apply(r, "Heros / Armies");
    }
    // I am the Greatest: humans holding computer claims, and the reverse.
    if (g.Options.byte[7] & kHateGreatestBit) {
        HateRow r;
        for (int c = 0; c < cities; ++c) {
            const int claim = hateClaim(c);
            if (!hateLive(c) || claim < 0) continue;
            const int owner = g.City[c].owner;
            if (!hateSide(owner) || owner == S) continue;
            // The owner's kind separates the cases: a human owner matters only when S is a
            // computer and the claim is S's own, while a computer owner is credited for a human's
            // claim whoever S is.
            if (hateHuman(owner) && claim == S && !hateHuman(S)) r.add[owner] += kHateHumanHoldsClaim;
            else if (!hateHuman(owner) && sideInPlay(claim) && hateHuman(claim))
                r.add[owner] += kHateComputerHoldsHumanClaim;
        }
        apply(r, "I am the Greatest");
    }
    // Permanent Bias.
    {
        HateRow r;
        for (int i = 0; i < kSides; ++i)
            if (i != S) r.add[i] = g.Diplomacy[S].secondValue[i];
        apply(r, "Permanent Bias");
    }
    HateRow total;
    for (int i = 0; i < kSides; ++i) {
        // A sum of 130 is stored as 100 and one of -70 as 0. The result is filed under the hated
        // side with S as the index, the other way round from the bias read above.
        total.add[i] = i == S ? 0 : std::clamp(H[i], 0, kHateTopValue);
        g.Diplomacy[i].firstValue[S] = int16_t(total.add[i]);
    }
    hateRow(trace, line, total, "TOTAL");
}

// Acts for the side in computerTurnState().aiSide, so that must name the asking side before the
// call.
void setDiplomacyState(int other, int value) {
    const int side = computerTurnState().aiSide;
    if (!hateSide(side) || !hateSide(other) || other == side) return;
    const DiplomacyRecord& d = g.Diplomacy[side];
    if (d.state[other] == value || d.proposal[other] == value) return;
    sendDiplomacyState(side, other, value);
}

void updateDiplomacyStates() {
    const int side = computerTurnState().aiSide;
    if (!hateSide(side) || g.Side[side].control == kControlHuman) return;
    for (int i = kSides - 1; i >= 0; --i) {
        if (i == side || !sideInPlay(i)) continue;
        const int state = hateState(side, i);
        if (hateHuman(i)) {
            // After g.surrenderShown only an existing peace with a human is spared; a neutral
            // state still leads to a request for war.
            if (state != kDiplomacyWar && !(g.surrenderShown && state == kDiplomacyPeace))
                setDiplomacyState(i, kDiplomacyWar);
        } else if (state != kDiplomacyPeace && (g.surrenderShown || g.Side[side].control == kHateKindTwo)) {
            // Without g.surrenderShown or control 2, computer sides are left in whatever state
            // they hold toward each other.
            setDiplomacyState(i, kDiplomacyPeace);
        }
    }
}
