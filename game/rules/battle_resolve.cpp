// Resolving a battle record: the pre-battle specials, then a duel of single
// units until one side has none left; and the odds of an attack.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/dice.h"
#include "game/rules/battle.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/treasury.h"
#include "game/state/turn_seed.h"

namespace {

// A strike never removes more than 4 hits (no unit has more), which keeps
// the codes of attacking strikes (20 + n) below those of defending ones.
constexpr int kMaxDamage = 4;
// The 2 is there because a standing code is written only for blows of two or more hits, so the
// lowest defending one is the base plus 2.
static_assert(kEvAttackerSlaying + kMaxDamage < kEvDefenderStrikeBase + 2);

// Fewer than one side counts as one, and the shared dice take a 16-bit number of sides, hence the
// cap. A held source without dice falls back to the local roll.
int roll(BattleDice dice, int sides) {
    sides = std::max(1, sides);
    switch (dice.source) {
        case BattleDice::Source::Shared: return int(xRollDice(1, int16_t(std::min(sides, 32767)), 0));
        case BattleDice::Source::Held:
            if (dice.held) return dice.held->roll(1, sides, 0);
            break;
        case BattleDice::Source::Local: break;
    }
    return localRoll(1, sides, 0);
}

// Appends event codes and keeps the last place free for the outcome. In a very long battle further
// events are dropped, but end() still finds room, so a reader scanning for the outcome code meets
// one.
struct EventWriter {
    BattleResult& r;
    int n = 0;
    void put(int code) {
        if (n < kBattleEvents - 1) r.events[n++] = uint8_t(code);
    }
    void end(int code) { r.events[std::min(n, kBattleEvents - 1)] = uint8_t(code); }
};

// The roll must be strictly below the product: a total of 3 at chance 5 strikes on 14 but not on
// 15. The duel's own tests below accept an equal roll.
bool struck(BattleDice dice, int total, int chance) { return roll(dice, 100) < long(total) * chance; }

// Index 0 is no army. Units that fail this test are changed in the battle record alone.
bool inRealArmy(const BattleUnit& u) { return u.army > 0 && u.army < kArmySlots; }

// Curse on one unit.
bool curseUnit(BattleUnit& u, bool trial) {
    // Losing the blessing costs one strength and those proofs that the unit has only while
    // blessed; a proof with its Unblessed mark stays.
    if (u.blessed) {
        u.blessed = 0;
        // The floor of 1 means that a curse weakens a unit but can't fell it.
        u.strength = int8_t(std::max(1, u.strength - 1));
        u.shownStrength = int8_t(std::max(1, u.shownStrength - 1));
        if (u.diseaseProof && !u.diseaseProofUnblessed) u.diseaseProof = 0;
        if (u.poisonProof && !u.poisonProofUnblessed) u.poisonProof = 0;
        if (u.paralysisProof && !u.paralysisProofUnblessed) u.paralysisProof = 0;
        if (!trial && inRealArmy(u)) {
            ArmyRecord& a = g.Army[u.army];
            // The army's own blessing flag decides whether its lasting strength drops: 5 becomes
            // 4, 2 becomes 1, and 1 stays.
            if (a.flag(13)) {
                a.setFlag(13, false);
                a.setStrength(a.strength() > 2 ? a.strength() - 1 : 1);
            }
        }
    }
    // Medals go whether or not the unit was blessed.
    u.medals = 0;
    if (!trial && inRealArmy(u)) g.Army[u.army].setBonus(0);
    // In a real battle this counts as a change even if the unit had nothing to lose, which is
    // enough for the sound cue.
    return !trial;
}

}  // namespace

