// The smaller files a scenario or its kinds bring, on arbitrary bytes (the
// first byte picks the file): a city, ruin or site kind's type file (.CIT,
// .RUI, .SIT), a terrain bonus word's .STT, a side's HEROID0.DAT, AREA.DAT,
// RESIGN.TXT and RUIN.DAT as the ruins' set-up reads it (then the ruins'
// contents decided from it). Whatever the bytes, every name handed on ends
// within its field and every count, side and choice stays within its table.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "fuzz/support/choice.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/rules/heroes.h"
#include "game/rules/surrender_conditions.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/misc_file.h"
#include "game/state/pictures.h"
#include "game/state/ruin_setup.h"
#include "game/state/ruin_site_files.h"
#include "game/state/terrain_bonus_file.h"
#include "game/state/world_lookups.h"

namespace {

using fuzzsupport::put;

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    for (const char* folder : {"SCENARIO/FUZZ", "CITY", "RUINS", "SITES", "TERRAIN/SUBTYPE", "EDPICTS"})
        std::filesystem::create_directories(folder);
    registerGamePaths();
    setScenarioName("FUZZ");
    static NoPictures none;
    setPictureService(&none);
}

bool ended(const char* field, size_t n) { return strnlen(field, n) < n; }

// Two sides and three cities for the names RESIGN.TXT gives; two ruins for
// the set-up.
void smallWorld() {
    clearGameRecord();
    for (int s = 0; s < 2; ++s) {
        g.Side[s].present = g.Side[s].playing = 1;
        rec::setName(g.Side[s].name, s ? "Ember" : "Warden");
    }
    g.nCity = 3;
    const char* names[] = {"Alder", "Birch", "Cedar"};
    for (int c = 0; c < 3; ++c) {
        g.City[c].status = 1;
        rec::setName(g.City[c].name, names[c]);
    }
    g.nRuin = 2;
    for (int r = 0; r < 2; ++r) {
        rec::setName(g.Ruin[r].name, r ? "Den" : "Crypt");
        g.Ruin[r].x = int16_t(r);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    const int which = fuzzsupport::takeChoice(data, size, 8);
    if (which < 0) return 0;
    smallWorld();
    switch (which) {
        case 0:
            put("CITY/F.CIT", data, size);
            rec::setName(g.cityKindName[0], "F");
            readCityTypes();
            break;
        case 1:
            put("RUINS/F.RUI", data, size);
            rec::setName(g.ruinType[0].name, "F");
            readRuinTypes();
            break;
        case 2:
            put("SITES/F.SIT", data, size);
            rec::setName(g.siteType[0].name, "F");
            readSiteTypes();
            break;
        case 3: {
            put(size % 2 ? "SCENARIO/FUZZ/F.STT" : "TERRAIN/SUBTYPE/F.STT", data, size);
            TerrainBonusFile t;
            readTerrainBonusFile("F", t);
            break;
        }
        case 4: {
            put("SCENARIO/FUZZ/HEROID0.DAT", data, size);
            std::vector<HeroIdRecord> ids;
            if (readHeroIdFile(0, ids)) {
                if (ids.empty()) __builtin_trap();
                for (const HeroIdRecord& r : ids)
                    if (!ended(r.name, sizeof r.name) || r.sex < 0 || r.sex > 1 || r.heroClass < 0 || r.heroClass > 3)
                        __builtin_trap();
            }
            break;
        }
        case 5: {
            put("SCENARIO/FUZZ/AREA.DAT", data, size);
            for (int n : {-1, 0, 1, 2, 100, 2000}) {
                AreaRecord a;
                std::memset(&a, 'x', sizeof a);
                readAreaRecord(n, a);
                if (!ended(a.name, sizeof a.name)) __builtin_trap();
            }
            break;
        }
        case 6: {
            put("SCENARIO/FUZZ/RESIGN.TXT", data, size);
            loadSurrenderConditions();
            const SurrenderConditions& c = g.surrender;
            if (c.cityCount < 0 || c.cityCount > 8 || c.sideCount < 0 || c.sideCount > 8) __builtin_trap();
            for (int i = 0; i < c.cityCount; ++i)
                if (c.city[i] < 0 || c.city[i] >= g.nCity) __builtin_trap();
            for (int i = 0; i < c.sideCount; ++i)
                if (c.side[i] < 0 || c.side[i] >= kSides) __builtin_trap();
            if (!ended(c.offerText, sizeof c.offerText) || !ended(c.refusalText, sizeof c.refusalText))
                __builtin_trap();
            break;
        }
        case 7: {
            put("SCENARIO/FUZZ/RUIN.DAT", data, size);
            for (int n : {-1, 0, 1, 49, 50}) {
                RuinFileRecord r;
                readRuinSetup(n, r);
                if (r.guardianChoice < -2 || r.guardianChoice > 7) __builtin_trap();
            }
            setUpRuinContents(size % 5);
            break;
        }
    }
    return 0;
}
