// A headless engine with an empty game, map and terrain table, the scenario
// "Isles" chosen, and helpers that lay the scenario's files out as bytes.
#pragma once
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "tests/support/test_env.h"

namespace testenv {

constexpr const char* kScenarioDir = "SCENARIO/Isles/";

template <class T>
std::string bytesOf(const T& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

inline std::string bytesOf(const rec::RecordWriter& w) { return std::string(w.bytes().begin(), w.bytes().end()); }

inline std::string readErrorText(int code, const char* file) {
    return fillReadErrorFormat(readErrorFormat(code), code, file);
}

class ScenarioFiles : public Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        clearGameRecord();
        clearWorld();
        clearLoadErrorText();
        registerGamePaths();
        ASSERT_TRUE(setScenarioName("Isles"));
        for (const char* folder : {"SCENARIO/Isles", "TERRAIN/DATA", "ARMY", "HERO", "RUINS", "SITES", "CITY", "SPELL"})
            std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        setScenarioName("");
        clearLoadErrorText();
        clearGameRecord();
        clearWorld();
        Headless::TearDown();
    }
    static void clearWorld() {
        gMapHeader = MapHeader{};
        std::memset(gMapCells, 0, sizeof gMapCells);
        gTerrainTable = TerrainTable{};
    }
    // A map of w x h squares on rows of 1 << shift cells, every cell stored.
    static void setMap(int w, int h, int shift) {
        gMapHeader = mapHeaderFor(w, h, shift);
    }
    static void writeScenarioFile(const char* name, const std::string& bytes) {
        writeFile(std::string(kScenarioDir) + name, bytes);
    }
};

}  // namespace testenv
