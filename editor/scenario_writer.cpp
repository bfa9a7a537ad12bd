/*
 * Turns the editor's record `ed` and the map back into the files of the current scenario folder.
 * Builders gather plain records per file, writeScenarioData lays them out in memory, and one
 * rec::saveAll call writes the whole set. Two bases, noted after a load and after each successful
 * save, tell whether the map or cities have changed since; a mismatch brings new areas or new
 * strategic pictures into the same save. The hero and item builders share writtenHeroArmy, so both
 * take the same heroes.
 */
#include "editor/scenario_writer.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/scenario_hub.h"
#include "editor/strategic_map.h"
#include "engine/core/file.h"
#include "engine/platform/files.h"
#include "game/state/area_file.h"
#include "game/state/data_dir.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "game/state/terrain_data.h"

namespace editor {

namespace {

// An empty path counts as a missing file.
bool scenarioFileExists(const char* name) {
    xcFile f(name, xFILE_READ, kFolderScenario);
    return f.xGetPath()[0] && plat::fileExists(f.xGetPath());
}

bool heroInUse(int slot) { return ed.Hero[slot].hero.inPlay(); }

// `place` is 0 for a random square, 1 for a hero and 2 for a ruin. `holder` goes into the target
// name, by which readItems finds the hero or ruin again. A slot with an empty short name is free
// and gives no record.
void addItems(std::vector<ItemPlacement>& out, const EdItem (&items)[kEdItemSlots], int place,
              const char (&holder)[16]) {
    for (const EdItem& it : items) {
        if (!it.item.shortName[0]) continue;
        ItemPlacement p{};
        rec::copyName(p.shortName, it.item.shortName);
        p.toRandomSquare = place == 0;
        p.toHero = place == 1;
        p.toRuin = place == 2;
        p.percent = it.chance;
        rec::copyName(p.target, holder);
        out.push_back(p);
    }
}

std::string scenarioFilePath(const char* name) {
    const char* folder = resolveEditorPath(kFolderScenario, name);
    return std::string(folder ? folder : "") + name;
}

// What the areas of a map are built from: the size, each square's
// terrain, and each city's square and name (an area bears its city's
// name).
std::vector<uint8_t> areaBasis() {
    // The size goes in first, so that a 2 by 6 map and a 3 by 4 map with the same run of terrain
    // still differ. The squares' areas are left out: laying them out again does not make the basis
    // stale.
    rec::RecordWriter w;
    w.out().i16(gMapHeader.width);
    w.out().i16(gMapHeader.height);
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (const MapCell* c = mapCellAt(x, y)) w.out().u8(uint8_t(c->terrain()));
    for (int i = 0; i < ed.nCity && i < kCities; ++i) {
        const CityFileRecord& c = ed.City[i].file;
        w.out().i16(c.x);
        w.out().i16(c.y);
        w.name(rec::nameOf(c.name).c_str(), sizeof c.name);
    }
    return w.bytes();
}

// The basis of the areas as last loaded or written; none before a load.
std::vector<uint8_t> gAreaBasis;
// While false, areasFitTheMap answers false, so a save before any note lays the areas out anew.
bool gAreaBasisNoted = false;

// The pixels of both strategic pictures, the small one first.
std::vector<uint8_t> pictureBasisOf(const StrategicPicture& small, const StrategicPicture& large) {
    std::vector<uint8_t> out(small.pixels);
    out.insert(out.end(), large.pixels.begin(), large.pixels.end());
    return out;
}

// The pictures the map rendered to when last loaded or written; empty
// without TERRCOL.DAT.
std::vector<uint8_t> gPictureBasis;
// Kept apart from the basis, because a note taken when nothing rendered also leaves the basis
// empty.
bool gPictureBasisNoted = false;

}  // namespace

// Hero slot and army must point at each other: slot 3 with army 7 counts only if army 7 is a
// hero's and its hero index is 3. Anything else gives null, and the hero is then written neither
// to HERO.INI nor as a holder in ITEM.INI.
const EdArmy* writtenHeroArmy(int slot) {
    if (slot < 0 || slot >= kEdHeroes || !heroInUse(slot)) return nullptr;
    const EdHero& h = ed.Hero[slot];
    // Index 0 stands for no army; armyIniRecords starts at 1 as well.
    if (h.army < 1 || h.army >= ed.nArmy || h.army >= kEdArmySlots) return nullptr;
    const EdArmy& a = ed.Army[h.army];
    if (!a.army.isHero() || a.army.heroIndex() != slot) return nullptr;
    return &a;
}

void noteStrategicPictureBasis() {
    StrategicPicture small, large;
    gPictureBasis = renderEditorStrategicPictures(small, large) ? pictureBasisOf(small, large) : std::vector<uint8_t>{};
    gPictureBasisNoted = true;
}

// False also when nothing renders, even if a basis was noted.
bool strategicPicturesFitTheMap() {
    StrategicPicture small, large;
    return gPictureBasisNoted && renderEditorStrategicPictures(small, large) &&
           pictureBasisOf(small, large) == gPictureBasis;
}

void noteAreaBasis() {
    gAreaBasis = areaBasis();
    gAreaBasisNoted = true;
}

bool areasFitTheMap() { return gAreaBasisNoted && areaBasis() == gAreaBasis; }

// Gives each city its land on the map and returns the records for AREA.DAT. The terrain's move
// classes are passed along, so gTerrainTable must hold the scenario's terrain set.
std::vector<AreaRecord> layOutCityLands() {
    std::vector<AreaCity> cities;
    for (int i = 0; i < ed.nCity && i < kCities; ++i) {
        const CityFileRecord& c = ed.City[i].file;
        cities.push_back(AreaCity{c.x, c.y, rec::nameOf(c.name)});
    }
    AreaClassTable classes{};
    for (int t = 0; t < 22; ++t) classes[t] = int16_t(gTerrainTable.type[t].moveClass);
    assignCityLands(cities, classes);
    return cityLandsRecords(cities, gameWildernessName());
}

// True when at least one square had an area to clear, so a caller can tell whether the map
// changed.
bool clearMapAreas() {
    bool any = false;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (MapCell* c = mapCellAt(x, y); c && c->area() != 0) {
                c->setArea(0);
                any = true;
            }
    return any;
}

std::vector<RuinFileRecord> ruinFileRecords() {
    std::vector<RuinFileRecord> out;
    for (int i = 0; i < ed.nRuin && i < kRuins; ++i) out.push_back(ed.Ruin[i].file);
    return out;
}

std::vector<SiteFileRecord> siteFileRecords() {
    // The count is held to 0 up to kSites: -1 gives an empty list, and a count above kSites stops
    // at the table's limit.
    return {std::begin(ed.Site), std::begin(ed.Site) + (ed.nSite < 0 ? 0 : ed.nSite > kSites ? kSites : ed.nSite)};
}

std::vector<CityFileRecord> cityFileRecords() {
    std::vector<CityFileRecord> out;
    for (int i = 0; i < ed.nCity && i < kCities; ++i) out.push_back(ed.City[i].file);
    return out;
}

// A flagged city goes into the first group with its own percent. A city of a side goes into the
// second unless it is flagged and firstGroupOnly. With secondPercent 60, a side's city in both
// groups is written with 60 in the first and 100 in the second; unflagged, it is written once, in
// the second, with 60. An unflagged neutral city is in neither.
void cityIniRecords(std::vector<CityIniRecord>& first, std::vector<CityIniRecord>& second) {
    first.clear();
    second.clear();
    auto record = [](const EdCity& c, int16_t percent) {
        CityIniRecord r{};
        r.percent = percent;
        r.side = c.owner;
        rec::copyName(r.cityName, c.file.name);
        for (int k = 0; k < 4; ++k) rec::copyName(r.armyName[k], c.furtherName[k]);
        return r;
    };
    // Each group in the order CITY.INI listed it, the cities it did not
    // list after them in the cities' order.
    std::vector<int> order;
    for (int i = 0; i < ed.nCity && i < kCities; ++i) order.push_back(i);
    auto byPlace = [&](int group) {
        std::vector<int> sorted = order;
        // Places count from 1, and 0 means not listed. Cities 0, 1 and 2 with places 3, 0 and 1
        // get the keys 3, kCities * 1000 + 1 and 1, so the order is 2, 0, 1.
        auto key = [&](int i) { return ed.City[i].iniPlace[group] > 0 ? int(ed.City[i].iniPlace[group]) : kCities * 1000 + i; };
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return key(a) < key(b); });
        return sorted;
    };
    for (int i : byPlace(0))
        if (ed.City[i].flag) first.push_back(record(ed.City[i], ed.City[i].secondPercent));
    for (int i : byPlace(1)) {
        const EdCity& c = ed.City[i];
        if (c.owner < kSides && !(c.flag && c.firstGroupOnly))
            second.push_back(record(c, c.flag ? int16_t(100) : c.secondPercent));
    }
}

