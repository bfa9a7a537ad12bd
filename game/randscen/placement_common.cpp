/*
 * Gives the placement steps their shared tools: signed dice, terrain classes, side records,
 * production names and the two city files. A capital or realm city gets its size and income first,
 * then its names, which pass from SIDES.DAT through readSideRecord and sideArmyName into g.City.
 * saveRandomCityFiles turns g.City and the capitals in g.Side into files, so later changes to them
 * need another save. The dice are shared, so adding, dropping or reordering a draw changes what is
 * drawn after it.
 */
#include "game/randscen/placement_common.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/dice.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"

namespace randscen {

namespace {
// The capital tables: the army-type slot (of the side's first eight) of
// production name k.
constexpr int kCapitalTable[4][10] = {{0, 0, 0, 0, 0, 0, 1, 1, 1, 1},
                                      {2, 2, 2, 2, 2, 2, 3, 3, 3, 3},
                                      {4, 4, 4, 4, 4, 4, 5, 5, 5, 5},
                                      {6, 6, 6, 6, 6, 6, 6, 7, 7, 7}};
}  // namespace

int roll(int count, int sides, int base) {
    return int16_t(xRollDice(int16_t(count), int16_t(sides), int16_t(base)));
}

int squareClass(const RandomClassTable& classTable, int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    // Terrain values from 22 up count as class 0 and never index the table.
    if (!c || c->terrain() >= 22) return 0;
    return classTable[c->terrain()];
}

int chebyshev(int x1, int y1, int x2, int y2) { return std::max(std::abs(x1 - x2), std::abs(y1 - y2)); }

void clearSquare(const RandomClassTable& classTable, int x, int y) {
    MapCell* c = mapCellAt(x, y);
    if (!c || squareClass(classTable, x, y) != 2) return;
    c->setTerrain(0);
    c->setPiece(0);
}

bool readSideRecord(const std::string& folder, int side, SidesFileRecord& out) {
    if (side < 0 || side >= kSidesWithNeutral) return false;
    rec::RecordReader f;
    if (!f.openIfPresent((folder + "\\SIDES.DAT").c_str(), kFolderCurrent)) return false;
    SidesFileRecord sides[kSidesWithNeutral];
    // The records are read before the count is tested, and out is written only on success, so a
    // caller's record stays untouched when the file ends before that side.
    if (readSidesRecords(f, sides) <= side) return false;
    out = sides[side];
    return true;
}

std::string sideArmyName(const SidesFileRecord& r, int slot) {
    const SideArmySet& set = r.armySet;
    if (slot < 0 || slot > 15) return {};
    if (slot < 8) return rec::nameOf(set.regular[slot]);
    if (slot < 12) return rec::nameOf(set.group4[slot - 8]);
    if (slot < 15) return rec::nameOf(set.group3[slot - 12]);
    return rec::nameOf(set.special);
}

std::vector<std::string> sideRegularNames(const SidesFileRecord& r) {
    std::vector<std::string> names;
    for (int k = 0; k < 8; ++k) {
        std::string n = sideArmyName(r, k);
        if (n.empty()) break;
        names.push_back(n);
    }
    return names;
}

void drawCapitalProduction(int city, const SidesFileRecord& r, int names) {
    for (int k = 0; k < names && k < 4; ++k) {
        // Row k serves name k: a draw of 7 becomes index 6, which is slot 1 in the first row but
        // slot 6 in the last. The clamp keeps the index within the ten columns.
        const int slot = kCapitalTable[k][std::clamp(roll(1, 10, -1), 0, 9)];
        rec::setName(g.City[city].productionName[k], sideArmyName(r, slot).c_str());
    }
}

void makeCapital(int city, int side, const std::string& folder) {
    CityRecord& c = g.City[city];
    c.status = 3;
    c.income = uint8_t(roll(2, 8, 20));
    SidesFileRecord r;
    if (readSideRecord(folder, side, r)) drawCapitalProduction(city, r, 4);
}

void makeRealmCity(int city, int side, const std::string& folder) {
    CityRecord& c = g.City[city];
    c.status = 2;
    c.income = uint8_t(roll(2, 5, 20));
    SidesFileRecord r;
    // Without a record no production dice are thrown and the names the city already had stay.
    if (!readSideRecord(folder, side, r)) return;
    drawCapitalProduction(city, r, 3);
    // Draws of 1 to 32 pass, so about one realm city in three gets a fourth name.
    if (roll(1, 100, 0) < 33) {
        const int slot = kCapitalTable[3][std::clamp(roll(1, 10, -1), 0, 9)];
        rec::setName(c.productionName[3], sideArmyName(r, slot).c_str());
    }
}

CityIniRecord cityIniRecord(int side, int city) {
    CityIniRecord r{};
    r.side = int16_t(side);
    if (city >= 0 && city < g.nCity) {
        r.percent = 100;
        rec::copyName(r.cityName, g.City[city].name);
        for (int k = 0; k < 4; ++k) rec::copyName(r.armyName[k], g.City[city].productionName[k]);
    }
    return r;
}

bool saveRandomCityFiles(const std::string& folder, const std::vector<CityIniRecord>& further) {
    std::vector<CityFileRecord> cities;
    for (int i = 0; i < g.nCity && i < kCities; ++i) {
        cities.push_back(cityFileRecordOf(g.City[i]));
    }
    std::vector<CityIniRecord> capitals;
    for (int s = 0; s < kSides; ++s) capitals.push_back(cityIniRecord(s, g.Side[s].capital));
    rec::RecordWriter dat, ini;
    // Both files are laid out before either is saved, so a failed layout leaves the old pair on
    // disk.
    if (!layCityFile(dat, cities) || !layCityIni(ini, capitals, further)) return false;
    // The results are kept apart because joining the two calls with && would skip CITY.INI when
    // CITY.DAT fails.
    const bool a = saveInFolder(folder, "CITY.DAT", dat);
    const bool b = saveInFolder(folder, "CITY.INI", ini);
    return a && b;
}

bool saveInFolder(const std::string& folder, const char* name, const rec::RecordWriter& w) {
    return w.save((folder + "\\" + name).c_str(), kFolderCurrent);
}

}  // namespace randscen
