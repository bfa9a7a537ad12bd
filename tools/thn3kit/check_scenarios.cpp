#include "tools/thn3kit/check_scenarios.h"

#include "game/state/verdict_file.h"
#include "game/frontend/side_setup.h"
#include "game/state/carried_records.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/picture.h"
#include "engine/platform/files.h"
#include "game/state/army_type_file.h"
#include "game/state/combat_options.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/state/pictures.h"
#include "game/rules/placement_files.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "game/state/rule_lists.h"
#include "game/state/scenario_header.h"
#include "game/state/side_sets.h"
#include "game/state/spell.h"
#include "game/state/terrain_data.h"

namespace kit {
namespace {

constexpr const char* kScenarioList = "EdData\\Scenario.Lst";

// Loads every picture a reader asks for through the engine's own picture
// loader and notes the ones that do not load; draws nothing.
class CheckingPictures : public PictureService {
public:
    explicit CheckingPictures(Diag& diag) : diag_(diag) {}
    // The folders a picture's name resolves to follow the scenario: what
    // loaded for one is asked again for the next.
    void setScenario(const std::string& s) {
        scenario_ = s;
        loaded_.clear();
    }
    bool load(int id, const char* name, int folderKind) override {
        // A bitmap's own picture comes from the resource file's list, which
        // the kit's picture check reads.
        if (!name) return true;
        // An empty slot of the terrain set names no picture; the loader
        // passes over what it cannot load there.
        if (!*name) return false;
        // The readers load the same picture once for each type that draws
        // from it (an army strip per type): each is read once a scenario.
        std::string key = std::to_string(folderKind) + "/" + name;
        auto [seen, first] = loaded_.try_emplace(key + "/" + std::to_string(id), false);
        if (first) {
            xcBmap bmap;
            bmap.xSet(id, name, folderKind, 0, 0, 0, 0);
            seen->second = bmap.xLoad(0) == 0;
            bmap.xUnload();
        }
        if (!seen->second) {
            if (reported_.insert(key).second)
                diag_.error(Origin{"SCENARIO/" + scenario_}, std::string("picture ") + name + " (folder kind " +
                                                                 std::to_string(folderKind) + ", bitmap " +
                                                                 std::to_string(id) + ") does not load");
            return false;
        }
        return true;
    }
    void copy(int, int, int, int, int, int, int, int) override {}
    void empty(int) override {}

private:
    Diag& diag_;
    std::string scenario_;
    std::set<std::string> reported_;
    std::map<std::string, bool> loaded_;  // by folder kind, name and bitmap: whether it loads here
};

std::vector<std::string> scenarioList(Diag& diag) {
    std::vector<std::string> out;
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(kScenarioList, bytes, rec::kMaxDataFile)) {
        diag.error(Origin{"EdData/Scenario.Lst"}, "is missing: no sample scenarios are listed");
        return out;
    }
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) out.push_back(line);
            line.clear();
        } else {
            line += char(b);
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

// The worlds a scenario's WORLD.DAT may name: the default world (text 4 of
// the game's text table) and the display name of every world file.
std::vector<std::string> knownWorlds(Diag& diag) {
    std::vector<std::string> worlds;
    xcTextTable texts("TAVRTEXT.TEX");
    if (texts.xLoad()) {
        const char* name = texts.xGetText(4, 0);
        if (name && *name) worlds.push_back(name);
    }
    std::vector<std::string> refused;
    for (const WorldFile& w : readWorldFiles(&refused)) worlds.push_back(rec::nameOf(w.header.displayName));
    for (std::string path : refused) {
        std::replace(path.begin(), path.end(), '\\', '/');
        diag.error(Origin{path}, "is no world file (shorter than its 44-byte header)");
    }
    return worlds;
}

class ScenarioCheck {
public:
    ScenarioCheck(const std::string& folder, CheckingPictures& pictures, const std::vector<std::string>& worlds,
                  Diag& diag, bool random = false)
        : folder_(folder),
          random_(random),
          root_(random ? "RANDSCEN\\" : "SCENARIO\\"),
          pictures_(pictures),
          worlds_(worlds),
          diag_(diag),
          at_{(random ? "RANDSCEN/" : "SCENARIO/") + folder} {}

    void run() {
        clearGameRecord();
        clearLoadErrorText();
        gMapHeader = MapHeader{};
        std::memset(gMapCells, 0, sizeof gMapCells);
        gTerrainTable = TerrainTable{};
        // A generated world is read from RANDSCEN\ and belongs to no list.
        g.randomScenario = random_ ? 1 : 0;
        pictures_.setScenario(folder_);
        if (!setScenarioName(folder_.c_str())) return error("the listed name is no plain folder name");
        if (!random_ && !isStandardScenario(folder_.c_str())) error("is not found in the standard list");
        std::string name = readScenarioName();
        if (ScenarioSummary summary; random_ && readScenarioSummary(folder_.c_str(), true, summary))
            name = summary.name;
        if (name.empty()) return error("SCENARIO.DAT is missing or names no scenario");
        ScenarioHeader h;
        if (readScenarioHeader(h) &&
            strcasecmp(rec::nameOf(h.folder).c_str(), folder_.c_str()) != 0)
            error("SCENARIO.DAT gives the folder " + rec::nameOf(h.folder));
        if (!readScenarioSides()) return error("SIDES.DAT is missing or short");
        std::string world = random_ ? std::string() : readScenarioWorld(folder_.c_str(), false);
        bool known = world.empty();
        for (const auto& w : worlds_) known = known || worldNamed(world, w);
        if (!known) error("WORLD.DAT names the world " + world + ", which neither text 4 nor a world file names");
        xRollDice(1, 1, 0);  // the first roll takes the clock: spent before the seed
        xSetSeed(1);
        // The loader's order: each reader after the ones it builds on.
        step(readTerrainData(1), "the terrain set");
        step(readMiscFile(), "MISC.DAT");
        step(readCityTypes(), "the city kinds");
        step(readRuinTypes(), "the ruin kinds");
        step(readSiteTypes(), "the site kinds");
        if (!step(readMapFile(), "MAP.DAT")) return;
        step(readSideSets(0), "the side sets");
        // The check leaves the folder as it lies: areas the loader would
        // rebuild are an error below, never a file written here.
        step(readCityFile(1, false), "CITY.DAT");
        step(readCityIni(), "CITY.INI");
        step(readRuinFile(), "RUIN.DAT");
        step(readSiteFile(), "SITE.DAT");
        markMapFeatures();
        step(readHeroIni(), "HERO.INI");
        step(readArmyIni(), "ARMY.INI");
        step(readDiplomIni(), "DIPLOM.INI");
        checkSpells();
        checkItems();
        if (random_)
            checkRandomAreas();
        else
            checkAreas();
        checkStrategicPictures();
        checkNames();
        checkAdvisors();
    }

private:
    void error(const std::string& message) { diag_.error(at_, message); }

    bool step(int result, const char* what) {
        if (result) return true;
        error(std::string(what) + " does not load: " + loadErrorText());
        clearLoadErrorText();
        return false;
    }

    // Every spell a present side's hero sets offer is a spell file, and
    // every army a spell summons is a type file.
    void checkSpells() {
        for (int side = 0; side < kSides; ++side) {
            if (!g.Side[side].present) continue;
            for (int t = 0; t < kHeroSetsPerSide; ++t)
                for (const EffectRecord& e : g.HeroSet[side * kHeroSetsPerSide + t].ability) {
                    if (e.opcode != kEffectSpell) continue;
                    SpellRecord s{};
                    std::string name = rec::nameOf(e.name);
                    if (!readSpellFile(name.c_str(), &s)) {
                        error("spell " + name + " of a hero set has no whole spell file");
                        continue;
                    }
                    for (const EffectRecord& se : s.effect) {
                        if (se.opcode != kEffectSummon) continue;
                        ArmyTypeRecord a;
                        std::string army = rec::nameOf(se.name) + ".ARM";
                        if (!readArmyTypeRecord(army.c_str(), kFolderArmy, a))
                            error("spell " + name + " summons " + army + ", which does not read: " + loadErrorText());
                        clearLoadErrorText();
                    }
                }
        }
    }

    // ITEM.DAT names only item files that read whole; the set-up then finds
    // every item a placement names.
    void checkItems() {
        rec::RecordReader f;
        if (!f.openIfPresent("ITEM.DAT", kFolderScenario)) {
            if (f.refused()) error(std::string("ITEM.DAT does not read: ") + loadErrorText());
            clearLoadErrorText();
            return;
        }
        ItemListFile list;
        if (!readItemListFile(f, list)) return error("ITEM.DAT is short");
        auto check = [&](const char (&name)[9]) {
            if (!name[0]) return;
            ItemRecord r;
            std::string file = rec::nameOf(name) + ".ITM";
            if (!readItemFile(name, r)) error("item file " + file + " does not read: " + loadErrorText());
            clearLoadErrorText();
        };
        for (const auto& n : list.always) check(n);
        for (const auto& n : list.chance) check(n);
        for (const auto& n : list.special) check(n);
        if (!setUpItems()) {
            error(std::string("the items do not set up: ") + loadErrorText());
            clearLoadErrorText();
            return;
        }
        rec::RecordReader ini;
        if (!ini.openIfPresent("ITEM.INI", kFolderScenario)) return;
        std::vector<ItemPlacement> records;
        if (!readItemIniRecords(ini, records)) {
            error(std::string("ITEM.INI does not read: ") + loadErrorText());
            clearLoadErrorText();
            return;
        }
        for (const ItemPlacement& p : records) {
            std::string item = rec::nameOf(p.shortName);
            int index = findItemByName(item.c_str());
            if (index < 0)
                error("ITEM.INI places " + item + ", which ITEM.DAT does not load");
            else if (p.percent >= 100 && g.Item[index].state() == kItemNowhere)
                error("ITEM.INI places " + item + " for certain, but it lies nowhere (its ruin or hero is not found)");
        }
    }

    static std::string areaFileProblem(const std::string& path) {
        return plat::pathTaken(path) ? "AREA.DAT is empty or does not read" : "AREA.DAT is missing";
    }

    // Every land square lies in an area that AREA.DAT names.
    void checkAreas() {
        std::vector<uint8_t> bytes;
        const std::string path = "SCENARIO\\" + folder_ + "\\AREA.DAT";
        if (!plat::readWholeFile(path, bytes, rec::kMaxDataFile)) return error(areaFileProblem(path));
        size_t areas = bytes.size() / sizeof(AreaRecord);
        int bare = 0;
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x) {
                const MapCell& c = *mapCellAt(x, y);
                int t = c.terrain();
                bool water = t < kTerrainTypes && gTerrainTable.type[t].moveClass == 1;
                if (size_t(c.area()) >= areas) error("square " + std::to_string(x) + "," + std::to_string(y) +
                                            " lies in area " + std::to_string(c.area()) + ", which AREA.DAT lacks");
                if (!water && c.area() == 0) ++bare;
            }
        if (bare) error(std::to_string(bare) + " land squares lie in no area");
        // The loader rebuilds the areas of a scenario with more than a third
        // of its squares in none, which would throw the sample's away.
        int none = 0;
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x) none += mapCellAt(x, y)->area() == 0;
        if (none * 100 / std::max(1, gMapHeader.width * gMapHeader.height) > 33)
            error("more than a third of the squares lie in no area: the loader would rebuild AREA.DAT");
    }

    // The generator's areas: every square's area names a record (0 the
    // wilderness), and the four squares of a city share one area that is not
    // the wilderness.
    void checkRandomAreas() {
        std::vector<uint8_t> bytes;
        const std::string path = root_ + folder_ + "\\AREA.DAT";
        if (!plat::readWholeFile(path, bytes, rec::kMaxDataFile) || bytes.empty()) return error(areaFileProblem(path));
        const size_t areas = bytes.size() / sizeof(AreaRecord);
        if (bytes.size() % sizeof(AreaRecord)) error("AREA.DAT is not a whole number of records");
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x)
                if (size_t(mapCellAt(x, y)->area()) >= areas)
                    error("square " + std::to_string(x) + "," + std::to_string(y) + " lies in area " +
                          std::to_string(mapCellAt(x, y)->area()) + ", which AREA.DAT lacks");
        for (int i = 0; i < g.nCity; ++i) {
            const CityRecord& c = g.City[i];
            const int area = mapCellAt(c.x, c.y)->area();
            bool same = area != 0;
            for (int k = 1; k < 4; ++k) same = same && mapCellAt(c.x + k % 2, c.y + k / 2)->area() == area;
            if (!same) error("the squares of city " + rec::nameOf(c.name) + " do not share one area");
        }
    }

    void checkStrategicPictures() {
        struct Want {
            const char* name;
            int w, h;
        };
        for (Want want : {Want{"STRAT_S", 100, 125}, Want{"STRAT_L", 200, 250}}) {
            std::vector<uint8_t> bytes;
            xPicture pic;
            if (!plat::readWholeFile(root_ + folder_ + "\\" + want.name + ".BMP", bytes, kMaxPictureFileBytes) ||
                xDecodeBmp(bytes.data(), bytes.size(), pic) != 0) {
                error(std::string(want.name) + ".BMP is missing or does not read");
                continue;
            }
            if (pic.width != want.w || pic.height != want.h)
                error(std::string(want.name) + ".BMP is " + std::to_string(pic.width) + " x " +
                      std::to_string(pic.height) + ", not " + std::to_string(want.w) + " x " + std::to_string(want.h));
        }
    }

    // A human side names an advisor (its player may ask for the odds), and
    // every advisor a present side names has a picture that reads at
    // 128 x 160 and a whole verdict file (verdict_file.h) whose every string
    // the battle odds read ends within its field and is not empty.
    void checkAdvisors() {
        for (int side = 0; side < kSides; ++side) {
            if (!g.Side[side].present) continue;
            const std::string name = rec::nameOf(g.Side[side].pictureName);
            const std::string who = "side " + std::to_string(side) + "'s advisor " + name;
            if (name.empty() && g.Side[side].control != kControlHuman) continue;
            if (name.empty() || !isPlainName(name.c_str())) {
                error("side " + std::to_string(side) + " names no advisor");
                continue;
            }
            std::vector<uint8_t> bytes;
            xPicture pic;
            if (!plat::readWholeFile("ADVISOR\\" + name + ".BMP", bytes, kMaxPictureFileBytes) ||
                xDecodeBmp(bytes.data(), bytes.size(), pic) != 0 || pic.width != 128 || pic.height != 160)
                error(who + ": the picture is missing, does not read or is not 128 x 160");
            VerdictFile verdicts;
            if (!readVerdictFile(("ADVISOR\\" + verdictFileName(name)).c_str(), 0, verdicts)) {
                error(who + ": the verdict file is missing or not " + std::to_string(sizeof verdicts) + " bytes");
                continue;
            }
            if (const int bad = findBadVerdictString(verdicts); bad >= 0)
                error(who + ": verdict string " + std::to_string(bad) + " is empty or not ended");
        }
    }

    // Hero names come out of the scenario's name lists.
    void checkNames() {
        for (const char* file : {"HeroNmM.DAT", "HeroNmF.DAT"}) {
            std::string path = root_ + folder_ + "\\" + file, out;
            if (!xFileExists(path.c_str())) continue;
            if (!composeRuleName(file, kFolderScenario, out) || out.empty())
                error(std::string(file) + " composes no name");
        }
    }

    std::string folder_;
    bool random_;
    std::string root_;
    CheckingPictures& pictures_;
    const std::vector<std::string>& worlds_;
    Diag& diag_;
    Origin at_;
};

