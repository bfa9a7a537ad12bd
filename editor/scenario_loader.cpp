#include "editor/scenario_loader.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/map_view.h"
#include "editor/object_marks.h"
#include "editor/scenario_writer.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/placement_files.h"
#include "game/rules/scenario_loader.h"
#include "game/screens/progress.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "game/state/scenario_header.h"
#include "game/state/side_sets.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace editor {

namespace {

constexpr int kLoadText = 92;
constexpr int kNeutralNameText = 1;

const char* edText(int id, int variant) { return xTextTable.xGetText(id, variant); }

void step(int variant, int percent) { setEditorProgress(edText(kLoadText, variant), percent); }

void closeBox() {
    if (xScreenStack.xGetScreenId() == popupScreen(kProgressPopup)) xScreenStack.xClosePopup();
}

bool inPlay(int side) {
    return side >= 0 && side < kSidesWithNeutral && ed.Side[side].present && ed.Side[side].playing;
}

bool sameName(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n) == 0; }

// 1. SIDES.DAT, by the game's reader: a file missing or short refuses the
// load (as the game refuses it), so that no side of the scenario opened
// before stays in this one.
int readSides() {
    if (readSidesFileRecords(ed.sidesFile) != kSidesWithNeutral) return 0;
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        const SidesFileRecord& r = ed.sidesFile[s];
        ed.Side[s] = SideRecord{};
        ed.Side[s].present = r.present;
        if (r.present) fillSideRecord(ed.Side[s], s, r);
        ed.Side[s].setup218 = -1;
        ed.Side[s].homeCity = -1;
        ed.Side[s].capital = -1;
        if (s == kNeutralSide) rec::setName(ed.Side[s].name, edText(kNeutralNameText, 0));
    }
    return 1;
}

// 2. A side not present is not in play; a side under control 3 is out.
// Every side knows the whole map unless the options hide it, and has
// disbanded no hero yet.
void fixUpSides() {
    for (int s = 0; s < kSides; ++s) {
        SideRecord& side = ed.Side[s];
        if (!side.present) side.playing = 0;
        if (side.control == kControlOut) side.present = side.playing = 0;
    }
    const bool hidden = (ed.Options.byte[2] & kOptionHiddenMap) != 0;
    for (SideRecord& side : ed.Side) {
        for (int k = 0; k < 17; ++k) side.armyTypeOrder[k] = int16_t(k);
        side.knowsWholeMap = hidden ? 0 : 1;
        side.heroDisbanded = 0;
    }
}

// 3. The terrain set, its names emptied first so that no name of another
// set stays.
int readTerrain() {
    for (TerrainRecord& t : gTerrainTable.type) std::memset(t.name, 0, sizeof t.name);
    for (TerrainRecord& t : gTerrainTable.second) std::memset(t.name, 0, sizeof t.name);
    for (TerrainRecord& t : gTerrainTable.third) std::memset(t.name, 0, sizeof t.name);
    return readTerrainData(1);
}

// 4. MISC.DAT, whole, by the game's reader.
int readMisc() {
    if (!readMiscFile("MISC.DAT", kFolderScenario, ed.misc)) return 0;
    for (int k = 0; k < kRuinKinds; ++k) rec::copyName(ed.RuinType[k].name, ed.misc.ruinKind[k]);
    for (int k = 0; k < kSiteKinds; ++k) rec::copyName(ed.SiteType[k].name, ed.misc.siteKind[k]);
    return 1;
}

// 5. Each side's army types and hero sets, by the names of its army set.
int readSideSets() {
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        if (s < kSides && !inPlay(s)) continue;
        const SideArmySet& set = ed.Side[s].armySet;
        const char (*names[kArmyTypesPerSide])[9];
        for (int k = 0; k < 8; ++k) names[k] = &set.regular[k];
        for (int k = 0; k < 4; ++k) names[8 + k] = &set.group4[k];
        for (int k = 0; k < 3; ++k) names[12 + k] = &set.group3[k];
        names[15] = &set.special;
        ed.nArmyType[s] = ed.nGroup3Type[s] = ed.nGroup4Type[s] = ed.nSpecialType[s] = 0;
        for (int k = 0; k < kArmyTypesPerSide; ++k) {
            ArmyTypeRecord& t = ed.ArmyType[s * kArmyTypesPerSide + k];
            t = ArmyTypeRecord{};
            const std::string name = rec::nameOf(*names[k]);
            if (name.empty()) continue;
            if (!readArmyType(s, k, name.c_str(), 1, &t)) return 0;
            ++(k < 8 ? ed.nArmyType[s] : k < 12 ? ed.nGroup4Type[s] : k < 15 ? ed.nGroup3Type[s] : ed.nSpecialType[s]);
        }
        if (s >= kSides) continue;
        ed.nHeroSet[s] = 0;
        for (int k = 0; k < kHeroSetsPerSide; ++k) {
            const std::string name = rec::nameOf(set.heroType[k]);
            HeroSetRecord& h = ed.HeroSet[s * kHeroSetsPerSide + k];
            h = HeroSetRecord{};
            if (name.empty()) continue;
            if (!readHeroSetFile(name.c_str(), h)) return 0;
            h.moveKind = heroMoveKind(h);
            ++ed.nHeroSet[s];
        }
    }
    return 1;
}

