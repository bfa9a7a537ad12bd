// The side record of g.Side: 504 bytes, sides 0-7 and the neutral side 8.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kSides = 8;         // sides that play
constexpr int kSidesWithNeutral = 9;
constexpr int kNeutralSide = 8;
constexpr int16_t kControlHuman = -1;
constexpr int16_t kControlOut = 3;

// The colour each side's name and lines of text are written in (sides 0-7,
// then the neutral side): an entry of the palette that reads on the black
// of the panels and lists, from the side's own colours where it has them.
constexpr int16_t kSideTextColour[kSidesWithNeutral] = {15, 13, 163, 171, 179, 187, 195, 203, 23};

#pragma pack(push, 1)
// The side's army set as SIDES.DAT gives it: the set's name, then the names
// of its 16 army types and 4 hero types.
struct SideArmySet {
    char setName[32];
    char regular[8][9];   // army type slots 0-7
    char group4[4][9];    // slots 8-11
    char group3[3][9];    // slots 12-14
    char special[9];      // slot 15
    char heroType[4][9];  // hero sets, sides 0-7
};

struct SideRecord {
    uint8_t present;
    uint8_t playing;          // in play
    uint8_t viewFlag;         // actions shown only where the fog is clear
    uint8_t netPlayer;        // network player index
    char name[32];
    char text[128];
    char shield[3][9];        // shield layers, "EMPTY" none
    uint8_t spare191;
    uint32_t flags;           // side properties (income, discounts, medals)
    uint8_t heroDisbanded;    // set when a hero of the side is disbanded
    uint8_t spare197;
    int16_t heroesHired;      // heroes hired after the first turn
    uint8_t initialHero;      // the side is offered its free hero at the first turn
    uint8_t spare201[6];
    char pictureName[9];
    int16_t setup216;
    int16_t setup218;
    int16_t manaValue;        // matched against city mana kinds
    int16_t manaMax;
    int16_t mana;
    int16_t control;          // -1 human, 0..2 computer styles, 3 out of play
    int32_t gold;             // 0..32,000
    uint8_t goldFlag;         // the flag byte that follows the gold
    uint8_t setupByte;        // set by SetSideSetup
    uint8_t bytes234[3];
    uint8_t lossMark;         // army losses due at the side's next turn start (SideMark)
    int16_t const238;
    int16_t const240;
    int16_t homeCity;         // the first copy of the capital; follows the capital's fate
    int16_t capital;
    SideArmySet armySet;
    int16_t armyTypeOrder[17]; // order value per army type 0..16 (16 the hero)
    uint8_t knowsWholeMap;
    char flagName[9];          // flag picture in FLAGS
    int16_t manaBase;
};
#pragma pack(pop)

static_assert(sizeof(SideArmySet) == 212);
static_assert(offsetof(SideArmySet, regular) == 32);
static_assert(offsetof(SideArmySet, group4) == 104);
static_assert(offsetof(SideArmySet, group3) == 140);
static_assert(offsetof(SideArmySet, special) == 167);
static_assert(offsetof(SideArmySet, heroType) == 176);
static_assert(sizeof(SideRecord) == 504);
static_assert(offsetof(SideRecord, netPlayer) == 3);
static_assert(offsetof(SideRecord, name) == 4);
static_assert(offsetof(SideRecord, text) == 36);
static_assert(offsetof(SideRecord, shield) == 164);
static_assert(offsetof(SideRecord, flags) == 192);
static_assert(offsetof(SideRecord, heroDisbanded) == 196);
static_assert(offsetof(SideRecord, heroesHired) == 198);
static_assert(offsetof(SideRecord, pictureName) == 207);
static_assert(offsetof(SideRecord, setup216) == 216);
static_assert(offsetof(SideRecord, manaValue) == 220);
static_assert(offsetof(SideRecord, manaMax) == 222);
static_assert(offsetof(SideRecord, mana) == 224);
static_assert(offsetof(SideRecord, control) == 226);
static_assert(offsetof(SideRecord, gold) == 228);
static_assert(offsetof(SideRecord, goldFlag) == 232);
static_assert(offsetof(SideRecord, setupByte) == 233);
static_assert(offsetof(SideRecord, lossMark) == 237);
static_assert(offsetof(SideRecord, const238) == 238);
static_assert(offsetof(SideRecord, homeCity) == 242);
static_assert(offsetof(SideRecord, capital) == 244);
static_assert(offsetof(SideRecord, armySet) == 246);
static_assert(offsetof(SideRecord, armyTypeOrder) == 458);
static_assert(offsetof(SideRecord, knowsWholeMap) == 492);
static_assert(offsetof(SideRecord, flagName) == 493);
static_assert(offsetof(SideRecord, manaBase) == 502);
