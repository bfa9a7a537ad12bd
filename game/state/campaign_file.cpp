#include "game/state/campaign_file.h"

#include "game/state/data_dir.h"
#include "game/state/record_io.h"

bool readCampaignFile(CampaignFile&) { return false; }

void runCampaignStep() {}

std::string campaignFileName(const char (&field)[9]) {
    if (!rec::nameTerminated(field)) return {};
    const std::string name = rec::nameOf(field);
    return isPlainName(name.c_str()) ? name : std::string();
}
