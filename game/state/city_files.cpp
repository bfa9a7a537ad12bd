/*
 * Builds a scenario's starting cities in g.City, gives them owners and production, and lays the
 * city files out again. readCityFile has to run before readCityIni, which looks cities up by name
 * and index, sets capitals, then hands out more cities as the mode asks. Handing over a city goes
 * through assignCityToSide, which ends in resolveCityProduction; that call derives the
 * availability flags and the sorted list from the production names, so it must follow every change
 * of them. Many choices roll dice, so the order of steps affects the result.
 */
#include "game/state/city_files.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "game/state/start_city_choice.h"
#include "game/state/area_file.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/start_city_moves.h"

namespace {

// Length of the short name fields. Comparisons stop there, so a field filled to its last byte is
// not read past its end.
constexpr int kNameRoom = 9;

// From 100 percent on no die is rolled. At 30 percent the rolls 1 to 30 pass, and at 0 none does.
bool passesRoll(int16_t percent) { return percent >= 100 || xRollDice(1, 100, 0) <= percent; }
bool inPlay(int side) { return side >= 0 && side < kSides && g.Side[side].present && g.Side[side].playing; }
int cityCount() { return g.nCity < 0 ? 0 : g.nCity > kCities ? kCities : g.nCity; }
bool validCity(int city) { return city >= 0 && city < cityCount(); }

bool sameName(const char* a, const char* b) { return strncasecmp(a, b, kNameRoom) == 0; }

// The table holds one block of kArmyTypesPerSide types after another by side, and the neutral
// side's block is reached the same way.
const ArmyTypeRecord& armyType(int side, int slot) { return g.ArmyType[side * kArmyTypesPerSide + slot]; }

// The cities of a file lie wholly on the map and are of one of the four kinds.
bool cityFits(const CityFileRecord& r) {
    // A city is two squares wide and high, so the last column it can start in is width - 2: on a
    // map 100 wide, x = 98 covers 98 and 99.
    return r.kind <= 3 && r.x >= 0 && r.y >= 0 && r.x <= gMapHeader.width - 2 && r.y <= gMapHeader.height - 2 &&
           mapCellAt(r.x + 1, r.y + 1);
}

// Appends at g.nCity without a test for room. readCityFile sets the count to 0 first and the
// record reader admits at most kCities records, which keeps the index inside the table.
void takeCity(const CityFileRecord& r) {
    CityRecord& c = g.City[g.nCity];
    c = CityRecord{};
    c.x = r.x;
    c.y = r.y;
    rec::copyName(c.name, r.name);
    rec::copyName(c.text, r.text);
    c.status = r.status;
    c.income = r.income;
    c.incomeValue = r.incomeValue;
    c.extra169 = r.extra169;
    c.kind = r.kind;
    c.owner = kNeutralSide;
    c.destination = 255;
    c.countdown = 0;
    c.extra218[0] = 0;
    c.extra218[1] = 1;
    c.extra218[2] = 0;
    c.extra218[3] = 0;
    for (int k = 0; k < 4; ++k) {
        std::string text = rec::nameOf(r.productionName[k]);
        bool present = false;
        // A repeated name is left out and its slot stays empty, so later names keep their places:
        // A, a, B gives A, empty, B.
        for (int j = 0; j < k; ++j) present = present || sameName(c.productionName[j], text.c_str());
        if (!text.empty() && !present) rec::setName(c.productionName[k], text.c_str());
    }
    // The count must grow before production is resolved, because resolveCityProduction refuses an
    // index that is not below the count.
    int index = g.nCity++;
    resolveCityProduction(index, kNeutralSide);
}

bool nameTaken(const char (&name)[32]) {
    for (int i = 0; i < g.nCity; ++i)
        if (strncasecmp(g.City[i].name, name, sizeof name) == 0) return true;
    return false;
}

// Writes the non-empty names into the production name slots from the first
// slot on; the later slots keep theirs.
void writeNames(int city, const char (&names)[4][9]) {
    // `slot` advances on non-empty names only: empty, A, empty, B puts A and B into slots 0 and 1
    // and leaves 2 and 3 alone.
    int slot = 0;
    for (const auto& name : names) {
        std::string text = rec::nameOf(name);
        if (text.empty()) continue;
        rec::setName(g.City[city].productionName[slot++], text.c_str());
    }
}

// Draws the first production name of a city from the side's first two (or,
// with `second`, its next two) regular types.
void drawName(char (&slot)[9], int side, int firstType, int lastRowOfFirst) {
    // The row is 0 to 9. A limit of 5 gives the first type six rows of ten, a limit of 6 gives it
    // seven.
    int row = xRollDice(1, 10, -1);
    int type = row <= lastRowOfFirst ? firstType : firstType + 1;
    rec::copyName(slot, armyType(side, type).shortName);
}

void drawFirstName(int city, int side) {
    // Rolls 1 to 65 take types 0 and 1, the rest types 2 and 3. With drawName's six to four split,
    // types 0 to 3 come up at 39, 26, 21 and 14 percent.
    bool second = xRollDice(1, 100, 0) >= 66;
    drawName(g.City[city].productionName[0], side, second ? 2 : 0, 5);
}

void setRandomProduction(bool chosen) {
    for (int side = 0; side < kSides; ++side) {
        const SideRecord& s = g.Side[side];
        if (!inPlay(side) || s.control == kControlOut) continue;
        // Without chosen start cities, only sides with a named army set get new production here.
        if (!chosen && !g.armySetName[side][0]) continue;
        for (int i = 0; i < cityCount(); ++i) {
            CityRecord& c = g.City[i];
            if (c.owner != side) continue;
            // A capital is raised to level 3 and gets a name from each of the type pairs 0-1, 2-3,
            // 4-5 and 6-7. Other cities have just slot 0 redrawn and keep their remaining names.
            if (i == s.capital) {
                c.status = 3;
                drawName(c.productionName[0], side, 0, 5);
                drawName(c.productionName[1], side, 2, 5);
                drawName(c.productionName[2], side, 4, 5);
                drawName(c.productionName[3], side, 6, 6);
            } else {
                drawFirstName(i, side);
            }
            resolveCityProduction(i, side);
        }
    }
    // Second pass for side-owned cities whose list is still empty, such as those whose names match
    // none of the owner's types. Neutral cities are left out.
    for (int i = 0; i < cityCount(); ++i) {
        int owner = g.City[i].owner;
        if (owner >= kSides || g.City[i].listLength != 0) continue;
        drawFirstName(i, owner);
        resolveCityProduction(i, owner);
    }
}

void skipped(const char* file, int record, int side) {
    xLog(1, "%s: record %d names side %d and is skipped\n", file, record, side);
}

}  // namespace