// 7. The city types MISC.DAT names ("None", in any case, is none).
int readCityTypes() {
    for (int k = 0; k < kCityKinds; ++k) {
        const std::string name = rec::nameOf(ed.misc.cityKind[k]);
        if (!cityKindNamed(name.c_str())) continue;
        if (!readCityType(name, ed.cityType[k])) return 0;
    }
    return 1;
}

int findCity(const char (&name)[32]) {
    for (int i = 0; i < ed.nCity; ++i)
        if (sameName(ed.City[i].file.name, name, sizeof name)) return i;
    return -1;
}

void takeCityIni(const CityIniRecord& r, bool firstGroup, int place) {
    int i = findCity(r.cityName);
    if (i < 0) return;
    EdCity& c = ed.City[i];
    if (c.iniPlace[firstGroup ? 0 : 1] == 0) c.iniPlace[firstGroup ? 0 : 1] = int16_t(place);
    if (!firstGroup && c.flag) {
        c.firstGroupOnly = 0;
        return;
    }
    c.firstGroupOnly = firstGroup ? 1 : 0;
    c.owner = uint8_t(r.side);
    c.flag = firstGroup ? 1 : 0;
    c.secondPercent = r.percent;
    for (int k = 0; k < 4; ++k) rec::copyName(c.furtherName[k], r.armyName[k]);
}

// 9. CITY.DAT, then CITY.INI by the game's reader, both groups (the second
// may be missing).
int readCities() {
    rec::RecordReader f;
    const bool haveCities = f.openIfPresent("CITY.DAT", kFolderScenario);
    if (f.refused()) return 0;
    if (haveCities) {
        std::vector<CityFileRecord> records;
        if (!readCityFileRecords(f, records)) return 0;
        for (const CityFileRecord& r : records) {
            EdCity& c = ed.City[ed.nCity++];
            c = EdCity{};
            c.file = r;
            c.owner = kNeutralSide;
            c.secondPercent = 100;
            c.editorBytes[2] = 1;
            c.editorBytes[3] = 255;
        }
    }
    rec::RecordReader ini;
    if (!ini.openIfPresent("CITY.INI", kFolderScenario)) return ini.refused() ? 0 : 1;
    CityIniGroups groups;
    if (!readCityIniGroups(ini, groups, true)) return 0;
    for (size_t i = 0; i < groups.capitals.size(); ++i) takeCityIni(groups.capitals[i], true, int(i) + 1);
    for (size_t i = 0; i < groups.further.size(); ++i) takeCityIni(groups.further[i], false, int(i) + 1);
    return 1;
}

// 10. The ruin types, then RUIN.DAT.
int readRuins() {
    for (RuinType& t : ed.RuinType) {
        const std::string name = rec::nameOf(t.name);
        if (!name.empty() && !readRuinType(name, t)) return 0;
    }
    rec::RecordReader f;
    if (!f.openIfPresent("RUIN.DAT", kFolderScenario)) return f.refused() ? 0 : 1;
    std::vector<RuinFileRecord> records;
    if (!readRuinFileRecords(f, records)) return 0;
    for (const RuinFileRecord& r : records) {
        EdRuin& ruin = ed.Ruin[ed.nRuin];
        ruin = EdRuin{};
        ruin.file = r;
        ruin.mapMark = 255;
        ruin.listIndex = ed.nRuin++;
    }
    return 1;
}

