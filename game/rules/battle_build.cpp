// Building a battle record: the fighting order, each unit's values, the
// stack bonuses and their combination.
#include <algorithm>
#include <cstring>
#include <memory>
#include <memory>

#include "engine/core/text_table.h"
#include "game/rules/battle.h"
#include "game/rules/effects.h"
#include "game/state/machine_context.h"
#include "game/state/machine_context.h"
#include "game/state/army_table.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/terrain_bonus_file.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

// Turns a side's selected stack and the armies on the attacked square into a BattleRecord whose
// combat values are ready to be fought with. buildBattleRecordInto drives the work: it gathers
// both sides, orders them, fills each unit from its army, computes each side's stack bonuses, sets
// the two against each other and adds the result to the units. The units must be filled before
// applyFinalBonuses, which adds to them in place. The bonus records of real attacks live per side
// in the machine's BattleState, allocated on first use. fillArmyStrengthInfo reuses the unit and
// stack steps for a single army without an opponent.
BattleState& battleState() {
    if (!gMachine.battle) {
        // The pointer has to be set before clearBattleState runs, because that function calls
        // battleState() again and would otherwise recurse without end.
        gMachine.battle = std::make_shared<BattleState>();
        clearBattleState();
    }
    return *gMachine.battle;
}

void clearBattleState() {
    BattleState& b = battleState();
    std::memset(&b, 0, sizeof b);
    // Zero would be a valid city index, so "no city" has to be written after the memset. The same
    // holds for the outcome below, where 0 means that the defender won.
    for (PendingBattle& p : b.pending) p.city = -1;
    b.outcome = -1;
}

// The division drops the remainder: a byte of 80 gives 10 faces, 23 gives 2, and anything below 16
// is raised to 2.
int combatDieFaces() { return std::max(2, g.Options.byte[4] / 8); }

