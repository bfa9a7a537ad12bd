/*
 * Picks one of three rule sets for the side in `computerTurnState().aiSide`: goal city, capitals,
 * or the general one. The general one first marks whom the side fights in a local `atWar` table,
 * from its most hated enemy and its cities' attack targets, then makes proposals in passes:
 * stance, strength, permanent bias. A later pass may propose again to the same side, so the order
 * of the passes decides which proposal comes last. City counts are taken afresh inside a decision
 * and nothing is kept between turns.
 */
#include "game/ai/diplomacy.h"

#include <algorithm>

#include "game/ai/attacks.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/hatred.h"
#include "game/rules/diplomacy.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side_queries.h"
#include "game/state/turn_order_record.h"

namespace {

constexpr int kDipKindTwo = 2;
constexpr int kDipGoalGame = 4;
constexpr int kDipCapitalsGame = 6;
constexpr unsigned kDipOptionBit = 0x08;  // option byte 7
constexpr int kDipFirstPlanningTurn = 3;
constexpr int kDipFewNeutral = 2;
constexpr int kDipManyCities = 8;
constexpr int kDipSmallSide = 2;
constexpr int kDipHillManyCities = 8;
constexpr int kDipHillSmallSide = 4;
constexpr int kDipBiasHatred = 30;
constexpr int kDipFirstTraceLine = 2;

int dipSide() { return computerTurnState().aiSide; }
bool dipSideOk(int side) { return side >= 0 && side < kSides; }
int dipCities() { return std::clamp<int>(g.nCity, 0, kCities); }
// Also the bounds check for city indexes taken from other records, such as `goalCity` or a city's
// target; call it before reading `g.City[city]`.
bool dipLive(int city) { return city >= 0 && city < dipCities() && g.City[city].status != 0; }

// The standing cities of each side, the neutral side's in [8].
void dipCountCities(int (&count)[kSidesWithNeutral]) {
    std::fill(std::begin(count), std::end(count), 0);
    for (int c = 0; c < dipCities(); ++c)
        if (dipLive(c) && g.City[c].owner < kSidesWithNeutral) ++count[g.City[c].owner];
}

bool dipOther(int k, int side) { return k != side && sideInPlay(k); }

}  // namespace

// Does nothing when no valid side is playing. Sides out of play and the side itself are skipped by
// `dipOther`.
void declareWarOnAll() {
    const int side = dipSide();
    if (!dipSideOk(side)) return;
    for (int i = kSides - 1; i >= 0; --i)
        if (dipOther(i, side)) setDiplomacyState(i, kDiplomacyWar);
}

void decideHillDiplomacy() {
    const int side = dipSide();
    // A goal city that no longer stands leaves every relation as it is.
    if (!dipSideOk(side) || !dipLive(g.goalCity)) return;
    const int holder = g.City[g.goalCity].owner;
    int count[kSidesWithNeutral];
    dipCountCities(count);
    if (holder == side) {
        declareWarOnAll();
        return;
    }
    for (int i = kSides - 1; i >= 0; --i) {
        if (!dipOther(i, side)) continue;
        // With 9 cities of its own the side fights the holder and a rival with 4; with exactly 8
        // it fights the holder alone, as the comparison is strict.
        const bool war = i == holder || (count[side] > kDipHillManyCities && count[i] <= kDipHillSmallSide);
        setDiplomacyState(i, war ? kDiplomacyWar : kDiplomacyNeutral);
    }
}