int cityMode() { return g.Options.byte[5] & 0x38; }

int readCityFile(int force, bool writeAreas) {
    // Present cities are kept only in counts mode, with bit 0x40 set and no force. The area step
    // below runs in either case.
    bool keep = cityMode() == kCityModeCounts && (g.Options.byte[5] & 0x40) && force == 0;
    if (!keep) {
        g.nCity = 0;
        rec::RecordReader f;
        if (!f.open("CITY.DAT", kFolderScenario)) return 0;
        std::vector<CityFileRecord> records;
        if (!readCityFileRecords(f, records)) return 0;
        for (const CityFileRecord& r : records) {
            // The roll comes before the name test, so records of the same name can act as
            // alternatives: if the first fails its roll, a later one may still be placed.
            if (!passesRoll(r.percent) || nameTaken(r.name)) continue;
            takeCity(r);
        }
    }
    long squares = long(gMapHeader.width) * gMapHeader.height;
    long noArea = 0;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (const MapCell* c = mapCellAt(x, y); c && c->area() == 0) ++noArea;
    // Whole percent, rounded down: on 10,000 squares, 3,399 without an area give 33 and 3,400 give
    // 34, which is the first value above the limit below. An empty map counts as 0.
    long share = squares > 0 ? noArea * 100 / squares : 0;
    rec::RecordReader area;
    const bool haveAreas = area.openIfPresent("AREA.DAT", kFolderScenario);
    // A file the reader refuses is not the scenario's to replace.
    if (area.refused()) return 0;
    // A missing area file is written for any scenario, an existing one replaced only outside
    // random scenarios.
    if (writeAreas && (!haveAreas || (!g.randomScenario && share > 33))) {
        // Types 0, 2 and 3 are open land, 1 water, the rest impassable.
        static constexpr AreaClassTable kReaderClasses = {3, 1, 3, 3};
        buildAreaFile("", kReaderClasses);
    }
    return 1;
}