namespace {

// Takes a long so that callers can add several effects first and clamp once; 100 + 60 becomes 127
// instead of wrapping to a negative byte.
int8_t sat8(long v) { return int8_t(std::clamp<long>(v, -128, 127)); }
uint8_t satU8(long v) { return uint8_t(std::clamp<long>(v, 0, 255)); }

// Slot 0 is never a live army, so a zero in a selection or list reads as an empty place.
bool liveArmy(int army) { return army > 0 && army < kArmySlots && armyInUse(army); }

const TerrainRecord* terrainAt(const MapCell& c) {
    const int t = c.terrain();
    // The type must lie within both the loaded count and the fixed array; otherwise the caller
    // gets null and has to cope without terrain data.
    return t < gTerrainTable.typeCount && t < kTerrainTypes ? &gTerrainTable.type[t] : nullptr;
}

// The square's terrain movement class; a square whose first word has bit 14
// set counts as class 0 where the caller asks for it.
int moveClassAt(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    // Off the map and unknown terrain both give -1, which matches none of the classes the callers
    // test for.
    if (!c) return -1;
    const TerrainRecord* t = terrainAt(*c);
    return t ? t->moveClass : -1;
}

// A 9-byte name field that ends within it, else "".
template <size_t N>
std::string endedName(const char (&field)[N]) {
    // A name that fills its whole field has no terminator, and building a string from it would
    // read on into the next field. It becomes "" instead, which sameWord never matches.
    return rec::nameTerminated(field) ? std::string(field) : std::string();
}
std::string endedName(const uint8_t* field, size_t n) {
    const void* end = std::memchr(field, 0, n);
    return end ? std::string(reinterpret_cast<const char*>(field)) : std::string();
}

// The empty test keeps a blank or unterminated name from matching another blank one.
bool sameWord(const std::string& a, const char* b) { return !a.empty() && sameNameIgnoringCase(a, b); }

// Whether the terrain word applies at (x, y).
bool terrainWordApplies(const std::string& word, int x, int y) {
    // The fixed words are decided first and return at once, so a terrain record that happens to be
    // named like one of them is not consulted for it. Other words are compared with the names of
    // the square's terrain and then, on a wooded square, with those of its overlay.
    const MapCell* c = mapCellAt(x, y);
    if (!c || word.empty()) return false;
    const bool wooded = (c->marks >> 14) & 1u;
    const int feature = c->feature();
    if (sameWord(word, "OPEN") || sameWord(word, "FIELD"))
        return feature != 3 && moveClassAt(x, y) != 1 && !wooded;
    if (sameWord(word, "CITY")) return feature == 3;
    if (sameWord(word, "WOODS") || sameWord(word, "FOREST")) return wooded;
    if (const TerrainRecord* t = terrainAt(*c)) {
        if (sameWord(word, endedName(t->name).c_str()) || sameWord(word, endedName(t->blend[0]).c_str()))
            return true;
    }
    if (wooded) {
        const int k = c->overlay & 7;
        // The three overlay bits can hold 0..7, so the index is checked against the array's size
        // and the loaded count before use.
        if (k < kTerrainThirdGroup && k < gTerrainTable.thirdCount) {
            const TerrainRecord& o = gTerrainTable.third[k];
            if (sameWord(word, endedName(o.name).c_str()) || sameWord(word, endedName(o.blend[0]).c_str()))
                return true;
        }
    }
    return false;
}

int heroEffectAmount(int army, int opcode) {
    EffectRecord e{};
    return findHeroEffect(army, opcode, &e) ? e.operand1 : 0;
}

// Active + item + own effect of a hero for one opcode.
long heroAbility(int army, int x, int y, int opcode) {
    // The three sources add up rather than the best one winning: an active effect of 2, an item of
    // 1 and an own effect of 1 give 4. Callers saturate the sum.
    return long(bestActiveEffect(army, x, y, opcode)) + bestItemEffect(army, x, y, opcode) +
           heroEffectAmount(army, opcode);
}

// Sort key for the fighting order; the lower key stands nearer the front. Armies with special bit
// 2 get type - 15, so type 3 becomes -12 and types below 15 come out negative. Others use their
// side's own type order, or the bare type when there is no such order.
int orderKey(int army) {
    const ArmyRecord& a = g.Army[army];
    if (a.special & 2) return a.type() - 15;
    const int16_t* order = getSideArmyTypeOrder(a.owner());
    return order && a.type() <= kHeroArmyType ? order[a.type()] : a.type();
}

bool isQuestHero(int army) {
    const int side = g.Army[army].owner();
    // The side is tested first because neutral armies have an owner beyond the quest table.
    return side < kSides && g.Quest[side].active && g.Quest[side].heroArmy == army;
}

// Whether `moving` goes in front of `earlier`.
bool goesBefore(int moving, int earlier) {
    // Compares by key, then by the lower bonus. Non-heroes that tie return false and so keep their
    // order. Among tied armies a quest hero is kept behind the other heroes, and otherwise the
    // hero of lower level goes in front.
    const ArmyRecord& m = g.Army[moving];
    const ArmyRecord& e = g.Army[earlier];
    const int km = orderKey(moving), ke = orderKey(earlier);
    if (km != ke) return km < ke;
    if (m.bonus() != e.bonus()) return m.bonus() < e.bonus();
    if (!m.isHero()) return false;
    if (isQuestHero(earlier)) return true;
    if (isQuestHero(moving)) return false;
    if (!e.isHero()) return false;
    const HeroRecord& hm = g.Hero[m.heroIndex() % kHeroes];
    const HeroRecord& he = g.Hero[e.heroIndex() % kHeroes];
    if (he.level() > hm.level()) return true;
    return he.level() == hm.level() && he.experience == hm.experience;
}

// The armies of the attack's stack (attacking: the side's selection) or of
// the defended square (a city's four squares).
int stackArmies(int side, int army, int x, int y, bool attacking, int16_t* out, int room) {
    // Attackers come from the selection and ignore the square; defenders come from the square and
    // ignore the side. The result never exceeds `room`, and 0 means there is nobody to work with.
    int n = 0;
    if (attacking) {
        if (side < 0 || side >= kSides) return 0;
        const StackSelection& s = gStackSelection[side];
        for (int i = 0; i < 8 && n < room; ++i)
            if (liveArmy(s.army[i])) out[n++] = s.army[i];
        return n;
    }
    (void)army;
    const int city = findCityAt(x, y);
    // A city covers two by two squares from its stored corner. Bit 0 of q steps in x and bit 1 in
    // y, so q = 3 is the square at (x + 1, y + 1).
    const int squares = city >= 0 ? 4 : 1;
    const int bx = city >= 0 ? g.City[city].x : x, by = city >= 0 ? g.City[city].y : y;
    for (int q = 0; q < squares; ++q) {
        int16_t list[8];
        const int count = findArmiesAt(bx + (q & 1), by + (q >> 1), list);
        for (int i = 0; i < std::min(count, 8) && n < room; ++i) out[n++] = list[i];
    }
    return n;
}

// Collects the race mask from two 9-byte names stored one after the other. Several names share a
// bit, and the two names combine: "darkelf" with "undead" gives 16 | 4 = 20. Unknown names add
// nothing.
uint8_t raceBits(const ArmyTypeRecord& t) {
    static const struct {
        const char* name;
        uint8_t bit;
    } kRaces[] = {{"dragon", 1}, {"demon", 2}, {"element", 2}, {"undead", 4}, {"human", 8},
                  {"elf", 16},   {"darkelf", 16}, {"dwarf", 32}, {"orc", 64}, {"gnoll", 128}};
    uint8_t bits = 0;
    for (int n = 0; n < 2; ++n) {
        const std::string name = endedName(t.values160 + 9 * n, 9);
        for (const auto& r : kRaces)
            if (sameWord(name, r.name)) bits |= r.bit;
    }
    return bits;
}

// Fields of the stack bonus record the opcodes 1-6 and 42-54 fill.
int stackField(int opcode) {
    switch (opcode) {
        case 1: return kSbLeadership;
        case 2: return kSbChaos;
        case 3: return kSbMorale;
        case 4: return kSbFear;
        case 5: return kSbSiege;
        case 6: return kSbFortify;
        case 31: return kSbMedal;
        case 42: return kSbAcid;
        case 43: return kSbLightning;
        case 52: return kSbResistance;
        case 53: return kSbAllyGrant;
        case 54: return kSbHitsReduction;
        default: return opcode >= 44 && opcode <= 51 ? kSbSlaying + (opcode - 44) : -1;
    }
}

}  // namespace

