#include "game/randscen/random_scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/graphics.h"
#include "game/randscen/placement.h"
#include "game/state/area_file.h"
#include "game/rules/message_senders.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"
#include "game/state/tile_graphics.h"

namespace {

constexpr int kRandomTitleText = 261;
constexpr int kRandomSummaryText = 262;
constexpr int kSecondSiteKindText = 264;

RandomPictureWriter gPictureWriter = nullptr;
RandomPreviewOrigin gPreview;

void progress(int percent) {
    // Every machine runs the generator; the host alone tells the players.
    if (ownPlayer() == 0) sendRandomWorldProgress(percent);
}

std::string text(int id, int variant) {
    const char* t = xTextTable.xGetText(id, variant);
    return t ? t : "";
}

// The header the scenario lists show: the name and a summary of the settings.
ScenarioHeader randomScenarioHeader(const RandomWorldSettings& s) {
    ScenarioHeader h{};
    const std::string name = rec::nameOf(s.name);
    rec::setName(h.folder, name.c_str());
    rec::setName(h.name, name.c_str());
    rec::setName(h.secondName, text(kRandomTitleText, 0).c_str());
    char label[6][64];
    for (int i = 0; i < 6; ++i) rec::setName(label[i], text(kRandomSummaryText, i).c_str());
    const RandomMapSize& size = randomMapSize(s.size);
    char summary[512];
    std::snprintf(summary, sizeof summary, "%s    %s: %d ---  %s: %d --- %s: %d ---  %s: %d ---  %s: %d --- (%d x %d)",
                  label[0], label[1], s.seed, label[2], s.layout, label[3], s.cities, label[4], s.ruins, label[5],
                  s.sites, size.width, size.height);
    rec::setName(h.description, summary);
    return h;
}

// Copies a source over a target; a missing source leaves the target.
void copyInto(const std::string& from, const std::string& to) {
    if (xFileExists(from.c_str())) xCopyFile(from.c_str(), to.c_str());
}

}  // namespace

void setRandomPictureWriter(RandomPictureWriter writer) { gPictureWriter = writer; }

std::string randomWorldFolder(const char* name) { return std::string("RANDSCEN\\") + (name ? name : ""); }
std::string randomSetFolder(const char* setName) { return std::string("RANDOM\\") + (setName ? setName : ""); }

RandomPreviewOrigin randomPreviewOrigin() { return gPreview; }

void layOutRandomMap(int size) {
    const RandomMapSize& m = randomMapSize(size);
    gMapHeader = newMapHeader(m.width, m.height, 100, 125);
    // A map drawn over the last game's cells would keep what the generator
    // does not set, and machines with different pasts would differ.
    std::memset(gMapCells, 0, sizeof gMapCells);
    g.nCity = g.nRuin = g.nSite = 0;
    const int sw = xScreenWidth(), sh = xScreenHeight();
    gPreview.x = m.previewX + (sw > 640 ? (sw - 640) / 2 : 0);
    gPreview.y = m.previewY + (sh > 480 ? (sh - 480) / 2 : 0);
}

bool writeRandomMapFile(const std::string& folder) {
    rec::RecordWriter w;
    if (!layMapFile(w, gMapHeader, gMapCells) || !w.save((folder + "\\MAP.DAT").c_str(), kFolderCurrent))
        return false;
    // The current folder's copy stands for the world's own (the scenario
    // folder prefers it), so an earlier world's must not stay behind.
    const std::string area = folder + "\\AREA.DAT";
    if (xFileExists(area.c_str())) xCopyFile(area.c_str(), "AREA.DAT");
    else xDeleteFile("AREA.DAT");
    return true;
}

