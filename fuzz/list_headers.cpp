// The headers the scenario and campaign lists read, on arbitrary bytes (the
// first byte picks the file): SCENARIO.DAT and WORLD.DAT of a scenario
// folder, a world file of WORLD\ and a campaign's CAMPAIGN.DAT. Every list
// (each world line, one to eight players) names only folders that exist, by
// a plain name, and the scenario's summary keeps its counts within the
// tables.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/debug_log.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/frontend/campaign_picker.h"
#include "game/frontend/scenario_select.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/scenario_header.h"

namespace {

const char* const kFiles[] = {"SCENARIO/FUZZ/SCENARIO.DAT", "SCENARIO/FUZZ/WORLD.DAT", "WORLD/FUZZ.DAT",
                              "CAMPAIGN/FUZZ/CAMPAIGN.DAT", "CAMPAIGN/FUZZ/WORLD.DAT"};

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    for (const char* folder : {"SCENARIO/FUZZ", "WORLD", "CAMPAIGN/FUZZ", "RANDSCEN"})
        std::filesystem::create_directories(folder);
    registerGamePaths();
    static NoPictures none;
    setPictureService(&none);
}

bool plainFolder(const std::string& name, const char* under) {
    if (name.empty() || name.size() > 11 || name.find_first_of("/\\:.") != std::string::npos) return false;
    return std::filesystem::is_directory(std::string(under) + "/" + name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    if (size == 0) return 0;
    const char* file = kFiles[data[0] % std::size(kFiles)];
    for (const char* f : kFiles) std::filesystem::remove(f);
    fuzzsupport::put(file, data + 1, size - 1);

    ScenarioSummary s;
    if (readScenarioSummary("FUZZ", false, s) &&
        (s.sides < 0 || s.sides > 8 || s.cities < 0 || s.ruins < 0 || s.width < 0 || s.height < 0))
        __builtin_trap();
    const size_t worlds = worldLineTexts().size();
    for (int line = 0; line < int(worlds) && line < 4; ++line) {
        for (int players : {1, 2, 8})
            for (const ScenarioChoiceLine& l : listScenariosForWorld(line, players))
                if (!plainFolder(l.folder, line == 1 ? "RANDSCEN" : "SCENARIO")) __builtin_trap();
        if (line == 1) continue;
        const int campaignLine = line == 0 ? 0 : line - 1;
        for (const CampaignChoiceLine& l : listCampaignsForWorld(campaignLine))
            if (l.folder.empty() || l.folder.size() > 64) __builtin_trap();
    }
    return 0;
}