// Only the alive marks are restored; hits and the other values stay as they are. The counts are
// signed bytes in the record, so they are clamped before they index the array.
void resetBattleUnits(BattleRecord& record) {
    for (int i = 0; i < std::clamp<int>(record.attackerCount, 0, kBattleAttackers); ++i) record.unit[i].alive = 1;
    for (int i = 0; i < std::clamp<int>(record.defenderCount, 0, kBattleDefenders); ++i)
        record.unit[kBattleAttackers + i].alive = 1;
}

void orderBattleUnits(int count, int16_t* armies, int x, int y) {
    if (count <= 1) return;
    // One dead or invalid entry leaves the whole list in its given order, since the comparison
    // reads the army records directly.
    for (int i = 0; i < count; ++i)
        if (!liveArmy(armies[i])) return;  // a list of live armies only
    // An insertion sort that moves an army forward only while goesBefore says so. That comparison
    // answers true both ways for two otherwise tied heroes of equal level and experience, which
    // std::sort does not permit in its predicate.
    for (int i = 1; i < count; ++i) {
        const int16_t moving = armies[i];
        int j = i;
        while (j > 0 && goesBefore(moving, armies[j - 1])) {
            armies[j] = armies[j - 1];
            --j;
        }
        armies[j] = moving;
    }
    // Both indices end on the last match in the sorted list, so with several flyers the hindmost
    // one is the candidate to be moved.
    int hero = -1, flyer = -1;
    for (int i = 0; i < count; ++i) {
        const ArmyRecord& a = g.Army[armies[i]];
        if (a.isHero()) hero = i;
        else if (a.type() < kArmyTypesPerSide) {
            const ArmyTypeRecord* t = armyTypeOf(a);
            if (t && t->moveKind == 4) flyer = i;
        }
    }
    // The pairing below needs both a hero and a flyer, and is skipped when the hero has an effect
    // 13 level, which makes him fly himself.
    if (hero < 0 || flyer < 0 || getArmyEffect13Level(armies[hero]) != 0) return;
    // A caller may pass -1 for the square; the first army in the sorted list then supplies it.
    if (x == -1 || y == -1) {
        x = g.Army[armies[0]].x;
        y = g.Army[armies[0]].y;
    }
    const MapCell* c = mapCellAt(x, y);
    const int cls = moveClassAt(x, y);
    if (!c || c->feature() != 0 || (cls != 1 && cls != 4)) return;
    const int16_t f = armies[flyer];
    // The flyer is lifted out and put at the hero's index while the armies between close the gap,
    // so it ends beside him. From A, F, B, H the result is A, B, H, F, with the flyer right
    // behind; from H, A, F it is F, H, A, with the flyer right in front.
    if (flyer < hero) {
        for (int i = flyer; i < hero; ++i) armies[i] = armies[i + 1];
    } else {
        for (int i = flyer; i > hero; --i) armies[i] = armies[i - 1];
    }
    armies[hero] = f;
}

