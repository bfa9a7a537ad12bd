// A campaign's CAMPAIGN.DAT and a reward on arbitrary bytes: a file that is
// read keeps 1 to 10 scenarios, each with a plain folder name, every name
// ended within its field and a title ended within its own; a reward that
// is read holds 0-4 kinds of 1-5 with 0-99 points. The first 506 bytes are
// the campaign file, the 18 after them the reward. The whole input is also
// a campaign's WORLD.DAT: a world name is read only from 9 bytes or more,
// and never longer than its field.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/state/campaign_file.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"

namespace {

bool ended(const char* field, size_t n) { return std::memchr(field, 0, n) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CampaignFile file{};
    if (parseCampaignFile(data, size, file)) {
        if (file.scenarioCount < 1 || file.scenarioCount > kCampaignScenarios) __builtin_trap();
        if (!ended(file.title, sizeof file.title) || !ended(file.folder, 9) || !ended(file.worldType, 9))
            __builtin_trap();
        for (int i = 0; i < kCampaignScenarios; ++i) {
            for (const char* f : {file.scenario[i], file.videoBefore[i], file.videoAfter[i], file.textBefore[i],
                                  file.textAfter[i]})
                if (!ended(f, 9) || (f[0] && !isPlainName(f))) __builtin_trap();
            if (i < file.scenarioCount && campaignFileName(file.scenario[i]).empty()) __builtin_trap();
        }
    }
    if (size >= sizeof(CampaignFile)) {
        CampaignReward reward{};
        if (parseCampaignReward(data + sizeof(CampaignFile), size - sizeof(CampaignFile), reward)) {
            if (reward.count < 0 || reward.count > 4) __builtin_trap();
            for (int i = 0; i < reward.count; ++i)
                if (reward.pair[i].kind < 1 || reward.pair[i].kind > 5 || reward.pair[i].points < 0 ||
                    reward.pair[i].points > 99)
                    __builtin_trap();
        }
    }
    rec::RecordReader world;
    world.attach("WORLD.DAT", std::vector<uint8_t>(data, data + size));
    std::string name;
    if (readWorldName(world, name) != (size >= sizeof(WorldName)) || name.size() > sizeof(WorldName::name))
        __builtin_trap();
    return 0;
}
