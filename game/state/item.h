// The item record of g.Item (at most 40 of 216 bytes), read whole from an
// item file "%s.ITM".
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/bit_field.h"
#include "game/state/effect.h"

constexpr int kItems = 40;

enum ItemState : unsigned { kItemNowhere = 0, kItemCarried = 1, kItemInRuin = 2, kItemOnMap = 3 };

#pragma pack(push, 1)
struct ItemRecord {
    char name[32];
    char description[128];
    char shortName[9];     // the file's base name
    uint8_t spare169;
    int16_t x;             // where it lies (state 3), else -1
    int16_t y;
    int16_t holder;        // hero index (state 1) or ruin index (state 2)
    uint8_t stateByte;     // state 0-1, picture cell 2-7
    uint8_t origin;        // list index: 0-15 always, 16-31 chance, 32-39 special
    uint8_t valueClass;    // above 1: valuable
    uint8_t spare179;
    int16_t value;
    uint8_t spare182[2];
    EffectRecord effect[2];

    using State = BitField<0, 2>;
    using Picture = BitField<2, 6>;

    unsigned state() const { return State::get(stateByte); }
    void setState(unsigned v) { stateByte = State::put(stateByte, v); }
    unsigned picture() const { return Picture::get(stateByte); }
    void setPicture(unsigned v) { stateByte = Picture::put(stateByte, v); }
};
#pragma pack(pop)

static_assert(sizeof(ItemRecord) == 216);
static_assert(offsetof(ItemRecord, shortName) == 160);
static_assert(offsetof(ItemRecord, x) == 170);
static_assert(offsetof(ItemRecord, y) == 172);
static_assert(offsetof(ItemRecord, holder) == 174);
static_assert(offsetof(ItemRecord, stateByte) == 176);
static_assert(offsetof(ItemRecord, origin) == 177);
static_assert(offsetof(ItemRecord, valueClass) == 178);
static_assert(offsetof(ItemRecord, value) == 180);
static_assert(offsetof(ItemRecord, effect) == 184);
