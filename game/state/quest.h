// A side's quest: one 16-byte record per side in g.Quest.
#pragma once
#include <cstddef>
#include <cstdint>

enum QuestResult : uint8_t { kQuestNone = 0, kQuestSucceeded = 1, kQuestFailed = 2, kQuestDue = 3 };

#pragma pack(push, 1)
struct QuestRecord {
    uint8_t active;
    uint8_t done;
    int16_t heroArmy;
    int16_t kind;        // 1..12
    int16_t target;      // city, ruin, site, item, army type or hero army, by kind
    int16_t targetSide;
    int16_t amount;      // gold or number of armies
    int16_t count;       // running total of kinds 3, 5 and 12
    int16_t level;       // 0..5
};
#pragma pack(pop)

static_assert(sizeof(QuestRecord) == 16);
static_assert(offsetof(QuestRecord, heroArmy) == 2);
static_assert(offsetof(QuestRecord, kind) == 4);
static_assert(offsetof(QuestRecord, target) == 6);
static_assert(offsetof(QuestRecord, targetSide) == 8);
static_assert(offsetof(QuestRecord, amount) == 10);
static_assert(offsetof(QuestRecord, count) == 12);
static_assert(offsetof(QuestRecord, level) == 14);

// A reward offered when a quest succeeds (8 bytes, carried by
// RequestQuestReward and QuestReward).
enum QuestRewardKind : int16_t {
    kRewardNothing = 0,
    kRewardGold = 1,
    kRewardArmies = 2,       // of the side's army types from 8
    kRewardStrongArmies = 3, // of the side's army types from 12
    kRewardRuinKnowledge = 4,
    kRewardKindFive = 5,
    kRewardAllies = 6,
    kRewardHeroAdvance = 7,
    kRewardKindEight = 8,
};

#pragma pack(push, 1)
struct QuestReward {
    int16_t kind;    // QuestRewardKind
    int16_t object;  // the ruin (kind 4), the ally kind 0..4 (kind 6)
    int16_t amount;  // gold, armies, points
    int16_t fourth;  // the army type (kinds 2 and 3), else the quest's level
};
#pragma pack(pop)

static_assert(sizeof(QuestReward) == 8);
