/*
 * Reads and writes the small scenario and world files as fixed-size records. The header readers
 * take a record into a local, end its names and hand it out only when the whole record was there,
 * so a failed read leaves the caller's header as it was. For a new game the side records flow from
 * readSidesRecords through fillSide into g.Side, where the network and campaign settings have the
 * last word on control. For SCENARIO.DAT, SIDES.DAT and WORLD.DAT a lay function puts the record
 * into a RecordWriter, and a write function saves that under a name and folder kind.
 */
#include "game/state/scenario_header.h"

#include <strings.h>

#include <string>

#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/anim_cursor.h"
#include "game/state/program_state.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/city_files.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/ruin_site_files.h"
#include "game/state/side_picture.h"

uint8_t gCampaignDifficulty = 1;

namespace {

constexpr int kWaitCursor = 7;
constexpr int kNeutralNameText = 2;
constexpr int16_t kSideConstant240 = 10;

// The folder name goes into the path as it is, so callers pass it through isPlainName first. With
// random false, "ABC" and "MAP.DAT" give SCENARIO\ABC\MAP.DAT.
std::string folderPath(const char* folder, bool random, const char* file) {
    return std::string(random ? "RANDSCEN\\" : "SCENARIO\\") + folder + "\\" + file;
}

}  // namespace

// Overwrites only what a new game sets. Fields it leaves alone, such as present, heroesHired,
// lossMark and armyTypeOrder, keep what the record held, so a caller that wants them clear has to
// clear them itself.
void fillSideRecord(SideRecord& side, int s, const SidesFileRecord& r) {
    side.playing = 1;
    side.viewFlag = 1;
    side.netPlayer = 0;
    rec::copyName(side.name, r.name);
    rec::copyName(side.text, r.text);
    for (int k = 0; k < 3; ++k) rec::copyName(side.shield[k], r.shield[k]);
    rec::copyName(side.pictureName, r.pictureName);
    side.setup216 = r.setup206;
    side.setup218 = -1;
    side.manaValue = r.manaValue;
    side.manaMax = r.manaMax;
    side.mana = r.mana;
    side.control = r.control;
    side.gold = r.gold;
    side.goldFlag = r.setupBytes[0];
    side.setupByte = r.setupBytes[1];
    side.bytes234[0] = r.setupBytes[2];
    side.bytes234[1] = 0;
    side.bytes234[2] = 0;
    side.const238 = s >= 0 && s < kSidesWithNeutral ? kSideTextColour[s] : int16_t(0);
    side.const240 = kSideConstant240;
    side.homeCity = -1;
    side.capital = -1;
    side.armySet = r.armySet;
    rec::setName(side.armySet.setName, rec::nameOf(r.armySet.setName).c_str());
    rec::copyName(side.flagName, r.flagName);
    side.manaBase = 0;
    side.flags = 0;
}

namespace {

void fillSide(int s, const SidesFileRecord& r) {
    SideRecord& side = g.Side[s];
    fillSideRecord(side, s, r);
    buildSidePicture(s);
    // These two come after fillSideRecord, which would otherwise put the file's control back, and
    // in this order: a side stored as human (-1) in a network game becomes 2, and with the
    // campaign flag set and difficulty 0 that 2 then becomes 0. Outside a network game the -1
    // survives the second test.
    if (gNetworkGame) side.control = 2;
    if (g.campaignFlag && gCampaignDifficulty == 0 && side.control != kControlHuman) side.control = 0;
}

}  // namespace

namespace {

void endSidesNames(SidesFileRecord& r) {
    // The parameter is a reference so that sizeof gives the array's size and not a pointer's; for
    // name[32] the byte cleared is index 31.
    auto end = [](auto& field) { field[sizeof field - 1] = 0; };
    end(r.name);
    end(r.text);
    for (auto& layer : r.shield) end(layer);
    end(r.pictureName);
    end(r.armySet.setName);
    for (auto& n : r.armySet.regular) end(n);
    for (auto& n : r.armySet.group4) end(n);
    for (auto& n : r.armySet.group3) end(n);
    end(r.armySet.special);
    for (auto& n : r.armySet.heroType) end(n);
    end(r.flagName);
}

}  // namespace

int readSidesRecords(rec::RecordReader& f, SidesFileRecord (&sides)[kSidesWithNeutral]) {
    int read = 0;
    for (SidesFileRecord& r : sides) r = SidesFileRecord{};
    while (read < kSidesWithNeutral) {
        // Read into a fresh local, so a record cut off by the end of the file never reaches the
        // array: of 1000 bytes, two records of 452 are kept and the 96 left over are dropped.
        SidesFileRecord r{};
        if (!f.record(r, kReadFileShort)) break;
        endSidesNames(r);
        sides[read++] = r;
    }
    return read;
}

int readSidesFileRecords(SidesFileRecord (&sides)[kSidesWithNeutral]) {
    rec::RecordReader f;
    if (!f.open("SIDES.DAT", kFolderScenario)) {
        for (SidesFileRecord& r : sides) r = SidesFileRecord{};
        return 0;
    }
    return readSidesRecords(f, sides);
}

