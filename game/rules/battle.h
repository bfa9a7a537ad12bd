// Battles. An attack on a square is first turned into one self-contained
// BattleRecord (up to 8 attacking and 32 defending units with their combat
// values worked out), then resolved into a BattleResult (who won, the
// plunder, and the event codes the battle screen replays), then applied to
// g. Every machine builds the record from the same state and resolves it
// with the shared dice seeded from the host's battle step, so all machines
// arrive at the same losses without sending them.
//
// The records, the bonuses, the results, the pending battles and the wait of
// this machine are kept per attacking side in the machine context
// (`battleState()`), never saved and cleared when a game is loaded.
//
// Decisions kept here:
// - The combat die has GameOptions byte +4 / 8 faces, at least 2.
// - A battle in which no unit can take a hit stops after 10,000 exchanges in
//   a row without one: the defenders hold.
// - At most 1,024 event codes are written; a longer battle is still fought
//   to its end, its last code replaced by the outcome's.
// - Sums of effects into a unit's byte fields saturate.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/rules/move.h"
#include "game/rules/stack_selection.h"

constexpr int kBattleAttackers = 8;
constexpr int kBattleDefenders = 32;
constexpr int kBattleUnits = kBattleAttackers + kBattleDefenders;
constexpr int kBattleEvents = 1024;
constexpr int kBattleTrials = 10;
constexpr int kStalledExchanges = 10000;
constexpr int kBattleSyncSlots = 16;

// Event codes of a BattleResult.
enum BattleEvent : uint8_t {
    kEvDefenderHit = 0,
    kEvAttackerHit = 1,
    kEvAttackerEnters = 2,
    kEvDefenderEnters = 3,
    kEvAttackerFalls = 4,
    kEvDefenderFalls = 5,
    kEvAttackersWin = 6,
    kEvDefendersWin = 7,
    kEvAttackerFirstStrike = 8,
    kEvDefenderFirstStrike = 9,
    kEvAttackerAssassin = 10,
    kEvDefenderAssassin = 11,
    kEvAttackerLightning = 12,
    kEvAttackerAcid = 13,
    kEvAttackerMultiple = 14,
    kEvDefenderLightning = 15,
    kEvDefenderAcid = 16,
    kEvDefenderMultiple = 17,
    kEvAttackerSlaying = 20,   // also 20 + n: an attacking strike of n hits
    kEvDefenderSlaying = 21,
    kEvDefenderStrikeBase = 23,  // 23 + n: a defending strike of n hits
};

#pragma pack(push, 1)
struct BattleUnit {
    int16_t army;
    uint8_t type;            // 0..15, 16 hero
    int8_t strength;
    int8_t hits;
    uint8_t embarked;
    uint8_t alive;
    uint8_t heroFigure;
    int8_t shownStrength;
    int8_t shownHits;
    uint8_t flying;
    uint8_t diseaseProof, poisonProof, paralysisProof;
    uint8_t diseaseProofUnblessed, poisonProofUnblessed, paralysisProofUnblessed;
    uint8_t curseProof;      // always 0
    uint8_t resistant;
    int8_t disease;
    int8_t poison;
    uint8_t medals;          // 0..4
    uint8_t firstStrikes;
    uint8_t assassination;
    uint8_t extraDamage;
    int8_t lightning;
    int8_t acid;
    int8_t curse;
    int8_t paralysis;
    int8_t resistance;
    uint8_t poisoned, diseased, blessed, paralyzed;
    uint8_t race;            // 1 dragon, 2 demon/element, 4 undead, 8 human, 16 elf, 32 dwarf, 64 orc, 128 gnoll
    uint8_t specialType;     // 2: the type indexes the summonable table
};

struct BattleRecord {
    int8_t attackerSide;
    int8_t defenderSide;     // 8 neutral
    int16_t city;            // -1 none
    int16_t targetX, targetY;
    int16_t originX, originY;
    int8_t attackerCount;    // 0..8
    int8_t defenderCount;    // 0..32
    BattleUnit unit[kBattleUnits];  // 0..7 attackers, 8..39 defenders
    int8_t allyGrant;
    int8_t totals[8];        // poison A/D, disease A/D, paralysis A/D, curse A/D
    int8_t slaying[2][8];    // attacker side's, defender side's, by race bit
    uint8_t spare;
};

