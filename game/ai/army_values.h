// What the computer player reads of an army type: its ability word (the
// kinds of work the type is good for) and its worth as a fighter, used to
// rank armies for hiring, vectoring and the garrison.
#pragma once

struct ArmyTypeRecord;

// Ability bits of an army type's word.
enum ArmyAbility : unsigned {
    kAbilityFlyingQuick = 1u << 0,   // flies and is built in at most 2 turns
    kAbilityFlyingStrong = 1u << 1,  // flies and is strong
    kAbilityQuick = 1u << 2,         // built in at most 2 turns
    kAbilityStrong = 1u << 3,        // strength (+1 with an ability) of 4 or more
    kAbilityFive = 1u << 4,          // its ability's opcode is 5
    kAbilitySpecial = 1u << 5,       // the special (non-flying) move kind
    kAbilityAny = 1u << 6,           // it has an ability
    kAbilityFast = 1u << 7,          // more than 15 moves
    kAbilityVeryFast = 1u << 8,      // more than 23 moves
};

unsigned armyTypeAbilities(const ArmyTypeRecord& type);
// The ability word of type 0..15 of the side played (0 for any other).
unsigned sideArmyTypeAbilities(int type);
// Strength + 2 x hits + one for each of the ability bits 4..8, plus 1d4
// (the local generator) with `roll`. 0 for a hero (type 16) or a type
// outside the side's sixteen, which never reads past them.
int armyTypeValue(int type, int roll);
