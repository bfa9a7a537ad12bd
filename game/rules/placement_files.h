// What a scenario sets up when a game starts: HERO.INI its heroes, ARMY.INI
// its armies, DIPLOM.INI the relations of its sides. Every record carries a
// percent chance (100 or more: always), so a scenario starts differently
// from game to game but alike on every machine. The start-army mode
// (g.Options byte 5 bits 0-2) decides whether HERO.INI and ARMY.INI count.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/effect.h"
#include "game/state/record_io.h"

#pragma pack(push, 1)
struct HeroIniRecord {
    int16_t percent;
    int16_t x;
    int16_t y;
    int16_t side;  // 0..7
    char name[16];
    int16_t sex;        // 0 or 1; also the figure
    int16_t heroClass;  // 0..3, the side's hero set
    int16_t level;      // low 4 bits
    int16_t experience;
    uint8_t flies;
    uint8_t bothTerrains;
    EffectRecord effect[10];
    int16_t strength;  // before the side's adjustment
    int16_t moves;
    int16_t hits;
    int16_t view;  // 0 or less: the hero set's
};

struct ArmyIniRecord {
    int16_t percent;
    int16_t x;
    int16_t y;
    int16_t number;
    int16_t side;       // 0..8, 8 neutral
    char typeName[10];  // the side's army type, case ignored
};

struct DiplomIniRecord {
    int16_t percent;
    int16_t sideA;
    int16_t sideB;
    int16_t kind;  // 0 relation, 1 second value
    int16_t value;
};
#pragma pack(pop)

static_assert(sizeof(HeroIniRecord) == 202);
static_assert(offsetof(HeroIniRecord, name) == 8);
static_assert(offsetof(HeroIniRecord, flies) == 32);
static_assert(offsetof(HeroIniRecord, effect) == 34);
static_assert(offsetof(HeroIniRecord, strength) == 194);
static_assert(offsetof(HeroIniRecord, view) == 200);
static_assert(sizeof(ArmyIniRecord) == 20);
static_assert(offsetof(ArmyIniRecord, typeName) == 10);
static_assert(sizeof(DiplomIniRecord) == 10);

// The start-army mode: 0 the files, 1 one army per city, 2 one to four per
// city, 3 none (the sides buy their armies before the first turn). Values
// 4-7 have no meaning of their own; ARMY.INI's reader takes them as 1.
int startArmyMode();

// Creates the heroes of HERO.INI with the hire handler, each at its square
// (passed through the start-city moves), with the side's adjustments. When
// the file is not to be read, every side in play is offered its initial
// hero instead (not in a campaign). Its records and failures are those of
// readHeroIniRecords; a HERO.INI there but refused (code 25 or 26) fails
// as well.
int readHeroIni();
// Places the start armies by the mode, then a garrison in every city with
// a production and no army. The records and failures of ARMY.INI are those
// of readArmyIniRecords; an ARMY.INI there but refused fails.
int readArmyIni();
// HERO.INI's and ARMY.INI's records from an opened file, for the game's
// start and the editor alike: the count (22 when negative or cut short) and
// that many records (23 at a short one), each whole record kept in `out`
// even when a later one fails. A record is left out (and logged) when its
// side is beyond its file's (0..7 for heroes, 0..8 for armies), a hero's
// class beyond 0..3, an army's number below 1, or its square off the map
// (gMapHeader, read before these files). False, with the error text, on a
// failure.
bool readHeroIniRecords(rec::RecordReader& f, std::vector<HeroIniRecord>& out);
bool readArmyIniRecords(rec::RecordReader& f, std::vector<ArmyIniRecord>& out);
// DIPLOM.INI's records from an opened file: its count (22 when negative or
// cut short) and that many records (23 at a short one), each whole record
// kept in `out` even when a later one fails. False, with the error text, on
// a failure.
bool readDiplomIniRecords(rec::RecordReader& f, std::vector<DiplomIniRecord>& out);
// Sets the relations: without the diplomacy option all at war but the
// sides of one kind of control; with it all at unease and DIPLOM.INI on top
// (a DIPLOM.INI there but refused fails).
int readDiplomIni();

bool layHeroIni(rec::RecordWriter& w, const std::vector<HeroIniRecord>& heroes);
bool layArmyIni(rec::RecordWriter& w, const std::vector<ArmyIniRecord>& armies);
bool layDiplomIni(rec::RecordWriter& w, const std::vector<DiplomIniRecord>& relations);
bool writeHeroIni(const std::vector<HeroIniRecord>& heroes);
bool writeArmyIni(const std::vector<ArmyIniRecord>& armies);
bool writeDiplomIni(const std::vector<DiplomIniRecord>& relations);