void fillBattleUnit(int army, int x, int y, BattleUnit& u, bool attacking) {
    // An army that is not live leaves an all-zero unit, whose alive mark is 0.
    std::memset(&u, 0, sizeof u);
    if (!liveArmy(army)) return;
    const ArmyRecord& a = g.Army[army];
    u.army = int16_t(army);
    u.type = uint8_t(a.type());
    u.strength = int8_t(a.strength());
    u.hits = int8_t(a.hits());
    u.medals = uint8_t(std::min(a.bonus(), 4));
    u.embarked = a.flag(3);
    u.poisoned = a.flag(11);
    u.diseased = a.flag(12);
    u.blessed = a.flag(13);
    u.paralyzed = a.flag(15);
    u.specialType = (a.special & 2) ? 2 : 0;
    u.alive = 1;
    const int side = a.owner();
    // Aboard ship a unit fights with the lower of its own values and those of its side's army type
    // 15. Strength 7 against a ship's 4 becomes 4, while strength 3 stays 3. Later bonuses build
    // on the lowered value.
    if (u.embarked && side < kSidesWithNeutral) {
        const ArmyTypeRecord& ship = g.ArmyType[side * kArmyTypesPerSide + 15];
        u.strength = int8_t(std::min<int>(u.strength, ship.strength));
        u.hits = int8_t(std::min<int>(u.hits, ship.hits));
    }
    const ArmyTypeRecord* type = a.isHero() ? nullptr : armyTypeOf(a);
    std::string word;
    int wordBonus = 0;
    // A hero's abilities are each gathered from three sources, while an ordinary army has the one
    // ability of its type, so at most one of these fields is set for it. Both branches leave a
    // terrain word and a signed bonus for the step further down.
    if (a.isHero()) {
        const HeroRecord& h = g.Hero[a.heroIndex() % kHeroes];
        u.heroFigure = uint8_t(2 * h.heroSet() + (h.female() ? 1 : 0));
        u.poison = sat8(heroAbility(army, x, y, 26));
        u.disease = sat8(heroAbility(army, x, y, 27));
        u.paralysis = sat8(heroAbility(army, x, y, 40));
        u.firstStrikes = satU8(heroAbility(army, x, y, 30));
        u.assassination = satU8(heroAbility(army, x, y, 28));
        u.curse = sat8(heroAbility(army, x, y, 33));
        u.extraDamage = satU8(heroAbility(army, x, y, 32));
        u.acid = sat8(heroAbility(army, x, y, 38));
        u.lightning = sat8(heroAbility(army, x, y, 39));
        u.resistance = sat8(heroAbility(army, x, y, 41));
        u.flying = getArmyEffect13Level(army) != 0;
        // Neutral heroes have no hero set to read, so they get no terrain word.
        if (side < kSides) {
            const HeroSetRecord& set = g.HeroSet[side * kHeroSetsPerSide + h.heroSet()];
            word = endedName(set.spare260, 9);
            wordBonus = int8_t(set.spare260[9]);
        }
    } else if (type) {
        const int amount = type->ability.operand1;
        switch (type->ability.opcode) {
            case 26: u.poison = sat8(amount); break;
            case 27: u.disease = sat8(amount); break;
            case 40: u.paralysis = sat8(amount); break;
            case 30: u.firstStrikes = satU8(amount); break;
            case 28: u.assassination = satU8(amount); break;
            case 33: u.curse = sat8(amount); break;
            case 32: u.extraDamage = satU8(amount); break;
            case 38: u.acid = sat8(amount); break;
            case 39: u.lightning = sat8(amount); break;
            case 41: u.resistance = sat8(amount); break;
            default: break;
        }
        u.flying = type->moveKind == 4;
        word = endedName(type->bonusName);
        wordBonus = int8_t(type->bonusValue);
    }
    u.resistant = u.resistance != 0;
    const bool b11 = a.flag(11), b12 = a.flag(12), b13 = a.flag(13), b15 = a.flag(15);
    // A unit is proof against an affliction if its value is already too low, if it deals that
    // affliction itself, if it already suffers from it, or if it is blessed. The Unblessed forms
    // leave out the blessing: a healthy blessed unit with 2 hits is diseaseProof but not
    // diseaseProofUnblessed. This must stay ahead of the bonuses below: a unit of strength 1 with
    // a terrain bonus of 2 is still poisonProof here, but would not be if tested at strength 3.
    u.diseaseProof = u.hits < 2 || u.disease != 0 || b12 || b13;
    u.diseaseProofUnblessed = u.hits < 2 || u.disease != 0 || b12;
    u.poisonProof = u.strength < 2 || u.poison != 0 || b11 || b13;
    u.poisonProofUnblessed = u.strength < 2 || u.poison != 0 || b11;
    u.paralysisProof = a.baseMoves() < 9 || u.paralysis != 0 || b13 || b15;
    u.paralysisProofUnblessed = a.baseMoves() < 9 || u.paralysis != 0 || b15;
    u.curseProof = 0;
    if (wordBonus != 0 && terrainWordApplies(word, x, y)) u.strength = sat8(long(u.strength) + wordBonus);
    if (a.isHero())
        u.strength = sat8(long(u.strength) + bestActiveEffect(army, x, y, 8) + bestItemEffect(army, x, y, 8));

    // Everything drawn from the companions in the stack is skipped for neutral armies.
    if (side < kSides) {
        int16_t stack[kBattleDefenders];
        const int n = stackArmies(side, army, x, y, attacking, stack, kBattleDefenders);
        // The first pass looks at active and spell effects, the second at items. Each hero in the
        // stack adds the largest amount met so far in that pass, so the order counts: amounts of 1
        // then 2 add 1 + 2 = 3, while 2 then 1 add 2 + 2 = 4. applyFinalBonuses later brings hits
        // back to at most 4.
        for (int pass = 0; pass < 2; ++pass) {
            long running = 0;
            if (a.isHero())
                running = pass == 0 ? bestActiveEffect(army, x, y, 14) : bestItemEffect(army, x, y, 14);
            for (int i = 0; i < n; ++i) {
                if (!g.Army[stack[i]].isHero()) continue;
                const long own = pass == 0 ? bestArmySpellEffect(stack[i], 18) : bestItemEffect(stack[i], -1, -1, 18);
                running = std::max(running, own);
                u.hits = sat8(long(u.hits) + running);
            }
        }
        // A hero with an effect 13 level of 2 carries the flying mark over to every unit of his
        // stack; other levels give it to the hero alone.
        for (int i = 0; i < n; ++i)
            if (g.Army[stack[i]].isHero() && getArmyEffect13Level(stack[i]) == 2) u.flying = 1;
        // Opcode 37 adds one strength for each other army of the same kind, up to its operand:
        // five companions with an operand of 3 add 3. Kinds are compared by name, so equally named
        // types from different sides count as the same.
        if (!a.isHero() && type && type->ability.opcode == 37) {
            int same = 0;
            for (int i = 0; i < n; ++i) {
                if (stack[i] == army || g.Army[stack[i]].isHero()) continue;
                const ArmyTypeRecord* other = armyTypeOf(g.Army[stack[i]]);
                if (other && sameWord(endedName(type->name), endedName(other->name).c_str())) ++same;
            }
            u.strength = sat8(long(u.strength) + std::min<long>(same, std::max<int>(0, type->ability.operand1)));
        }
    }
    if (!a.isHero() && type) u.race = raceBits(*type);
}

