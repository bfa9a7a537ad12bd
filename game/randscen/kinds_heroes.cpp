// The special kinds of a random world that give every side a hero at its
// capital: heroes of renown, the side artefacts, and the clustered capitals.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/randscen/placement.h"
#include "game/randscen/placement_common.h"
#include "game/rules/placement_files.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/hero_set.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"

using randscen::roll;
using randscen::readSideRecord;
using randscen::sideRegularNames;
using randscen::makeCapital;
using randscen::saveRandomCityFiles;
using randscen::saveInFolder;

namespace {

// The index is the side number: writeKindArtefacts gives entry c to the hero named
// kPlainHeroNames[c], so reordering this list moves the artefacts between sides.
constexpr const char* kArtefacts[8] = {"artwhite", "artyello", "artorang", "artred",
                                       "artgreen", "artblue",  "artcyan",  "artblack"};

// The whole SIDES.DAT of the folder; false when it is missing or short.
bool readSides(const std::string& folder, SidesFileRecord (&sides)[kSidesWithNeutral]) {
    rec::RecordReader f;
    return f.openIfPresent((folder + "\\SIDES.DAT").c_str(), kFolderCurrent) &&
           readSidesRecords(f, sides) == kSidesWithNeutral;
}

void saveSides(const std::string& folder, const SidesFileRecord (&sides)[kSidesWithNeutral]) {
    rec::RecordWriter w;
    laySidesFile(w, sides);
    saveInFolder(folder, "SIDES.DAT", w);
}

// The side's first hero set, named in its record.
bool readHeroSet(const SidesFileRecord& side, HeroSetRecord& out) {
    return readHeroSetFile(rec::nameOf(side.armySet.heroType[0]).c_str(), out);
}

bool saveHeroes(const std::string& folder, const std::vector<HeroIniRecord>& heroes) {
    rec::RecordWriter w;
    return layHeroIni(w, heroes) && saveInFolder(folder, "HERO.INI", w);
}

// A hero of kinds 4 and 7: a plain name, the set's values one step up.
HeroIniRecord setHero(int side, const HeroSetRecord& set) {
    // Indexes the city directly, so the caller must first make sure that the side's capital is a
    // valid index.
    const CityRecord& c = g.City[g.Side[side].capital];
    HeroIniRecord h{};
    h.percent = 100;
    h.x = c.x;
    h.y = c.y;
    h.side = int16_t(side);
    rec::setName(h.name, kPlainHeroNames[side]);
    h.effect[0].opcode = 1;
    h.effect[0].operand1 = 2;
    // Each value has its own ceiling: a strength of 8 or 9 ends at 9, and moves of 19 end at 20,
    // not 21. View is capped without being raised.
    h.strength = int16_t(std::min(set.strength + 1, 9));
    h.moves = int16_t(std::min(set.moves + 2, 20));
    h.hits = int16_t(std::min(set.hits + 1, 4));
    h.view = int16_t(std::min<int>(set.view, 9));
    return h;
}

// Rejects the -1 of a side with no capital as well as an index past the cities in use.
bool hasCapital(int side) { return g.Side[side].capital >= 0 && g.Side[side].capital < g.nCity; }

}  // namespace