// Indices of the stack bonus record.
enum StackBonusField : int {
    kSbLeadership = 0, kSbChaos, kSbMorale, kSbFear, kSbFortify, kSbSiege,
    kSbHits, kSbStrengthA, kSbStrengthB, kSbMedal, kSbAllyGrant, kSbLightning,
    kSbAcid, kSbSlaying /* 13..20 */, kSbResistance = 21, kSbHitsReduction = 22,
};
struct StackBonusRecord {
    int8_t v[23];
};

// Indices of the final bonus record.
enum FinalBonusField : int {
    kFbAttackerStrength = 0, kFbDefenderStrength, kFbAttackerHits, kFbDefenderHits,
    kFbAttackerMedal, kFbDefenderMedal, kFbAllyGrant, kFbAttackerLightning, kFbAttackerAcid,
    kFbDefenderLightning, kFbDefenderAcid, kFbAttackerResistance, kFbDefenderResistance,
    kFbAttackerReduction, kFbDefenderReduction, kFbAttackerSlaying /* 15..22 */,
    kFbDefenderSlaying = 23 /* 23..30 */,
};
struct FinalBonusRecord {
    int8_t v[31];
};

struct BattleResult {
    int16_t outcome;         // 1 the attacker won, 0 the defender
    int16_t city;
    int16_t plunder;
    uint8_t events[kBattleEvents];
    uint16_t poisoned;
    uint16_t diseased;
    uint16_t paralyzed;
};

struct PendingBattle {
    uint8_t pending;
    int16_t x, y;            // -1, -1: a step without a square
    int16_t city;            // -1 none
    int16_t count;           // 1 or 2
    uint32_t seed;
};
#pragma pack(pop)

static_assert(sizeof(BattleUnit) == 36);
static_assert(offsetof(BattleUnit, flying) == 10);
static_assert(offsetof(BattleUnit, medals) == 21);
static_assert(offsetof(BattleUnit, poisoned) == 30);
static_assert(sizeof(BattleRecord) == 14 + 40 * 36 + 26);
static_assert(offsetof(BattleRecord, unit) == 14);
static_assert(sizeof(StackBonusRecord) == 23);
static_assert(sizeof(FinalBonusRecord) == 31);
static_assert(sizeof(BattleResult) == 1036);
static_assert(sizeof(PendingBattle) == 13);

// Everything a machine keeps about battles.
struct BattleState {
    BattleRecord record[8];
    StackBonusRecord attackerBonus[8];
    StackBonusRecord defenderBonus[8];
    FinalBonusRecord finalBonus[8];
    BattleResult result[8];
    PendingBattle pending[8];
    uint8_t reserved[8];     // the side's squares are reserved until its BattleDone
    uint8_t battleFlag;      // this machine waits for its attack to be fought
    uint8_t battleDone;      // its battle has been fought here
    int16_t outcome;         // -1 none
    // The barriers around a computer side's battle in a network game
    // (BattleStartSync 429, BattleEndSync 430), counted from the start of
    // the computer side's turn: how many of each this machine has come to,
    // and how many arrivals at each it has had from every player.
    uint16_t syncEntered[2];
    uint16_t syncArrivals[2][kBattleSyncSlots];
};
// The running machine's.
BattleState& battleState();

// Clears every record, result and pending battle; no wait, outcome -1.
void clearBattleState();

class SeededGenerator;

// Which dice a resolution draws from: the shared dice for a fought battle,
// this machine's local generator for the computer player's trials, or a
// generator the caller holds (the battle odds, which only this machine's
// player sees, draw on the display's).
struct BattleDice {
    enum class Source : uint8_t { Shared, Local, Held };
    Source source = Source::Shared;
    SeededGenerator* held = nullptr;

