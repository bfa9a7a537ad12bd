#include "tools/thn3kit/campaigns.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/core/le.h"
#include "engine/platform/files.h"
#include "game/frontend/option_presets.h"
#include "game/state/campaign_file.h"
#include "game/state/data_dir.h"
#include "game/state/game_options.h"
#include "game/state/record_io.h"
#include "tools/thn3kit/source.h"

namespace fs = std::filesystem;

namespace kit {
namespace {

// One scenario of a campaign: its folder, the videos and texts around it,
// the difficulty preset its options carry and its reward.
struct CampaignStep {
    const char* scenario;
    const char* videoBefore;
    const char* videoAfter;
    const char* textBefore;
    const char* textAfter;
    int difficultyPreset;  // the set-up's preset the options carry (0, 4, 5, 6)
    std::vector<CampaignReward::Pair> reward;  // empty: no REWARD file
};

struct CampaignSource {
    const char* folder;  // also the source folder data/campaigns/<folder in lower case>
    const char* source;
    const char* title;
    const char* worldType;
    std::vector<CampaignStep> steps;
    std::vector<const char*> texts;  // copied from the source folder
};

const CampaignSource kCampaigns[] = {
    {"TRIAL", "trial", "The Last Keep", "Realm",
     {{"LASTKEEP", "TRIALIN", "TRIALWON", "TRIAL0", "TRIAL0W", 0, {{1, 2}, {2, 3}}},
      {"FRAY", "", "", "TRIAL1", "TRIALEND", 5, {}}},
     {"CAMPN.TXT", "TRIAL0.txt", "TRIAL0W.txt", "TRIAL1.txt", "TRIALEND.txt", "LOSS0.TXT", "LOSS1.TXT"}},
};

// A campaign text with its lines ended CR LF; false, with `why`, when the
// source cannot be read (as every source, within its bound) or the copy
// cannot be written.
bool copyText(const std::string& from, const std::string& to, std::string& why) {
    std::string source;
    if (!readTextFile(from, source, &why)) return false;
    std::istringstream text(source);
    std::string lines, line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines += line + "\r\n";
    }
    if (plat::writeFileAtomic(to, lines.data(), lines.size())) return true;
    why = "not written";
    return false;
}

}  // namespace

bool writeCampaignsHere(const std::string& dataDir, Diag& diag) {
    bool ok = true;
    for (const CampaignSource& c : kCampaigns) {
        const std::string folder = std::string("CAMPAIGN\\") + c.folder + "\\";
        std::error_code ec;
        fs::create_directories(std::string("CAMPAIGN/") + c.folder, ec);
        CampaignFile file{};
        rec::setName(file.folder, c.folder);
        rec::setName(file.title, c.title);
        rec::setName(file.worldType, c.worldType);
        file.scenarioCount = int16_t(c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const CampaignStep& s = c.steps[i];
            rec::setName(file.scenario[i], s.scenario);
            rec::setName(file.videoBefore[i], s.videoBefore);
            rec::setName(file.videoAfter[i], s.videoAfter);
            rec::setName(file.textBefore[i], s.textBefore);
            rec::setName(file.textAfter[i], s.textAfter);
            GameOptions options{};
            applyOptionPreset(0, options);
            setCampaignDifficultyPreset(options, s.difficultyPreset);
            ok = writeCampaignOptions(c.folder, int(i), options) && ok;
            if (!s.reward.empty()) {
                CampaignReward reward{};
                reward.count = int16_t(s.reward.size());
                for (size_t k = 0; k < s.reward.size() && k < 4; ++k) reward.pair[k] = s.reward[k];
                ok = writeCampaignReward(c.folder, int(i), reward) && ok;
            }
        }
        ok = writeCampaignFile(c.folder, file) && ok;
        for (const char* text : c.texts) {
            const std::string from = dataDir + "/campaigns/" + c.source + "/" + text;
            std::string why;
            if (!copyText(from, folder + text, why)) {
                diag.error(Origin{from}, why + ": a text of the campaign");
                ok = false;
            }
        }
        if (!ok) diag.error(Origin{folder}, "the campaign cannot be written");
    }
    return ok;
}

}  // namespace kit
