// A campaign's CAMPAIGN.DAT (506 bytes in the campaign folder): its folder
// and title, and per scenario step the scenario's folder and the videos and
// texts around it; and the campaign's step machine, which chains them.
//
// Contract: campaigns are not played yet. Until they are, the file is never
// read (`readCampaignFile` answers false and leaves the record as it was)
// and a step of the machine does nothing, so every screen that shows a
// campaign's text (the game menu, the viewers' close) finds none.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kCampaignScenarios = 10;

#pragma pack(push, 1)
struct CampaignFile {
    char folder[9];
    char title[35];
    int16_t scenarioCount;  // at most 10
    char scenario[kCampaignScenarios][9];
    char videoBefore[kCampaignScenarios][9];
    char videoAfter[kCampaignScenarios][9];
    char textBefore[kCampaignScenarios][9];
    char textAfter[kCampaignScenarios][9];
    char worldType[9];
    uint8_t pad505;
};
#pragma pack(pop)
static_assert(sizeof(CampaignFile) == 506);
static_assert(offsetof(CampaignFile, scenarioCount) == 44);
static_assert(offsetof(CampaignFile, scenario) == 46);
static_assert(offsetof(CampaignFile, textAfter) == 406);
static_assert(offsetof(CampaignFile, worldType) == 496);

// The running campaign's file; false (nothing read) while campaigns are
// not played.
bool readCampaignFile(CampaignFile& out);
// The next step of the running campaign; nothing while campaigns are not
// played.
void runCampaignStep();

// A 9-byte name field as a text: up to its first zero, empty when it has
// none or is not a plain file name.
std::string campaignFileName(const char (&field)[9]);
