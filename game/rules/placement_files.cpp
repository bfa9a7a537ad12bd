/*
 * Sets up heroes, armies and relations at the start of a game, from scenario files or, where those
 * do not count, from the game options. Each reader first resets what it fills in the game record
 * g, then loads a file's records whole before acting on them, so a file that fails part way places
 * nothing from its records. Surviving records pass side and chance tests, and are carried out
 * through msgHireHero, createArmy or setPair. Armies come before garrisons, because a garrison
 * goes only to a city still empty. The lay and write functions turn record lists back into the
 * same files.
 */
#include "game/rules/placement_files.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "game/rules/computer_player_port.h"
#include "game/state/army_creation.h"
#include "game/rules/hero_hire.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/side_sets.h"
#include "game/state/start_city_moves.h"
#include "game/state/world_lookups.h"

namespace {

// At 100 or more the test passes without a throw, so such a record uses up no die; at 30, throws
// of 1 to 30 pass.
bool passesRoll(int16_t percent) { return percent >= 100 || xRollDice(1, 100, 0) <= percent; }
// The range is tested before g.Side is indexed, so the neutral side and bad numbers simply give
// false.
bool inPlay(int side) { return side >= 0 && side < kSides && g.Side[side].present && g.Side[side].playing; }
// Holds the stored count to the size of the city table, so loops up to it cannot run past the end.
int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }

void skipped(const char* file, int record, const char* why) {
    xLog(1, "%s: record %d skipped (%s)\n", file, record, why);
}

// Whether a hero of the side, in play, bears the name (compared exactly).
bool sideHasHero(int side, const char (&name)[16]) {
    // The search begins at slot 1; slot 0 is never looked at.
    for (int a = 1; a < kArmySlots; ++a) {
        const ArmyRecord& army = g.Army[a];
        // The hero index is checked against the table here, before it is used to index g.Hero
        // below.
        if (!army.inUse() || !army.isHero() || army.owner() != side || army.heroIndex() >= kHeroes) continue;
        const HeroRecord& h = g.Hero[army.heroIndex()];
        // The length limit lets a name fill all 16 bytes with no closing zero; upper and lower
        // case count as different.
        if (h.inPlay() && std::strncmp(h.name, name, sizeof name) == 0) return true;
    }
    return false;
}

// The sum is made in int, so it cannot wrap before it is held to the range: strength 8 with an
// adjustment of 3 gives 11, held to 9.
int addAdjusted(int16_t value, int16_t adjust, int low, int high) { return std::clamp(value + adjust, low, high); }

const ArmyTypeRecord& armyType(int side, int slot) { return g.ArmyType[side * kArmyTypesPerSide + (slot & 15)]; }

// Needs a list of at least one entry, since a length of 0 would index before the array; callers
// skip such cities first.
int lastOfList(const CityRecord& c) { return c.list[c.listLength - 1]; }
// The -1 turns a throw of 1..listLength into an index from 0, and the remainder keeps it within
// the first four entries. The list must not be empty.
int drawnFromList(const CityRecord& c) { return c.list[xRollDice(1, c.listLength, -1) % 4]; }

// A city covers 2 x 2 squares with c.x, c.y as the lowest corner, so an army on any of the four
// counts.
bool armyOnCity(const CityRecord& c) {
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (findArmiesAt(c.x + dx, c.y + dy, nullptr) > 0) return true;
    return false;
}

// The strength at which placeGarrisons stops adding neutral armies. Only the low two bits of the
// status count: status 2 gives 4, and so does status 6.
int garrisonThreshold(int status) {
    static const int kThreshold[4] = {0, 2, 4, 6};
    return kThreshold[status & 3];
}

// Places the armies of ARMY.INI's records.
void placeIniArmies(const std::vector<ArmyIniRecord>& records) {
    for (const ArmyIniRecord& r : records) {
        // Neutral armies pass without the in-play test. A side not in play is dropped before the
        // chance is thrown, so its records use no die.
        if (r.side < kNeutralSide && !inPlay(r.side)) continue;
        if (!passesRoll(r.percent)) continue;
        // One byte longer than the field and zeroed, so a type name filling all 10 characters
        // still ends with a zero.
        char name[11] = {};
        std::memcpy(name, r.typeName, sizeof r.typeName);
        int type = findArmyTypeByName(r.side, name);
        if (type < 0) continue;
        int city = findCityAt(r.x, r.y);
        // An army may start in open country or in its own side's city, but not in a city held by
        // another owner.
        if (city >= 0 && g.City[city].owner != r.side) continue;
        createArmy(r.side, r.x, r.y, type, r.number, true, false);
    }
}

