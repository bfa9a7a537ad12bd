// Sites: the site record of g.Site (at most 50 of 150 bytes) and the 46-byte
// site type of each of the eight site kinds (SITES\<kind>.SIT).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"

constexpr int kSites = 50;
constexpr int kSiteKinds = 8;

#pragma pack(push, 1)
struct SiteRecord {
    int16_t x;
    int16_t y;
    char name[16];
    char text[128];
    uint8_t kind;   // 0..7
    uint8_t state;  // 0 active
};

// A record of SITE.DAT.
struct SiteFileRecord {
    char name[16];
    char text[128];
    uint8_t kind;     // 0..7
    uint8_t spare145;
    int16_t percent;  // chance to exist; 100 or more: always
    int16_t x;
    int16_t y;
    uint8_t state;
    uint8_t spare153;
};

struct SiteType {
    uint8_t unused[16];
    char name[10];
    EffectRecord effect;  // income, new-army and map-mark opcodes
    int8_t value;         // read by the site dialogs
    uint8_t flagA;        // copied into the site square's map marks
    uint8_t flagB;
    uint8_t spare45;
};
#pragma pack(pop)

static_assert(sizeof(SiteRecord) == 150);
static_assert(offsetof(SiteRecord, name) == 4);
static_assert(offsetof(SiteRecord, text) == 20);
static_assert(offsetof(SiteRecord, kind) == 148);
static_assert(offsetof(SiteRecord, state) == 149);
static_assert(sizeof(SiteFileRecord) == 154);
static_assert(offsetof(SiteFileRecord, kind) == 144);
static_assert(offsetof(SiteFileRecord, percent) == 146);
static_assert(offsetof(SiteFileRecord, state) == 152);
static_assert(sizeof(SiteType) == 46);
static_assert(offsetof(SiteType, name) == 16);
static_assert(offsetof(SiteType, effect) == 26);
static_assert(offsetof(SiteType, value) == 42);
static_assert(offsetof(SiteType, flagA) == 43);
static_assert(offsetof(SiteType, flagB) == 44);