void decideDiplomacy() {
    const int side = dipSide();
    if (!dipSideOk(side)) return;
    // A goal city still held by the neutral side falls through to the general rules, since there
    // is no holder to fight.
    if (g.scenarioKind == kDipGoalGame && dipLive(g.goalCity) && g.City[g.goalCity].owner != kNeutralSide) {
        decideHillDiplomacy();
        return;
    }
    if (g.scenarioKind == kDipCapitalsGame) {
        declareWarOnAll();
        return;
    }
    const int enemy = mostHatedEnemy();
    if (!(g.Options.byte[7] & kDipOptionBit)) return;
    const DiplomacyRecord& mine = g.Diplomacy[side];
    bool atWar[kSides] = {};
    // An existing war counts here only if it is with the most hated enemy. Other wars start as
    // false and may lapse to neutral below, unless an attack plan marks them again.
    for (int i = kSides - 1; i >= 0; --i) atWar[i] = mine.state[i] == kDiplomacyWar && i == enemy;
    int count[kSidesWithNeutral];
    dipCountCities(count);
    clearAiDebugLines();
    int line = kDipFirstTraceLine;
    const bool traced = aiTraceOn();
    if (currentTurn() >= kDipFirstPlanningTurn) {
        const AiSideRecord& ai = g.AiSide[side];
        for (int c = dipCities() - 1; c >= 0; --c) {
            if (!dipLive(c) || g.City[c].owner != side) continue;
            const int task = ai.cityTask[c];
            // Only cities with a task in the attack range count. Their target's owner is marked
            // whatever the present relation, so a planned attack on a side at peace leads to a war
            // proposal.
            if (task < kCityTaskAttack || task > kCityTaskAttackLast) continue;
            const int t = ai.cityTarget[c];
            if (dipLive(t) && g.City[t].owner < kSides) atWar[g.City[t].owner] = true;
        }
        for (int k = kSides - 1; k >= 0; --k) {
            if (!dipOther(k, side)) continue;
            const int bias = mine.secondValue[k];
            if (traced)
                setAiDebugLine(line++ % kAiDebugLines, "Diplomacy Player %d atWar (%d) Allied %d", k, atWar[k] ? 1 : 0,
                               mine.state[k] == kDiplomacyPeace ? 1 : 0);
            // A peace that no attack plan contradicts is left alone, and no die is spent on it.
            // Rolls come from the turn's seeded generator, so moving this test below the roll
            // would change later results.
            if (!atWar[k] && mine.state[k] == kDiplomacyPeace) continue;
            const bool computers = g.Side[side].control == kDipKindTwo && g.Side[k].control == kDipKindTwo;
            // Two computer sides skip the die and take 0, so between them a lapsed war goes
            // neutral at once if the bias is not positive. When a human side is involved it waits
            // for a roll of 0.
            const int roll = computers ? 0 : localRoll(1, 4, -1);
            if (atWar[k]) setDiplomacyState(k, kDiplomacyWar);
            else if (roll == 0 && bias <= 0) setDiplomacyState(k, kDiplomacyNeutral);
        }
        // For example, 2 neutral cities left and 8 of its own are enough; a side not at peace with
        // it and holding 1 or 2 cities then gets war.
        if (count[kNeutralSide] <= kDipFewNeutral && count[side] >= kDipManyCities) {
            // With no human side left in play the sides' peace is only the
            // computer's stance toward its own kind, and a map without
            // neutral cities would end shared: a strong side then makes war
            // on every other side, whatever their state or size, and keeps
            // it past the permanent bias below.
            const bool computersOnly = !anyHumanSideInPlay();
            for (int k = kSides - 1; k >= 0; --k) {
                if (!dipOther(k, side)) continue;
                if (computersOnly) {
                    atWar[k] = true;
                    setDiplomacyState(k, kDiplomacyWar);
                } else if (mine.state[k] != kDiplomacyPeace && count[k] <= kDipSmallSide) {
                    setDiplomacyState(k, kDiplomacyWar);
                }
            }
        }
    }
    // Runs from the first turn, even while the block above still waits for turn 3. The hatred read
    // is the other side's toward this one, not its own: a negative bias offers peace only at
    // hatred 0 and outside `atWar`, a positive one asks for war from 30 up.
    for (int k = kSides - 1; k >= 0; --k) {
        const int bias = mine.secondValue[k];
        if (!dipOther(k, side) || bias == 0) continue;
        const int hatred = g.Diplomacy[k].firstValue[side];
        if (traced)
            setAiDebugLine(line++ % kAiDebugLines, "Permanent Diplomacy Player %d bias %d hatred %d", k, bias, hatred);
        if (bias < 0 && hatred == 0 && !atWar[k]) setDiplomacyState(k, kDiplomacyPeace);
        if (bias > 0 && hatred >= kDipBiasHatred) setDiplomacyState(k, kDiplomacyWar);
    }
}