void computeStackBonuses(int count, const int16_t* armies, int x, int y, StackBonusRecord& bonus) {
    // Cleared before any return, so an empty stack or one whose first army is not live yields no
    // bonuses at all.
    std::memset(&bonus, 0, sizeof bonus);
    if (count <= 0 || !armies || !liveArmy(armies[0])) return;
    const int side = g.Army[armies[0]].owner();
    const int city = findCityAt(x, y);
    // Only the city's owner gets its status as a fortify bonus; a stack attacking somebody else's
    // city gets 0.
    const int cityLevel = city >= 0 && g.City[city].owner == side ? g.City[city].status : 0;
    // Three tables hold the best amount per field from own abilities, from items and from active
    // effects. Within a table the highest counts, and the three are then added: own leadership of
    // 1 and 2 in the stack plus an item of 1 gives 2 + 1 = 3. Since the tables start at 0,
    // negative amounts never lower a bonus.
    long record[23] = {}, item[23] = {}, active[23] = {};
    static const int kHeroOpcodes[] = {1, 2, 3, 4, 6, 5, 31, 52, 43, 42, 44, 45, 46, 47, 48, 49, 50, 51, 54, 53};
    for (int i = 0; i < count; ++i) {
        const int army = armies[i];
        if (!liveArmy(army)) continue;
        const ArmyRecord& a = g.Army[army];
        if (a.isHero()) {
            const HeroRecord& h = g.Hero[a.heroIndex() % kHeroes];
            for (const EffectRecord& e : h.effect) {
                // Opcode 31, the medal bonus, is not taken from a hero's own effects or from army
                // types; it reaches the stack through the items and active effects of heroes.
                const bool listed = (e.opcode >= 1 && e.opcode <= 6) || (e.opcode >= 42 && e.opcode <= 54);
                const int f = listed ? stackField(e.opcode) : -1;
                if (f >= 0) record[f] = std::max<long>(record[f], e.operand1);
            }
            for (int op : kHeroOpcodes) {
                const int f = stackField(op);
                item[f] = std::max<long>(item[f], bestItemEffect(army, x, y, op));
                active[f] = std::max<long>(active[f], bestActiveEffect(army, x, y, op));
            }
        } else if (const ArmyTypeRecord* t = armyTypeOf(a)) {
            const int op = t->ability.opcode;
            const int f = (op >= 1 && op <= 6) || (op >= 42 && op <= 54) ? stackField(op) : -1;
            if (f >= 0) record[f] = std::max<long>(record[f], t->ability.operand1);
        }
    }
    const GameRules& r = gGameRules;
    // Raising the upper bound to at least 0 keeps std::clamp valid, as it requires low <= high; a
    // negative rule limit therefore simply gives 0.
    auto limit = [&](int f, long hi) { bonus.v[f] = sat8(std::clamp<long>(record[f] + item[f] + active[f], 0, std::max<long>(hi, 0))); };
    // Added before the limits are applied, so the city shares the fortify limit with the stack's
    // own amounts.
    record[kSbFortify] += cityLevel;
    limit(kSbLeadership, r.LeadershipChaosLimit.high);
    limit(kSbChaos, r.LeadershipChaosLimit.high);
    limit(kSbMorale, r.MoraleFearLimit.high);
    limit(kSbFear, r.MoraleFearLimit.high);
    limit(kSbFortify, r.FortifySiegeLimit.high);
    limit(kSbSiege, r.FortifySiegeLimit.high);
    limit(kSbStrengthA, g.bonusLimit);
    limit(kSbStrengthB, g.bonusLimit);
    limit(kSbLightning, g.bonusLimit);
    limit(kSbAcid, g.bonusLimit);
    limit(kSbResistance, g.bonusLimit);
    limit(kSbMedal, 4);
    limit(kSbHitsReduction, 3);
    for (int s = 0; s < 8; ++s) limit(kSbSlaying + s, 9);
    // The ally grant has no limit from the rules and is only saturated to a byte.
    bonus.v[kSbAllyGrant] = sat8(record[kSbAllyGrant] + item[kSbAllyGrant] + active[kSbAllyGrant]);
    bonus.v[kSbHits] = 0;
}

