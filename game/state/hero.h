// The hero record of g.Hero (40 of 184 bytes) and the table of each side's
// starting heroes that the map display reads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/bit_field.h"
#include "game/state/effect.h"

constexpr int kHeroes = 40;
constexpr int kHeroSlots = 10;
constexpr int kStartingHeroesPerSide = 5;

#pragma pack(push, 1)
struct HeroRecord {
    uint8_t first;        // level 0-3 (0-9), in play 4, female 5, hero set 6-7
    uint8_t second;       // bit 0 flies (opcode 13), bit 1 both special terrains (opcode 9)
    char name[16];
    int16_t experience;   // 0..1024
    EffectRecord effect[kHeroSlots];
    int16_t levelValue;
    int16_t identity;     // picture value, passed with best events

    using Level = BitField<0, 4>;
    using InPlay = BitFlag<4>;
    using Female = BitFlag<5>;
    using Set = BitField<6, 2>;

    int level() const { return int(Level::get(first)); }
    void setLevel(int v) { first = Level::put(first, unsigned(v)); }
    bool inPlay() const { return InPlay::get(first); }
    void setInPlay(bool v) { first = InPlay::put(first, v); }
    bool female() const { return Female::get(first); }
    void setFemale(bool v) { first = Female::put(first, v); }
    int heroSet() const { return int(Set::get(first)); }
    void setHeroSet(int v) { first = Set::put(first, unsigned(v)); }
};

// A hero a side started with, recorded at turn 1.
struct StartingHero {
    uint8_t inUse;
    char name[17];
    int16_t identity;  // the hero record's last value
    int16_t x;
    int16_t y;
};
#pragma pack(pop)

static_assert(sizeof(HeroRecord) == 184);
static_assert(offsetof(HeroRecord, name) == 2);
static_assert(offsetof(HeroRecord, experience) == 18);
static_assert(offsetof(HeroRecord, effect) == 20);
static_assert(offsetof(HeroRecord, levelValue) == 180);
static_assert(offsetof(HeroRecord, identity) == 182);
static_assert(sizeof(StartingHero) == 24);