bool generateRandomScenario(const RandomWorldSettings& given, int noTerrain, const char* setName) {
    RandomWorldSettings s = given;
    sanitizeRandomWorldSettings(s);
    const std::string name = rec::nameOf(s.name);
    // The generator deletes under this folder: a name that is not a plain
    // folder name is refused before anything is written.
    if (!randomWorldNameAcceptable(name.c_str()) || !setName || !isPlainName(setName)) {
        xLog(1, "random world: the name \"%s\" or set \"%s\" is not a plain folder name\n", name.c_str(),
             setName ? setName : "");
        return false;
    }
    // 1. The folder, and the scenario named after it (a name the scenario
    // cannot take writes nothing).
    if (!setScenarioName(name.c_str())) {
        xLog(1, "random world: \"%s\" cannot name a scenario\n", name.c_str());
        return false;
    }
    const std::string folder = randomWorldFolder(name.c_str());
    const std::string source = randomSetFolder(setName);
    xMakeDir("RANDSCEN");
    xMakeDir(folder.c_str());
    g.randomScenario = 1;

    // 2. The header.
    writeScenarioHeaderFile((folder + "\\SCENARIO.DAT").c_str(), kFolderCurrent, randomScenarioHeader(s));

    // 3. From here on every machine draws the same dice.
    const uint32_t seed = uint16_t(s.seed);
    xSetDiceState({seed | (seed << 16), false});

    // 4. The set's files.
    static const char* const kItems[4] = {"ITEM.DAT", "ITEM0.DAT", "ITEM1.DAT", "ITEM2.DAT"};
    static const char* const kTerrain[3] = {"TERRAIN.DAT", "TERRAIN0.DAT", "TERRAIN1.DAT"};
    static const char* const kColours[3] = {"TERRCOL.DAT", "TERRCOL0.DAT", "TERRCOL1.DAT"};
    const int item = std::clamp<int>(int16_t(xRollDice(1, 4, -1)), 0, 3);
    copyInto(source + "\\" + kItems[item], folder + "\\ITEM.DAT");
    const bool secondMisc = int16_t(xRollDice(1, 100, 0)) >= 50;
    copyInto(source + (secondMisc ? "\\MISC2.DAT" : "\\MISC.DAT"), folder + "\\MISC.DAT");
    copyInto(source + "\\" + kTerrain[s.mode], folder + "\\TERRAIN.DAT");
    copyInto(source + "\\" + kColours[s.mode], folder + "\\TERRCOL.DAT");
    for (const char* own : {"STRAT_L.BMP", "STRAT_S.BMP", "HeroNmM.Dat", "HeroNmF.Dat"})
        copyInto(source + "\\" + own, folder + "\\" + own);
    int sides = randomWorldState().sideChoice;
    if (sides < 0 || sides >= kRandomSideSets) sides = std::clamp<int>(int16_t(xRollDice(1, 8, -1)), 0, 7);
    const std::string sidesFile = sides == 0 ? "SIDES.DAT" : "SIDES" + std::to_string(sides) + ".DAT";
    copyInto(source + "\\" + sidesFile, folder + "\\SIDES.DAT");

    // 5. What an earlier world of this name left that the kinds write anew.
    for (const char* old : {"DIPLOM.INI", "HERO.INI", "ARMY.INI", "ITEM.INI", "CITY.INI"})
        xDeleteFile((folder + "\\" + old).c_str());

    // 6. The map.
    layOutRandomMap(s.size);

    // 7-8. The terrain.
    RandomClassTable classTable{};
    SiteKindNameTable kindNames{};
    bool ok = false;
    if (noTerrain == 0) {
        RandomTerrainOutput out;
        out.previewX = gPreview.x;
        out.previewY = gPreview.y;
        out.progress = progress;
        ok = generateRandomTerrain(s, classTable, kindNames, out);
        if (secondMisc)
            for (int i = 0; i < kSiteKindNames; ++i)
                rec::setName(kindNames[i], text(kSecondSiteKindText, i).c_str());
    }
    if (!ok) return false;

    // 9-13. What stands on the land.
    progress(65);
    writeRandomCities(s.cities, classTable, folder, source + "\\CITYNAME.TXT");
    progress(70);
    writeRandomRuins(s.ruins, classTable, folder, source + "\\RUINNAME.TXT");
    progress(73);
    writeRandomSites(s.sites, classTable, folder, source + "\\SITENAME.TXT", kindNames);
    progress(76);
    buildAreaFile(folder, classTable);
    progress(80);
    placeRandomBridgesAndRoads(classTable);

    // 14. The tile pieces of the whole map from the world's own terrain set.
    progress(85);
    reChooseTileGraphics(0, 0, gMapHeader.width, gMapHeader.height);

    // 15. The map file and the kind's files.
    progress(90);
    writeRandomMapFile(folder);
    if (s.kind != 0) writeRandomScenarioKind(s, folder);

    // 16. The strategic pictures, in place of the set's.
    progress(95);
    if (gPictureWriter) gPictureWriter(name.c_str(), true);
    progress(100);
    return true;
}
