// What tests that load the kit's sample scenarios share: the kit tool's
// output, written once per test program into a folder of its own under /tmp
// that goes when the program ends, and the empty game the front end leaves
// before a scenario loads.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/dice.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/read_error.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"
#include "tools/thn3kit/diag.h"

namespace sampleload {

// `folder`, with all in it, removed when the test program ends.
inline void removeAtExit(const std::string& folder) {
    static std::vector<std::string> folders;
    if (folders.empty())
        std::atexit([] {
            for (const std::string& f : folders) {
                std::error_code ec;
                std::filesystem::remove_all(f, ec);
            }
        });
    folders.push_back(folder);
}

// A fresh folder under /tmp named from `pattern` (ending in XXXXXX), removed
// when the test program ends, which `write(dataDir, folder, diag)` fills from
// the source tree's data folder; what `write` returns (the folder it wrote,
// in that one), or "" and a test failure with the kit's diagnostics when it
// did not write.
template <class Write>
std::string writeKitOutput(const char* pattern, Write write) {
    std::string folder(pattern);
    if (!mkdtemp(folder.data())) return {};
    removeAtExit(folder);
    const char* src = std::getenv("THN3_SOURCE_DIR");
    kit::Diag diag;
    std::string written = write(std::string(src ? src : ".") + "/data", folder, diag);
    if (written.empty()) ADD_FAILURE() << diag.text();
    return written;
}

// The state the front end leaves before a load: an empty game but for the
// sides of the scenario `folder`'s SIDES.DAT, the scenario's kind, the seed.
inline void emptyGameForLoad(const char* folder, int kind = 0, uint32_t seed = 4711) {
    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    gSaveHeader = SaveHeader{};
    clearLoadErrorText();
    ASSERT_TRUE(setScenarioName(folder));
    ASSERT_TRUE(readScenarioSides());
    g.scenarioKind = int16_t(kind);
    xRollDice(1, 1, 0);  // the first roll of a run takes the clock: spent before the seed
    xSetSeed(seed);
}

}  // namespace sampleload
