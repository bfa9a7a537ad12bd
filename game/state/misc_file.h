// MISC.DAT of the scenario folder, 348 bytes: the gold texts, the names of
// the eight ruin kinds, eight site kinds and four city kinds, and the eight
// ruin guardians; and the city type files "%s.CIT" its city kinds name.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/city.h"
#include "game/state/record_io.h"
#include "game/state/ruin.h"
#include "game/state/site.h"

#pragma pack(push, 1)
struct MiscFileRecord {
    char goldPrefix[6];   // printed before every gold amount
    char goldSuffix[8];   // printed after it; replaces the default "gp"
    char ruinKind[kRuinKinds][9];
    char siteKind[kSiteKinds][9];
    GuardianRecord guardian[kRuinKinds];
    uint8_t unused302[9];
    char cityKind[kCityKinds][9];  // "None" or empty: no such kind
    uint8_t unused347;
};
#pragma pack(pop)

static_assert(sizeof(MiscFileRecord) == 348);
static_assert(offsetof(MiscFileRecord, ruinKind) == 14);
static_assert(offsetof(MiscFileRecord, siteKind) == 86);
static_assert(offsetof(MiscFileRecord, guardian) == 158);
static_assert(offsetof(MiscFileRecord, cityKind) == 311);

// Reads MISC.DAT into g: the gold texts (each cut to its field), the kind
// names, the guardians; also takes the rules' high final bonus limit, resets
// the per-game values beside it and frees every active-spell slot. 20
// missing, 21 short; 1 or 0.
int readMiscFile();
bool writeMiscFile(const MiscFileRecord& r);

// Whether a city kind name names a kind (neither empty nor "None").
bool cityKindNamed(const char* name);
// Reads "%s.CIT" (80 bytes) of every named city kind into g.cityType, then
// gives bitmaps 41-44 the kinds' pictures. 20 missing, 21 short; 1 or 0.
int readCityTypes();
bool writeCityType(const char* kindName, const CityType& t);