std::vector<HeroIniRecord> heroIniRecords() {
    std::vector<HeroIniRecord> out;
    for (int slot = 0; slot < kEdHeroes; ++slot) {
        if (!heroInUse(slot)) continue;
        const EdArmy* a = writtenHeroArmy(slot);
        if (!a) continue;
        const HeroRecord& h = ed.Hero[slot].hero;
        HeroIniRecord r{};
        r.percent = a->percent;
        r.x = a->army.x;
        r.y = a->army.y;
        r.side = int16_t(ArmyRecord::Owner::get(a->army.kind));
        rec::copyName(r.name, h.name);
        r.sex = h.female();
        r.heroClass = int16_t(h.heroSet());
        r.level = int16_t(h.level());
        r.experience = h.experience;
        // Bit 0 is flying and bit 1 both terrains, as readHeroes packs them: 2 gives flies 0 and
        // bothTerrains 1.
        r.flies = h.second & 1;
        r.bothTerrains = (h.second >> 1) & 1;
        for (int k = 0; k < kHeroSlots; ++k) r.effect[k] = h.effect[k];
        r.strength = int16_t(ArmyRecord::Strength::get(a->army.kind));
        // Base moves sit in the army's `use` word and the view in its `moves` word; readHeroes
        // fills them the same way.
        r.moves = int16_t(ArmyRecord::BaseMoves::get(a->army.use));
        r.hits = int16_t(ArmyRecord::Hits::get(a->army.kind));
        r.view = int16_t(ArmyRecord::View::get(a->army.moves));
        out.push_back(r);
    }
    return out;
}

