// A campaign's files in its folder (CAMPAIGN\<name>\, the campaign folder
// kind): CAMPAIGN.DAT (506 bytes: its folder and title, and per scenario
// the scenario's folder and the videos and texts around it), OPT<n>.DAT
// (the options of scenario n) and REWARD<n>.DAT (what winning scenario n
// lets the player upgrade).
//
// Contract: a file is used whole or not at all. CAMPAIGN.DAT is refused
// when it is short, when its scenario count is below 1 (above 10 reads as
// 10), when one of its name fields has no end within its 9 bytes or is not
// a plain file name, or when a scenario of the count names no folder; the
// title is cut to its field. A refused file leaves the record as it was.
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
static_assert(offsetof(CampaignFile, videoBefore) == 136);
static_assert(offsetof(CampaignFile, videoAfter) == 226);
static_assert(offsetof(CampaignFile, textBefore) == 316);
static_assert(offsetof(CampaignFile, textAfter) == 406);
static_assert(offsetof(CampaignFile, worldType) == 496);

#pragma pack(push, 1)
// What a won campaign scenario rewards: up to four pairs of a kind (1
// strength, 2 moves, 3 hits, 4 view, 5 build time) and its points.
struct CampaignReward {
    int16_t count;
    struct Pair {
        int16_t kind;
        int16_t points;
    } pair[4];
};
#pragma pack(pop)
static_assert(sizeof(CampaignReward) == 18);

struct GameOptions;

// Checks the 506 bytes of a CAMPAIGN.DAT and gives them as a record: false
// for a file the contract refuses (`out` is then left as it was).
bool parseCampaignFile(const uint8_t* bytes, size_t size, CampaignFile& out);
// CAMPAIGN.DAT of the running campaign (the campaign folder).
bool readCampaignFile(CampaignFile& out);
// CAMPAIGN.DAT of CAMPAIGN\<folder>\ (a campaign not yet chosen).
bool readCampaignFileOf(const std::string& folder, CampaignFile& out);
// The names of scenario `index`'s files in the campaign folder:
// OPT<index>.DAT (its options) and REWARD<index>.DAT (its reward).
std::string campaignOptionsName(int index);
std::string campaignRewardName(int index);
// OPT<index>.DAT of the running campaign over `options` when it is whole and
// every value lies in its range (readGameOptionsFile); index 0-9.
bool readCampaignOptions(int index, GameOptions& options);
// OPT<index>.DAT of CAMPAIGN\<folder>\, read the same way.
bool readCampaignOptionsOf(const std::string& folder, int index, GameOptions& options);
// The writer of OPT<index>.DAT in CAMPAIGN\<folder>\; false (nothing
// written) for a folder that is not a plain name, an index outside 0-9, a
// record its reader would refuse, or a file that cannot be written.
bool writeCampaignOptions(const std::string& folder, int index, const GameOptions& options);

// A campaign scenario's options carry the set-up's difficulty preset in
// bits 5-6 of option byte 1: 1 gives preset 5, 2 gives 6, 3 gives 4, 0
// gives 0.
int campaignDifficultyPreset(uint8_t optionByte1);
// Sets those bits for a preset (5, 6, 4; any other preset: 0).
void setCampaignDifficultyPreset(GameOptions& options, int preset);
// Checks an 18-byte reward: a count 0-4, kinds 1-5, points 0-99.
bool parseCampaignReward(const uint8_t* bytes, size_t size, CampaignReward& out);
// REWARD<index>.DAT of the running campaign.
bool readCampaignReward(int index, CampaignReward& out);

// REWARD<index>.DAT of CAMPAIGN\<folder>\; false when it is missing or
// refused.
bool readCampaignRewardOf(const std::string& folder, int index, CampaignReward& out);

// The one writer of CAMPAIGN.DAT and REWARD<index>.DAT in the campaign's
// folder CAMPAIGN\<folder>\ of the game folder, each whole or not at
// all; false (nothing written) for a folder that is not a plain name, an
// index outside 0-9, a record its reader would refuse, or a file that
// cannot be written.
bool writeCampaignFile(const std::string& folder, const CampaignFile& file);
bool writeCampaignReward(const std::string& folder, int index, const CampaignReward& reward);

// A 9-byte name field as a text: up to its first zero, empty when it has
// none or is not a plain file name.
std::string campaignFileName(const char (&field)[9]);