// Curses strike both sides before the afflictions because they can strip the proofs that poison,
// disease and paralysis test. A trial alters the battle record alone; a real battle also writes
// the lasting effects into g's armies. The three counts cover defending units with a real army and
// stay 0 in a trial.
void applyPreBattleSpecials(BattleRecord& rec, bool trial, BattleDice dice, int& poisoned, int& diseased,
                            int& paralyzed) {
    poisoned = diseased = paralyzed = 0;
    const GameRules& rules = gGameRules;
    const int na = std::clamp<int>(rec.attackerCount, 0, kBattleAttackers);
    const int nd = std::clamp<int>(rec.defenderCount, 0, kBattleDefenders);
    bool changed = false;
    // In totals the even entries work against the defenders and the odd ones against the
    // attackers, here 6 and 7.
    for (int i = 0; i < nd; ++i)
        if (struck(dice, rec.totals[6], rules.BaseCurseChance)) changed |= curseUnit(rec.unit[kBattleAttackers + i], trial);
    for (int i = 0; i < na; ++i)
        if (struck(dice, rec.totals[7], rules.BaseCurseChance)) changed |= curseUnit(rec.unit[i], trial);
    // Poison, disease and paralysis on one side's units with the other's totals.
    auto afflict = [&](int first, int count, int o, bool defenders) {
        // One affliction goes through the whole side before the next begins, and a unit can suffer
        // all three. A proof unit uses up no roll.
        for (int i = 0; i < count; ++i) {
            BattleUnit& u = rec.unit[first + i];
            if (u.poisonProof || !struck(dice, rec.totals[0 + o], rules.BasePoisonChance)) continue;
            // Poison takes two strength but leaves at least 1: 5 becomes 3, while 2 loses just 1.
            // The shown strength falls by the same loss.
            const int loss = u.strength < 3 ? u.strength - 1 : 2;
            u.strength = int8_t(std::max(1, u.strength - loss));
            u.shownStrength = int8_t(std::max(1, u.shownStrength - loss));
            u.poisoned = 1;
            if (!trial && inRealArmy(u)) {
                ArmyRecord& a = g.Army[u.army];
                const int before = a.strength();
                // The army's strength is worked out from its own figure, since the unit's strength
                // in the record need not equal it.
                a.setStrength(before > 2 ? before - 2 : 1);
                a.setFlag(11, true);
                // Remembers what the army really lost, so 5 falling to 3 notes 2 and 2 falling to
                // 1 notes 1.
                a.setGiveBack(std::clamp(before - a.strength(), 0, 3));
                changed = true;
                if (defenders) ++poisoned;
            }
        }
        for (int i = 0; i < count; ++i) {
            BattleUnit& u = rec.unit[first + i];
            if (u.diseaseProof || !struck(dice, rec.totals[2 + o], rules.BaseDiseaseChance)) continue;
            // Disease never takes the last hit, so a diseased unit still enters the duel.
            u.hits = int8_t(std::max(1, u.hits - 1));
            u.shownHits = int8_t(std::max(1, u.shownHits - 1));
            u.diseased = 1;
            if (!trial && inRealArmy(u)) {
                ArmyRecord& a = g.Army[u.army];
                a.setHits(std::max(1, a.hits() - 1));
                a.setFlag(12, true);
                changed = true;
                if (defenders) ++diseased;
            }
        }
        for (int i = 0; i < count; ++i) {
            BattleUnit& u = rec.unit[first + i];
            if (u.paralysisProof || !struck(dice, rec.totals[4 + o], rules.BaseParalyzationChance)) continue;
            u.paralyzed = 1;
            if (!trial && inRealArmy(u)) {
                ArmyRecord& a = g.Army[u.army];
                // An allowance of 12 drops to 7, and one of 9 to 4. The moves left this turn go
                // altogether.
                a.setBaseMoves(a.baseMoves() < 10 ? 4 : a.baseMoves() - 5);
                a.setMovesLeft(0);
                a.setFlag(15, true);
                changed = true;
                if (defenders) ++paralyzed;
            }
        }
    };
    afflict(kBattleAttackers, nd, 0, true);
    afflict(0, na, 1, false);
    // One cue serves the whole battle, and only if the side now moving takes part. Trials leave
    // changed false and so stay silent.
    if (changed && (g.currentSide == rec.attackerSide || g.currentSide == rec.defenderSide)) presenter().playSoundCue(19, 0);
}

