// The files that describe a scenario before it is loaded: SCENARIO.DAT (its
// names and description; its presence marks a folder as a scenario),
// SIDES.DAT (the nine sides a new game starts from), WORLD.DAT (the world a
// scenario belongs to), the header of a world file in WORLD\, and
// EdData\Scenario.Lst (the scenarios that ship with the game).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/record_io.h"
#include "game/state/side.h"

#pragma pack(push, 1)
struct ScenarioHeader {
    char field0[12];   // empty in generated scenarios
    char field12[32];  // empty in generated scenarios
    char folder[12];   // the scenario's folder name
    char name[32];     // shown to players
    char secondName[32];
    char description[256];
};

struct SidesFileRecord {
    uint8_t present;
    char name[32];
    char text[128];
    char shield[3][9];
    uint8_t spare188[9];
    char pictureName[9];
    int16_t setup206;  // to the side's +216
    int16_t spare208;
    int16_t manaValue;
    int16_t manaMax;
    int16_t mana;
    int16_t control;
    int16_t spare218;
    int32_t gold;
    uint8_t setupBytes[3];  // to the side's +232..+234
    uint8_t spare227;
    SideArmySet armySet;
    char flagName[9];
    uint8_t spare449[3];
};

// A scenario folder's WORLD.DAT: the name of its world.
struct WorldName {
    char name[9];
};

// The first 44 bytes of a world file of WORLD\.
struct WorldHeader {
    char id[12];  // compared with the default world's name
    char displayName[32];
};
#pragma pack(pop)

static_assert(sizeof(ScenarioHeader) == 376);
static_assert(offsetof(ScenarioHeader, folder) == 44);
static_assert(offsetof(ScenarioHeader, name) == 56);
static_assert(offsetof(ScenarioHeader, secondName) == 88);
static_assert(offsetof(ScenarioHeader, description) == 120);
static_assert(sizeof(SidesFileRecord) == 452);
static_assert(offsetof(SidesFileRecord, shield) == 161);
static_assert(offsetof(SidesFileRecord, pictureName) == 197);
static_assert(offsetof(SidesFileRecord, setup206) == 206);
static_assert(offsetof(SidesFileRecord, manaValue) == 210);
static_assert(offsetof(SidesFileRecord, control) == 216);
static_assert(offsetof(SidesFileRecord, gold) == 220);
static_assert(offsetof(SidesFileRecord, setupBytes) == 224);
static_assert(offsetof(SidesFileRecord, armySet) == 228);
static_assert(offsetof(SidesFileRecord, flagName) == 440);
static_assert(sizeof(WorldName) == 9);
static_assert(sizeof(WorldHeader) == 44);

// The campaign difficulty chosen with the campaign (0..2, default 1): at 0
// every side that is not human starts as a computer side of control 0.
extern uint8_t gCampaignDifficulty;

// A side record from its SIDES.DAT record, as a new game starts it: the
// fields of the file, the start values, the two per-side constants; in play.
// Pictures and the game's own adjustments are not made here.
void fillSideRecord(SideRecord& side, int s, const SidesFileRecord& r);

// SIDES.DAT's records from an opened file: the whole records it holds, in
// order, each name ended within its field; every record after them cleared
// (so nothing of another scenario stays behind). The number read: 9 when
// the file is whole; fewer, with the reader's error text (code 21), when it
// is short.
int readSidesRecords(rec::RecordReader& f, SidesFileRecord (&sides)[kSidesWithNeutral]);
// SIDES.DAT of the current scenario (folder kind 1) by the reader above; 0
// with the reader's error text (code 20) when it cannot be opened.
int readSidesFileRecords(SidesFileRecord (&sides)[kSidesWithNeutral]);

// Fills the nine side records from SIDES.DAT of the scenario folder, record
// by record while whole records are read: the fields of the file, the
// start values of a new game, each side's shield; every present side is a
// computer side of control 2 in a network game; the neutral side is named
// by text 2/0. False when the file is missing or short (the sides read so
// far stay).
bool readScenarioSides();

