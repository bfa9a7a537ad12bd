/*
 * Fills the cities, ruins and sites of a random world in the shared record g and writes them to
 * the world's folder. Each place starts with random squares tested for terrain class and for
 * distance to places already in g; one that fits gets a record, a unique name and, apart from
 * water sites, cleared ground. The write functions try for a requested count and then lay the
 * files from g, so a failed search means fewer places rather than an error. Cities belong first:
 * ruins and land sites keep their distance from them, and site names borrow the nearest city's
 * name.
 */
#include "game/randscen/placement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/text_table.h"
#include "game/randscen/placement_common.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/rule_lists.h"
#include "game/state/ruin_site_files.h"
#include "game/state/world_lookups.h"

using randscen::roll;
using randscen::squareClass;
using randscen::chebyshev;
using randscen::clearSquare;
using randscen::readSideRecord;
using randscen::sideArmyName;
using randscen::makeCapital;
using randscen::saveRandomCityFiles;
using randscen::saveInFolder;
using randscen::makeNameUnique;

namespace {

constexpr int kRuinKeywordText = 265;
constexpr int kNeutralRecord = 8;
constexpr int kCityGap = 4;    // Chebyshev distance a city keeps from another
constexpr int kRuinGap = 3;
constexpr int kSiteGap = 4;    // between water sites
// Offsets of a city's four squares from its own position, which has the lowest x and y of them.
constexpr int kFootprint[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// Ten equally likely entries: size 1 comes up three times in ten, size 2 five times and size 3
// twice.
constexpr int kSizeTable[10] = {1, 1, 1, 2, 2, 2, 2, 2, 3, 3};
constexpr int kDefenceTable[10] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
constexpr int kDefenceBonusTable[10] = {1, 1, 1, 1, 1, 1, 2, 2, 3, 4};
// The neutral production: the table and the army-type slot its entries
// count from (0 the regular types, 12 the three, 8 the four).
struct ProductionTable {
    int firstSlot;
    int slot[10];
};
constexpr ProductionTable kNeutralProduction[4] = {{0, {0, 0, 0, 1, 1, 1, 5, 5, 6, 6}},
                                                   {0, {1, 1, 1, 2, 2, 2, 6, 6, 7, 7}},
                                                   {12, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2}},
                                                   {8, {0, 0, 0, 1, 1, 1, 2, 2, 3, 3}}};

int tableRoll(const int (&table)[10]) { return table[std::clamp(roll(1, 10, -1), 0, 9)]; }

// The gap itself is allowed: with a gap of 4, a city 3 squares away on the longer axis blocks the
// place and one 4 away doesn't.
bool cityWithin(int x, int y, int gap) {
    for (int i = 0; i < g.nCity; ++i)
        if (chebyshev(x, y, g.City[i].x, g.City[i].y) < gap) return true;
    return false;
}

bool ruinWithin(int x, int y, int gap) {
    for (int i = 0; i < g.nRuin; ++i)
        if (chebyshev(x, y, g.Ruin[i].x, g.Ruin[i].y) < gap) return true;
    return false;
}

bool siteWithin(int x, int y, int gap) {
    for (int i = 0; i < g.nSite; ++i)
        if (chebyshev(x, y, g.Site[i].x, g.Site[i].y) < gap) return true;
    return false;
}

bool wooded(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    return c && c->wooded();
}

void unwood(int x, int y) {
    if (MapCell* c = mapCellAt(x, y)) c->setWooded(false);
}

// A square for a ruin or a land site, drawn away from the map's edges: on
// neither impassable ground (class 0) nor water (class 1), `cityGap` from
// every city and `ruinGap` from every ruin; a wooded one is passed over one
// time in four. False when kRandomTries draws find none.
bool findLandSquare(const RandomClassTable& classTable, int cityGap, int ruinGap, int& x, int& y) {
    const int w = gMapHeader.width, h = gMapHeader.height;
    for (int t = 0; t < kRandomTries; ++t) {
        // On a map 100 wide x runs from 4 to 97. When the search fails, x and y still hold the
        // last draw, so callers must check the result first.
        x = roll(1, w - 6, 3);
        y = roll(1, h - 6, 3);
        const int cls = squareClass(classTable, x, y);
        if (cls != 0 && cls != 1 && !cityWithin(x, y, cityGap) && !ruinWithin(x, y, ruinGap) &&
            !(wooded(x, y) && roll(1, 4, 0) == 1))
            return true;
    }
    return false;
}

// A place's name: the site kind's format with the nearest city's name, cut
// so that it ends within a 16-byte field.
void siteName(char (&out)[16], const SiteKindNameTable& kindNames, int kind, int x, int y) {
    const int city = findNearestCity(x, y, kAnySide, false);
    // One byte longer than the stored format and zeroed, so the text ends even if the table entry
    // fills its whole room.
    char format[kSiteKindNameRoom + 1] = {};
    std::memcpy(format, kindNames[std::clamp(kind, 0, kSiteKindNames - 1)], kSiteKindNameRoom);
    // The format is outside input: only one %s is honoured, any other
    // conversion is taken as text.
    std::string text;
    bool used = false;
    for (const char* p = format; *p; ++p) {
        // With no city found %s becomes nothing, and the loop after this one strips the leading
        // space: "%s Shrine" ends as "Shrine". A second %s is copied as it stands, and %% gives
        // one percent sign.
        if (p[0] == '%' && p[1] == 's' && !used) {
            text += city >= 0 ? rec::nameOf(g.City[city].name) : "";
            used = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else {
            text += *p;
        }
    }
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    rec::setName(out, randscen::wholeWordsWithin(text, 15).c_str());
}

// Doesn't check for room, so callers must test g.nSite against kSites. The count goes up last,
// which keeps the new site out of the count given to makeNameUnique.
void addSite(int x, int y, int kind, const SiteKindNameTable& kindNames) {
    SiteRecord& s = g.Site[g.nSite];
    s = SiteRecord{};
    s.x = int16_t(x);
    s.y = int16_t(y);
    s.kind = uint8_t(kind);
    siteName(s.name, kindNames, kind, x, y);
    makeNameUnique(g.Site, g.nSite, s.name, 15);
    ++g.nSite;
}

}  // namespace

void placeRandomCity(const RandomClassTable& classTable, const std::string& folder, const std::string& namesFile) {
    if (g.nCity >= kCities) return;
    const int w = gMapHeader.width, h = gMapHeader.height;
    int x = 0, y = 0;
    bool found = false;
    for (int t = 0; t < kRandomTries && !found; ++t) {
        // On a map 100 wide x runs from 4 to 95. The ground cleared at the end reaches from x - 1
        // to x + 2, so it stays between 3 and 97.
        x = roll(1, w - 8, 3);
        y = roll(1, h - 8, 3);
        found = true;
        for (const auto& d : kFootprint) {
            const int cls = squareClass(classTable, x + d[0], y + d[1]);
            if (cls == 0 || cls == 1 || cityWithin(x, y, kCityGap)) {
                found = false;
                break;
            }
            // Each wooded square rolls on its own, so a footprint wooded on all four squares
            // passes about 32 times in 100.
            if (wooded(x + d[0], y + d[1]) && roll(1, 4, 0) == 1) {
                found = false;
                break;
            }
        }
    }
    if (!found) return;
    const int i = g.nCity++;
    CityRecord& c = g.City[i];
    c = CityRecord{};
    c.x = int16_t(x);
    c.y = int16_t(y);
    c.owner = kNeutralRecord;
    c.destination = 255;
    for (const auto& d : kFootprint) unwood(x + d[0], y + d[1]);
    std::string name;
    composeRuleName(namesFile.c_str(), kFolderCurrent, name);
    rec::setName(c.name, name.c_str());
    if (c.name[0] == 0) std::snprintf(c.name, sizeof c.name, "%d", i + 1);
    makeNameUnique(g.City, i, c.name, 31);

    c.status = uint8_t(tableRoll(kSizeTable));
    // Numbers the map's quarters 0 to 3 by integer division: on a 100 by 100 map, x 70 and y 20
    // give 0 + 2 * 1 = 2.
    c.kind = uint8_t(2 * y / h + 2 * (2 * x / w));
    c.income = uint8_t(roll(2, 8, 2 * c.status + 9));
    c.incomeValue = uint8_t(tableRoll(kDefenceTable));
    c.extra169 = c.incomeValue != 0 ? uint8_t(tableRoll(kDefenceBonusTable)) : 0;

    SidesFileRecord neutral;
    if (readSideRecord(folder, kNeutralRecord, neutral)) {
        std::memset(c.productionName, 0, sizeof c.productionName);
        for (int k = 0; k < 4; ++k) {
            // Smaller cities get more entries: size 1 fills all four, size 2 fills entries 2 and
            // 3, and size 3 fills entry 3 alone.
            const bool wanted = k < 2 ? c.status < 2 : k == 2 ? c.status <= 2 : c.status <= 3;
            if (!wanted) continue;
            const ProductionTable& t = kNeutralProduction[k];
            const int slot = t.slot[std::clamp(roll(1, 10, -1), 0, 9)];
            rec::setName(c.productionName[k], sideArmyName(neutral, t.firstSlot + slot).c_str());
        }
    }
    // The four shifted footprints together cover the 4 by 4 block around the city, each square
    // once.
    for (const auto& corner : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
        for (const auto& d : kFootprint) clearSquare(classTable, x + corner.first + d[0], y + corner.second + d[1]);
}

// Spreads the capitals out: the first side takes city 0, and each later side takes the free city
// whose nearest chosen capital is farthest away. A side left without a city gets -1.
void chooseRandomCapitals(int16_t (&capitals)[8], const std::string& folder) {
    std::fill(std::begin(capitals), std::end(capitals), int16_t(-1));
    std::vector<bool> taken(size_t(std::max<int>(g.nCity, 0)), false);
    for (int s = 0; s < kSides; ++s) {
        int best = -1;
        if (s == 0) {
            best = g.nCity > 0 ? 0 : -1;
        } else {
            int bestDistance = -1;
            for (int i = 0; i < g.nCity; ++i) {
                if (taken[size_t(i)]) continue;
                int nearest = 1000;
                // A city 12 squares from one capital and 7 from another scores 7. On equal scores
                // the lower index wins.
                for (int k = 0; k < s; ++k)
                    if (capitals[k] >= 0)
                        nearest = std::min(nearest, chebyshev(g.City[i].x, g.City[i].y, g.City[capitals[k]].x,
                                                              g.City[capitals[k]].y));
                if (nearest > bestDistance) best = i, bestDistance = nearest;
            }
        }
        if (best < 0) continue;
        capitals[s] = int16_t(best);
        taken[size_t(best)] = true;
    }
    for (int s = 0; s < kSides; ++s)
        if (capitals[s] >= 0) makeCapital(capitals[s], s, folder);
}

void writeRandomCities(int count, const RandomClassTable& classTable, const std::string& folder,
                       const std::string& namesFile) {
    count = std::clamp(count, 0, kCities);
    for (int i = 0; i < count; ++i) placeRandomCity(classTable, folder, namesFile);
    int16_t capitals[8];
    chooseRandomCapitals(capitals, folder);
    for (int s = 0; s < kSides; ++s) g.Side[s].capital = capitals[s];
    saveRandomCityFiles(folder);
}

// Takes the first keyword found in the name; without a match the rolled kind stands. Rules -1 and
// -2 ask for a further roll: -1 gives kind 5 in 24 cases of 100 and otherwise 4, -2 gives kind 4
// as often and otherwise 6.
int ruinKindByName(const char* name, int rolled) {
    const int rule[7] = {1, 3, -1, 2, 6, -2, 0};
    for (int v = 0; v < 7; ++v) {
        const char* keyword = xTextTable.xGetText(kRuinKeywordText, v);
        // An empty keyword would match every name.
        if (!keyword || !*keyword || !std::strstr(name, keyword)) continue;
        if (rule[v] == -1) return roll(1, 100, 0) < 25 ? 5 : 4;
        if (rule[v] == -2) return roll(1, 100, 0) < 25 ? 4 : 6;
        return rule[v];
    }
    return rolled;
}

void placeRandomRuin(const RandomClassTable& classTable, const std::string& namesFile) {
    if (g.nRuin >= kRuins) return;
    int x = 0, y = 0;
    if (!findLandSquare(classTable, kCityGap, kRuinGap, x, y)) return;
    RuinRecord& r = g.Ruin[g.nRuin];
    r = RuinRecord{};
    r.x = int16_t(x);
    r.y = int16_t(y);
    r.guardian = -1;
    unwood(x, y);
    std::string name;
    composeRuleName(namesFile.c_str(), kFolderCurrent, name);
    rec::setName(r.name, name.substr(0, 15).c_str());
    if (r.name[0] == 0) std::snprintf(r.name, sizeof r.name, "%d", g.nRuin + 1);
    makeNameUnique(g.Ruin, g.nRuin, r.name, 15);
    const int rolled = roll(1, 8, -1);
    // The kind is looked up after the name has been cut and made unique, so it agrees with the
    // name that is stored.
    r.kind = uint8_t(std::clamp(ruinKindByName(r.name, rolled), 0, 7));
    ++g.nRuin;
    // These overlapping footprints cover the 3 by 3 block with the ruin in its middle.
    for (const auto& d : {std::pair{-1, -1}, std::pair{0, -1}, std::pair{0, 0}, std::pair{-1, 0}})
        for (const auto& f : kFootprint) clearSquare(classTable, x + d.first + f[0], y + d.second + f[1]);
}

void writeRandomRuins(int count, const RandomClassTable& classTable, const std::string& folder,
                      const std::string& namesFile) {
    count = std::clamp(count, 0, kRuins);
    for (int i = 0; i < count; ++i) placeRandomRuin(classTable, namesFile);
    std::vector<RuinFileRecord> records;
    // Goes by g.nRuin rather than count, because some of the attempts above may have found no
    // square.
    for (int i = 0; i < g.nRuin; ++i) {
        const RuinRecord& r = g.Ruin[i];
        RuinFileRecord f{};
        rec::copyName(f.name, r.name);
        f.kind = r.kind;
        f.percent = 100;
        f.x = r.x;
        f.y = r.y;
        f.guardianChoice = -1;
        f.allowMana = f.allowGold = f.allowItem = f.allowSage = f.allowAllies = 1;
        f.allowNothing = 0;
        f.flags[0] = f.flags[1] = f.flags[2] = 1;
        records.push_back(f);
    }
    rec::RecordWriter w;
    if (layRuinFile(w, records)) saveInFolder(folder, "RUIN.DAT", w);
}

void placeWaterSites(int count, const RandomClassTable& classTable, const SiteKindNameTable& kindNames) {
    const int w = gMapHeader.width, h = gMapHeader.height;
    for (int n = 0; n < count && g.nSite < kSites; ++n) {
        bool found = false;
        int fx = 0, fy = 0;
        for (int t = 0; t < 1001 && !found; ++t) {
            // About one search in four starts in columns 3 to 14, the others between 3 and w - 2;
            // from there the row is scanned to the right.
            const int limit = roll(1, 100, 0) > 74 ? 12 : w - 4;
            const int x0 = roll(1, limit, 2);
            const int y = roll(1, h - 4, 2);
            for (int x = x0; x <= w - 2 && !found; ++x) {
                if (squareClass(classTable, x, y) != 1) continue;
                int open = 0, water = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!dx && !dy) continue;
                        const int cls = squareClass(classTable, x + dx, y + dy);
                        open += cls == 3;
                        // The cell test keeps squares off the map from counting as water.
                        water += cls == 1 && mapCellAt(x + dx, y + dy);
                    }
                // Wants a shore: at least two neighbours of class 3 and three of water.
                if (open > 1 && water > 2 && !siteWithin(x, y, kSiteGap)) found = true, fx = x, fy = y;
            }
        }
        if (!found) continue;
        // Kind 0 is kept for water sites; land sites roll 1 to 7.
        addSite(fx, fy, 0, kindNames);
        mapCellAt(fx, fy)->setSiteMark(true);
    }
}