// Fights front unit against front unit; the loser's next unit steps up while the winner keeps its
// wounds. The record is worn down on the way (strength, hits, first strikes and alive marks), so a
// caller that needs it again must pass a copy. Returns true when the attackers win.
bool resolveBattle(BattleRecord& rec, BattleResult& result, bool trial, BattleDice dice) {
    const GameRules& rules = gGameRules;
    // Clearing first leaves zeros behind the outcome code, as the event list is rarely filled.
    std::memset(&result, 0, sizeof result);
    // Indexed by medal count; entry 0 is never rolled, because a unit without medals gets no
    // second try.
    const int medalDie[5] = {0, std::max<int>(2, rules.MedalDice1), std::max<int>(2, rules.MedalDice2),
                             std::max<int>(2, rules.MedalDice3), std::max<int>(2, rules.MedalDice4)};
    const int die = combatDieFaces();
    result.outcome = 1;
    result.city = rec.city;
    int poisoned = 0, diseased = 0, paralyzed = 0;
    applyPreBattleSpecials(rec, trial, dice, poisoned, diseased, paralyzed);
    result.poisoned = uint16_t(poisoned);
    result.diseased = uint16_t(diseased);
    result.paralyzed = uint16_t(paralyzed);
    // The value is dropped, but the roll still draws from the dice, so removing it would shift the
    // rolls that follow.
    roll(dice, 10);

    EventWriter ev{result};
    const int na = std::clamp<int>(rec.attackerCount, 0, kBattleAttackers);
    const int nd = std::clamp<int>(rec.defenderCount, 0, kBattleDefenders);
    int attackersLeft = na, defendersLeft = nd;
    int ai = 0, di = 0;
    bool aIn = false, dIn = false;
    int aCur = 0, dCur = 0, aDmg = 1, dDmg = 1;
    int stalled = 0;
    const long acidChance = rules.BaseAcidChance, lightningChance = rules.BaseLightningChance;
    const long assassinChance = rules.BaseAssassinationChance;

    for (;;) {
        // The attackers are tested first, so a battle without units on either side goes to the
        // defenders. Both tests also keep ai and di within their sides.
        if (attackersLeft <= 0) {
            result.outcome = 0;
            ev.end(kEvDefendersWin);
            break;
        }
        if (defendersLeft <= 0) {
            result.outcome = 1;
            ev.end(kEvAttackersWin);
            break;
        }
        if (stalled >= kStalledExchanges) {  // no unit can take a hit: the defenders hold
            result.outcome = 0;
            ev.end(kEvDefendersWin);
            break;
        }
        // Counts exchanges in a row without effect. Acid, lightning, a plain hit or a fall sets it
        // back to 0, so that two units unable to hurt each other can't keep the loop running for
        // ever.
        ++stalled;
        // Acid and lightning are tried when either unit is new, so a unit that stays in the field
        // can use them again on each newcomer.
        bool entered = false;
        if (!aIn) {
            BattleUnit& u = rec.unit[ai];
            // The running hits are taken once, on entering, and carry over from one opponent to
            // the next. Damage is one more than the extra damage, at most 4.
            aCur = u.hits;
            aDmg = std::min<int>(u.extraDamage + 1, kMaxDamage);
            ev.put(kEvAttackerEnters);
            aIn = entered = true;
        }
        if (!dIn) {
            BattleUnit& u = rec.unit[kBattleAttackers + di];
            dCur = u.hits;
            dDmg = std::min<int>(u.extraDamage + 1, kMaxDamage);
            ev.put(kEvDefenderEnters);
            dIn = entered = true;
        }
        BattleUnit& A = rec.unit[ai];
        BattleUnit& D = rec.unit[kBattleAttackers + di];
        bool fallsCheck = true;   // false: the exchange ends with nothing
        bool named = false;       // the fall is already named by its event

        // Paired first strikes cancel out and lead to another pass. As entered is still set, acid
        // and lightning are then tried again.
        for (;;) {  // once, again after paired first strikes
            if (entered) {
                const long aAcid = A.acid * acidChance, dAcid = D.acid * acidChance;
                const long aLight = A.lightning * lightningChance, dLight = D.lightning * lightningChance;
                const long netAcid = std::abs(aAcid - dAcid), netLight = std::abs(aLight - dLight);
                if (aAcid > dAcid) {
                    // Only the stronger side's surplus counts, less the target's resistance: acid
                    // 3 against 1 at chance 10 gives 20, and resistance 1 leaves 10, so a roll up
                    // to 10 works.
                    if (roll(dice, 100) <= netAcid - D.resistance * acidChance) {
                        // Halving rounds down: 5 becomes 2, and 1 becomes 0, which the fall test
                        // after the exchange treats as a fall.
                        D.strength = int8_t(D.strength / 2);
                        ev.put(kEvAttackerAcid);
                        stalled = 0;
                        break;
                    }
                } else if (dAcid > aAcid) {
                    if (roll(dice, 100) <= netAcid - A.resistance * acidChance) {
                        A.strength = int8_t(A.strength / 2);
                        ev.put(kEvDefenderAcid);
                        stalled = 0;
                        break;
                    }
                }
                if (aLight > dLight) {
                    if (roll(dice, 100) <= netLight) {
                        // Both figures are halved: dCur decides the fall, while the first strike
                        // test reads D.hits. A unit down to its last hit falls.
                        D.hits = int8_t(D.hits / 2);
                        dCur /= 2;
                        ev.put(kEvAttackerLightning);
                        stalled = 0;
                        break;
                    }
                } else if (dLight > aLight) {
                    if (roll(dice, 100) <= netLight - A.resistance * lightningChance) {
                        A.hits = int8_t(A.hits / 2);
                        aCur /= 2;
                        ev.put(kEvDefenderLightning);
                        stalled = 0;
                        break;
                    }
                }
            }
            auto strikes = [&](const BattleUnit& u) {
                // A medal gives a missed strike a second roll on the die of its medal count, with
                // counts above 4 using the fourth die.
                if (roll(dice, die) <= u.strength) return true;
                return u.medals > 0 && roll(dice, medalDie[std::min<int>(u.medals, 4)]) <= u.strength;
            };
            // Both strikes are rolled before it is known what settles the exchange, because a
            // first strike below also asks whether its target hit back.
            const bool aHit = strikes(A);
            const bool dHit = strikes(D);

            const long aAss = A.assassination * assassinChance, dAss = D.assassination * assassinChance;
            // Assassination gets a single try per unit. It is used up here even if the other
            // side's is stronger or paired first strikes cancel the pass; acid or lightning that
            // ends the exchange earlier leaves it for later.
            A.assassination = D.assassination = 0;
            const bool aSpent = A.firstStrikes > 0, dSpent = D.firstStrikes > 0;
            // One first strike is spent per pass, even when an assassination attempt then decides
            // the exchange.
            if (aSpent) --A.firstStrikes;
            if (dSpent) --D.firstStrikes;
            if (aSpent && dSpent) continue;

            if (aAss > dAss) {
                // Resistance helps only a unit marked resistant: assassination 4 against 1 at
                // chance 10 gives 30, and resistance 2 brings it down to 10. An equal roll still
                // kills.
                const long value = aAss - dAss - (D.resistant ? D.resistance * assassinChance : 0);
                if (roll(dice, 100) > value) {
                    // A failed attempt ends the exchange without a blow, and the plain strikes
                    // rolled above are ignored.
                    fallsCheck = false;
                } else {
                    dCur = 0;
                    ev.put(kEvAttackerAssassin);
                    named = true;
                }
                break;
            }
            if (dAss > aAss) {
                const long value = dAss - aAss - (A.resistant ? A.resistance * assassinChance : 0);
                if (roll(dice, 100) > value) {
                    fallsCheck = false;
                } else {
                    aCur = 0;
                    ev.put(kEvDefenderAssassin);
                    named = true;
                }
                break;
            }
            if (aSpent) {
                // A flying target adds 3 to the number to roll: strength 5 succeeds up to 8. A
                // good roll kills outright if the target missed its own strike and either flies or
                // has at most 3 hits; otherwise nothing is taken.
                if (roll(dice, die) > A.strength + (D.flying ? 3 : 0)) {
                    fallsCheck = false;
                } else if (!dHit && (D.flying || D.hits <= 3)) {
                    dCur = 0;
                    ev.put(kEvAttackerFirstStrike);
                    named = true;
                }
                break;
            }
            if (dSpent) {
                if (roll(dice, die) > D.strength + (A.flying ? 3 : 0)) {
                    fallsCheck = false;
                } else if (!aHit && (A.flying || A.hits <= 3)) {
                    aCur = 0;
                    ev.put(kEvDefenderFirstStrike);
                    named = true;
                }
                break;
            }
            // The plain exchange.
            auto strike = [&](BattleUnit& target, int& cur, int damage, const int8_t* slaying, int slayCode,
                              int hitCode, int multiCode, int standCode) {
                // The highest level among the target's race bits counts, not their sum. Bits 0 and
                // 2 with levels 1 and 3 give 3, which at chance 10 slays on a roll up to 30.
                // Without a matching level no roll is made.
                int level = 0;
                for (int b = 0; b < 8; ++b)
                    if (target.race & (1u << b)) level = std::max<int>(level, slaying[b]);
                if (level != 0 && roll(dice, 100) <= level * assassinChance) {
                    cur = 0;
                    ev.put(slayCode);
                    named = true;
                    return;
                }
                // A flying target loses one hit per blow, whatever the damage.
                const int taken = target.flying ? 1 : damage;
                // One event is written per hit really taken. Damage 3 on two hits left writes two
                // and then the multiple code; on five hits left it writes three and then the
                // standing code plus 3.
                for (int h = 0; h < taken && cur > 0; ++h) {
                    --cur;
                    ev.put(hitCode);
                }
                stalled = 0;
                if (taken >= 2) ev.put(cur > 0 ? standCode + taken : multiCode);
            };
            // Two hits or two misses cancel each other, so the exchange only adds to the stall
            // count.
            if (aHit && !dHit)
                strike(D, dCur, aDmg, rec.slaying[0], kEvAttackerSlaying, kEvDefenderHit, kEvAttackerMultiple,
                       kEvAttackerSlaying);
            else if (dHit && !aHit)
                strike(A, aCur, dDmg, rec.slaying[1], kEvDefenderSlaying, kEvAttackerHit, kEvDefenderMultiple,
                       kEvDefenderStrikeBase);
            break;
        }
        if (!fallsCheck) continue;
        // Strength is tested beside hits because acid can bring it to 0. The fall gets an event of
        // its own unless a kill has already named it.
        if (aCur < 1 || A.strength < 1) {
            if (!named) ev.put(kEvAttackerFalls);
            A.alive = 0;
            --attackersLeft;
            ++ai;
            aIn = false;
            stalled = 0;
        }
        if (dCur < 1 || D.strength < 1) {
            if (!named) ev.put(kEvDefenderFalls);
            D.alive = 0;
            --defendersLeft;
            ++di;
            dIn = false;
            stalled = 0;
        }
    }
    result.plunder = 0;
    if (result.outcome == 1 && rec.city >= 0 && rec.defenderSide >= 0 && rec.defenderSide < kSides) {
        countCitiesPerSide();
        // The divisor is at least 2, so a side's last city can't yield all its gold: 900 gold
        // gives 450 with one city and 150 with six. The tally is recounted just before, as the
        // division relies on it.
        const int cities = std::max<int>(gTally.cities[rec.defenderSide], 2);
        result.plunder = int16_t(std::clamp<long>(g.Side[rec.defenderSide].gold / cities, 0, 32767));
    }
    return result.outcome == 1;
}

// Returns how many of kBattleTrials mock battles the attackers win. It is also 0 for an invalid
// side and for a square with no attackers to send.
int simulateBattle(int side, int x, int y, BattleDice dice) {
    if (side < 0 || side >= kSides) return 0;
    BattleRecord base{};
    StackBonusRecord ab{}, db{};
    FinalBonusRecord fb{};
    buildBattleRecordInto(side, x, y, base, ab, db, fb);
    if (base.attackerCount == 0) return 0;
    int wins = 0;
    BattleRecord trial;
    BattleResult result;
    for (int i = 0; i < kBattleTrials; ++i) {
        // resolveBattle wears the units down, so the trials start from a fresh copy of the base
        // record. Running them as trials keeps g's armies unchanged.
        trial = base;
        resetBattleUnits(trial);
        if (resolveBattle(trial, result, true, dice)) ++wins;
    }
    return wins;
}