void computeStackBonuses(int side, int x, int y, StackBonusRecord& bonus) {
    int16_t armies[kBattleDefenders];
    // A side out of range or without a live selection falls through to the armies standing on the
    // square.
    int n = stackArmies(side, 0, x, y, true, armies, kBattleAttackers);
    if (n == 0) n = stackArmies(side, 0, x, y, false, armies, kBattleDefenders);
    computeStackBonuses(n, armies, x, y, bonus);
}

void combineStackBonuses(const StackBonusRecord& a, const StackBonusRecord& d, FinalBonusRecord& f) {
    std::memset(&f, 0, sizeof f);
    const GameRules& r = gGameRules;
    auto strength = [&](const StackBonusRecord& p, const StackBonusRecord& q) {
        // Each difference is held at its own low limit before the sum is taken, so one bad pairing
        // cannot eat up the others. With a low limit of 0, morale 1 against fear 3 counts 0, not
        // -2. The total is then kept within the final limits, and the call below swaps the
        // arguments for the defender.
        long v = std::max<long>(r.MoraleFearLimit.low, p.v[kSbMorale] - q.v[kSbFear]) +
                 std::max<long>(r.FortifySiegeLimit.low, p.v[kSbFortify] - q.v[kSbSiege]) +
                 std::max<long>(r.LeadershipChaosLimit.low, p.v[kSbLeadership] - q.v[kSbChaos]) +
                 p.v[kSbStrengthA] - q.v[kSbStrengthB];
        v = std::min<long>(v, r.FinalBonusLimit.high);
        v = std::max<long>(v, r.FinalBonusLimit.low);
        return sat8(v);
    };
    f.v[kFbAttackerStrength] = strength(a, d);
    f.v[kFbDefenderStrength] = strength(d, a);
    f.v[kFbAttackerHits] = a.v[kSbHits];
    f.v[kFbDefenderHits] = d.v[kSbHits];
    f.v[kFbAttackerMedal] = a.v[kSbMedal];
    f.v[kFbDefenderMedal] = d.v[kSbMedal];
    // Only the attacker's ally grant is carried on; the defender's is dropped.
    f.v[kFbAllyGrant] = a.v[kSbAllyGrant];
    f.v[kFbAttackerLightning] = a.v[kSbLightning];
    f.v[kFbAttackerAcid] = a.v[kSbAcid];
    f.v[kFbDefenderLightning] = d.v[kSbLightning];
    f.v[kFbDefenderAcid] = d.v[kSbAcid];
    f.v[kFbAttackerResistance] = a.v[kSbResistance];
    f.v[kFbDefenderResistance] = d.v[kSbResistance];
    f.v[kFbAttackerReduction] = a.v[kSbHitsReduction];
    f.v[kFbDefenderReduction] = d.v[kSbHitsReduction];
    for (int s = 0; s < 8; ++s) {
        f.v[kFbAttackerSlaying + s] = a.v[kSbSlaying + s];
        f.v[kFbDefenderSlaying + s] = d.v[kSbSlaying + s];
    }
}

