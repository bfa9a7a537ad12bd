// Building and resolving a battle from arbitrary stacks: the armies of both
// sides, their types (values, abilities, terrain words that may not end
// within their field, race names), heroes with effects, the square's
// terrain and features, the combat rules and the die. Every battle ends,
// writes at most 1,024 event codes ended by 6 or 7, and touches nothing
// beside its record and result.
//
// Input: a stream of bytes read in order; a short input reads as zeros.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/rules/battle.h"
#include "game/state/machine_context.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace {

// Hands out the input one byte at a time. The varied parts of the battle are drawn through this
// cursor, so the order of the calls below is the input format: adding, dropping or moving a draw
// changes what existing inputs mean.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    // Takes one byte modulo the span, both ends included: range(-6, 2) on byte 10 gives -6 + 10 %
    // 9 = -5. Once the input has run out it gives lo. A span of more than 256 values could not be
    // covered.
    int range(int lo, int hi) { return lo + next() % (hi - lo + 1); }
    // Low byte first: 0x34 then 0x12 gives 0x1234, and two 0xFF bytes give -1. The low byte is
    // read in a statement of its own because C++ does not fix the order in which the operands of |
    // are evaluated.
    int16_t word() {
        const int lo = next();
        return int16_t(lo | next() << 8);
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

// Resets the global game state, which outlives a single input, before filling it from the stream.
// Only side 0, the attackers, and the defender's side get gold and army types; the other sides are
// merely marked present and playing.
void buildWorld(Bytes& in, int defender) {
    clearGameRecord();
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = mapHeaderFor(16, 12, 7);
    gTerrainTable = TerrainTable{};
    gTerrainTable.typeCount = 4;
    gTerrainTable.thirdCount = 2;
    for (int t = 0; t < 4; ++t) {
        gTerrainTable.type[t].moveClass = int16_t(in.range(0, 5));
        std::strcpy(gTerrainTable.type[t].name, t % 2 ? "FEN" : "MEADOW");
    }
    // Six bytes take in the ending zero of WOODS.
    std::memcpy(gTerrainTable.third[0].name, "WOODS", 6);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) mapCellAt(x, y)->setOwner(kNoSide);
    for (int y = 5; y < 8; ++y)  // the squares round the battle
        for (int x = 5; x < 8; ++x) {
            MapCell* c = mapCellAt(x, y);
            c->setTerrain(in.range(0, 4));  // 4: beyond the table
            // The input sets only the high byte of marks; the low one is zero.
            c->marks = uint16_t(in.next() << 8);
            c->overlay = in.next() & 7;
        }
    setDefaultRules(&gGameRules);
    GameRules& r = gGameRules;
    for (int16_t* chance : {&r.BaseDiseaseChance, &r.BasePoisonChance, &r.BaseParalyzationChance, &r.BaseCurseChance,
                            &r.BaseAssassinationChance, &r.BaseLightningChance, &r.BaseAcidChance})
        *chance = int16_t(in.range(0, 120));
    // The two ranges overlap, so a pair may come out reversed, such as low 2 with high -2.
    for (RulePair* p : {&r.FinalBonusLimit, &r.MoraleFearLimit, &r.LeadershipChaosLimit, &r.FortifySiegeLimit}) {
        p->low = int16_t(in.range(-6, 2));
        p->high = int16_t(in.range(-2, 12));
    }
    // Whole words, so dice of zero or below are tried as well.
    for (int16_t* die : {&r.MedalDice1, &r.MedalDice2, &r.MedalDice3, &r.MedalDice4}) *die = in.word();
    g.Options.byte[4] = in.next();
    g.bonusLimit = int16_t(in.range(-2, 12));
    for (int s = 0; s < kSidesWithNeutral; ++s) g.Side[s].present = g.Side[s].playing = 1;
    for (int s : {0, defender}) {
        g.Side[s].gold = in.range(0, 255) * 100;
        for (int k = 0; k <= kHeroArmyType; ++k) g.Side[s].armyTypeOrder[k] = int16_t(in.range(-3, 20));
        for (int k = 0; k < kArmyTypesPerSide; ++k) {
            // Army types lie in one flat table, with those of side s starting at s *
            // kArmyTypesPerSide.
            ArmyTypeRecord& t = g.ArmyType[s * kArmyTypesPerSide + k];
            std::strcpy(t.name, k % 3 ? "Foot" : "Horse");
            t.strength = in.next();
            t.hits = in.next();
            t.moves = in.next();
            t.moveKind = uint8_t(in.range(0, 5));
            t.ability.opcode = int16_t(in.range(0, 60));
            t.ability.operand1 = in.word();
            // One byte value in four puts a zero here; otherwise a second byte picks a letter. The
            // field therefore uses up a varying number of input bytes.
            for (char& ch : t.bonusName) ch = char(in.range(0, 3) == 0 ? 0 : 'A' + in.range(0, 25));
            t.bonusValue = in.next();
            std::strcpy(reinterpret_cast<char*>(t.values160), in.next() % 2 ? "orc" : "elf");
        }
    }
    for (int h = 0; h < 8; ++h) {  // armies take heroes 0..7 in turn
        HeroRecord& hero = g.Hero[h];
        hero.first = in.next();
        hero.second = in.next();
        hero.experience = in.word();
        for (EffectRecord& e : hero.effect) {
            e.opcode = int16_t(in.range(0, 60));
            e.operand1 = in.word();
        }
    }
}