int readCityFileCount(rec::RecordReader& f, int16_t& out) { return f.count(out, kCities) ? 1 : 0; }

// The map header must be loaded first, since cityFits measures against it. `out` is emptied at the
// start and filled only after all records pass, so a failure never leaves part of a list.
int readCityFileRecords(rec::RecordReader& f, std::vector<CityFileRecord>& out) {
    out.clear();
    int16_t n;
    if (!readCityFileCount(f, n)) return 0;
    std::vector<CityFileRecord> records(static_cast<size_t>(n));
    for (CityFileRecord& r : records) {
        if (!f.record(r) || !f.name(r.name)) return 0;
        if (!cityFits(r)) return f.fail(kReadShortRecord);
    }
    out = std::move(records);
    return 1;
}

// A record with an unknown side is dropped and reading goes on, but a failed read empties both
// groups, so the caller never works with half a file.
int readCityIniGroups(rec::RecordReader& f, CityIniGroups& out, bool withFurther) {
    out = CityIniGroups{};
    auto sideKnown = [](const CityIniRecord& r, int i) {
        if (r.side >= 0 && r.side < kSides) return true;
        skipped("CITY.INI", i, r.side);
        return false;
    };
    if (!rec::readCountedRecords(f, out.capitals, sideKnown)) {
        out = CityIniGroups{};
        return 0;
    }
    // The second group may be missing whole; once its count is there, it
    // is read whole.
    if (!withFurther || f.remaining() < sizeof(int16_t)) return 1;
    int16_t n = 0;
    if (!f.count(n, INT16_MAX)) {
        out = CityIniGroups{};
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        CityIniRecord r;
        if (!f.record(r, kReadFileShort)) {
            out = CityIniGroups{};
            return 0;
        }
        if (sideKnown(r, i)) out.further.push_back(r);
    }
    return 1;
}

