// The computer player's memory of one side: eight records of 1,178 bytes in
// g.AiSide, side 8 has none.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kStackTasks = 10;
constexpr uint8_t kAiNoCity = 80;
constexpr uint8_t kAiNoSearchType = 0x80;

#pragma pack(push, 1)
struct StackTask {
    uint16_t flags;       // bit 0 in use, bit 2 quest target set, bit 3 hero leader
    int16_t word1;
    int16_t priority;     // 100 at creation
    int16_t state;        // the goal pursued
    int16_t targetIndex;
    int16_t word5;        // -1 at creation
    int16_t army[8];      // army[0] leads
    int16_t work[6];
    int16_t questX;
    int16_t questY;
    int16_t questKind;
    int16_t heroLevel;
    int16_t maxMove;      // at most 30
    int16_t questTurns;
    uint8_t spare52[12];
};

struct AiExplore {
    int16_t explorer[5];  // army indices, 0 none
    uint8_t target[5];    // cities, 80 none
    uint8_t wholeMap;
    uint8_t spare16[4];
};

struct AiSideRecord {
    uint8_t setUp;
    uint8_t spare1;
    uint8_t searchArmyType;  // 0x80 not chosen yet
    uint8_t spare3;
    uint8_t spare4;
    uint8_t aggression;      // 0..4
    uint8_t spare6;
    uint8_t spare7;
    uint8_t citiesLost;
    uint8_t spare9;
    uint8_t questCity;       // 80 none
    uint8_t spare11;
    StackTask stackTask[kStackTasks];
    AiExplore explore;
    uint8_t hostility[8];
    uint8_t grudge;
    uint8_t spare681;
    uint16_t giftGold[8];
    uint8_t cityTask[80];
    uint8_t cityAux[80];
    uint8_t cityTarget[80];
    uint8_t cityTurnsLeft[80];
    uint8_t cityAge[80];
    uint8_t cityHidden[80];
};
#pragma pack(pop)

// A deleted army leaves every stack task and explorer entry of the record, so
// that its number, handed out again, brings no new army into an old plan.
inline void forgetAiArmy(AiSideRecord& r, int army) {
    if (army <= 0) return;
    for (StackTask& t : r.stackTask)
        for (int16_t& a : t.army)
            if (a == army) a = 0;
    for (int16_t& a : r.explore.explorer)
        if (a == army) a = 0;
}

static_assert(sizeof(StackTask) == 64);
static_assert(offsetof(StackTask, army) == 12);
static_assert(offsetof(StackTask, work) == 28);
static_assert(offsetof(StackTask, questX) == 40);
static_assert(offsetof(StackTask, heroLevel) == 46);
static_assert(offsetof(StackTask, maxMove) == 48);
static_assert(offsetof(StackTask, questTurns) == 50);
static_assert(sizeof(AiExplore) == 20);
static_assert(sizeof(AiSideRecord) == 1178);
static_assert(offsetof(AiSideRecord, questCity) == 10);
static_assert(offsetof(AiSideRecord, stackTask) == 12);
static_assert(offsetof(AiSideRecord, explore) == 652);
static_assert(offsetof(AiSideRecord, hostility) == 672);
static_assert(offsetof(AiSideRecord, giftGold) == 682);
static_assert(offsetof(AiSideRecord, cityTask) == 698);
static_assert(offsetof(AiSideRecord, cityHidden) == 1098);