// Places one army and returns its index, or 0 when none could be allocated, which the caller
// treats as an empty place. The heroes count runs on across both sides, so the ninth hero army
// shares hero 0 with the first.
int addArmy(Bytes& in, int side, int x, int y, int& heroes) {
    ArmyRecord* a = allocArmy(side);
    if (!a) return 0;
    a->x = int16_t(x);
    a->y = int16_t(y);
    a->kind = uint16_t(in.word());
    // The owner is packed into kind, so it has to be set after the arbitrary word is stored, or
    // that word would overwrite it.
    a->setOwner(side);
    if (a->type() > kHeroArmyType) a->setType(in.range(0, 15));
    if (a->isHero()) a->setHeroIndex(heroes++ % 8);
    a->flags = uint16_t(in.word());
    a->special = uint8_t(in.next() & 2);
    a->setBaseMoves(in.range(0, 127));
    a->setMovesLeft(in.range(0, 127));
    return armyIndexOf(a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const int defender = in.range(1, 8);
    const bool city = in.next() & 1;
    const int defenders = in.range(0, 40);
    const int attackers = in.range(0, 8);
    buildWorld(in, defender);
    int heroes = 0;
    if (city) {
        CityRecord& c = g.City[g.nCity++];
        c = CityRecord{};
        c.x = 6;
        c.y = 6;
        c.status = uint8_t(in.range(0, 3));
        c.owner = uint8_t(defender);
        c.destination = kNoCity;
    }
    // Spreads the defenders over four squares in turn: i = 0, 1, 2, 3 go to (6,6), (7,6), (6,7),
    // (7,7), and 4 starts again.
    for (int i = 0; i < defenders; ++i) addArmy(in, defender, 6 + (i & 1), 6 + ((i >> 1) & 1), heroes);
    std::memset(gStackSelection, 0, sizeof gStackSelection);
    StackSelection& sel = gStackSelection[0];
    for (int i = 0; i < attackers; ++i) sel.army[i] = int16_t(addArmy(in, 0, 5, 6, heroes));
    sel.leader = sel.army[0];
    // Any of the first eight places may be picked, so the selection's hero can be 0 or an army
    // that is no hero.
    sel.hero = sel.army[in.range(0, 7)];
    rebuildMapOwnership();

    // The 64 bytes on each side show a write that runs off either end of the record and result
    // pair.
    struct Guarded {
        uint8_t before[64];
        BattleRecord record;
        BattleResult result;
        uint8_t after[64];
    };
    static Guarded box;
    std::memset(&box, 0xA5, sizeof box);
    const int tx = 6 + in.range(0, 1), ty = 6 + in.range(0, 1);
    buildBattleRecord(0, tx, ty, box.record);
    // Without a leading army no battle is built, and the record must keep its fill to the last
    // byte.
    if (attackers == 0 || sel.army[0] == 0) {
        for (size_t i = 0; i < sizeof box.record; ++i) check(reinterpret_cast<uint8_t*>(&box.record)[i] == 0xA5);
        return 0;
    }
    check(box.record.attackerCount >= 0 && box.record.attackerCount <= kBattleAttackers);
    check(box.record.defenderCount >= 0 && box.record.defenderCount <= kBattleDefenders);
    resetBattleUnits(box.record);
    const bool trial = in.next() & 1;
    // Both seeds pass through uint16_t, so a word of -1 becomes 65535 and is not sign-extended.
    if (trial) setLocalSeed(uint16_t(in.word()));
    else xSetDiceState({uint32_t(uint16_t(in.word())), false});
    resolveBattle(box.record, box.result, trial, trial ? BattleDice::Local : BattleDice::Shared);
    bool ended = false;
    // The 0xA5 fill cannot pass for an ending code, so one found here was written by
    // resolveBattle.
    for (int i = 0; i < kBattleEvents && !ended; ++i)
        ended = box.result.events[i] == kEvAttackersWin || box.result.events[i] == kEvDefendersWin;
    check(ended);
    check(box.result.outcome == 0 || box.result.outcome == 1);
    for (uint8_t b : box.before) check(b == 0xA5);
    for (uint8_t b : box.after) check(b == 0xA5);
    // This call is given no record, so it works from the global state built above rather than from
    // box.
    const int wins = simulateBattle(0, tx, ty);
    check(wins >= 0 && wins <= kBattleTrials);
    return 0;
}