std::vector<ArmyIniRecord> armyIniRecords() {
    std::vector<ArmyIniRecord> out;
    for (int i = 1; i < ed.nArmy && i < kEdArmySlots; ++i) {
        const EdArmy& a = ed.Army[i];
        // Heroes' armies are left to heroIniRecords; written here too, they would be placed twice.
        if (!ArmyRecord::InUse::get(a.army.use) || a.army.isHero()) continue;
        const ArmyTypeRecord* type = armyTypeOf(a);
        ArmyIniRecord r{};
        r.percent = a.percent;
        r.x = a.army.x;
        r.y = a.army.y;
        r.number = a.count;
        r.side = int16_t(ArmyRecord::Owner::get(a.army.kind));
        if (type) rec::copyName(r.typeName, type->shortName);
        out.push_back(r);
    }
    return out;
}

std::vector<ItemPlacement> itemIniRecords() {
    std::vector<ItemPlacement> out;
    for (int slot = 0; slot < kEdHeroes; ++slot)
        if (writtenHeroArmy(slot)) addItems(out, ed.Hero[slot].items, 1, ed.Hero[slot].hero.name);
    for (int i = 0; i < ed.nRuin && i < kRuins; ++i) addItems(out, ed.Ruin[i].items, 2, ed.Ruin[i].file.name);
    for (int i = 0; i < ed.nItem && i < kEdItems; ++i) {
        const EdItem& it = ed.Item[i];
        if (!it.item.shortName[0]) continue;
        ItemPlacement p{};
        rec::copyName(p.shortName, it.item.shortName);
        // The square goes along in editorX and editorY, from which readItems puts the item back
        // where it lay.
        p.toRandomSquare = 1;
        p.percent = it.chance;
        p.editorX = it.item.x;
        p.editorY = it.item.y;
        out.push_back(p);
    }
    return out;
}