// A side's capital comes from the chosen start city, else from the first of its file records that
// passes, else from a random neutral city. Further cities are handed out only after the capitals
// stand.
int readCityIni() {
    int16_t chosenCity[8];
    bool chosen = takeChosenStartCities(chosenCity);
    int16_t capital[8];
    char noted[8][4][9] = {};
    for (int s = 0; s < kSides; ++s) {
        // A chosen index outside the city table counts as no choice, and the side goes on to the
        // file and the fallback.
        capital[s] = chosen && validCity(chosenCity[s]) ? chosenCity[s] : int16_t(-1);
        if (chosen) {
            gStartCityMove[s].on = 1;
            if (capital[s] >= 0) {
                gStartCityMove[s].newX = g.City[capital[s]].x;
                gStartCityMove[s].newY = g.City[capital[s]].y;
            }
        }
    }
    rec::RecordReader f;
    bool haveFile = f.openIfPresent("CITY.INI", kFolderScenario);
    if (f.refused()) return 0;
    if (!haveFile && !chosen) {
        for (int s = 0; s < kSides; ++s)
            if (inPlay(s)) chooseFallbackCapital(s);
        // With no file there are no further cities to read, so the mode falls back to capitals.
        // Only the three mode bits change; 0x40 stays.
        if (cityMode() == kCityModeIni) g.Options.byte[5] = uint8_t((g.Options.byte[5] & ~0x38) | kCityModeCapitals);
        if (g.randomScenario) setRandomProduction(false);
        return 1;
    }
    CityIniGroups ini;
    if (haveFile && !readCityIniGroups(f, ini, cityMode() == kCityModeIni)) return 0;
    if (haveFile) {
        for (const CityIniRecord& r : ini.capitals) {
            int s = r.side;
            if (!inPlay(s) || capital[s] >= 0) continue;
            int city = findCityByName(rec::nameOf(r.cityName).c_str());
            if (city < 0) continue;
            bool taken = false;
            for (int other = 0; other < kSides; ++other) taken = taken || capital[other] == city;
            // A city that is already another side's capital is passed over without a roll.
            if (taken || !passesRoll(r.percent)) continue;
            // In counts mode a set byte 17 + s keeps the capital at -1, so the side gets a random
            // one below, though the file city's square is still noted as the old one.
            if (!(cityMode() == kCityModeCounts && g.Options.byte[17 + s])) capital[s] = int16_t(city);
            for (int k = 0; k < 4; ++k) rec::copyName(noted[s][k], r.armyName[k]);
            gStartCityMove[s].oldX = g.City[city].x;
            gStartCityMove[s].oldY = g.City[city].y;
        }
    }
    for (int s = 0; s < kSides; ++s) {
        if (!inPlay(s)) continue;
        if (capital[s] < 0) {
            chooseFallbackCapital(s);
            if (validCity(g.Side[s].capital)) {
                gStartCityMove[s].on = 1;
                gStartCityMove[s].newX = g.City[g.Side[s].capital].x;
                gStartCityMove[s].newY = g.City[g.Side[s].capital].y;
            }
            continue;
        }
        setSideCapital(s, capital[s]);
        writeNames(capital[s], noted[s]);
        // setSideCapital has already resolved production, but with the names from before
        // writeNames, so it has to be done again.
        resolveCityProduction(capital[s], s);
    }
    int16_t counts[8] = {};
    if (cityMode() == kCityModeAll || cityMode() == kCityModeCounts) {
        // The counts include the capital. In the all-cities mode each side's limit is the full
        // city count, so the handing out goes on until no neutral city is found.
        for (int s = 0; s < kSides; ++s)
            if (inPlay(s)) counts[s] = cityMode() == kCityModeAll ? g.nCity : int16_t(g.Options.byte[9 + s]);
        distributeStartCities(counts);
    }
    if (haveFile && cityMode() == kCityModeIni) {
        for (const CityIniRecord& r : ini.further) {
            if (!inPlay(r.side)) continue;
            int city = findCityByName(rec::nameOf(r.cityName).c_str());
            // Only neutral cities are given, so an earlier record or a capital keeps its city
            // against later records.
            if (city < 0 || g.City[city].owner != kNeutralSide || !passesRoll(r.percent)) continue;
            assignCityToSide(r.side, city);
            writeNames(city, r.armyName);
            resolveCityProduction(city, r.side);
        }
    }
    // Comes last because it goes by the final owners and capitals, and it may replace names
    // written above.
    if (g.randomScenario || chosen) setRandomProduction(chosen);
    return 1;
}

// Draws evenly among the neutral cities. With no neutral city left, the side's capital is not
// changed.
void chooseFallbackCapital(int side) {
    if (side < 0 || side >= kSides) return;
    int n = 0;
    for (int i = 0; i < cityCount(); ++i) n += g.City[i].owner == kNeutralSide;
    if (n == 0) return;
    int k = xRollDice(1, int16_t(n), -1);
    for (int i = 0; i < cityCount(); ++i)
        if (g.City[i].owner == kNeutralSide && k-- == 0) {
            setSideCapital(side, i);
            return;
        }
}

void setSideCapital(int side, int city) {
    if (side < 0 || side >= kSides || !validCity(city)) return;
    g.Side[side].homeCity = int16_t(city);
    g.Side[side].capital = int16_t(city);
    assignCityToSide(side, city);
}

void assignCityToSide(int side, int city) {
    if (side < 0 || side >= kSidesWithNeutral || !validCity(city)) return;
    // The owner is set first, since resolveCityProduction sorts the list by the owner's army
    // types.
    g.City[city].owner = uint8_t(side);
    markCity(g.City[city]);
    resolveCityProduction(city, side);
}