// Builds a hero with rolled values for each side that has a capital, then adds effects picked from
// the side's hero set. Nothing is written when SIDES.DAT can't be read in full.
void writeKindHeroes(const std::string& folder) {
    SidesFileRecord sides[kSidesWithNeutral];
    if (!readSides(folder, sides)) return;
    std::vector<HeroIniRecord> heroes;
    for (int s = 0; s < kSides; ++s) {
        // A side without a capital has nowhere to stand its hero.
        if (!hasCapital(s)) continue;
        const CityRecord& c = g.City[g.Side[s].capital];
        HeroIniRecord h{};
        h.percent = 100;
        h.x = c.x;
        h.y = c.y;
        h.side = int16_t(s);
        rec::setName(h.name, kTitledHeroNames[s]);
        h.level = 9;
        // The third argument is added to the roll: experience runs from 901 to 1000, strength from
        // 6 to 9, moves from 19 to 30, hits from 2 to 4, view from 3 to 4.
        h.experience = int16_t(roll(1, 100, 900));
        h.strength = int16_t(roll(1, 4, 5));
        h.moves = int16_t(roll(1, 12, 18));
        h.hits = int16_t(roll(1, 3, 1));
        h.view = int16_t(roll(1, 2, 2));
        sides[s].setupBytes[2] = 0;
        h.effect[0].opcode = 1;
        h.effect[0].operand1 = 5;
        HeroSetRecord set;
        // A set that can't be read costs the hero its extra effects but not its place: it is still
        // pushed with effect 0 alone.
        if (readHeroSet(sides[s], set)) {
            // Slot 0 holds the fixed effect, so copying starts at 1. This pass takes at most two
            // abilities with opcodes 2 to 6, in set order, and replaces their operand with 5.
            int next = 1;
            for (int i = 0; i < 10 && next <= 2; ++i)
                if (set.ability[i].opcode >= 2 && set.ability[i].opcode <= 6) {
                    h.effect[next].opcode = set.ability[i].opcode;
                    h.effect[next].operand1 = 5;
                    ++next;
                }
            // Goes backwards through the same abilities and fills up to slot 4. After two hits in
            // the first pass next is 3, leaving room for two; after none, for four. The two passes
            // accept different opcodes, so no ability is copied twice.
            for (int i = 9; i >= 0 && next <= 4; --i) {
                const EffectRecord& e = set.ability[i];
                if (e.opcode == 11 || e.opcode == 12 || e.opcode == 28) {
                    if (roll(1, 100, 0) > 65) {
                        h.effect[next].opcode = e.opcode;
                        h.effect[next].operand1 = 5;
                        ++next;
                    }
                } else if (e.opcode == 15) {
                    h.effect[next++].opcode = 15;
                } else if (e.opcode == 20) {
                    if (roll(1, 100, 0) >= 50) {
                        h.effect[next].opcode = 20;
                        rec::copyName(h.effect[next].name, e.name);
                        ++next;
                    }
                }
            }
        }
        heroes.push_back(h);
    }
    // Heroes go first: if HERO.INI fails, the cleared setupBytes stay in memory and SIDES.DAT is
    // not rewritten.
    if (saveHeroes(folder, heroes)) saveSides(folder, sides);
}

// Writes the item list, the item placements and then the heroes who receive the items. A missing
// ITEM.DAT skips just the first step, while an incomplete SIDES.DAT stops the work before the
// third.
void writeKindArtefacts(const std::string& folder) {
    {
        rec::RecordReader f;
        ItemListFile items;
        if (f.openIfPresent((folder + "\\ITEM.DAT").c_str(), kFolderCurrent) && readItemListFile(f, items)) {
            for (int i = 0; i < 8; ++i) rec::setName(items.always[i], kArtefacts[i]);
            rec::RecordWriter w;
            if (layItemList(w, items)) saveInFolder(folder, "ITEM.DAT", w);
        }
    }
    std::vector<ItemPlacement> places;
    for (int c = 0; c < 8; ++c) {
        ItemPlacement p{};
        rec::setName(p.shortName, kArtefacts[c]);
        p.toHero = 1;
        p.percent = 100;
        p.editorX = p.editorY = -1;
        // Must match the name setHero gives side c, since the placement refers to its hero by
        // name.
        rec::setName(p.target, kPlainHeroNames[c]);
        places.push_back(p);
    }
    rec::RecordWriter w;
    if (layItemIni(w, places)) saveInFolder(folder, "ITEM.INI", w);
    SidesFileRecord sides[kSidesWithNeutral];
    if (!readSides(folder, sides)) return;
    std::vector<HeroIniRecord> heroes;
    for (int s = 0; s < kSides; ++s) {
        HeroSetRecord set;
        if (!hasCapital(s) || !readHeroSet(sides[s], set)) continue;
        heroes.push_back(setHero(s, set));
        sides[s].setupBytes[2] = 0;
    }
    if (saveHeroes(folder, heroes)) saveSides(folder, sides);
}