// Every type file of the game folder is on its EdData list (any case):
// the editor packs none of them and a package replaces none.
void checkStandardLists(Diag& diag) {
    const struct {
        const char* pattern;
        const char* list;
    } kinds[] = {{"ARMY\\*.ARM", "EdData\\Army.Lst"},
                 {"HERO\\*.HER", "EdData\\Hero.Lst"},
                 {"SPELL\\*.SPL", "EdData\\Spell.Lst"},
                 {"SITES\\*.SIT", "EdData\\Site.Lst"},
                 {"ITEMS\\*.ITM", "EdData\\Item.Lst"}};
    for (const auto& k : kinds) {
        std::string origin(k.list);
        std::replace(origin.begin(), origin.end(), '\\', '/');
        std::vector<uint8_t> bytes;
        if (!plat::readWholeFile(k.list, bytes, rec::kMaxDataFile)) {
            diag.error(Origin{origin}, "is missing: the standard types are not listed");
            continue;
        }
        std::vector<std::string> names;
        std::string line;
        for (uint8_t b : bytes) {
            if (b == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                names.push_back(line);
                line.clear();
            } else {
                line += char(b);
            }
        }
        names.push_back(line);
        for (const plat::DirEntry& e : plat::findFiles(k.pattern)) {
            const std::string stem = e.name.substr(0, e.name.rfind('.'));
            const bool found = std::any_of(names.begin(), names.end(),
                                           [&](const std::string& n) { return strcasecmp(n.c_str(), stem.c_str()) == 0; });
            if (!found) diag.error(Origin{origin}, "does not list " + e.name);
        }
    }
}

}  // namespace

