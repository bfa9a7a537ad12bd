/*
 * Turns an army type's record into a word of ability bits and a fighting value. The calls that
 * take a type number look it up through valuesSideType, which reads the side now playing, so the
 * same number can give another answer once that side changes. A failed lookup gives 0.
 */
#include "game/ai/army_values.h"

#include <bit>

#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"

namespace {

constexpr int kValuesFlyingKind = 4;
constexpr int kValuesSpecialKind = 3;
constexpr unsigned kValuesCountedBits =
    kAbilityFive | kAbilitySpecial | kAbilityAny | kAbilityFast | kAbilityVeryFast;

const ArmyTypeRecord* valuesSideType(int type) {
    const int side = computerTurnState().aiSide;
    if (side < 0 || side >= kSidesWithNeutral || type < 0 || type >= kArmyTypesPerSide) return nullptr;
    return &g.ArmyType[side * kArmyTypesPerSide + type];
}

}  // namespace

unsigned armyTypeAbilities(const ArmyTypeRecord& t) {
    const bool hasAbility = t.ability.opcode != 0;
    // Having an ability counts as one point of strength: strength 3 with one is strong, strength 3
    // without is not.
    const bool strong = t.strength + (hasAbility ? 1 : 0) >= 4;
    const bool flying = t.moveKind == kValuesFlyingKind;
    const bool quick = t.buildTime <= 2;
    unsigned w = 0;
    if (flying && quick) w |= kAbilityFlyingQuick;
    if (flying && strong) w |= kAbilityFlyingStrong;
    if (quick) w |= kAbilityQuick;
    if (strong) w |= kAbilityStrong;
    if (t.ability.opcode == 5) w |= kAbilityFive;
    if (t.moveKind == kValuesSpecialKind) w |= kAbilitySpecial;
    if (hasAbility) w |= kAbilityAny;
    if (t.moves > 15) w |= kAbilityFast;
    if (t.moves > 23) w |= kAbilityVeryFast;
    return w;
}

unsigned sideArmyTypeAbilities(int type) {
    const ArmyTypeRecord* t = valuesSideType(type);
    return t ? armyTypeAbilities(*t) : 0;
}

int armyTypeValue(int type, int roll) {
    const ArmyTypeRecord* t = valuesSideType(type);
    if (!t) return 0;
    // Strength 5, 2 hits, an ability of opcode 5 and 16 moves give 5 + 4 + 3 = 12 before the roll.
    const int bits = std::popcount(armyTypeAbilities(*t) & kValuesCountedBits);
    return t->strength + 2 * t->hits + bits + (roll ? localRoll(1, 4, 0) : 0);
}