void applyFinalBonuses(BattleRecord& record, const FinalBonusRecord& f) {
    // The highest strength a unit may reach. With 10 die faces and a final limit of 5 it is
    // min(27, 15) = 15. The outer max keeps the bounds of the clamp below in order.
    const int ceiling =
        std::max(1, std::min<int>(combatDieFaces() + 17, gGameRules.FinalBonusLimit.high + 10));
    auto apply = [&](BattleUnit& u, bool attacker) {
        // Strength, hits, medal and resistance are stored attacker first with the defender right
        // behind, so adding o picks the side. Lightning and acid are laid out in pairs per side
        // and must be named outright. Reordering FinalBonusField would break this.
        const int o = attacker ? 0 : 1;
        u.strength = int8_t(std::clamp<long>(long(u.strength) + f.v[kFbAttackerStrength + o], 1, ceiling));
        // The reduction is the opponent's, taken off this unit's hits. No unit falls below 1: 2
        // hits against a reduction of 3 still leave 1. As the amounts are added in place, a record
        // must go through this function only once.
        u.hits = int8_t(std::clamp<long>(long(u.hits) + f.v[kFbAttackerHits + o] -
                                             f.v[attacker ? kFbDefenderReduction : kFbAttackerReduction],
                                         1, 4));
        u.medals = uint8_t(std::clamp<long>(long(u.medals) + f.v[kFbAttackerMedal + o], 0, 4));
        // Copied after bonuses and clamps, so the shown values start out equal to those the unit
        // fights with.
        u.shownStrength = u.strength;
        u.shownHits = u.hits;
        u.lightning = int8_t(std::clamp<long>(long(u.lightning) + f.v[attacker ? kFbAttackerLightning : kFbDefenderLightning], 0, 9));
        u.acid = int8_t(std::clamp<long>(long(u.acid) + f.v[attacker ? kFbAttackerAcid : kFbDefenderAcid], 0, 9));
        u.resistance = int8_t(std::clamp<long>(long(u.resistance) + f.v[kFbAttackerResistance + o], 0, 9));
        // fillBattleUnit set this from the unit's own resistance; it is set anew because the stack
        // may have just supplied some.
        u.resistant = u.resistance > 0;
    };
    for (int i = 0; i < std::clamp<int>(record.attackerCount, 0, kBattleAttackers); ++i) apply(record.unit[i], true);
    for (int i = 0; i < std::clamp<int>(record.defenderCount, 0, kBattleDefenders); ++i)
        apply(record.unit[kBattleAttackers + i], false);
    for (int s = 0; s < 8; ++s) {
        record.slaying[0][s] = f.v[kFbAttackerSlaying + s];
        record.slaying[1][s] = f.v[kFbDefenderSlaying + s];
    }
    record.allyGrant = f.v[kFbAllyGrant];
}

void buildBattleRecordInto(int side, int x, int y, BattleRecord& r, StackBonusRecord& ab, StackBonusRecord& db,
                           FinalBonusRecord& fb) {
    if (side < 0 || side >= kSides) return;
    int16_t attackers[kBattleAttackers];
    const int na = stackArmies(side, 0, x, y, true, attackers, kBattleAttackers);
    // With a bad side or no selected army the function returns before clearing anything, so the
    // caller's record keeps its former contents.
    if (na == 0) return;
    std::memset(&r, 0, sizeof r);
    const MapCell* c = mapCellAt(x, y);
    r.attackerSide = int8_t(side);
    r.defenderSide = int8_t(c ? c->owner() : kNoSide);
    const int city = findCityAt(x, y);
    // A city of status 0 is recorded as no city, and its defenders are then taken from the target
    // square alone.
    r.city = int16_t(city >= 0 && g.City[city].status != 0 ? city : -1);
    r.targetX = int16_t(x);
    r.targetY = int16_t(y);
    // Read before the attackers are ordered, so the origin is the square of the first selected
    // army.
    r.originX = g.Army[attackers[0]].x;
    r.originY = g.Army[attackers[0]].y;
    int16_t defenders[kBattleDefenders];
    int nd = 0;
    if (r.city >= 0) {
        const CityRecord& cr = g.City[r.city];
        // Four squares of up to 8 armies exactly fill the 32 places for defenders.
        for (int q = 0; q < 4; ++q) {
            int16_t list[8];
            const int n = findArmiesAt(cr.x + (q & 1), cr.y + (q >> 1), list);
            for (int i = 0; i < std::min(n, 8) && nd < kBattleDefenders; ++i) defenders[nd++] = list[i];
        }
    } else {
        int16_t list[8];
        const int n = findArmiesAt(x, y, list);
        for (int i = 0; i < std::min(n, 8); ++i) defenders[nd++] = list[i];
    }
    orderBattleUnits(na, attackers, x, y);
    // The defenders are ordered by the square of the first one found, which in a city may differ
    // from the target. Without defenders there is no first entry to read, hence the test.
    if (nd > 0) orderBattleUnits(nd, defenders, g.Army[defenders[0]].x, g.Army[defenders[0]].y);
    r.attackerCount = int8_t(na);
    r.defenderCount = int8_t(nd);
    for (int i = 0; i < na; ++i) fillBattleUnit(attackers[i], x, y, r.unit[i], true);
    // The units are filled for the target square, so terrain words of defenders elsewhere in the
    // city are judged there too.
    for (int i = 0; i < nd; ++i) fillBattleUnit(defenders[i], x, y, r.unit[kBattleAttackers + i], false);
    // Adds up one side's afflictions; o is 0 for the attackers and 1 for the defenders, whose sums
    // lie side by side. Three units with poison 50 reach 150, which is stored as 127.
    auto totals = [&](int first, int count, int o) {
        long poison = 0, disease = 0, paralysis = 0, curse = 0;
        for (int i = 0; i < count; ++i) {
            const BattleUnit& u = r.unit[first + i];
            poison += u.poison;
            disease += u.disease;
            paralysis += u.paralysis;
            curse += u.curse;
        }
        r.totals[0 + o] = sat8(poison);
        r.totals[2 + o] = sat8(disease);
        r.totals[4 + o] = sat8(paralysis);
        r.totals[6 + o] = sat8(curse);
    };
    computeStackBonuses(na, attackers, x, y, ab);
    totals(0, na, 0);
    // With no defenders this still clears the defender's bonuses, so nothing from an earlier
    // battle reaches the combination.
    computeStackBonuses(nd, defenders, x, y, db);
    totals(kBattleAttackers, nd, 1);
    combineStackBonuses(ab, db, fb);
    applyFinalBonuses(r, fb);
}

