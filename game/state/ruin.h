// Ruins: the ruin record of g.Ruin (at most 50 of 184 bytes), the 10-byte
// ruin type of each of the eight ruin kinds, and the eight guardians of
// MISC.DAT.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kRuins = 50;
constexpr int kRuinKinds = 8;

enum RuinContent : uint8_t {
    kRuinNothing = 0, kRuinGold = 1, kRuinMana = 2, kRuinItem = 3, kRuinAllies = 4, kRuinReward = 5, kRuinSage = 6
};

#pragma pack(push, 1)
struct RuinRecord {
    int16_t x;
    int16_t y;
    char name[16];
    char text[128];
    uint8_t kind;           // 0..7
    uint8_t searched;
    uint8_t content;        // RuinContent
    uint8_t spare151;
    int16_t guardian;       // side index from the ordered list, -1 none, -2 for allies and sage
    uint8_t hidden;         // must be learnt (ruin knowledge)
    uint8_t knownBy;        // bit s: side s knows the ruin
    uint8_t itemOrAllies;   // item index (content 3) or ally count (content 4)
    char rewardName[9];     // content 5
    int32_t rewardValue[4]; // content 5
    int16_t fileIndex;      // this ruin's record in RUIN.DAT
};

struct RuinType {
    char name[9];
    uint8_t mapFlag;  // read by the map display
};

struct GuardianRecord {
    char name[16];
    int16_t strength;
};
#pragma pack(pop)

static_assert(sizeof(RuinRecord) == 184);
static_assert(offsetof(RuinRecord, name) == 4);
static_assert(offsetof(RuinRecord, text) == 20);
static_assert(offsetof(RuinRecord, kind) == 148);
static_assert(offsetof(RuinRecord, content) == 150);
static_assert(offsetof(RuinRecord, guardian) == 152);
static_assert(offsetof(RuinRecord, hidden) == 154);
static_assert(offsetof(RuinRecord, knownBy) == 155);
static_assert(offsetof(RuinRecord, itemOrAllies) == 156);
static_assert(offsetof(RuinRecord, rewardName) == 157);
static_assert(offsetof(RuinRecord, rewardValue) == 166);
static_assert(offsetof(RuinRecord, fileIndex) == 182);
static_assert(sizeof(RuinType) == 10);
static_assert(sizeof(GuardianRecord) == 18);
static_assert(offsetof(GuardianRecord, strength) == 16);
