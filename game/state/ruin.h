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
    uint8_t hidden;         // must be learnt (ruin knowledge); also an A-grade ruin
    uint8_t knownBy;        // bit s: side s knows the ruin
    uint8_t itemOrAllies;   // item index (content 3) or ally army type 8..11 (content 4)
    char rewardName[9];     // content 5
    int32_t rewardValue[4]; // content 5: the reward's EffectRecord
    int16_t fileIndex;      // this ruin's record in RUIN.DAT
};

// A record of RUIN.DAT: where a ruin stands, its chance to exist, and how
// its guardian and content are chosen when the game is set up.
struct RuinFileRecord {
    char name[16];
    char text[128];
    uint8_t kind;            // 0..7
    uint8_t spare145;
    int16_t percent;         // chance to exist; 100 or more: always
    int16_t x;
    int16_t y;
    int16_t guardianChoice;  // -2 none, -1 by difficulty, else the value itself
    uint8_t allowMana;       // the content choices allowed
    uint8_t allowGold;
    uint8_t allowItem;
    uint8_t allowSage;
    uint8_t allowAllies;
    uint8_t allowNothing;
    uint8_t flags[3];
    uint8_t valuable;        // always hidden, valuable items only
    uint8_t allowReward;
    uint8_t spare165;
    int32_t rewardValue[4];
    char rewardName[10];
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
static_assert(sizeof(RuinFileRecord) == 192);
static_assert(offsetof(RuinFileRecord, kind) == 144);
static_assert(offsetof(RuinFileRecord, percent) == 146);
static_assert(offsetof(RuinFileRecord, x) == 148);
static_assert(offsetof(RuinFileRecord, guardianChoice) == 152);
static_assert(offsetof(RuinFileRecord, allowMana) == 154);
static_assert(offsetof(RuinFileRecord, allowNothing) == 159);
static_assert(offsetof(RuinFileRecord, flags) == 160);
static_assert(offsetof(RuinFileRecord, valuable) == 163);
static_assert(offsetof(RuinFileRecord, allowReward) == 164);
static_assert(offsetof(RuinFileRecord, rewardValue) == 166);
static_assert(offsetof(RuinFileRecord, rewardName) == 182);
static_assert(sizeof(RuinType) == 10);
static_assert(sizeof(GuardianRecord) == 18);
static_assert(offsetof(GuardianRecord, strength) == 16);