    static const BattleDice Shared, Local;
    static BattleDice on(SeededGenerator& generator) { return {Source::Held, &generator}; }
};
inline constexpr BattleDice BattleDice::Shared{BattleDice::Source::Shared, nullptr};
inline constexpr BattleDice BattleDice::Local{BattleDice::Source::Local, nullptr};

// The faces of the combat die (GameOptions byte +4 / 8, at least 2).
int combatDieFaces();

// --- Building the record -------------------------------------------------
void buildBattleRecord(int side, int x, int y, BattleRecord& record);
// The same into caller-owned bonus records (the odds build into scratch).
void buildBattleRecordInto(int side, int x, int y, BattleRecord& record, StackBonusRecord& attacker,
                           StackBonusRecord& defender, FinalBonusRecord& final);
void resetBattleUnits(BattleRecord& record);
void orderBattleUnits(int count, int16_t* armies, int x, int y);
void fillBattleUnit(int army, int x, int y, BattleUnit& unit, bool attacking);
void computeStackBonuses(int count, const int16_t* armies, int x, int y, StackBonusRecord& bonus);
// The screens' form: the side's selection (or the armies at the square).
void computeStackBonuses(int side, int x, int y, StackBonusRecord& bonus);
void combineStackBonuses(const StackBonusRecord& a, const StackBonusRecord& d, FinalBonusRecord& final);
void applyFinalBonuses(BattleRecord& record, const FinalBonusRecord& final);

struct ArmyStrengthInfo {
    int16_t army;
    int16_t type;
    int16_t movesLeft;
    int16_t baseMoves;
    int16_t value16;      // bits 4-7 of the moves word + 1 (1..16)
    int16_t value7;       // bits 1-3 of the moves word, kept within 1..7
    int16_t strength;
    int16_t hits;
};
void fillArmyStrengthInfo(int army, bool attacking, ArmyStrengthInfo& info);
// The line naming where a terrain bonus comes from, at most `size` bytes.
void getBonusSourceText(int amount, bool positive, const char* word, char* text, size_t size);

// --- Resolution ----------------------------------------------------------
bool resolveBattle(BattleRecord& record, BattleResult& result, bool trial, BattleDice dice);
void applyPreBattleSpecials(BattleRecord& record, bool trial, BattleDice dice, int& poisoned, int& diseased,
                            int& paralyzed);
// Ten trial battles of an attack on (x, y) by the side's selected stack on a
// scratch record and `dice` (a trial is one machine's: never the shared
// dice): the attacker's wins, 0..10.
int simulateBattle(int side, int x, int y, BattleDice dice = BattleDice::Local);

// --- Orders and applying -------------------------------------------------
// The side's attack on (x, y): sends AttackOrder and waits (ending on a
// pending quit) until the battle has been fought here. The outcome, or -1
// when no battle was started (a reserved square or no selected stack: the
// status texts for a human current side).
int requestAttack(int side, int x, int y);
// AttackOrder (335) on every machine: the square is noted; the host makes
// the battle pending, reserving its squares, or a step without a square.
// The time value seeds nothing.
void msgAttackOrder(int x, int y, int side, uint32_t time);
// The host's move timer (declared with the moves): a pending battle becomes
// a step of kind 6 (count as points, the square, a seed of 16 bits from the
// host's local generator at bytes 8-9) or 8 (no square).
void clearMoveStep();  // forgets every pending battle
// BattleDone (336): frees the battle's squares once, ends this machine's wait.
void msgBattleDone(int side);
void clearBattlePending(bool keep);
// The rule parts of SetCityProduction (340: -1 stops, else the slot with the
// build time of its army type) and SetCityVector (342: -1 or a city).
void msgSetCityProduction(int city, int slot);
void msgSetCityVector(int city, int target);
void applyBattleResult(BattleRecord& record, BattleResult& result);
void setCityOwner(int city, int side);
void addSideTally(int row, int plane, int column);
// Lands the embarked survivors (`landing`) or boards the others, with their
// moves rescaled through the stack's move allowance.
void rescaleEmbarkedMoves(const BattleRecord& record, bool landing);
