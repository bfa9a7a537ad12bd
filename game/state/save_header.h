// SaveHeader: the 88 bytes that open every saved game.
#pragma once
#include <cstddef>
#include <cstdint>

enum GameType : int16_t { kGameLocal = 0, kGameEmail = 1, kGameNetwork = 2, kGameCampaign = 3 };

#pragma pack(push, 1)
struct SaveHeader {
    char saveName[32];
    char fileName[40];         // the name the file was written under
    int16_t gameType;          // GameType
    uint8_t pad74[2];
    int32_t gameNumber;        // a roll of 1..10000; -1 before any game
    uint8_t saveNameSet;       // 1 once the game has been saved
    uint8_t continueCampaign;  // a campaign save to be continued
    int16_t campaignValue;     // the campaign's scenario number in a campaign game
    int16_t turnsToKeep;       // network saves kept; negative keeps all
    uint8_t pad86[2];
};
#pragma pack(pop)

static_assert(sizeof(SaveHeader) == 88);
static_assert(offsetof(SaveHeader, fileName) == 32);
static_assert(offsetof(SaveHeader, gameType) == 72);
static_assert(offsetof(SaveHeader, gameNumber) == 76);
static_assert(offsetof(SaveHeader, saveNameSet) == 80);
static_assert(offsetof(SaveHeader, continueCampaign) == 81);
static_assert(offsetof(SaveHeader, campaignValue) == 82);
static_assert(offsetof(SaveHeader, turnsToKeep) == 84);

// The running game's header: what the next save writes.
extern SaveHeader gSaveHeader;

// The two 32-bit words a saved game holds right after the header; a new
// game starts them at 0.
extern int32_t gSaveHeaderWords[2];