// Gives each side's cities with a production list one army in mode 1, or one to four in mode 2.
// Neutral cities are left to placeGarrisons.
void placeCityArmies(int mode) {
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        int owner = c.owner;
        if (owner >= kSides || c.listLength == 0) continue;
        bool capital = g.Side[owner].capital == i;
        int count = mode == 2 ? xRollDice(1, 4, 0) : 1;
        for (int k = 0; k < count; ++k) {
            // Only the first army of a capital is fixed, as the last type in its list; that one
            // needs no throw, while the others are drawn at random.
            int type = capital && k == 0 ? lastOfList(c) : drawnFromList(c);
            createArmy(owner, c.x, c.y, type, 1, true, false);
        }
    }
}

void placeGarrisons(int mode) {
    // True when bits 1 and 2 of the option byte hold the value 1, as in 0x02; it selects neutral
    // garrisons built up by strength.
    bool neutralOption = ((g.Options.byte[6] >> 1) & 3) == 1;
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        // This test sees the armies placed earlier in the same start, which is why garrisons have
        // to come last.
        if (c.listLength == 0 || armyOnCity(c)) continue;
        int owner = c.owner > kNeutralSide ? kNeutralSide : c.owner;
        if (owner == kNeutralSide && neutralOption) {
            int strength = 0;
            // Armies are added until their summed strength reaches the threshold, with eight at
            // most. With status 2 (threshold 4), strengths 3 and 2 make two armies: 3 is short, 5
            // is enough. Status 0 has threshold 0 and stops after the first army of non-negative
            // strength.
            for (int made = 0; made < 8; ++made) {
                int type = drawnFromList(c);
                // A result of 0 ends this city's garrison instead of trying another type.
                if (createArmy(kNeutralSide, c.x, c.y, type, 1, true, false) == 0) break;
                strength += armyType(kNeutralSide, type).strength;
                if (strength >= garrisonThreshold(c.status)) break;
            }
            continue;
        }
        // In mode 3 the sides' own cities stay empty, but neutral cities still get their garrison.
        if (mode == 3 && owner < kSides) continue;
        createArmy(owner, c.x, c.y, c.list[0], 1, true, false);
    }
}

// Writes one direction only, what side a holds towards b. A relation meant to be mutual needs a
// second call with the sides exchanged. State and proposal are set alike, so no differing proposal
// is left standing.
void setPair(int a, int b, int state, int first, int second) {
    DiplomacyRecord& d = g.Diplomacy[a];
    d.state[b] = d.proposal[b] = uint8_t(state);
    d.firstValue[b] = int16_t(first);
    d.secondValue[b] = int16_t(second);
}

}  // namespace

int startArmyMode() { return g.Options.byte[5] & 7; }

int readHeroIni() {
    // Clearing the marks first keeps heroes from before this call from matching in sideHasHero and
    // blocking a record of the same name.
    for (HeroRecord& h : g.Hero) h.setInPlay(false);
    for (auto& side : g.startingHero)
        for (StartingHero& s : side) s.inUse = 0;
    bool startCities = false;
    // One side with a start-city option is enough to set HERO.INI aside for all sides.
    for (int s = 0; s < kSides; ++s) startCities = startCities || g.Options.byte[17 + s] != 0;
    rec::RecordReader f;
    // The tests run left to right, so the file is not even opened when the mode or a start city
    // rules it out.
    if (startArmyMode() != 0 || startCities || !f.openIfPresent("HERO.INI", kFolderScenario)) {
        // A HERO.INI there but refused fails as one cut short does.
        if (f.refused()) return 0;
        if (!g.campaignFlag)
            for (int s = 0; s < kSides; ++s)
                if (inPlay(s)) g.Side[s].initialHero = 1;
        return 1;
    }
    std::vector<HeroIniRecord> records;
    // The whole file is read before the first hire, so a failure here leaves no hero hired from
    // it.
    if (!readHeroIniRecords(f, records)) return 0;
    for (const HeroIniRecord& r : records) {
        // The chance comes last, so a record already ruled out by side or name uses no throw.
        if (!inPlay(r.side) || sideHasHero(r.side, r.name) || !passesRoll(r.percent)) continue;
        int x = r.x, y = r.y;
        // May change x and y, so the square is tested against the map again; the reader tested
        // only the square written in the file.
        applyStartCityMove(x, y);
        if (!mapCellAt(x, y)) continue;
        const SideAdjustments& adj = gSideAdjust[r.side];
        HeroOffer o{};
        o.side = r.side;
        // No city is named for the offer; the square in x and y places the hero.
        o.city = -1;
        o.x = int16_t(x);
        o.y = int16_t(y);
        rec::copyName(o.name, r.name);
        o.sex = r.sex;
        o.heroClass = r.heroClass;
        // Drops the high bits: 0x13 becomes level 3.
        o.level = uint8_t(r.level & 0x0F);
        o.experience = r.experience;
        o.flies = r.flies;
        o.bothTerrains = r.bothTerrains;
        std::copy(std::begin(r.effect), std::end(r.effect), o.effect);
        // The adjusted values are held to ranges: strength 1..9, moves 8..50, hits 1..4. A hero
        // with 1 hit and an adjustment of -1 therefore keeps 1.
        o.strength = int16_t(addAdjusted(r.strength, adj.strength, 1, 9));
        o.moves = int16_t(addAdjusted(r.moves, adj.movement, 8, 50));
        o.hits = int16_t(addAdjusted(r.hits, adj.hits, 1, 4));
        o.view = r.view;
        // Thrown only for heroes that passed every test, so each hired hero costs one more throw.
        o.identity = int16_t(xRollDice(1, 30000, 0));
        msgHireHero(o);
    }
    return 1;
}

