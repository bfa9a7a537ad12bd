// A new hero joining a side: the offer as HireHero carries it, and the
// handler that creates the hero's army and record on every machine.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"

#pragma pack(push, 1)
struct HeroOffer {
    int16_t side;
    int16_t city;          // -1: place at (x, y)
    int16_t x;
    int16_t y;
    char name[16];
    int16_t sex;           // 0 or 1
    int16_t heroClass;     // 0..3
    int16_t price;         // gold, 0 free
    int16_t allyCount;     // 0..3
    int16_t allyType;      // 8..11
    uint8_t level;         // low 4 bits
    uint8_t spare35;
    int16_t experience;    // the hero record's field after the name
    uint8_t flies;         // the hero record's second byte, bit 0
    uint8_t bothTerrains;  // bit 1
    EffectRecord effect[10];
    int16_t strength;      // 0 or less: the hero set's
    int16_t moves;
    int16_t hits;
    int16_t view;
    uint8_t poisoned;
    uint8_t diseased;
    uint8_t blessed;
    uint8_t spare211;
    int16_t identity;      // the hero record's last word
};
#pragma pack(pop)
static_assert(sizeof(HeroOffer) == 214);
static_assert(offsetof(HeroOffer, name) == 8);
static_assert(offsetof(HeroOffer, sex) == 24);
static_assert(offsetof(HeroOffer, level) == 34);
static_assert(offsetof(HeroOffer, experience) == 36);
static_assert(offsetof(HeroOffer, effect) == 40);
static_assert(offsetof(HeroOffer, strength) == 200);
static_assert(offsetof(HeroOffer, poisoned) == 208);
static_assert(offsetof(HeroOffer, identity) == 212);

// Whether an offer from a peer may be used: side 0..7; a city, or -1 with
// a square on the map; the name ended in its field; sex 0-1, class 0-3,
// price 0..32,000; 0-3 allies, of an ally type 8-11 when any; level,
// experience, flags, the four values, effects and the three ailments 0 (a
// hero for hire brings none of them); identity 1..30,000.
bool heroOfferFits(const HeroOffer& offer);

// Handler of HireHero: creates the hero round its city (which must still
// be the side's) or its square, the side pays its price, and its allies
// join it. Nothing when the side cannot pay, all 40 hero records are in
// play or no square takes it. A hero placed in a city takes the items
// lying on its squares; the hire is an event of the side's history and of
// its messages. The new hero's army, or 0.
int msgHireHero(const HeroOffer& offer);