void distributeStartCities(const int16_t counts[8]) {
    int given[8] = {};
    int searchX[8] = {}, searchY[8] = {}, homeX[8] = {}, homeY[8] = {};
    for (int s = 0; s < kSides; ++s) {
        if (!inPlay(s)) continue;
        // The capital counts as the first city, so a count of 3 brings two more and a count of 0
        // or 1 brings none.
        given[s] = 1;
        int cap = g.Side[s].capital;
        if (validCity(cap)) {
            searchX[s] = homeX[s] = g.City[cap].x;
            searchY[s] = homeY[s] = g.City[cap].y;
        }
    }
    int side = xRollDice(1, 8, -1);
    for (;;) {
        int found = -1;
        // Starts with the side after the last one served and wraps around. Ten tries cover all
        // eight sides, including the last one itself, so a single side still short of cities can
        // be served repeatedly.
        for (int tries = 1; tries <= 10; ++tries) {
            int s = (side + tries) % kSides;
            if (inPlay(s) && given[s] < counts[s]) {
                found = s;
                break;
            }
        }
        if (found < 0) return;
        side = found;
        int city = findNearestCity(searchX[side], searchY[side], kNeutralSide, false);
        if (city < 0) return;
        assignCityToSide(side, city);
        ++given[side];
        // Rolls 5 to 9 of 0 to 9, half of them, search on from the city just given; the others go
        // back to the capital. Holdings thus grow both in chains and around the capital.
        if (xRollDice(1, 10, -1) > 4) {
            searchX[side] = g.City[city].x;
            searchY[side] = g.City[city].y;
        } else {
            searchX[side] = homeX[side];
            searchY[side] = homeY[side];
        }
    }
}

// Works from the production names alone and rebuilds the flags and the list, so it can be called
// again after any change. It does not adjust productionType, which indexes the list;
// addProductionName does that itself.
void resolveCityProduction(int city, int side) {
    if (!validCity(city) || side < 0 || side >= kSidesWithNeutral) return;
    CityRecord& c = g.City[city];
    c.listLength = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (c.productionName[j][0] && sameName(c.productionName[i], c.productionName[j])) {
                // The earlier of two equal names stays and those behind the later one move up: A,
                // B, A, C becomes A, B, C, empty.
                for (int k = j; k < 3; ++k) std::memcpy(c.productionName[k], c.productionName[k + 1], kNameRoom);
                std::memset(c.productionName[3], 0, kNameRoom);
            }
    int types = side == kNeutralSide ? 15 : 8;
    for (int i = 0; i < 4; ++i) {
        c.available[i] = 0;
        if (!c.productionName[i][0]) continue;
        // This match respects case, unlike the duplicate test above. A name without a matching
        // type keeps its slot with available at 0 and adds nothing to the list, so the list can be
        // shorter than the names.
        for (int t = 0; t < types; ++t)
            if (armyType(side, t).shortName[0] &&
                std::strncmp(armyType(side, t).shortName, c.productionName[i], kNameRoom) == 0) {
                c.available[i] = 1;
                c.list[c.listLength++] = uint8_t(t);
                break;
            }
    }
    int owner = c.owner < kSidesWithNeutral ? c.owner : side;
    auto before = [&](int a, int b) {
        const ArmyTypeRecord& ta = armyType(owner, a);
        const ArmyTypeRecord& tb = armyType(owner, b);
        return ta.buildTime != tb.buildTime ? ta.buildTime < tb.buildTime : ta.strength < tb.strength;
    };
    // Insertion sort with a strict comparison, so full ties keep name order. Build time and
    // strength 2/3, 1/5, 2/1 end up as 1/5, 2/1, 2/3.
    for (int i = 1; i < c.listLength; ++i) {
        uint8_t v = c.list[i];
        int j = i - 1;
        while (j >= 0 && before(v, c.list[j])) {
            c.list[j + 1] = c.list[j];
            --j;
        }
        c.list[j + 1] = v;
    }
}

// Adds a name unless the city has it already. The place is the first empty slot, else the first
// whose type isn't available, else the one behind list position `slot`.
void addProductionName(int city, int side, const char* name, int slot) {
    if (!validCity(city) || side < 0 || side >= kSidesWithNeutral || !name || !*name) return;
    CityRecord& c = g.City[city];
    for (const auto& have : c.productionName)
        if (sameName(have, name)) return;
    // The production under way follows its army type through the re-sorted list.
    const int running = c.countdown != 0 && c.productionType < std::min<int>(c.listLength, 4)
                            ? c.list[c.productionType] & 15
                            : -1;
    int target = -1;
    for (int i = 0; i < 4 && target < 0; ++i)
        if (!c.productionName[i][0]) target = i;
    for (int i = 0; i < 4 && target < 0; ++i)
        if (!c.available[i]) target = i;
    // `slot` is a position in the sorted list, which differs from the order of the names, so the
    // type's short name is used to find the name slot to replace.
    if (target < 0 && slot >= 0 && slot < c.listLength && slot < 4) {
        const char* listed = armyType(side, c.list[slot] & 15).shortName;
        for (int i = 0; i < 4 && target < 0; ++i)
            if (sameName(c.productionName[i], listed)) target = i;
    }
    if (target < 0) target = slot >= 0 && slot < 4 ? slot : 0;
    rec::setName(c.productionName[target], name);
    resolveCityProduction(city, side);
    // If the running type moved from list position 1 to 2, productionType becomes 2. If its name
    // was the one replaced, the type is gone from the list and production stops.
    if (running >= 0) {
        int kept = -1;
        for (int i = 0; i < std::min<int>(c.listLength, 4) && kept < 0; ++i)
            if ((c.list[i] & 15) == running) kept = i;
        if (kept >= 0) c.productionType = uint8_t(kept);
        else c.countdown = 0;
    }
}