// Picks capitals near one another: the first lies nearest the map's centre, and each later one is
// the free city nearest to a reference point that moves at random. Cities, heroes and armies are
// written afterwards.
void writeKindClusteredCapitals(const std::string& folder) {
    const int n = g.nCity, w = gMapHeader.width, h = gMapHeader.height;
    int16_t capital[8];
    std::fill(std::begin(capital), std::end(capital), int16_t(-1));
    std::vector<bool> taken(size_t(std::max(n, 0)), false);
    // Measures distance as dx plus dy. Ties go to the lower index, and -1 comes back when no free
    // city lies closer than 1000.
    auto nearestTo = [&](int rx, int ry) {
        int best = -1, bestDistance = 1000;
        for (int i = 0; i < n; ++i) {
            if (taken[size_t(i)]) continue;
            const int d = std::abs(g.City[i].x - rx) + std::abs(g.City[i].y - ry);
            if (d < bestDistance) best = i, bestDistance = d;
        }
        return best;
    };
    const int first = nearestTo(w / 2, h / 2);
    if (first < 0) return;
    capital[0] = int16_t(first);
    taken[size_t(first)] = true;
    int rx = g.City[first].x, ry = g.City[first].y;
    for (int s = 1; s < kSides; ++s) {
        const int k = nearestTo(rx, ry);
        // With fewer cities than sides the function leaves here, before g.Side or a file has been
        // touched.
        if (k < 0) return;
        capital[s] = int16_t(k);
        taken[size_t(k)] = true;
        // Each roll is made only if the one before failed, so the point moves to the centre 24
        // times in 100, to the first capital about 18, to the city just taken about 14, and stays
        // put about 44.
        if (roll(1, 100, 0) <= 24)
            rx = w / 2, ry = h / 2;
        else if (roll(1, 100, 0) <= 24)
            rx = g.City[first].x, ry = g.City[first].y;
        else if (roll(1, 100, 0) < 25)
            rx = g.City[k].x, ry = g.City[k].y;
    }
    // The capitals must be in g.Side before setHero runs below, because it takes the hero's
    // position from there.
    for (int s = 0; s < kSides; ++s) {
        g.Side[s].capital = capital[s];
        makeCapital(capital[s], s, folder);
    }
    saveRandomCityFiles(folder);
    SidesFileRecord sides[kSidesWithNeutral];
    if (readSides(folder, sides)) {
        std::vector<HeroIniRecord> heroes;
        for (int s = 0; s < kSides; ++s) {
            HeroSetRecord set;
            if (!readHeroSet(sides[s], set)) continue;
            HeroIniRecord hero = setHero(s, set);
            hero.effect[0] = EffectRecord{};
            hero.effect[0].opcode = 1;
            hero.effect[0].operand1 = 1;
            hero.effect[1].opcode = 2;
            hero.effect[1].operand1 = 1;
            heroes.push_back(hero);
            sides[s].setupBytes[2] = 0;
        }
        if (saveHeroes(folder, heroes)) saveSides(folder, sides);
    }
    std::vector<ArmyIniRecord> armies;
    for (int s = 0; s < kSides; ++s) {
        SidesFileRecord r;
        if (!readSideRecord(folder, s, r)) continue;
        const std::vector<std::string> names = sideRegularNames(r);
        // An empty list must be skipped: the clamp below would get an upper bound of -1, under its
        // lower bound.
        if (names.empty()) continue;
        const CityRecord& c = g.City[capital[s]];
        for (int k = 0; k < 4; ++k) {
            ArmyIniRecord a{};
            a.percent = 100;
            a.x = c.x;
            a.y = c.y;
            a.number = 1;
            a.side = int16_t(s);
            const int pick = std::clamp(roll(1, int(names.size()), -1), 0, int(names.size()) - 1);
            rec::setName(a.typeName, names[size_t(pick)].c_str());
            armies.push_back(a);
        }
    }
    rec::RecordWriter aw;
    if (layArmyIni(aw, armies)) saveInFolder(folder, "ARMY.INI", aw);
}
