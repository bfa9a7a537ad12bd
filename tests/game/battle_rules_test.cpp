// The rules of a battle, one table each, over small hand-made records fought
// with a scripted die: every row states the rolls, the dice the rules threw
// and the event codes written. The seeded battles of
// battle_resolution_test.cpp show whole battles; these pin each rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/state/machine_context.h"
#include "tests/game/battle_fixture.h"
#include "tests/support/scripted_dice.h"

namespace {

using testenv::BattleWorld;
using testenv::ScriptedDice;

// A unit of a hand-made record: no army behind it, immune to poison,
// disease and paralysis unless a row says otherwise (so the only rolls
// before the first exchange are one curse roll a unit and the discarded d10).
BattleUnit unitOf(int strength, int hits) {
    // Value initialisation leaves the specials, medals, flying, race and resistance at 0, so a row
    // sets just the fields it is about.
    BattleUnit u{};
    u.strength = int8_t(strength);
    u.hits = int8_t(hits);
    // The shown values start equal to the fighting ones, as they do in a unit that no bonus or
    // affliction has changed yet.
    u.shownStrength = u.strength;
    u.shownHits = u.hits;
    u.alive = 1;
    u.poisonProof = u.diseaseProof = u.paralysisProof = 1;
    return u;
}

// One attacker against the defenders given (each strength 5, hits 1 by
// default: the rows change what they test).
BattleRecord recordOf(int attackers = 1, int defenders = 1) {
    BattleRecord r{};
    r.attackerSide = 0;
    r.defenderSide = 1;
    // No city takes part, so nothing but the two units and the record's own tables can affect the
    // rolls.
    r.city = -1;
    r.attackerCount = int8_t(attackers);
    r.defenderCount = int8_t(defenders);
    for (int i = 0; i < attackers; ++i) r.unit[i] = unitOf(5, 1);
    // Defenders start at the fixed index kBattleAttackers however few attackers there are, so a
    // record of one against one has unused slots between the two units.
    for (int i = 0; i < defenders; ++i) r.unit[kBattleAttackers + i] = unitOf(5, 1);
    return r;
}

BattleUnit& A(BattleRecord& r) { return r.unit[0]; }
// Returns a reference into the record: rows change the unit through it before the battle, and
// checks read what the battle left there.
BattleUnit& D(BattleRecord& r, int i = 0) { return r.unit[kBattleAttackers + i]; }

// A unit's values as a short text: strength, hits, medals, then B blessed,
// P poisoned, D diseased, Z paralyzed.
std::string describe(const BattleUnit& u) {
    // Flags are added only when set, in a fixed order, so a plain unit of strength 5 and hits 2
    // reads "s5 h2 m0" and a changed flag shows up as a text difference.
    std::string s = "s" + std::to_string(u.strength) + " h" + std::to_string(u.hits) + " m" + std::to_string(u.medals);
    if (u.blessed) s += " B";
    if (u.poisoned) s += " P";
    if (u.diseased) s += " D";
    if (u.paralyzed) s += " Z";
    return s;
}

class BattleRules : public BattleWorld {
protected:
    // The rolls before the first exchange of a record whose units are all
    // immune but to the curse: one d100 a unit, then the d10.
    static std::vector<int> preamble(const BattleRecord& r) {
        // A curse strikes only on a roll below its chance, so 100 can never trigger it. One
        // against one needs 100, 100 and then the d10: three rolls in all.
        std::vector<int> v(size_t(r.attackerCount + r.defenderCount), 100);
        // The value of this roll has no effect, but it must be in the script, or every later roll
        // would be read one place too early.
        v.push_back(10);
        return v;
    }
};

// One rule at its boundary. Rows usually come in pairs, with a roll equal to the chance that
// succeeds and a roll one higher that fails, so an off-by-one in a comparison breaks exactly one
// of them.
struct ExchangeRow {
    const char* name;
    std::function<void(BattleRecord&)> setUp;  // on recordOf(): 1 against 1, strength 5, hits 1
    // Within an exchange the attacker's d20 comes first, then the defender's. A row has to script
    // enough exchanges to finish the battle, since the test also checks that no roll is left over.
    std::vector<int> rolls;                    // after the preamble
    // Checked apart from the events, because a rule can reach the right result with the wrong die,
    // for example a medal roll on a d26 instead of a d30.
    const char* dice;                          // the dice those rolls were thrown with
    // Specials have a code for each side: 8 and 9 first strikes, 10 and 11 assassination, 13 and
    // 16 acid, 12 and 15 lightning, 20 and 21 race slaying. A unit lost to a first strike, an
    // assassination or slaying gets no separate fall code, so "2 3 8 6" is complete.
    const char* events;
    int outcome;
};

TEST_F(BattleRules, EachExchangeTable) {
    // For rows that need nothing beyond the standard pair of strength 5 and hits 1.
    auto none = [](BattleRecord&) {};
    const ExchangeRow rows[] = {
        // A strike hits when its roll is at most the unit's strength.
        {"attacker hits at its strength", none, {5, 6}, "d20 d20", "2 3 0 5 6", 1},
        {"attacker hits one below", none, {4, 6}, "d20 d20", "2 3 0 5 6", 1},
        {"attacker misses one above, defender hits at its strength", none, {6, 5}, "d20 d20", "2 3 1 4 7", 0},
        {"defender misses one above: nobody is struck", none, {6, 6, 5, 6}, "d20 d20 d20 d20", "2 3 0 5 6", 1},
        {"both hit: nobody is struck", none, {5, 5, 6, 4}, "d20 d20 d20 d20", "2 3 1 4 7", 0},
        {"strength 20 hits on the top face", [](BattleRecord& r) { A(r).strength = 20; }, {20, 6}, "d20 d20",
         "2 3 0 5 6", 1},
        // A unit with medals that missed rolls once more on its medal die.
        {"medal 1: d30, hit at strength", [](BattleRecord& r) { A(r).medals = 1; }, {6, 5, 6}, "d20 d30 d20",
         "2 3 0 5 6", 1},
        {"medal 1: d30, miss one above", [](BattleRecord& r) { A(r).medals = 1; }, {6, 6, 5}, "d20 d30 d20",
         "2 3 1 4 7", 0},
        {"medal 2: d26", [](BattleRecord& r) { A(r).medals = 2; }, {6, 5, 6}, "d20 d26 d20", "2 3 0 5 6", 1},
        {"medal 3: d22", [](BattleRecord& r) { A(r).medals = 3; }, {6, 5, 6}, "d20 d22 d20", "2 3 0 5 6", 1},
        {"medal 4: d18", [](BattleRecord& r) { A(r).medals = 4; }, {6, 5, 6}, "d20 d18 d20", "2 3 0 5 6", 1},
        {"medals and a hit: no second roll", [](BattleRecord& r) { A(r).medals = 2; }, {5, 6}, "d20 d20",
         "2 3 0 5 6", 1},
        {"defender's medals, not the attacker's", [](BattleRecord& r) { D(r).medals = 2; }, {6, 6, 5},
         "d20 d20 d26", "2 3 1 4 7", 0},
        // Damage: extra damage + 1 hits, one event each, then the strike's code.
        {"attacking strike of 2 leaves the defender standing",
         [](BattleRecord& r) {
             // The first strike takes 3 hits down to 1 and closes with 22 as the defender stands.
             // The second stops at the last hit, so it writes a single 0, then 14 and the fall.
             A(r).extraDamage = 1;
             D(r).hits = 3;
         },
         {5, 6, 5, 6}, "d20 d20 d20 d20", "2 3 0 0 22 0 14 5 6", 1},
        {"a flying defender takes 1",
         [](BattleRecord& r) {
             // Without the cap on flyers the first strike would take both hits and the last two
             // rolls would be left over. A strike of 1 also writes no closing code.
             A(r).extraDamage = 1;
             D(r).hits = 2;
             D(r).flying = 1;
         },
         {5, 6, 5, 6}, "d20 d20 d20 d20", "2 3 0 0 5 6", 1},
        {"defending strike of 2 leaves the attacker standing",
         [](BattleRecord& r) {
             // Mirrors the attacking case with the defender's codes: 25 while the attacker still
             // stands, 17 when the strike fells it.
             D(r).extraDamage = 1;
             A(r).hits = 3;
         },
         {6, 5, 6, 5}, "d20 d20 d20 d20", "2 3 1 1 25 1 17 4 7", 0},
        // Acid and lightning: only in an exchange a unit entered in.
        {"attacker's acid at its chance halves strength 1",
         [](BattleRecord& r) {
             // The chance is level times 10 and a roll of 10 still succeeds. Half of strength 1
             // rounds down to 0, so the defender falls before any strike is rolled.
             A(r).acid = 1;
             D(r).strength = 1;
         },
         {10}, "d100", "2 3 13 5 6", 1},
        {"attacker's acid one above its chance",
         [](BattleRecord& r) {
             // A roll of 11 fails and the same exchange goes on to the strikes. The defender's
             // strength of 1 misses on a 6.
             A(r).acid = 1;
             D(r).strength = 1;
         },
         {11, 1, 6}, "d100 d20 d20", "2 3 0 5 6", 1},
        {"attacker's acid less the defender's resistance",
         [](BattleRecord& r) {
             // Net level 2 - 1 = 1 leaves a chance of 10, so 11 fails; at the full level the
             // chance would be 20 and the roll would succeed.
             A(r).acid = 2;
             D(r).resistance = 1;
             D(r).resistant = 1;
         },
         {11, 5, 6}, "d100 d20 d20", "2 3 0 5 6", 1},
        {"acid on both sides: the net to the larger, at its value",
         [](BattleRecord& r) {
             // The levels are netted to 3 - 1 = 2 for the attacker, which gives a chance of 20 and
             // one d100, not one for each side. Strength 4 halves to 2, so the defender fights on
             // and is felled by a normal hit.
             A(r).acid = 3;
             D(r).acid = 1;
             D(r).strength = 4;
         },
         {20, 6, 6, 5, 6}, "d100 d20 d20 d20 d20", "2 3 13 0 5 6", 1},
        {"acid on both sides: one above the net",
         [](BattleRecord& r) {
             // The same net chance of 20, missed by one: the strikes follow in the same exchange
             // and no 13 is written.
             A(r).acid = 3;
             D(r).acid = 1;
             D(r).strength = 4;
         },
         {21, 5, 6}, "d100 d20 d20", "2 3 0 5 6", 1},
        {"equal acid: no roll", [](BattleRecord& r) { A(r).acid = D(r).acid = 2; }, {5, 6}, "d20 d20", "2 3 0 5 6",
         1},
        {"defender's acid on the attacker",
         [](BattleRecord& r) {
             // Acid from the other side writes 16 and ends in the attacker's fall, again without a
             // strike roll.
             D(r).acid = 1;
             A(r).strength = 1;
         },
         {10}, "d100", "2 3 16 4 7", 0},
        {"defender's acid less the attacker's resistance",
         [](BattleRecord& r) {
             // Resistance works both ways for acid: here the attacker's 1 lowers the defender's
             // level from 2 to 1, and 11 is over the remaining 10.
             D(r).acid = 2;
             A(r).resistance = 1;
             A(r).resistant = 1;
         },
         {11, 5, 6}, "d100 d20 d20", "2 3 0 5 6", 1},
        {"attacker's lightning halves hits 1", [](BattleRecord& r) { A(r).lightning = 1; }, {10}, "d100",
         "2 3 12 5 6", 1},
        {"attacker's lightning ignores resistance",
         [](BattleRecord& r) {
             // If resistance counted, 1 - 5 would leave no chance at all. That the d100 is thrown
             // and succeeds at 10 shows that the full level is used.
             A(r).lightning = 1;
             D(r).resistance = 5;
             D(r).resistant = 1;
         },
         {10}, "d100", "2 3 12 5 6", 1},
        {"attacker's lightning one above", [](BattleRecord& r) { A(r).lightning = 1; }, {11, 5, 6}, "d100 d20 d20",
         "2 3 0 5 6", 1},
        {"defender's lightning on the attacker", [](BattleRecord& r) { D(r).lightning = 1; }, {10}, "d100",
         "2 3 15 4 7", 0},
        {"defender's lightning less the attacker's resistance",
         [](BattleRecord& r) {
             // Lightning is not symmetric: the attacker's resistance does count against the
             // defender's lightning, leaving 2 - 1 = 1 and a chance of 10.
             D(r).lightning = 2;
             A(r).resistance = 1;
             A(r).resistant = 1;
         },
         {11, 5, 6}, "d100 d20 d20", "2 3 0 5 6", 1},
        {"acid first, lightning only when acid fails",
         [](BattleRecord& r) {
             // The acid roll of 50 fails, then lightning succeeds on 10 and halves the defender's
             // hits from 2 to 1. One ordinary hit finishes it, which is why a single 0 follows the
             // 12.
             A(r).acid = 1;
             A(r).lightning = 1;
             D(r).hits = 2;
         },
         {50, 10, 5, 6}, "d100 d100 d20 d20", "2 3 12 0 5 6", 1},
        {"no acid once both units stand",
         [](BattleRecord& r) {
             // The defender survives the first exchange with 1 hit, so the second exchange has no
             // newcomer and goes straight to the d20s. A second d100 would shift the script.
             A(r).acid = 1;
             D(r).hits = 2;
         },
         {50, 5, 6, 5, 6}, "d100 d20 d20 d20 d20", "2 3 0 0 5 6", 1},
        // Assassination: after the strike rolls, in the first exchange only.
        {"attacker's assassination at its chance", [](BattleRecord& r) { A(r).assassination = 1; }, {6, 5, 10},
         "d20 d20 d100", "2 3 10 6", 1},
        {"attacker's assassination one above: the exchange ends with nothing",
         [](BattleRecord& r) { A(r).assassination = 1; }, {5, 6, 11, 6, 5}, "d20 d20 d100 d20 d20", "2 3 1 4 7", 0},
        {"assassination less a resistant defender's resistance",
         [](BattleRecord& r) {
             // The chance is (2 - 1) x 10 = 10, so 11 fails. The attacker's strike roll of 5 was a
             // hit, but a failed attempt uses up the whole exchange and that hit is lost.
             A(r).assassination = 2;
             D(r).resistance = 1;
             D(r).resistant = 1;
         },
         {5, 6, 11, 6, 5}, "d20 d20 d100 d20 d20", "2 3 1 4 7", 0},
        {"defender's assassination", [](BattleRecord& r) { D(r).assassination = 1; }, {5, 6, 10}, "d20 d20 d100",
         "2 3 11 7", 0},
        {"equal assassination: a plain exchange", [](BattleRecord& r) { A(r).assassination = D(r).assassination = 1; },
         {5, 6}, "d20 d20", "2 3 0 5 6", 1},
        {"assassination only once",
         [](BattleRecord& r) {
             // The failed attempt in the first exchange is the only one. The two hits the defender
             // needs are then taken in plain exchanges without a d100.
             A(r).assassination = 1;
             D(r).hits = 2;
         },
         {6, 6, 11, 5, 6, 5, 6}, "d20 d20 d100 d20 d20 d20 d20", "2 3 0 0 5 6", 1},
        // First strikes: a charge a unit and exchange; on success a defender
        // that missed falls when it flies or has 3 hits or fewer.
        {"attacker's first strike at its strength on hits 3",
         [](BattleRecord& r) {
             // Both strikes miss, then the charge rolls against the attacker's strength of 5. A
             // success removes all 3 hits at once, so no single hit is written.
             A(r).firstStrikes = 1;
             D(r).hits = 3;
         },
         {6, 6, 5}, "d20 d20 d20", "2 3 8 6", 1},
        {"attacker's first strike one above: the exchange ends with nothing",
         [](BattleRecord& r) {
             // The attacker's 5 would have landed, but the failed first strike ends the exchange.
             // The charge is gone afterwards, so the next exchange throws only two dice.
             A(r).firstStrikes = 1;
             D(r).hits = 3;
         },
         {5, 6, 6, 6, 5}, "d20 d20 d20 d20 d20", "2 3 1 4 7", 0},
        {"first strike on hits 4 that does not fly: nothing",
         [](BattleRecord& r) {
             // The roll of 5 succeeds, yet 4 hits on the ground are one too many. The charge and
             // the exchange are spent all the same.
             A(r).firstStrikes = 1;
             D(r).hits = 4;
         },
         {6, 6, 5, 6, 5}, "d20 d20 d20 d20 d20", "2 3 1 4 7", 0},
        {"first strike on a flyer: strength + 3, any hits",
         [](BattleRecord& r) {
             // The limit rises to 5 + 3 = 8 because the struck unit flies, and the bound of 3 hits
             // does not apply to it.
             A(r).firstStrikes = 1;
             D(r).hits = 4;
             D(r).flying = 1;
         },
         {6, 6, 8}, "d20 d20 d20", "2 3 8 6", 1},
        {"first strike by a flyer on hits 4: no + 3, no slaying",
         [](BattleRecord& r) {
             // The bonus depends on the struck unit's flying, not the striker's: 8 is above the
             // plain 5, and a grounded defender with 4 hits could not be slain anyway.
             A(r).firstStrikes = 1;
             A(r).flying = 1;
             D(r).hits = 4;
         },
         {6, 6, 8, 6, 5}, "d20 d20 d20 d20 d20", "2 3 1 4 7", 0},
        {"first strike on a defender that hit: nothing",
         [](BattleRecord& r) {
             // A defender whose own strike roll hit is protected. Its hit is lost as well: the
             // attacker has a single hit and would otherwise have fallen before the last two
             // rolls.
             A(r).firstStrikes = 1;
             D(r).hits = 3;
         },
         {6, 5, 5, 6, 5}, "d20 d20 d20 d20 d20", "2 3 1 4 7", 0},
        {"defender's first strike",
         [](BattleRecord& r) {
             // The same limits hold with the roles swapped; the attacker with 3 hits falls at
             // once, and 9 stands in place of 8.
             D(r).firstStrikes = 1;
             A(r).hits = 3;
         },
         {6, 6, 5}, "d20 d20 d20", "2 3 9 7", 0},
        {"defender's first strike on a flyer",
         [](BattleRecord& r) {
             // The attacker's flying raises the defender's limit to 8 and makes its 4 hits no
             // obstacle.
             D(r).firstStrikes = 1;
             A(r).hits = 4;
             A(r).flying = 1;
         },
         {6, 6, 8}, "d20 d20 d20", "2 3 9 7", 0},
        {"paired first strikes are spent, then a plain exchange",
         [](BattleRecord& r) { A(r).firstStrikes = D(r).firstStrikes = 1; }, {6, 6, 5, 6}, "d20 d20 d20 d20",
         "2 3 0 5 6", 1},
        {"paired first strikes in an entering exchange: acid again",
         [](BattleRecord& r) {
             // Cancelling the charges consumes the strike rolls but leaves the exchange an
             // entering one, so after the failed 50 acid gets a second d100 and succeeds on 10.
             A(r).firstStrikes = D(r).firstStrikes = 1;
             A(r).acid = 1;
             D(r).strength = 1;
         },
         {50, 6, 6, 10}, "d100 d20 d20 d100", "2 3 13 5 6", 1},
        {"two charges against one: the second is a first strike",
         [](BattleRecord& r) {
             // The first pair of charges cancels during the first two rolls. The attacker's
             // remaining charge then meets a defender without one and is rolled on the fifth die.
             A(r).firstStrikes = 2;
             D(r).firstStrikes = 1;
             D(r).hits = 3;
         },
         {6, 6, 6, 6, 5}, "d20 d20 d20 d20 d20", "2 3 8 6", 1},
        // Race slaying: the largest level of the striking side's whose race
        // bit the struck unit carries.
        {"attacker side's orc slaying on an orc",
         [](BattleRecord& r) {
             // Race bit 64 is 1 << 6 and so matches slaying index 6. The d100 comes only after a
             // strike that would land, and a success replaces the hits by code 20.
             r.slaying[0][6] = 1;
             D(r).race = 64;
         },
         {5, 6, 10}, "d20 d20 d100", "2 3 20 6", 1},
        {"slaying one above its chance: the strike lands",
         [](BattleRecord& r) {
             // Level 1 gives a chance of 10. Unlike a failed assassination or first strike, a
             // failed slaying lets the strike do its normal damage.
             r.slaying[0][6] = 1;
             D(r).race = 64;
         },
         {5, 6, 11}, "d20 d20 d100", "2 3 0 5 6", 1},
        {"slaying of another race: no roll",
         [](BattleRecord& r) {
             // Index 5 stands for race bit 32, which the defender lacks, so even level 9 throws no
             // die.
             r.slaying[0][5] = 9;
             D(r).race = 64;
         },
         {5, 6}, "d20 d20", "2 3 0 5 6", 1},
        {"the defender side's slaying does not serve the attacker",
         [](BattleRecord& r) {
             // The first index is the side that strikes: level 9 in the defenders' row must not
             // help the attacker.
             r.slaying[1][6] = 9;
             D(r).race = 64;
         },
         {5, 6}, "d20 d20", "2 3 0 5 6", 1},
        {"the largest level of the unit's races",
         [](BattleRecord& r) {
             // Race bits 1 and 64 match levels 3 and 1. The roll of 30 succeeds only if the larger
             // level is used; level 1 would stop at 10.
             r.slaying[0][6] = 1;
             r.slaying[0][0] = 3;
             D(r).race = 1 | 64;
         },
         {5, 6, 30}, "d20 d20 d100", "2 3 20 6", 1},
        {"defender side's human slaying",
         [](BattleRecord& r) {
             // Race bit 8 is 1 << 3, so level 2 at index 3 gives a chance of 20, and 21 is the
             // defenders' code.
             r.slaying[1][3] = 2;
             A(r).race = 8;
         },
         {6, 5, 20}, "d20 d20 d100", "2 3 21 7", 0},
        {"slaying with chance 0 never happens",
         [](BattleRecord& r) {
             // Slaying uses the base chance of assassination. 9 x 0 = 0 is below even a roll of 1,
             // but the d100 is still thrown and must be in the script.
             gGameRules.BaseAssassinationChance = 0;
             r.slaying[0][6] = 9;
             D(r).race = 64;
         },
         {5, 6, 1}, "d20 d20 d100", "2 3 0 5 6", 1},
    };
    for (const ExchangeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows may change global rules such as the base chance, and the world is renewed before
        // each row sets up its own.
        TearDown();
        SetUp();
        BattleRecord r = recordOf();
        row.setUp(r);
        // Built from the changed record, and its length is kept so that these rolls can be cut
        // from the dice text later.
        std::vector<int> faces = preamble(r);
        const size_t skip = faces.size();
        faces.insert(faces.end(), row.rolls.begin(), row.rolls.end());
        ScriptedDice dice(faces);
        BattleResult result{};
        EXPECT_EQ(resolveBattle(r, result, true, BattleDice::Shared), row.outcome == 1);
        EXPECT_EQ(events(result), row.events);
        EXPECT_EQ(result.outcome, row.outcome);
        // A leftover roll means the rules threw fewer dice than the row describes, which the event
        // text alone might not reveal.
        EXPECT_EQ(dice.left(), 0u);
        const std::string asked = dice.asked();
        std::string thrown;
        // Walks the words of the dice text and keeps those after the preamble: of "d100 d100 d10
        // d20 d20" the first three are skipped, leaving "d20 d20". At the last word find gives
        // npos, which ends both the substring and the loop.
        for (size_t i = 0, pos = 0; pos != std::string::npos; ++i) {
            const size_t next = asked.find(' ', pos);
            if (i >= skip) thrown += (thrown.empty() ? "" : " ") + asked.substr(pos, next - pos);
            pos = next == std::string::npos ? next : next + 1;
        }
        EXPECT_EQ(thrown, row.dice);
    }
}

TEST_F(BattleRules, TheScriptedDieAlsoServesTheLocalGenerator) {
    // Trial battles (the odds) draw from this machine's generator.
    setLocalSeed(55);
    ScriptedDice dice({4, 2});
    // Two dice of six faces plus 1: 4 + 2 + 1 = 7, with both faces taken from the script.
    EXPECT_EQ(localRoll(2, 6, 1), 7);
    EXPECT_EQ(dice.asked(), "d6 d6");
    // This is the value that follows seed 55, 1398364 cut to 16 bits = 22108. Had either scripted
    // roll drawn from the generator, the next number would be a different one.
    EXPECT_EQ(localRandom(), uint16_t(55 * 25173 + 13849));  // the generator did not move
}

TEST_F(BattleRules, UnitsEnterInOrderAndTheEmptySidesEndAtOnce) {
    {
        // The second defender enters and strikes at its own strength (4).
        BattleRecord r = recordOf(1, 2);
        // Makes the second defender distinguishable: it rolls a 5 in its first exchange, which
        // misses at strength 4 but would hit at the first defender's strength of 5.
        D(r, 1).strength = 4;
        std::vector<int> faces = preamble(r);
        // The first pair fells defender 0, the second pair misses on both sides, and the third
        // fells defender 1. The attacker stays in place, so code 2 is written once and code 3
        // twice.
        faces.insert(faces.end(), {5, 6, 6, 5, 5, 6});
        ScriptedDice dice(faces);
        BattleResult result{};
        EXPECT_TRUE(resolveBattle(r, result, true, BattleDice::Shared));
        EXPECT_EQ(events(result), "2 3 0 5 3 0 5 6");
        EXPECT_EQ(dice.left(), 0u);
        EXPECT_EQ(D(r, 0).alive + D(r, 1).alive, 0);
        EXPECT_EQ(A(r).alive, 1);
    }
    // With one side empty no unit enters: the outcome is the only code, and the side that has a
    // unit wins.
    for (const auto& c : {std::pair{1, 0}, std::pair{0, 1}}) {
        BattleRecord r = recordOf(c.first, c.second);
        ScriptedDice dice(preamble(r));
        BattleResult result{};
        EXPECT_EQ(resolveBattle(r, result, true, BattleDice::Shared), c.first == 1);
        EXPECT_EQ(events(result), c.first ? "6" : "7");
    }
}

// One affliction each. The expected texts cover both units, so an effect that lands on the wrong
// side is caught as well as one that fails to land.
struct SpecialRow {
    const char* name;
    // Even indices are the attackers' totals and odd ones the defenders': 0 and 1 poison, 2 and 3
    // disease, 4 and 5 paralysis, 6 and 7 the curse.
    std::vector<int> totals;  // indices into the record's totals set to 1 (chance 4)
    std::function<void(BattleRecord&)> setUp;
    // Eight rolls when no unit is immune. Each immunity removes its roll and moves the later ones
    // forward; 50 is a roll that strikes nobody at chance 4.
    std::vector<int> rolls;
    const char* attacker;
    const char* defender;
};

TEST_F(BattleRules, PreBattleSpecialsTable) {
    // Rolls in order: curse on the defender, on the attacker, then poison,
    // disease and paralysis on the defender, then on the attacker; a unit is
    // struck when its roll is below total x chance (4). Both units strength
    // 5, hits 2, immune to nothing.
    auto blessBoth = [](BattleRecord& r) {
        // Gives the curse something to take: on a strike the blessing and both medals go along
        // with 1 strength.
        A(r).blessed = D(r).blessed = 1;
        A(r).medals = D(r).medals = 2;
    };
    auto none = [](BattleRecord&) {};
    const SpecialRow rows[] = {
        {"attackers' curse on the defender", {6}, blessBoth, {3, 50, 50, 50, 50, 50, 50, 50}, "s5 h2 m2 B",
         "s4 h2 m0"},
        {"curse at its chance misses", {6}, blessBoth, {4, 50, 50, 50, 50, 50, 50, 50}, "s5 h2 m2 B", "s5 h2 m2 B"},
        {"defenders' curse on the attacker", {7}, blessBoth, {50, 3, 50, 50, 50, 50, 50, 50}, "s4 h2 m0",
         "s5 h2 m2 B"},
        {"attackers' curse, the attacker's roll low", {6}, blessBoth, {50, 1, 50, 50, 50, 50, 50, 50}, "s5 h2 m2 B",
         "s5 h2 m2 B"},
        {"attackers' poison", {0}, none, {50, 50, 3, 50, 50, 50, 50, 50}, "s5 h2 m0", "s3 h2 m0 P"},
        {"defenders' poison", {1}, none, {50, 50, 50, 50, 50, 3, 50, 50}, "s3 h2 m0 P", "s5 h2 m0"},
        {"attackers' poison, the attacker's roll low", {0}, none, {50, 50, 50, 50, 50, 1, 50, 50}, "s5 h2 m0",
         "s5 h2 m0"},
        {"attackers' disease", {2}, none, {50, 50, 50, 3, 50, 50, 50, 50}, "s5 h2 m0", "s5 h1 m0 D"},
        {"defenders' disease", {3}, none, {50, 50, 50, 50, 50, 50, 3, 50}, "s5 h1 m0 D", "s5 h2 m0"},
        {"attackers' paralysis", {4}, none, {50, 50, 50, 50, 3, 50, 50, 50}, "s5 h2 m0", "s5 h2 m0 Z"},
        {"defenders' paralysis", {5}, none, {50, 50, 50, 50, 50, 50, 50, 3}, "s5 h2 m0 Z", "s5 h2 m0"},
        {"paralysis at its chance misses", {4}, none, {50, 50, 50, 50, 4, 50, 50, 50}, "s5 h2 m0", "s5 h2 m0"},
        {"poison takes 1 from strength 2", {0}, [](BattleRecord& r) { D(r).strength = 2; },
         {50, 50, 1, 50, 50, 50, 50, 50}, "s5 h2 m0", "s1 h2 m0 P"},
        {"poison leaves strength 1", {0}, [](BattleRecord& r) { D(r).strength = 1; }, {50, 50, 1, 50, 50, 50, 50, 50},
         "s5 h2 m0", "s1 h2 m0 P"},
        {"disease leaves hits 1", {2}, [](BattleRecord& r) { D(r).hits = 1; }, {50, 50, 50, 1, 50, 50, 50, 50},
         "s5 h2 m0", "s5 h1 m0 D"},
        // No roll for a unit immune to the affliction: seven rolls, not eight.
        {"a poison-proof defender", {0}, [](BattleRecord& r) { D(r).poisonProof = 1; }, {50, 50, 1, 50, 50, 50, 50},
         "s5 h2 m0", "s5 h2 m0"},
        {"a disease-proof attacker", {3}, [](BattleRecord& r) { A(r).diseaseProof = 1; },
         {50, 50, 50, 50, 50, 50, 1}, "s5 h2 m0", "s5 h2 m0"},
        {"a paralysis-proof defender", {4}, [](BattleRecord& r) { D(r).paralysisProof = 1; },
         {50, 50, 50, 1, 50, 50, 50}, "s5 h2 m0", "s5 h2 m0"},
        {"the curse takes an immunity held by the blessing alone", {6, 0},
         [](BattleRecord& r) {
             // The poison immunity has no unblessed counterpart set, so it disappears with the
             // blessing. The poison roll then takes place, and strength goes 5 - 1 - 2 = 2.
             D(r).blessed = 1;
             D(r).poisonProof = 1;
         },
         {1, 50, 1, 50, 50, 50, 50, 50}, "s5 h2 m0", "s2 h2 m0 P"},
        {"but not one the unit holds besides", {6, 0},
         [](BattleRecord& r) {
             // The unblessed flag keeps the immunity after the curse, so the poison roll is left
             // out: seven rolls, and only the curse's 1 is lost.
             D(r).blessed = 1;
             D(r).poisonProof = D(r).poisonProofUnblessed = 1;
         },
         {1, 50, 50, 50, 50, 50, 50}, "s5 h2 m0", "s4 h2 m0"},
    };
    for (const SpecialRow& row : rows) {
        SCOPED_TRACE(row.name);
        BattleRecord r = recordOf();
        for (BattleUnit* u : {&A(r), &D(r)}) {
            *u = unitOf(5, 2);
            // The helper makes units immune by default; without this reset the afflictions would
            // throw no dice and the scripted rolls would be left over.
            u->poisonProof = u->diseaseProof = u->paralysisProof = 0;
        }
        for (int t : row.totals) r.totals[t] = 1;
        row.setUp(r);
        ScriptedDice dice(row.rolls);
        // The counts start at -1 so that the check for 0 below shows they were really written.
        int poisoned = -1, diseased = -1, paralyzed = -1;
        applyPreBattleSpecials(r, true, BattleDice::Shared, poisoned, diseased, paralyzed);
        EXPECT_EQ(describe(A(r)), row.attacker);
        EXPECT_EQ(describe(D(r)), row.defender);
        EXPECT_EQ(dice.left(), 0u);
        EXPECT_EQ(poisoned + diseased + paralyzed, 0);  // a trial counts no army
    }
}

// A record's values after the final bonuses, as a short text: each unit's
// strength, hits, medals, lightning, acid and resistance (R when resistant),
// the slaying levels and the ally grant when set.
std::string bonusView(const BattleRecord& r) {
    // Formats both units the same way, so the two halves of an expected text can be compared by
    // eye.
    auto one = [](const BattleUnit& u) {
        std::string s = "s" + std::to_string(u.strength) + " h" + std::to_string(u.hits) + " m" +
                        std::to_string(u.medals) + " l" + std::to_string(u.lightning) + " a" +
                        std::to_string(u.acid) + " r" + std::to_string(u.resistance);
        if (u.resistant) s += "R";
        return s;
    };
    std::string s = "A " + one(r.unit[0]) + " | D " + one(r.unit[kBattleAttackers]);
    // Zero levels are left out, which keeps the expected text short but still exposes a level
    // written to the wrong side or index.
    for (int side = 0; side < 2; ++side)
        for (int b = 0; b < 8; ++b)
            if (r.slaying[side][b]) s += (side ? " dslay" : " aslay") + std::to_string(b) + "=" + std::to_string(r.slaying[side][b]);
    if (r.allyGrant) s += " ally=" + std::to_string(r.allyGrant);
    return s;
}

TEST_F(BattleRules, EachFinalBonusLandsOnItsOwnSideWithinItsLimits) {
    // Both units strength 5, hits 2, medals 1; die 20 and the default final
    // limit 5: the strength ceiling is min(20 + 17, 5 + 10) = 15.
    const struct {
        // Field -1 is the row that sets nothing and shows the starting values. The other rows set
        // one field each, so a bonus that leaks to the other side or another value changes the
        // text.
        int field, value;
        const char* expected;
    } rows[] = {
        {-1, 0, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerStrength, 2, "A s7 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerStrength, 10, "A s15 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerStrength, 11, "A s15 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerStrength, -4, "A s1 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerStrength, -5, "A s1 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbDefenderStrength, 2, "A s5 h2 m1 l0 a0 r0 | D s7 h2 m1 l0 a0 r0"},
        {kFbDefenderStrength, -9, "A s5 h2 m1 l0 a0 r0 | D s1 h2 m1 l0 a0 r0"},
        {kFbAttackerHits, 2, "A s5 h4 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerHits, 3, "A s5 h4 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbDefenderHits, 1, "A s5 h2 m1 l0 a0 r0 | D s5 h3 m1 l0 a0 r0"},
        {kFbAttackerMedal, 3, "A s5 h2 m4 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerMedal, 4, "A s5 h2 m4 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbDefenderMedal, 2, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m3 l0 a0 r0"},
        {kFbAllyGrant, 3, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0 ally=3"},
        {kFbAttackerLightning, 9, "A s5 h2 m1 l9 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerLightning, 10, "A s5 h2 m1 l9 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerAcid, 2, "A s5 h2 m1 l0 a2 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbDefenderLightning, 2, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l2 a0 r0"},
        {kFbDefenderAcid, 10, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a9 r0"},
        {kFbAttackerResistance, 1, "A s5 h2 m1 l0 a0 r1R | D s5 h2 m1 l0 a0 r0"},
        {kFbDefenderResistance, 10, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r9R"},
        {kFbAttackerReduction, 1, "A s5 h2 m1 l0 a0 r0 | D s5 h1 m1 l0 a0 r0"},
        {kFbAttackerReduction, 3, "A s5 h2 m1 l0 a0 r0 | D s5 h1 m1 l0 a0 r0"},
        {kFbDefenderReduction, 1, "A s5 h1 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0"},
        {kFbAttackerSlaying + 0, 2, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0 aslay0=2"},
        {kFbAttackerSlaying + 7, 9, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0 aslay7=9"},
        {kFbDefenderSlaying + 0, 1, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0 dslay0=1"},
        {kFbDefenderSlaying + 7, 4, "A s5 h2 m1 l0 a0 r0 | D s5 h2 m1 l0 a0 r0 dslay7=4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.field) + " = " + std::to_string(row.value));
        BattleRecord r = recordOf();
        A(r) = unitOf(5, 2);
        D(r) = unitOf(5, 2);
        A(r).medals = D(r).medals = 1;
        FinalBonusRecord f{};
        // The guard keeps the -1 row from indexing in front of the array.
        if (row.field >= 0) f.v[row.field] = int8_t(row.value);
        // Besides the strength ceiling the rows pin these limits: strength and hits never fall
        // below 1, hits and medals stop at 4, and lightning, acid and resistance stop at 9. A
        // reduction acts on the enemy, so the attacker's lowers the defender's hits.
        applyFinalBonuses(r, f);
        EXPECT_EQ(bonusView(r), row.expected);
        // The shown values have to follow the bonuses, or the battle would start by displaying
        // numbers the units do not fight with.
        EXPECT_EQ(A(r).shownStrength, A(r).strength);
        EXPECT_EQ(D(r).shownHits, D(r).hits);
    }
    // Every attacker and every defender takes its side's bonus.
    BattleRecord r = recordOf(8, 32);
    FinalBonusRecord f{};
    f.v[kFbAttackerStrength] = 1;
    f.v[kFbDefenderStrength] = 2;
    applyFinalBonuses(r, f);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.unit[i].strength, 6) << i;
    for (int i = 0; i < 32; ++i) EXPECT_EQ(D(r, i).strength, 7) << i;
}

// The non-zero fields of a final bonus record, "index:value" each.
std::string finalView(const FinalBonusRecord& f) {
    std::string s;
    // The 31 fields are fifteen single values, then eight slaying levels of the attackers (15 to
    // 22) and eight of the defenders (23 to 30).
    for (int i = 0; i < 31; ++i)
        if (f.v[i]) s += (s.empty() ? "" : " ") + std::to_string(i) + ":" + std::to_string(f.v[i]);
    return s;
}

TEST_F(BattleRules, CombiningTheTwoStacksBonuses) {
    // Default limits: final -3..5, morale/fear, leadership/chaos and
    // fortification/siege each with the minimum -1.
    const struct {
        const char* name;
        // Index 0 of the result is the attackers' strength and 1 the defenders'. Each is a sum of
        // one side's morale, fortification and leadership less the other's fear, siege and chaos.
        std::vector<std::pair<int, int>> attacker, defender;  // field, value
        const char* expected;
    } rows[] = {
        {"nothing", {}, {}, ""},
        {"attacker's morale against the defender's fear", {{kSbMorale, 3}}, {{kSbFear, 1}}, "0:2"},
        {"fear below the minimum", {{kSbFear, 3}}, {}, "1:-1"},
        {"fortification against siege", {{kSbSiege, 2}}, {{kSbFortify, 4}}, "1:2"},
        {"leadership against chaos", {{kSbLeadership, 2}}, {{kSbChaos, 1}}, "0:1"},
        {"three terms at the final maximum", {{kSbMorale, 2}, {kSbFortify, 2}, {kSbLeadership, 1}}, {}, "0:5"},
        {"three terms above the final maximum", {{kSbMorale, 5}, {kSbFortify, 5}, {kSbLeadership, 5}}, {}, "0:5"},
        {"three terms at their minimum", {}, {{kSbFear, 5}, {kSbSiege, 5}, {kSbChaos, 5}}, "0:-3"},
        {"fields 7 and 8", {{kSbStrengthA, 2}}, {{kSbStrengthB, 1}, {kSbStrengthA, 1}}, "0:1 1:1"},
        {"medals, each to its side", {{kSbMedal, 2}}, {{kSbMedal, 3}}, "4:2 5:3"},
        {"ally grant of the attacker only", {{kSbAllyGrant, 2}}, {{kSbAllyGrant, 5}}, "6:2"},
        {"lightning and acid", {{kSbLightning, 1}, {kSbAcid, 2}}, {{kSbLightning, 3}, {kSbAcid, 4}},
         "7:1 8:2 9:3 10:4"},
        {"resistance", {{kSbResistance, 1}}, {{kSbResistance, 2}}, "11:1 12:2"},
        {"reduction of enemy hits", {{kSbHitsReduction, 1}}, {{kSbHitsReduction, 3}}, "13:1 14:3"},
        {"slaying levels", {{kSbSlaying + 0, 1}, {kSbSlaying + 7, 2}}, {{kSbSlaying + 3, 4}}, "15:1 22:2 26:4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StackBonusRecord a{}, d{};
        // Both inputs start at zero, so a row lists only the values that matter to it.
        for (auto [field, value] : row.attacker) a.v[field] = int8_t(value);
        for (auto [field, value] : row.defender) d.v[field] = int8_t(value);
        FinalBonusRecord f;
        // A pattern instead of zeros: a field the function forgets to write reads as 85 and
        // appears in the text.
        std::memset(&f, 0x55, sizeof f);
        combineStackBonuses(a, d, f);
        EXPECT_EQ(finalView(f), row.expected);
    }
    // A final minimum of -2 raises the sum of three minimums.
    gGameRules.FinalBonusLimit = {-2, 5};
    StackBonusRecord a{}, d{};
    d.v[kSbFear] = d.v[kSbSiege] = d.v[kSbChaos] = 5;
    FinalBonusRecord f;
    combineStackBonuses(a, d, f);
    EXPECT_EQ(finalView(f), "0:-2");
}

TEST_F(BattleRules, StackBonusesAreKeptWithinTheirLimits) {
    // One army of type 1 whose ability is the opcode, with the amount; the
    // limits are the defaults (5 for the paired values and the ceiling).
    const struct {
        // Field -1 matches no index, so that row expects all of the fields to be 0.
        int opcode, amount, field, expected;
    } rows[] = {
        {1, 5, kSbLeadership, 5},  {1, 6, kSbLeadership, 5}, {2, 4, kSbChaos, 4},     {3, 6, kSbMorale, 5},
        {4, 5, kSbFear, 5},        {5, 9, kSbSiege, 5},      {6, 6, kSbFortify, 5},
        {31, 4, -1, 0},  // medals come from heroes' items and spells only
        {54, 3, kSbHitsReduction, 3}, {54, 4, kSbHitsReduction, 3},
        {43, 6, kSbLightning, 5},  {42, 5, kSbAcid, 5},      {52, 6, kSbResistance, 5},
        {44, 9, kSbSlaying + 0, 9}, {51, 10, kSbSlaying + 7, 9}, {53, 2, kSbAllyGrant, 2},
        {1, -2, kSbLeadership, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("opcode " + std::to_string(row.opcode) + " amount " + std::to_string(row.amount));
        TearDown();
        SetUp();
        ability(0, 1, row.opcode, row.amount);
        // The army has to be of type 1, the type that was given the ability.
        const int16_t armies[] = {int16_t(unit(0, 2, 2, 5, 2, 1))};
        StackBonusRecord b;
        computeStackBonuses(1, armies, 2, 2, b);
        // Goes through all 23 fields, not just the expected one, so an opcode that also feeds a
        // second value fails. Amounts above a limit are cut and a negative amount counts as 0.
        for (int f = 0; f < 23; ++f) EXPECT_EQ(b.v[f], f == row.field ? row.expected : 0) << "field " << f;
    }
    // A medal item of a hero in the stack: up to 4.
    for (const auto& c : {std::pair{4, 4}, std::pair{5, 4}, std::pair{3, 3}}) {
        TearDown();
        SetUp();
        const int h = hero(2, 2, 0);
        const int medal = addItem("medal");
        g.Item[medal].effect[0] = testenv::effect(31, c.first);
        giveItem(medal, 0);
        // The hero's army has to be in the list, because the medal comes from an item that its
        // hero carries.
        const int16_t armies[] = {int16_t(unit(0, 2, 2, 5, 2, 1)), int16_t(h)};
        StackBonusRecord b;
        computeStackBonuses(2, armies, 2, 2, b);
        EXPECT_EQ(b.v[kSbMedal], c.second) << "medal item " << c.first;
    }
    // Fortification adds the level of the stack's own city at the square.
    for (const auto& c : {std::pair{0, 4}, std::pair{1, 2}}) {
        TearDown();
        SetUp();
        addCity(6, 6, c.first, 2);
        ability(0, 1, 6, 2);
        const int16_t armies[] = {int16_t(unit(0, 6, 6, 5, 2, 1))};
        StackBonusRecord b;
        computeStackBonuses(1, armies, 6, 6, b);
        EXPECT_EQ(b.v[kSbFortify], c.second) << "city of side " << c.first;
    }
}

TEST_F(BattleRules, ImmunitiesAtTheirThresholds) {
    // Poison-proof below strength 2, disease-proof below hits 2,
    // paralysis-proof below base moves 9; the blessing adds all three.
    const struct {
        // The rows lie on both sides of each threshold: 2, 2 and 9 give no immunity, and lowering
        // one value by 1 gives exactly one.
        int strength, hits, baseMoves;
        bool blessed;
        const char* proof;
        // What remains once the blessing is taken. The curse falls back to these flags, so the
        // last row must show all three immunities as borrowed.
        const char* unblessed;
    } rows[] = {
        {1, 2, 9, false, "poison", "poison"},
        {2, 2, 9, false, "", ""},
        {2, 1, 9, false, "disease", "disease"},
        {2, 2, 8, false, "paralysis", "paralysis"},
        {1, 1, 8, false, "poison disease paralysis", "poison disease paralysis"},
        {5, 3, 20, true, "poison disease paralysis", ""},
    };
    auto names = [](bool p, bool d, bool z) {
        std::string s;
        // The fixed order of the pairs makes the text comparable with the row.
        for (auto [on, name] : {std::pair{p, "poison"}, std::pair{d, "disease"}, std::pair{z, "paralysis"}})
            if (on) s += (s.empty() ? "" : " ") + std::string(name);
        return s;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.strength) + " " + std::to_string(row.hits) + " " +
                     std::to_string(row.baseMoves));
        const int a = unit(0, 2, 2, row.strength, row.hits);
        g.Army[a].setBaseMoves(row.baseMoves);
        g.Army[a].setFlag(13, row.blessed);
        BattleUnit u;
        fillBattleUnit(a, 3, 2, u, false);
        EXPECT_EQ(names(u.poisonProof, u.diseaseProof, u.paralysisProof), row.proof);
        EXPECT_EQ(names(u.poisonProofUnblessed, u.diseaseProofUnblessed, u.paralysisProofUnblessed), row.unblessed);
        // The world is not rebuilt between rows, so the army is released before the next one is
        // placed on the same square.
        g.Army[a].setInUse(false);
    }
}

TEST_F(BattleRules, UnitValuesFromTheArmyAndItsStack) {
    // An embarked army fights at most as its side's ship (type 15).
    g.ArmyType[15].strength = 4;
    g.ArmyType[15].hits = 3;
    for (const auto& c : {std::pair{9, 4}, std::pair{3, 3}}) {
        const int a = unit(0, 2, 2, c.first, 4);
        // Flag 3 marks the army as embarked.
        g.Army[a].setFlag(3, true);
        BattleUnit u;
        fillBattleUnit(a, 3, 2, u, false);
        EXPECT_EQ(u.strength, c.second) << "strength " << c.first;
        EXPECT_EQ(u.hits, 3);
        g.Army[a].setInUse(false);
    }
    // Opcode 37: +1 for each other army of the same type in the stack, up
    // to the amount.
    for (const auto& c : {std::pair{1, 4}, std::pair{2, 5}, std::pair{5, 5}}) {
        TearDown();
        SetUp();
        ability(0, 1, 37, c.first);
        // The two types get different names, so that the fourth army is clearly of another type
        // and must not add to the count.
        std::snprintf(g.ArmyType[0].name, sizeof g.ArmyType[0].name, "Pikemen");
        std::snprintf(g.ArmyType[1].name, sizeof g.ArmyType[1].name, "Wolves");
        const int a = unit(0, 2, 2, 3, 2, 1);
        unit(0, 2, 2, 3, 2, 1);
        unit(0, 2, 2, 3, 2, 1);
        unit(0, 2, 2, 3, 2, 0);  // another type
        BattleUnit u;
        // The square passed is the one the stack stands on, unlike the calls above that name the
        // square next to it.
        fillBattleUnit(a, 2, 2, u, false);
        EXPECT_EQ(u.strength, c.second) << "amount " << c.first;
    }
    // Of two armies of one type, the one with fewer medals fights first.
    TearDown();
    SetUp();
    const int veteran = unit(0, 2, 2, 3, 2);
    g.Army[veteran].setBonus(2);
    const int recruit = unit(0, 2, 2, 3, 2);
    // Listed with the veteran first, so the expected order can come only from sorting and not from
    // the order of placing.
    int16_t list[] = {int16_t(veteran), int16_t(recruit)};
    orderBattleUnits(2, list, 2, 2);
    EXPECT_EQ(list[0], recruit);
    EXPECT_EQ(list[1], veteran);
}

}  // namespace