int readArmyIni() {
    // Owners beyond the neutral side are treated as neutral, as placeGarrisons does too.
    for (int i = 0; i < cityCount(); ++i) resolveCityProduction(i, std::min<int>(g.City[i].owner, kNeutralSide));
    g.nArmy = 0;
    // Frees every slot, so armies made before this call do not outlast it.
    for (ArmyRecord& a : g.Army) a.setInUse(false);
    g.startArmiesPlaced = 1;
    int mode = startArmyMode();
    if (mode > 3) mode = 1;
    if (mode == 0) {
        rec::RecordReader f;
        if (f.openIfPresent("ARMY.INI", kFolderScenario)) {
            std::vector<ArmyIniRecord> records;
            // By now the old armies are already cleared; a failure returns without restoring them.
            if (!readArmyIniRecords(f, records)) return 0;
            placeIniArmies(records);
        } else if (f.refused()) {
            return 0;
        } else {
            // A missing file falls back to one army per city, while a file that was read keeps
            // mode 0 and skips placeCityArmies.
            mode = 1;
        }
    }
    if (mode == 1 || mode == 2) placeCityArmies(mode);
    if (mode == 3) g.startArmiesPlaced = 0;
    // Runs in every mode, after all other placing, to fill the cities that are still empty.
    placeGarrisons(mode);
    return 1;
}

bool readHeroIniRecords(rec::RecordReader& f, std::vector<HeroIniRecord>& out) {
    // The test decides record by record: returning false leaves that one out and reading goes on.
    // It also guarantees readHeroIni a side that can index the side tables.
    return rec::readCountedRecords(f, out, [](const HeroIniRecord& r, int i) {
        if (r.side < 0 || r.side >= kSides || r.heroClass < 0 || r.heroClass > 3) {
            skipped("HERO.INI", i, "side or class");
            return false;
        }
        if (!mapCellAt(r.x, r.y)) {
            skipped("HERO.INI", i, "square");
            return false;
        }
        return true;
    });
}

bool readArmyIniRecords(rec::RecordReader& f, std::vector<ArmyIniRecord>& out) {
    return rec::readCountedRecords(f, out, [](const ArmyIniRecord& r, int i) {
        // Unlike heroes, armies may belong to the neutral side.
        if (r.side < 0 || r.side > kNeutralSide) {
            skipped("ARMY.INI", i, "side");
            return false;
        }
        if (!mapCellAt(r.x, r.y)) {
            skipped("ARMY.INI", i, "square");
            return false;
        }
        // A number of 0 or less drops the record without a log line.
        return r.number > 0;
    });
}

bool readDiplomIniRecords(rec::RecordReader& f, std::vector<DiplomIniRecord>& out) {
    // Nothing is filtered here, so side numbers may be out of range; whoever uses the records must
    // check them before indexing, as readDiplomIni does.
    return rec::readCountedRecords(f, out);
}