// The one reader of SCENARIO.DAT: the header is the file's first 376
// bytes, each name ended within its field; what follows it is not read.
// False, `out` untouched, when the file is missing or shorter (short: the
// reader's error text, code 21). From an opened file (a package's entry,
// bytes at hand), from a file's bytes, by a path (folder kind 0), or the
// current scenario's (folder kind 1).
bool readScenarioHeader(rec::RecordReader& f, ScenarioHeader& out);
bool readScenarioHeaderBytes(const std::vector<uint8_t>& bytes, ScenarioHeader& out);
bool readScenarioHeaderFile(const std::string& path, ScenarioHeader& out);
bool readScenarioHeader(ScenarioHeader& out);
// Whether the current scenario's SCENARIO.DAT may be loaded: true when it
// opens or is missing (a scenario may lack it), false with the
// reader's error text when it is there but refused (too large, a folder, a
// FIFO, a device, a link to nothing).
bool checkScenarioHeaderFile();

// The name (offset 56) of SCENARIO.DAT in SCENARIO\<current scenario>\,
// never under RANDSCEN\; empty when missing.
std::string readScenarioName();

struct ScenarioSummary {
    std::string name;
    std::string description;
    int sides = 0;  // present sides among the first eight
    int cities = 0;
    int ruins = 0;
    int width = 0;
    int height = 0;
};
// For the scenario lists: SCENARIO.DAT of RANDSCEN\<folder> (random) or
// SCENARIO\<folder>, then SIDES.DAT, CITY.DAT's count (readCityFileCount),
// MAP.DAT's header (readMapHeader) and RUIN.DAT's count
// (readRuinFileCount), each read only when the one before was read and
// taken; what was not stays 0. False (nothing filled) for an empty or
// refused folder name or a folder without SCENARIO.DAT.
bool readScenarioSummary(const char* folder, bool random, ScenarioSummary& out);

// Whether EdData\Scenario.Lst holds the folder name (case ignored); false
// without the file.
bool isStandardScenario(const char* folder);

// The one rule by which a WORLD.DAT (a scenario's or a campaign's) names a
// world: its 9-byte field holds the start of the name the world lists show
// (a world file's display name, or text 4 for the default world), at most
// 8 characters; the stored name names a world when it equals that start,
// case ignored. The game's lists, the editor's world page and the kit all
// match and write by these two.
std::string worldNameField(const std::string& shownName);
bool worldNamed(const std::string& storedName, const std::string& shownName);
// A WORLD.DAT's name from an opened file (a scenario's or a campaign's):
// false, with the reader's error text (code 21), when the file is shorter
// than its 9 bytes; the name is cut to its field.
bool readWorldName(rec::RecordReader& f, std::string& out);
// The world of a scenario folder: the name in its WORLD.DAT, empty without
// one or when it is short.
std::string readScenarioWorld(const char* folder, bool random);
// The one reader of a world file's header: its first 44 bytes, each name
// ended within its field; false, `out` untouched, when the file is missing
// or shorter. By a path (folder kind 0), or by a plain file name in WORLD\.
bool readWorldHeaderFile(const std::string& path, WorldHeader& out);
bool readWorldHeader(const char* fileName, WorldHeader& out);

struct WorldFile {
    std::string path;  // under WORLD\ (folder kind 0)
    WorldHeader header;
};
// The world files of the world lists: every "*.DAT" of the nested search
// under WORLD\ (the folder and three levels below), in the search's order,
// each by the reader above; the paths of the files it refuses go to
// `refused` when given.
std::vector<WorldFile> readWorldFiles(std::vector<std::string>* refused = nullptr);

// Writers. SCENARIO.DAT: the 376 bytes of the header, as the whole file
// of the current scenario (folder kind 1) or of a name and folder kind, or
// laid over the first 376 bytes of a file's bytes (what follows stays).
void layScenarioWorld(rec::RecordWriter& w, const char* worldName);
void layScenarioHeader(rec::RecordWriter& w, const ScenarioHeader& h);
bool writeScenarioHeader(const ScenarioHeader& h);
bool writeScenarioHeaderFile(const char* name, int32_t kind, const ScenarioHeader& h);
std::vector<uint8_t> layScenarioHeaderOver(const std::vector<uint8_t>& file, const ScenarioHeader& h);
void laySidesFile(rec::RecordWriter& w, const SidesFileRecord (&sides)[kSidesWithNeutral]);
bool writeSidesFile(const SidesFileRecord (&sides)[kSidesWithNeutral]);
// WORLD.DAT of the current scenario (folder kind 1) or of a name and
// folder kind.
bool writeScenarioWorld(const char* worldName);
bool writeScenarioWorldFile(const char* name, int32_t kind, const char* worldName);
bool writeWorldHeader(const char* fileName, const WorldHeader& h);