void checkScenarios(Diag& diag) {
    registerGamePaths();
    CheckingPictures pictures(diag);
    setPictureService(&pictures);
    std::vector<std::string> worlds = knownWorlds(diag);
    for (const std::string& folder : scenarioList(diag)) ScenarioCheck(folder, pictures, worlds, diag).run();
    // Generated worlds, when the game folder holds any.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("RANDSCEN", ec))
        if (e.is_directory()) ScenarioCheck(e.path().filename().string(), pictures, worlds, diag, true).run();
    g.randomScenario = 0;
    checkStandardLists(diag);
    setPictureService(nullptr);
    setScenarioName("");
    clearGameRecord();

    for (int side = 0; side < kSides; ++side) {
        ArmySetRecord set;
        if (!readArmySetFile(defaultArmySetFile(side), kFolderArmySets, set))
            diag.error(Origin{std::string("PGS/") + defaultArmySetFile(side)}, "is missing or does not fit an army set");
    }

    CombatOptions combat = defaultCombatOptions();
    if (!xFileExists("DATA\\COMBAT.DAT") || !loadCombatOptions(combat))
        diag.error(Origin{"DATA/COMBAT.DAT"}, "is missing");
    // A random scenario's link sites are named from the kit's site names.
    std::string siteName;
    if (!composeRuleName(kLinkSiteNames, kFolderCurrent, siteName) || siteName.empty())
        diag.error(Origin{"RANDOM/GRASS/SITENAME.TXT"}, "composes no name");
}

void checkRandomScenario(const std::string& folder, Diag& diag) {
    registerGamePaths();
    CheckingPictures pictures(diag);
    setPictureService(&pictures);
    ScenarioCheck(folder, pictures, {}, diag, true).run();
    setPictureService(nullptr);
}

}  // namespace kit