bool readScenarioSides() {
    if (xAnimCursor) xAnimCursor->xSetType(kWaitCursor);
    SidesFileRecord records[kSidesWithNeutral];
    rec::RecordReader f;
    // This return comes before g.Side is touched, so a missing file keeps the sides of whatever
    // was there before.
    if (!f.openIfPresent("SIDES.DAT", kFolderScenario)) return false;
    const int read = readSidesRecords(f, records);
    for (int s = 0; s < read && s < kSidesWithNeutral; ++s) {
        const SidesFileRecord& r = records[s];
        SideRecord& side = g.Side[s];
        side.present = r.present;
        if (s < kSides) rec::setName(g.armySetName[s], "");
        // An absent side only has playing cleared here; its gold and other fields stay from
        // before, so test present or playing before using them.
        if (r.present) fillSide(s, r);
        else side.playing = 0;
        if (s == kNeutralSide) rec::setName(side.name, xTextTable.xGetText(kNeutralNameText, 0));
    }
    return read == kSidesWithNeutral;
}

bool readScenarioHeader(rec::RecordReader& f, ScenarioHeader& out) {
    ScenarioHeader h;
    if (!f.header(h)) return false;
    auto end = [](auto& field) { field[sizeof field - 1] = 0; };
    end(h.field0);
    end(h.field12);
    end(h.folder);
    end(h.name);
    end(h.secondName);
    end(h.description);
    out = h;
    return true;
}

bool readScenarioHeaderBytes(const std::vector<uint8_t>& bytes, ScenarioHeader& out) {
    rec::RecordReader f;
    f.attach("SCENARIO.DAT", bytes);
    return readScenarioHeader(f, out);
}

bool readScenarioHeaderFile(const std::string& path, ScenarioHeader& out) {
    rec::RecordReader f;
    return f.openIfPresent(path.c_str(), 0) && readScenarioHeader(f, out);
}

bool readScenarioHeader(ScenarioHeader& out) {
    rec::RecordReader f;
    return f.openIfPresent("SCENARIO.DAT", kFolderScenario) && readScenarioHeader(f, out);
}

bool checkScenarioHeaderFile() {
    rec::RecordReader f;
    // openIfPresent returns false both for a missing file and for one it turned down; refused()
    // tells the two apart.
    return f.openIfPresent("SCENARIO.DAT", kFolderScenario) || !f.refused();
}

std::string readScenarioName() {
    if (!isPlainName(scenarioName())) return {};
    ScenarioHeader h;
    if (!readScenarioHeaderFile(folderPath(scenarioName(), false, "SCENARIO.DAT"), h)) return {};
    return rec::nameOf(h.name);
}

bool readScenarioSummary(const char* folder, bool random, ScenarioSummary& out) {
    if (!folder || !isPlainName(folder)) return false;
    ScenarioHeader h;
    if (!readScenarioHeaderFile(folderPath(folder, random, "SCENARIO.DAT"), h)) return false;
    // Cleared only once the header has been read, so a false return leaves the summary as the
    // caller had it. From here on each return is true, with the fields not reached at 0.
    out = ScenarioSummary{};
    out.name = rec::nameOf(h.name);
    out.description = rec::nameOf(h.description);
    SidesFileRecord sides[kSidesWithNeutral];
    rec::RecordReader sidesFile;
    // Eight whole records are enough here, 3616 bytes, since the neutral side is not counted;
    // readScenarioSides wants all nine.
    if (!sidesFile.openIfPresent(folderPath(folder, random, "SIDES.DAT").c_str(), 0) ||
        readSidesRecords(sidesFile, sides) < kSides)
        return true;
    for (int s = 0; s < kSides; ++s) out.sides += sides[s].present ? 1 : 0;
    // Each file through its reader's first step: a count or header the
    // reader refuses ends the summary there, as a missing file does.
    rec::RecordReader cityFile;
    int16_t cities = 0;
    if (!cityFile.openIfPresent(folderPath(folder, random, "CITY.DAT").c_str(), 0) ||
        !readCityFileCount(cityFile, cities))
        return true;
    out.cities = cities;
    rec::RecordReader mapFile;
    MapHeader map;
    if (!mapFile.openIfPresent(folderPath(folder, random, "MAP.DAT").c_str(), 0) || !readMapHeader(mapFile, map))
        return true;
    out.width = map.width;
    out.height = map.height;
    rec::RecordReader ruinFile;
    int16_t ruins = 0;
    if (!ruinFile.openIfPresent(folderPath(folder, random, "RUIN.DAT").c_str(), 0) ||
        !readRuinFileCount(ruinFile, ruins))
        return true;
    out.ruins = ruins;
    return true;
}

