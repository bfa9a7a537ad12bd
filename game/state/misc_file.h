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

// MISC.DAT from an opened file: the record whole, each name ended within
// its field (what follows the record is not read); false, with the reader's
// error text (code 21), when the file is shorter. `out` is untouched then.
bool readMiscRecord(rec::RecordReader& f, MiscFileRecord& out);
// MISC.DAT by name and folder kind, by the reader above: 20 missing, 21
// short; 1 or 0 (`out` untouched on failure).
int readMiscFile(const char* name, int32_t kind, MiscFileRecord& out);
// Reads MISC.DAT of the current scenario into g by the reader above: the
// gold texts, the kind names, the guardians; also takes the rules' high
// final bonus limit, resets the per-game values beside it and frees every
// active-spell slot. The gold texts are "gp" and empty without a file. 20
// missing, 21 short; 1 or 0.
int readMiscFile();

// Lays the record as it stands (a file read and changed keeps the bytes no
// reader takes).
void layMiscFile(rec::RecordWriter& w, const MiscFileRecord& r);
// Writes a new MISC.DAT by name and folder kind, the bytes no reader takes
// zeroed; the current scenario's without a name.
bool writeMiscFile(const char* name, int32_t kind, const MiscFileRecord& r);
bool writeMiscFile(const MiscFileRecord& r);

// Whether a city kind name names a kind (neither empty nor "None").
bool cityKindNamed(const char* name);
// The one reader of a city kind's type file "<kind>.CIT" (80 bytes), over
// `out`: 20 missing, 21 short; 1 or 0 with the error text set.
int readCityType(const std::string& kindName, CityType& out);
// Reads "%s.CIT" (80 bytes) of every named city kind into g.cityType, then
// gives bitmaps 41-44 the kinds' pictures. 20 missing, 21 short; 1 or 0.
int readCityTypes();
bool writeCityType(const char* kindName, const CityType& t);