int readDiplomIni() {
    if (!(g.Options.byte[7] & 0x08)) {
        for (int s = 0; s < kSides; ++s)
            for (int n = 0; n < kSidesWithNeutral; ++n) setPair(s, n, 2, 50, 40);
        for (int a = 0; a < kSides; ++a)
            for (int b = 0; b < kSides; ++b) {
                int16_t ca = g.Side[a].control, cb = g.Side[b].control;
                // Two different sides that share control 2, or share control -1, get state 0 in
                // place of 2. The loops meet each pair in both orders, so both directions are set.
                if (a != b && ca == cb && (ca == 2 || ca == -1)) setPair(a, b, 0, 0, -25);
            }
    } else {
        // Every side is thrown for, in play or not, so the number of throws does not depend on who
        // takes part. Each direction gets its own values: 0..9 for the first, -1..6 for the
        // second.
        for (int s = 0; s < kSides; ++s)
            for (int n = 0; n < kSidesWithNeutral; ++n) {
                int first = xRollDice(1, 10, -1);
                int second = xRollDice(1, 8, -2);
                setPair(s, n, 1, first, second);
            }
        computerPlayer().onDiplomacyLoaded();
        rec::RecordReader f;
        const bool present = f.openIfPresent("DIPLOM.INI", kFolderScenario);
        // Refused and absent are kept apart: refused fails the start, absent leaves the thrown
        // relations standing.
        if (f.refused()) return 0;
        if (present) {
            std::vector<DiplomIniRecord> records;
            if (!readDiplomIniRecords(f, records)) return 0;
            for (int i = 0; i < int(records.size()); ++i) {
                const DiplomIniRecord& r = records[size_t(i)];
                if (r.sideA < 0 || r.sideA >= kSides || r.sideB < 0 || r.sideB >= kSides) {
                    skipped("DIPLOM.INI", i, "side");
                    continue;
                }
                if (!passesRoll(r.percent)) continue;
                if (r.kind == 0) {
                    // Rows are picked by the record's value and hold state, first and second
                    // value. Values 2 and 3 share state 2 and differ only in the numbers: 20, 20
                    // against 50, 40.
                    static const int kRelation[4][3] = {{0, 0, -25}, {1, 5, -5}, {2, 20, 20}, {2, 50, 40}};
                    if (r.value < 0 || r.value > 3) continue;
                    const int* v = kRelation[r.value];
                    setPair(r.sideA, r.sideB, v[0], v[1], v[2]);
                    setPair(r.sideB, r.sideA, v[0], v[1], v[2]);
                } else if (r.kind == 1) {
                    // Kind 1 replaces only the second value, in both directions; state and first
                    // value stay as they were.
                    g.Diplomacy[r.sideA].secondValue[r.sideB] = r.value;
                    g.Diplomacy[r.sideB].secondValue[r.sideA] = r.value;
                }
            }
        }
    }
    // Done after the file, so no record can alter a side's state towards neutral. The second value
    // is left as set above.
    for (int s = 0; s < kSides; ++s) {
        g.Diplomacy[s].state[kNeutralSide] = g.Diplomacy[s].proposal[kNeutralSide] = 2;
        g.Diplomacy[s].firstValue[kNeutralSide] = 0;
    }
    bool allPeace = true;
    for (int a = 0; a < kSides; ++a)
        for (int b = 0; b < kSides; ++b)
            if (inPlay(a) && inPlay(b) && g.Diplomacy[a].state[b] != 0) allPeace = false;
    if (allPeace)
        for (int a = 0; a < kSides; ++a)
            for (int b = 0; b < kSides; ++b)
                if (inPlay(a) && inPlay(b)) g.Diplomacy[a].state[b] = 1;
    return 1;
}

// Lays the records into the writer without saving, so the bytes can be had without touching a
// file.
bool layHeroIni(rec::RecordWriter& w, const std::vector<HeroIniRecord>& heroes) { return rec::layCountedRecords(w, heroes); }
bool layArmyIni(rec::RecordWriter& w, const std::vector<ArmyIniRecord>& armies) { return rec::layCountedRecords(w, armies); }
bool layDiplomIni(rec::RecordWriter& w, const std::vector<DiplomIniRecord>& relations) {
    return rec::layCountedRecords(w, relations);
}

bool writeHeroIni(const std::vector<HeroIniRecord>& heroes) {
    rec::RecordWriter w;
    // Saving is tried only when laying succeeded; a failed lay writes no file.
    return layHeroIni(w, heroes) && w.save("HERO.INI", kFolderScenario);
}
bool writeArmyIni(const std::vector<ArmyIniRecord>& armies) {
    rec::RecordWriter w;
    return layArmyIni(w, armies) && w.save("ARMY.INI", kFolderScenario);
}
bool writeDiplomIni(const std::vector<DiplomIniRecord>& relations) {
    rec::RecordWriter w;
    return layDiplomIni(w, relations) && w.save("DIPLOM.INI", kFolderScenario);
}