// 11. The site types, then SITE.DAT.
int readSites() {
    for (SiteType& t : ed.SiteType) {
        const std::string name = rec::nameOf(t.name);
        if (!name.empty() && !readSiteType(name, t)) return 0;
    }
    rec::RecordReader f;
    if (!f.openIfPresent("SITE.DAT", kFolderScenario)) return f.refused() ? 0 : 1;
    std::vector<SiteFileRecord> records;
    if (!readSiteFileRecords(f, records)) return 0;
    for (const SiteFileRecord& r : records) ed.Site[ed.nSite++] = r;
    return 1;
}

int cityAt(int x, int y) {
    for (int i = 0; i < ed.nCity; ++i) {
        const EdCity& c = ed.City[i];
        if (x >= c.file.x && x <= c.file.x + 1 && y >= c.file.y && y <= c.file.y + 1) return i;
    }
    return -1;
}

// A value of a placement record in a field of the army record: 0 up to the
// field's largest.
template <class Field>
unsigned within(int16_t value) {
    return unsigned(std::clamp<int>(value, 0, int(Field::kMax)));
}

// A record's chance as the editor keeps it: 100 or more is always, below 0
// never.
uint8_t percentOf(int16_t percent) { return uint8_t(std::clamp<int>(percent, 0, 100)); }

// 13. ARMY.INI, by the game's reader: a record the reader leaves out, of a
// side not in play, of a type the side lacks, or in another side's city is
// not taken.
int readArmies() {
    rec::RecordReader f;
    if (!f.openIfPresent("ARMY.INI", kFolderScenario)) return f.refused() ? 0 : 1;
    std::vector<ArmyIniRecord> records;
    if (!readArmyIniRecords(f, records)) return 0;
    for (const ArmyIniRecord& r : records) {
        if (r.side < kSides && !inPlay(r.side)) continue;
        int type = -1;
        for (int k = 0; k < kArmyTypesPerSide && type < 0; ++k) {
            const ArmyTypeRecord& t = ed.ArmyType[r.side * kArmyTypesPerSide + k];
            if (t.shortName[0] && sameName(t.shortName, r.typeName, sizeof t.shortName)) type = k;
        }
        if (type < 0) continue;
        int city = cityAt(r.x, r.y);
        if (city >= 0 && ed.City[city].owner != r.side) continue;
        int a = newArmyRecord();
        if (a < 0) break;
        EdArmy& army = ed.Army[a];
        army.army.x = r.x;
        army.army.y = r.y;
        army.army.kind = uint16_t(ArmyRecord::Type::put(0, unsigned(type)) | ArmyRecord::Owner::put(0, unsigned(r.side)));
        army.army.use = ArmyRecord::InUse::put(0, true);
        army.count = uint8_t(std::min<int>(r.number, 255));
        army.percent = percentOf(r.percent);
    }
    return 1;
}

// 14. HERO.INI, by the game's reader: one army record and one hero slot a
// record of a side in play, while both tables have room. The values are
// kept within the fields of the army record (a view of 0 or less is the
// hero set's).
int readHeroes() {
    rec::RecordReader f;
    if (!f.openIfPresent("HERO.INI", kFolderScenario)) return f.refused() ? 0 : 1;
    std::vector<HeroIniRecord> records;
    if (!readHeroIniRecords(f, records)) return 0;
    for (const HeroIniRecord& r : records) {
        if (!inPlay(r.side)) continue;
        int slot = 0;
        while (slot < kEdHeroes && ed.Hero[slot].hero.inPlay()) ++slot;
        if (slot == kEdHeroes) break;
        int a = newArmyRecord();
        if (a < 0) break;
        EdArmy& army = ed.Army[a];
        army.army.x = r.x;
        army.army.y = r.y;
        army.army.kind = uint16_t(ArmyRecord::Type::put(0, kHeroArmyType) | ArmyRecord::Owner::put(0, unsigned(r.side)) |
                                  ArmyRecord::Strength::put(0, within<ArmyRecord::Strength>(r.strength)) |
                                  ArmyRecord::Hits::put(0, within<ArmyRecord::Hits>(r.hits)));
        army.army.moves = uint16_t(ArmyRecord::View::put(0, within<ArmyRecord::View>(r.view)));
        army.army.use = uint16_t(ArmyRecord::BaseMoves::put(0, within<ArmyRecord::BaseMoves>(r.moves)) |
                                 ArmyRecord::InUse::put(0, true) | ArmyRecord::HeroIndex::put(0, unsigned(slot)));
        army.count = 1;
        army.percent = percentOf(r.percent);
        EdHero& h = ed.Hero[slot];
        h = EdHero{};
        h.hero.setInPlay(true);
        h.hero.setFemale(r.sex & 1);
        h.hero.setHeroSet(r.heroClass & 3);
        h.hero.setLevel(r.level & 15);
        h.hero.second = uint8_t((r.flies & 1) | ((r.bothTerrains & 1) << 1));
        rec::copyName(h.hero.name, r.name);
        h.hero.experience = r.experience;
        for (int k = 0; k < kHeroSlots; ++k) h.hero.effect[k] = r.effect[k];
        h.army = int16_t(a);
    }
    return 1;
}

