// The army record of g.Army: 1,000 slots of 28 bytes, slot 0 never used. The
// words hold packed fields; the accessors keep each value inside its bits.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/bit_field.h"

constexpr int kArmySlots = 1000;  // slot 0 is never handed out
constexpr int kHeroArmyType = 16;
constexpr int kNoSide = 8;        // owner bits of a free slot; also the neutral side
constexpr uint8_t kNoCity = 255;

// The state word of an army: the hidden flag (an army no other side sees)
// and the ring (marked) bit among the free bits of its high byte.
constexpr unsigned kArmyHiddenBit = 8;
constexpr unsigned kArmyRingBit = 9;

#pragma pack(push, 1)
struct ArmyRecord {
    int16_t x;           // -1 off the map; -1/-2 on the way to a city by vectoring
    int16_t y;
    int16_t destX;       // -1 none
    int16_t destY;
    uint8_t group;       // 0 none, 1 held, 2..254 player groups
    uint8_t originCity;  // 255 none
    uint8_t transitCity; // destination city of an army in transit, 255 none
    uint8_t special;     // bit 0 summoned or ally, bit 1 type indexes the summonable table
    uint16_t kind;       // type 0-4, owner 5-8, strength 9-12, hits 13-15
    uint16_t moves;      // visited 0, view 1-3, upkeep 4-7, moves left 8-14, active 15
    uint16_t use;        // base moves 0-6, waiting 7, hero 8-13, in use 14, spell caster 15
    uint16_t flags;      // bonus 0-2, type-15 mover 3, lowered 11/12, blessed 13, led 14, slowed 15
    int8_t aiCity;       // computer player: assigned city
    int8_t aiOrder;      // computer player: order code
    int8_t aiValue1;
    uint8_t aiValue2;
    uint8_t aiValue3;
    uint8_t spare25;
    uint16_t marks;      // computer marks 0-1 and 10-13; strength to give back 14-15

    using Type = BitField<0, 5>;
    using Owner = BitField<5, 4>;
    using Strength = BitField<9, 4>;
    using Hits = BitField<13, 3>;
    using Visited = BitFlag<0>;
    using View = BitField<1, 3>;
    using Upkeep = BitField<4, 4>;
    using MovesLeft = BitField<8, 7>;
    using Active = BitFlag<15>;
    using BaseMoves = BitField<0, 7>;
    using Waiting = BitFlag<7>;
    using HeroIndex = BitField<8, 6>;
    using InUse = BitFlag<14>;
    using Caster = BitFlag<15>;
    using Bonus = BitField<0, 3>;
    using TypeFifteen = BitFlag<3>;
    using StrengthLowered = BitFlag<11>;
    using HitsLowered = BitFlag<12>;
    using Blessed = BitFlag<13>;
    using Led = BitFlag<14>;
    using MovesLowered = BitFlag<15>;
    using GiveBack = BitField<14, 2>;
    using AiAssigned = BitFlag<1>;
    using AiStackMarks = BitField<10, 4>;

    int type() const { return int(Type::get(kind)); }
    void setType(int v) { kind = Type::put(kind, unsigned(v)); }
    int owner() const { return int(Owner::get(kind)); }
    void setOwner(int v) { kind = Owner::put(kind, unsigned(v)); }
    int strength() const { return int(Strength::get(kind)); }
    void setStrength(int v) { kind = Strength::put(kind, unsigned(v)); }
    int hits() const { return int(Hits::get(kind)); }
    void setHits(int v) { kind = Hits::put(kind, unsigned(v)); }
    bool isHero() const { return type() == kHeroArmyType; }

    bool visited() const { return Visited::get(moves); }
    void setVisited(bool v) { moves = Visited::put(moves, v); }
    int view() const { return int(View::get(moves)); }
    void setView(int v) { moves = View::put(moves, unsigned(v)); }
    int upkeep() const { return int(Upkeep::get(moves)); }
    void setUpkeep(int v) { moves = Upkeep::put(moves, unsigned(v)); }
    int movesLeft() const { return int(MovesLeft::get(moves)); }
    void setMovesLeft(int v) { moves = MovesLeft::put(moves, unsigned(v)); }
    bool active() const { return Active::get(moves); }
    void setActive(bool v) { moves = Active::put(moves, v); }

    int baseMoves() const { return int(BaseMoves::get(use)); }
    void setBaseMoves(int v) { use = BaseMoves::put(use, unsigned(v)); }
    bool waiting() const { return Waiting::get(use); }
    void setWaiting(bool v) { use = Waiting::put(use, v); }
    int heroIndex() const { return int(HeroIndex::get(use)); }
    void setHeroIndex(int v) { use = HeroIndex::put(use, unsigned(v)); }
    bool inUse() const { return InUse::get(use); }
    void setInUse(bool v) { use = InUse::put(use, v); }
    bool caster() const { return Caster::get(use); }
    void setCaster(bool v) { use = Caster::put(use, v); }

    int bonus() const { return int(Bonus::get(flags)); }
    void setBonus(int v) { flags = Bonus::put(flags, unsigned(v)); }
    bool flag(unsigned bit) const { return bit < 16 && ((flags >> bit) & 1u); }
    void setFlag(unsigned bit, bool v) {
        if (bit < 16) flags = uint16_t(v ? flags | (1u << bit) : flags & ~(1u << bit));
    }

    int giveBack() const { return int(GiveBack::get(marks)); }
    void setGiveBack(int v) { marks = GiveBack::put(marks, unsigned(v)); }
    int aiStackMarks() const { return int(AiStackMarks::get(marks)); }
    void setAiStackMarks(int v) { marks = AiStackMarks::put(marks, unsigned(v)); }
};

// A medal waiting to be shown to a side's player.
struct MedalNotice {
    uint8_t pending;
    int16_t army;
};
#pragma pack(pop)

static_assert(sizeof(ArmyRecord) == 28);
static_assert(offsetof(ArmyRecord, destX) == 4);
static_assert(offsetof(ArmyRecord, group) == 8);
static_assert(offsetof(ArmyRecord, originCity) == 9);
static_assert(offsetof(ArmyRecord, transitCity) == 10);
static_assert(offsetof(ArmyRecord, special) == 11);
static_assert(offsetof(ArmyRecord, kind) == 12);
static_assert(offsetof(ArmyRecord, moves) == 14);
static_assert(offsetof(ArmyRecord, use) == 16);
static_assert(offsetof(ArmyRecord, flags) == 18);
static_assert(offsetof(ArmyRecord, aiCity) == 20);
static_assert(offsetof(ArmyRecord, aiOrder) == 21);
static_assert(offsetof(ArmyRecord, aiValue1) == 22);
static_assert(offsetof(ArmyRecord, aiValue2) == 23);
static_assert(offsetof(ArmyRecord, aiValue3) == 24);
static_assert(offsetof(ArmyRecord, spare25) == 25);
static_assert(offsetof(ArmyRecord, marks) == 26);
static_assert(sizeof(MedalNotice) == 3);