void buildBattleRecord(int side, int x, int y, BattleRecord& record) {
    // The side indexes the stored bonus records, so it must be checked before the call. Each new
    // attack by a side overwrites the bonuses of its last one.
    if (side < 0 || side >= kSides) return;
    buildBattleRecordInto(side, x, y, record, battleState().attackerBonus[side], battleState().defenderBonus[side],
                          battleState().finalBonus[side]);
}

void fillArmyStrengthInfo(int army, bool attacking, ArmyStrengthInfo& info) {
    info = ArmyStrengthInfo{};
    if (!liveArmy(army)) return;
    const ArmyRecord& a = g.Army[army];
    info.army = int16_t(army);
    info.type = int16_t(a.type());
    info.movesLeft = int16_t(a.movesLeft());
    info.baseMoves = int16_t(a.baseMoves());
    info.value16 = int16_t(a.upkeep() + 1);
    int view = a.view();
    BattleUnit u{};
    // The army is judged on the square where it stands, not on a target.
    fillBattleUnit(army, a.x, a.y, u, attacking);
    StackBonusRecord b{};
    int16_t stack[kBattleDefenders];
    const int n = stackArmies(a.owner(), army, a.x, a.y, attacking, stack, attacking ? kBattleAttackers : kBattleDefenders);
    computeStackBonuses(n, stack, a.x, a.y, b);
    // With no opponent, nothing is subtracted for fear, siege or chaos. Morale 2, fortify 1 and
    // leadership 1 make 4, which a bonus limit of 3 cuts to 3. The strength is then held to the
    // same ceiling as in applyFinalBonuses, so the two must change together.
    const long add = std::min<long>(long(b.v[kSbMorale]) + b.v[kSbFortify] + b.v[kSbStrengthA] + b.v[kSbLeadership],
                                    g.bonusLimit);
    const int ceiling = std::max(1, std::min<int>(combatDieFaces() + 17, gGameRules.FinalBonusLimit.high + 10));
    info.strength = int16_t(std::clamp<long>(u.strength + add, 1, ceiling));
    info.hits = int16_t(std::clamp<long>(long(u.hits) + b.v[kSbHits], 1, 4));
    info.value7 = int16_t(std::clamp(view, 1, 7));
}

void getBonusSourceText(int amount, bool positive, const char* word, char* text, size_t size) {
    // A size of 0 has to be refused because size - 1 in put would wrap to a huge number.
    if (!text || size == 0) return;
    // Each call writes from the start of the buffer, replacing the previous text, and cuts it so
    // that the terminator still fits.
    auto put = [&](const std::string& s) {
        const size_t n = std::min(s.size(), size - 1);
        std::memcpy(text, s.data(), n);
        text[n] = '\0';
    };
    const auto line = [](int number) { return std::string(xTextTable.xGetText(number, 0)); };
    // The general line goes in first and is what remains when there is no word, the amount is 0 or
    // the terrain file cannot be read.
    put(line(positive ? 253 : 254));
    if (!word || !*word || amount == 0) return;
    if (sameNameIgnoringCase("CITY", word)) {
        put(formatTextNumber(line(positive ? 255 : 256).c_str(), amount));
    } else if (sameNameIgnoringCase("FIELD", word)) {
        put(formatTextNumber(line(positive ? 257 : 258).c_str(), amount));
    } else {
        TerrainBonusFile f{};
        if (!readTerrainBonusFile(word, f)) return;
        // The line is filled in two steps: the amount goes in first, and the result then serves as
        // the pattern that takes the terrain's name.
        const std::string withAmount = formatTextNumber(line(positive ? 259 : 260).c_str(), amount);
        put(formatTextName(withAmount.c_str(), positive ? f.positive : f.negative));
    }
}