// An item from its placement: the .ITM record when it opens, its name kept
// either way.
EdItem itemOf(const ItemPlacement& p) {
    EdItem it{};
    if (!readItemFile(p.shortName, it.item)) it.item = ItemRecord{};
    rec::copyName(it.item.shortName, p.shortName);
    it.chance = p.percent;
    return it;
}

bool putInSlot(EdItem (&slots)[kEdItemSlots], const ItemPlacement& p) {
    for (EdItem& s : slots)
        if (!s.item.shortName[0]) {
            s = itemOf(p);
            return true;
        }
    return false;
}

// 15. ITEM.INI: into a ruin, to a hero in use, or on the map.
int readItems() {
    rec::RecordReader f;
    if (!f.openIfPresent("ITEM.INI", kFolderScenario)) return f.refused() ? 0 : 1;
    std::vector<ItemPlacement> records;
    if (!readItemIniRecords(f, records)) return 0;
    for (const ItemPlacement& p : records) {
        if (!p.shortName[0] || !rec::nameTerminated(p.shortName)) continue;
        if (p.toRuin) {
            for (int k = 0; k < ed.nRuin; ++k)
                if (sameName(ed.Ruin[k].file.name, p.target, sizeof p.target)) {
                    putInSlot(ed.Ruin[k].items, p);
                    break;
                }
        } else if (p.toHero) {
            for (EdHero& h : ed.Hero)
                if (h.hero.inPlay() && sameName(h.hero.name, p.target, sizeof p.target)) {
                    putInSlot(h.items, p);
                    break;
                }
        } else if (p.toRandomSquare && ed.nItem < kEdItems) {
            EdItem& it = ed.Item[ed.nItem++];
            it = itemOf(p);
            it.item.x = p.editorX;
            it.item.y = p.editorY;
            it.item.setState(kItemOnMap);
        }
    }
    return 1;
}

// What a refused load puts back.
struct Saved {
    EditorRecord record;
    MapHeader header;
    MapCell cells[kMapCellArea];
    TerrainTable terrain;
};

}  // namespace

bool loadScenarioForEditing() {
    auto saved = std::make_unique<Saved>();
    saved->record = ed;
    saved->header = gMapHeader;
    std::memcpy(saved->cells, gMapCells, sizeof gMapCells);
    saved->terrain = gTerrainTable;
    clearEditorRecord();
    // The side shown and the options are the editor's, not the folder's.
    ed.CurrentSide = saved->record.CurrentSide;
    ed.Options = saved->record.Options;

    beginProgress(edText(kLoadText, 0));
    bool ok = readSides();
    if (ok) step(11, 5), fixUpSides();
    if (ok) step(12, 10), ok = readTerrain();
    if (ok) step(13, 15), ok = readMisc();
    if (ok) step(4, 20), ok = readSideSets();
    if (ok) step(8, 40), ok = loadFlagPictures(ed.Side);
    if (ok) step(5, 50), ok = readCityTypes();
    if (ok) step(14, 55), ok = readMapFile();
    if (ok) step(15, 60), ok = readCities();
    if (ok) step(16, 65), ok = readRuins();
    if (ok) step(17, 70), ok = readSites();
    if (ok) step(18, 75), markObjectsOnMap();
    if (ok) step(19, 80), ok = readArmies();
    if (ok) step(20, 85), ok = readHeroes();
    if (ok) step(21, 90), ok = readItems();
    if (ok) step(22, 100);
    closeBox();
    if (ok && setUpEditorMapViews()) {
        noteAreaBasis();
        noteStrategicPictureBasis();
        return true;
    }
    ed = saved->record;
    gMapHeader = saved->header;
    std::memcpy(gMapCells, saved->cells, sizeof gMapCells);
    gTerrainTable = saved->terrain;
    return false;
}

}  // namespace editor
