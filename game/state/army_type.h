// The army type record of g.ArmyType: an "%s.ARM" file of 252 bytes stored
// unchanged, 16 per side for sides 0-8.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"

constexpr int kArmyTypesPerSide = 16;

#pragma pack(push, 1)
struct ArmyTypeRecord {
    char name[16];
    char description[128];
    char shortName[9];     // at most 8 characters; matched by ARMY.INI and the cities' production
                           // names, and the name of the type's picture; empty: no type
    uint8_t medalBonus;    // added to the medal chance
    uint8_t strength;      // 1..9
    uint8_t moves;         // 8..50
    uint8_t hits;          // 1..4
    uint8_t buildTime;     // 1..5
    uint8_t value158;
    uint8_t view;          // 1..7
    uint8_t values160[18];
    char terrainName[4][9];
    char bonusName[9];
    uint8_t bonusValue;
    uint8_t moveKind;      // derived at load: 0..3, 4 flies
    uint8_t spare225;
    int16_t price;         // gold, 1..32,000
    uint8_t spare228[2];
    EffectRecord ability;
    uint8_t spare246[2];
    uint8_t soundEvent[2];
    uint8_t soundVariants[2];
};
#pragma pack(pop)

static_assert(sizeof(ArmyTypeRecord) == 252);
static_assert(offsetof(ArmyTypeRecord, shortName) == 144);
static_assert(offsetof(ArmyTypeRecord, medalBonus) == 153);
static_assert(offsetof(ArmyTypeRecord, strength) == 154);
static_assert(offsetof(ArmyTypeRecord, moves) == 155);
static_assert(offsetof(ArmyTypeRecord, hits) == 156);
static_assert(offsetof(ArmyTypeRecord, buildTime) == 157);
static_assert(offsetof(ArmyTypeRecord, view) == 159);
static_assert(offsetof(ArmyTypeRecord, terrainName) == 178);
static_assert(offsetof(ArmyTypeRecord, bonusName) == 214);
static_assert(offsetof(ArmyTypeRecord, bonusValue) == 223);
static_assert(offsetof(ArmyTypeRecord, moveKind) == 224);
static_assert(offsetof(ArmyTypeRecord, price) == 226);
static_assert(offsetof(ArmyTypeRecord, ability) == 230);
static_assert(offsetof(ArmyTypeRecord, soundEvent) == 248);
static_assert(offsetof(ArmyTypeRecord, soundVariants) == 250);
