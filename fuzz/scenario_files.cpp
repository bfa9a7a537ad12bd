// The scenario's data-file readers on arbitrary bytes. The first byte picks
// the file; the rest is its content, put in place in a scratch folder and
// read by the game's reader, whose result must leave every table inside its
// room. The map's own target then re-chooses the tile pieces and lays the
// diagonal roads over whatever cells were read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/debug_log.h"
#include "fuzz/support/choice.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/state/pictures.h"
#include "game/state/ruin_site_files.h"
#include "game/state/side_sets.h"
#include "game/state/spell.h"
#include "game/state/terrain_data.h"
#include "game/state/tile_graphics.h"

namespace {

using fuzzsupport::put;

// Does its work for the first input only: the static flag outlives the call, so the folders and
// terrain files made here serve later inputs too. The paths are relative, so the caller must
// already be in the scratch folder.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});  // incomplete campaign lines are expected here
    for (const char* folder : {"SCENARIO/Fuzz", "TERRAIN/DATA", "ARMY", "HERO", "SPELL"})
        std::filesystem::create_directories(folder);
    registerGamePaths();
    setScenarioName("Fuzz");
    static NoPictures none;
    setPictureService(&none);
    // A terrain set for the map target: plain, water and two blending types.
    TerrainDatHeader h{};
    // The three counts split the seven names below: T0 to T3 are the 4 types, R0 and R1 the 2
    // second names, W0 the 1 third name. Counts and names have to change together.
    h.typeCount = 4;
    h.secondCount = 2;
    h.thirdCount = 1;
    const char* names[] = {"T0", "T1", "T2", "T3", "R0", "R1", "W0"};
    for (int i = 0; i < 4; ++i) {
        rec::setName(h.typeName[i], names[i]);
        h.moveClass[i] = int16_t(i);
    }
    rec::setName(h.secondName[0], "R0");
    rec::setName(h.secondName[1], "R1");
    rec::setName(h.thirdName[0], "W0");
    writeTerrainHeader(h);
    for (const char* n : names) {
        TerrainRecord r{};
        rec::setName(r.blend[1], "T2");
        rec::setName(r.blend[0], "T2");
        writeTerrainRecord(n, r);
    }
}

void setMap(int w, int h) {
    gMapHeader = mapHeaderFor(w, h, 4);
}

// Walks the whole army type table, not just the slot a case filled, so a bad move kind written to
// a neighbouring slot stops the run too.
void checkTypes() {
    for (const ArmyTypeRecord& t : g.ArmyType)
        if (t.moveKind > kMoveFlies) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    const int which = fuzzsupport::takeChoice(data, size, 9);
    if (which < 0) return 0;
    // The record is global and keeps what the last input left; clearing it makes the counts
    // checked below this input's own.
    clearGameRecord();
    switch (which) {
        case 0: {
            put("SCENARIO/Fuzz/MAP.DAT", data, size);
            if (readMapFile()) {
                if (!mapHeaderFits(gMapHeader)) __builtin_trap();
                markMapFeatures();
                reChooseTileGraphics(-3, -3, 200, 200);
                markDiagonalRoads();
            }
            break;
        }
        case 1: {
            // The terrain set is written once per process, so its file is read into memory first
            // and put back after the test. Without that, later inputs would find these arbitrary
            // bytes in its place.
            std::string saved = std::string("SCENARIO/Fuzz/TERRAIN.DAT");
            std::ifstream in(saved, std::ios::binary);
            std::string keep((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            put(saved, data, size);
            if (readTerrainData(1) && !gTerrainTable.countsFit()) __builtin_trap();
            put(saved, reinterpret_cast<const uint8_t*>(keep.data()), keep.size());
            break;
        }
        case 2:
            put("SCENARIO/Fuzz/MISC.DAT", data, size);
            if (readMiscFile() && (!rec::nameTerminated(g.goldPrefix) || !rec::nameTerminated(g.goldSuffix)))
                __builtin_trap();
            break;
        case 3:
        case 4: {
            setMap(10, 10);
            put(which == 3 ? "SCENARIO/Fuzz/RUIN.DAT" : "SCENARIO/Fuzz/SITE.DAT", data, size);
            int ok = which == 3 ? readRuinFile() : readSiteFile();
            // The counts must fit even when the reader refuses the file. The records are looked at
            // only after a successful read, since ok stands in both loop conditions.
            if (g.nRuin < 0 || g.nRuin > kRuins || g.nSite < 0 || g.nSite > kSites) __builtin_trap();
            for (int i = 0; ok && i < g.nRuin; ++i)
                if (!mapCellAt(g.Ruin[i].x, g.Ruin[i].y) || g.Ruin[i].kind > 7) __builtin_trap();
            for (int i = 0; ok && i < g.nSite; ++i)
                if (!mapCellAt(g.Site[i].x, g.Site[i].y) || g.Site[i].kind > 7) __builtin_trap();
            if (ok) markMapFeatures();
            break;
        }
        case 5: {
            put("SPELL/F.SPL", data, size);
            SpellRecord s;
            std::memset(&s, 0x11, sizeof s);
            // The result has to be exactly 1 or 0: a file one byte shorter than the record must
            // give 0, while bytes beyond the record's size are allowed.
            if (readSpellFile("F", &s) != (size >= sizeof s ? 1 : 0)) __builtin_trap();
            break;
        }
        case 6:
            put("ARMY/F.ARM", data, size);
            if (readArmyType(0, 3, "F", 1, nullptr) && !rec::nameTerminated(g.ArmyType[3].shortName)) __builtin_trap();
            checkTypes();
            break;
        case 7:
            put("HERO/F.HER", data, size);
            if (readHeroSet(0, 1, "F", 1) && g.HeroSet[1].moveKind > kMoveFlies) __builtin_trap();
            break;
        case 8: {
            // A campaign line over a side of valid types.
            g.Side[0].present = g.Side[0].playing = 1;
            // The starting values lie inside the limits tested after the call, so a value outside
            // them comes from applying the line. Prices run -5000, 5000, 15000 and 25000 over the
            // four slots, which brings a negative and a large price into play.
            for (int slot = 0; slot < 4; ++slot) {
                ArmyTypeRecord& t = g.ArmyType[slot];
                rec::setName(t.shortName, "pike");
                t.strength = 5;
                t.moves = 20;
                t.hits = 2;
                t.buildTime = 3;
                t.price = int16_t(slot * 10000 - 5000);
            }
            // The input has no terminating zero of its own, so the text up to the first zero byte,
            // or the whole input, is copied into a string.
            std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
            // The last argument follows the input's length, zero bytes and what follows them
            // included: 7 bytes give 1, 9 bytes give 0.
            applyCampaignLine(0, line.c_str(), uint8_t(size % 3));
            for (int slot = 0; slot < 4; ++slot) {
                const ArmyTypeRecord& t = g.ArmyType[slot];
                if (t.strength < 1 || t.strength > 9 || t.hits < 1 || t.hits > 4 || t.moves < 8 || t.moves > 50 ||
                    t.buildTime < 1 || t.buildTime > 5)
                    __builtin_trap();
            }
            if (g.Side[0].gold < 0 || g.Side[0].gold > 32000) __builtin_trap();
            break;
        }
    }
    return 0;
}