bool layCityFile(rec::RecordWriter& w, const std::vector<CityFileRecord>& cities) {
    // The same limit as in readCityFileCount, so a list that passes can be read back. Nothing is
    // laid out when it is exceeded.
    if (cities.size() > size_t(kCities)) return false;
    w.count(int16_t(cities.size()));
    for (CityFileRecord r : cities) {
        r.spare207 = 0;
        w.record(r);
    }
    return true;
}

bool layCityIni(rec::RecordWriter& w, const std::vector<CityIniRecord>& capitals,
                const std::vector<CityIniRecord>& further) {
    if (capitals.size() > size_t(INT16_MAX) || further.size() > size_t(INT16_MAX)) return false;
    // The second group's count is written even when it is 0, which readCityIniGroups reads as an
    // empty group.
    for (const auto* group : {&capitals, &further}) {
        w.count(int16_t(group->size()));
        for (const CityIniRecord& r : *group) w.record(r);
    }
    return true;
}

CityFileRecord cityFileRecordOf(const CityRecord& c) {
    CityFileRecord r{};
    rec::copyName(r.name, c.name);
    // At 100 percent the city comes back on reading without a roll. Owner and current production
    // are not part of the record; takeCity starts a city as neutral.
    r.percent = 100;
    r.x = c.x;
    r.y = c.y;
    r.status = c.status;
    r.income = c.income;
    r.incomeValue = c.incomeValue;
    r.extra169 = c.extra169;
    for (int k = 0; k < 4; ++k) rec::copyName(r.productionName[k], c.productionName[k]);
    r.kind = c.kind;
    return r;
}

bool writeCityFiles() {
    std::vector<CityFileRecord> cities;
    for (int i = 0; i < cityCount(); ++i) {
        cities.push_back(cityFileRecordOf(g.City[i]));
    }
    std::vector<CityIniRecord> capitals;
    for (int s = 0; s < kSides; ++s) {
        // A side without a valid capital still gets a record, with an empty city name and 0
        // percent, which never passes its roll.
        CityIniRecord r{};
        r.side = int16_t(s);
        int cap = g.Side[s].capital;
        if (validCity(cap)) {
            r.percent = 100;
            rec::copyName(r.cityName, g.City[cap].name);
            for (int k = 0; k < 4; ++k) rec::copyName(r.armyName[k], g.City[cap].productionName[k]);
        }
        capitals.push_back(r);
    }
    rec::RecordWriter dat, ini;
    // Both files are laid out before the first is saved, so a refused layout leaves the existing
    // files alone.
    return layCityFile(dat, cities) && layCityIni(ini, capitals, {}) && dat.save("CITY.DAT", kFolderScenario) &&
           ini.save("CITY.INI", kFolderScenario);
}

// No count goes ahead of the records, unlike in the city files. Each record is a copy, so the
// caller's names stay as they are.
void layAreaFile(rec::RecordWriter& w, const std::vector<AreaRecord>& areas) {
    for (AreaRecord r : areas) {
        rec::setName(r.name, rec::nameOf(r.name).c_str());
        w.record(r);
    }
}

bool writeAreaFile(const std::vector<AreaRecord>& areas) {
    rec::RecordWriter w;
    layAreaFile(w, areas);
    return w.save("AREA.DAT", kFolderScenario);
}