bool isStandardScenario(const char* folder) {
    if (!folder) return false;
    xcLineFile f("EdData\\Scenario.Lst", xFILE_READ, 0, 80);
    if (!f.xOpen("EdData\\Scenario.Lst", xFILE_READ, 0)) return false;
    char line[80];
    while (f.xReadLine(line, 79) >= 0)
        if (strcasecmp(line, folder) == 0) return true;
    return false;
}

// Passing the name through a real WorldName field applies the same cut as layScenarioWorld:
// "Northlands" comes back as "Northlan".
std::string worldNameField(const std::string& shownName) {
    WorldName w{};
    rec::setName(w.name, shownName.c_str());
    return rec::nameOf(w.name);
}

// Both names are cut, so a full display name can be given for either, and two worlds that share
// their first eight characters match the same stored name.
bool worldNamed(const std::string& storedName, const std::string& shownName) {
    return strcasecmp(worldNameField(storedName).c_str(), worldNameField(shownName).c_str()) == 0;
}

bool readWorldName(rec::RecordReader& f, std::string& out) {
    WorldName w;
    if (!f.header(w)) return false;
    out = rec::nameOf(w.name);
    return true;
}

std::string readScenarioWorld(const char* folder, bool random) {
    if (!folder || !isPlainName(folder)) return {};
    rec::RecordReader f;
    std::string world;
    if (!f.openIfPresent(folderPath(folder, random, "WORLD.DAT").c_str(), 0) || !readWorldName(f, world)) return {};
    return world;
}

bool readWorldHeaderFile(const std::string& path, WorldHeader& out) {
    rec::RecordReader f;
    WorldHeader h;
    if (!f.openIfPresent(path.c_str(), 0) || !f.header(h)) return false;
    h.id[sizeof h.id - 1] = 0;
    h.displayName[sizeof h.displayName - 1] = 0;
    out = h;
    return true;
}

bool readWorldHeader(const char* fileName, WorldHeader& out) {
    if (!fileName || !isPlainName(fileName)) return false;
    return readWorldHeaderFile(std::string("WORLD\\") + fileName, out);
}

std::vector<WorldFile> readWorldFiles(std::vector<std::string>* refused) {
    // The search runs to its end and is closed before a file is opened, because it keeps its place
    // in shared state and not in a handle held here.
    std::vector<std::string> paths;
    for (const char* f = xFindFirstDeep("WORLD\\", "*.DAT"); f; f = xFindNextDeep())
        paths.push_back(std::string(xGetFoundDir()) + f);
    xFindCloseDeep();
    std::vector<WorldFile> out;
    for (const std::string& path : paths) {
        WorldFile w{path, {}};
        if (readWorldHeaderFile(path, w.header)) out.push_back(std::move(w));
        else if (refused) refused->push_back(path);
    }
    return out;
}

void layScenarioHeader(rec::RecordWriter& w, const ScenarioHeader& h) { w.record(h); }

bool writeScenarioHeader(const ScenarioHeader& h) { return writeScenarioHeaderFile("SCENARIO.DAT", kFolderScenario, h); }

bool writeScenarioHeaderFile(const char* name, int32_t kind, const ScenarioHeader& h) {
    rec::RecordWriter w;
    layScenarioHeader(w, h);
    return w.save(name, kind);
}

std::vector<uint8_t> layScenarioHeaderOver(const std::vector<uint8_t>& file, const ScenarioHeader& h) {
    rec::RecordWriter w;
    layScenarioHeader(w, h);
    std::vector<uint8_t> out = w.bytes();
    // A file of 400 bytes keeps its last 24, bytes 376 to 399; one of 376 or fewer comes out as
    // the bare header.
    if (file.size() > out.size()) out.insert(out.end(), file.begin() + long(out.size()), file.end());
    return out;
}

void laySidesFile(rec::RecordWriter& w, const SidesFileRecord (&sides)[kSidesWithNeutral]) {
    // All nine go out, present or not, as the reader knows a side by its position in the file.
    for (const SidesFileRecord& s : sides) w.record(s);
}

bool writeSidesFile(const SidesFileRecord (&sides)[kSidesWithNeutral]) {
    rec::RecordWriter w;
    laySidesFile(w, sides);
    return w.save("SIDES.DAT", kFolderScenario);
}

void layScenarioWorld(rec::RecordWriter& w, const char* worldName) {
    WorldName n{};
    rec::setName(n.name, worldName ? worldName : "");
    w.record(n);
}

bool writeScenarioWorld(const char* worldName) { return writeScenarioWorldFile("WORLD.DAT", kFolderScenario, worldName); }

bool writeScenarioWorldFile(const char* name, int32_t kind, const char* worldName) {
    rec::RecordWriter w;
    layScenarioWorld(w, worldName);
    return w.save(name, kind);
}

bool writeWorldHeader(const char* fileName, const WorldHeader& h) {
    if (!fileName || !isPlainName(fileName)) return false;
    rec::RecordWriter w;
    w.record(h);
    return w.save((std::string("WORLD\\") + fileName).c_str(), 0);
}