void placeLandSite(const RandomClassTable& classTable, const SiteKindNameTable& kindNames) {
    if (g.nSite >= kSites) return;
    int x = 0, y = 0;
    if (!findLandSquare(classTable, 3, 3, x, y)) return;
    unwood(x, y);
    addSite(x, y, std::clamp(roll(1, 7, 0), 1, 7), kindNames);
    clearSquare(classTable, x, y);
}

void writeRandomSites(int count, const RandomClassTable& classTable, const std::string& folder, const std::string&,
                      const SiteKindNameTable& kindNames) {
    count = std::clamp(count, 0, kSites);
    // For 30 sites, water gets 15 plus 0 to 9, so 15 to 24 attempts.
    placeWaterSites(roll(1, count / 3, -1) + count / 2, classTable, kindNames);
    // Counted from g.nSite, so water sites that found no square are replaced by attempts at land
    // sites.
    const int missing = count - g.nSite;
    for (int i = 0; i < missing; ++i) placeLandSite(classTable, kindNames);
    std::vector<SiteFileRecord> records;
    for (int i = 0; i < g.nSite; ++i) {
        const SiteRecord& s = g.Site[i];
        SiteFileRecord f{};
        rec::copyName(f.name, s.name);
        f.kind = s.kind;
        f.percent = 100;
        f.x = s.x;
        f.y = s.y;
        records.push_back(f);
    }
    rec::RecordWriter w;
    if (laySiteFile(w, records)) saveInFolder(folder, "SITE.DAT", w);
}