// Every file is laid out in memory before the first is written, so a refused layout leaves the
// folder as it was. After a failure the bases stay as they were, and the next save finds the same
// areas and pictures stale again.
bool writeScenarioData() {
    rec::RecordWriter map, cleared, ruins, sites, cities, cityIni, heroes, armies, items;
    std::vector<CityIniRecord> first, second;
    cityIniRecords(first, second);
    bool laid = layMapFile(map, gMapHeader, gMapCells) && layRuinFile(ruins, ruinFileRecords()) &&
                laySiteFile(sites, siteFileRecords()) && layCityFile(cities, cityFileRecords()) &&
                layCityIni(cityIni, first, second) && layHeroIni(heroes, heroIniRecords()) &&
                layArmyIni(armies, armyIniRecords()) && layItemIni(items, itemIniRecords());
    // The game takes a scenario's AREA.DAT and the area of each square as
    // they stand. A changed map or changed cities no longer agree with them,
    // so the areas are laid out again from this map and its cities, as the
    // kit lays out its samples' areas, and written with the map.
    const bool areasStale = laid && !areasFitTheMap();
    const rec::RecordWriter* mapBytes = &map;
    rec::RecordWriter areaFile;
    if (areasStale) {
        // The areas come first, then the map a second time, as the bytes in `map` hold the
        // squares' old areas. Stale areas imply that `laid` was true, so setting it again hides no
        // earlier refusal.
        layAreaFile(areaFile, layOutCityLands());
        laid = layMapFile(cleared, gMapHeader, gMapCells);
        mapBytes = &cleared;
    }
    std::vector<rec::NamedBytes> files = {{"MAP.DAT", mapBytes},   {"RUIN.DAT", &ruins}, {"SITE.DAT", &sites},
                                          {"CITY.DAT", &cities}, {"CITY.INI", &cityIni}};
    // The game reads a missing HERO.INI as each side's initial hero and a
    // missing ARMY.INI as one army per city, but an empty file as none: a
    // missing file stays missing while its list is empty.
    if (heroes.bytes().size() > 2 || scenarioFileExists("HERO.INI")) files.push_back({"HERO.INI", &heroes});
    // A file already there is rewritten even from an empty list, or its old armies would come back
    // at the next load.
    if (armies.bytes().size() > 2 || scenarioFileExists("ARMY.INI")) files.push_back({"ARMY.INI", &armies});
    // Written even when empty, so that removed items do not stay in an older file.
    files.push_back({"ITEM.INI", &items});
    if (areasStale) files.push_back({"AREA.DAT", &areaFile});
    // The strategic pictures show the map: a map that renders otherwise
    // than when it was loaded or last written takes new ones with it.
    StrategicPicture small, large;
    const bool rendered = renderEditorStrategicPictures(small, large);
    const std::vector<uint8_t> pictureBasis = rendered ? pictureBasisOf(small, large) : std::vector<uint8_t>{};
    // Without a noted basis the pictures count as stale; when nothing renders, those in the folder
    // are left alone.
    const bool picturesStale = rendered && (!gPictureBasisNoted || pictureBasis != gPictureBasis);
    rec::RecordWriter smallPicture, largePicture;
    if (picturesStale) {
        const std::vector<uint8_t> s = encodeStrategicPicture(small), l = encodeStrategicPicture(large);
        smallPicture.out().bytes(s.data(), s.size());
        largePicture.out().bytes(l.data(), l.size());
        files.push_back({"STRAT_S.BMP", &smallPicture});
        files.push_back({"STRAT_L.BMP", &largePicture});
    }
    // The name reported when the layout is refused, as saveAll is then not reached to name
    // another.
    std::string failed = "MAP.DAT";
    if (laid && rec::saveAll(files, kFolderScenario, &failed)) {
        noteAreaBasis();
        if (rendered) {
            // The basis rendered above is kept rather than rendered again, as the save changes no
            // terrain or city.
            gPictureBasis = pictureBasis;
            gPictureBasisNoted = true;
        }
        if (picturesStale) bindStrategicMapPictures(false);
        // Leaving without saving puts back the pictures as saved now.
        backUpStrategicMapPictures();
        return true;
    }
    reportEditorFileNotWritten(scenarioFilePath(failed.c_str()).c_str());
    return false;
}

}  // namespace editor
