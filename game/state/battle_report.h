// Battle reports kept for human sides attacked out of their turn, and each
// side's report settings just before the table.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kBattleReports = 74;

#pragma pack(push, 1)
struct BattleReportSide {
    uint8_t filter;       // bit 0 repelled, bit 1 lost, bit 2 with heroes; 7 after clearing
    uint8_t unseen;
    int16_t count;
    int16_t lastSlot;
};

struct BattleReport {
    uint8_t inUse;        // a slot is free when 0
    uint8_t repelled;
    uint8_t heroFell;
    uint8_t heroAttacked;
    uint8_t attacker;
    uint8_t defender;     // the side the report belongs to
    int16_t figure[8];    // attacking units' figure types, -234 no unit
    int16_t x;
    int16_t y;
    int16_t armiesLost;
    int16_t heroesLost;
    int16_t special1;
    int16_t special2;
    char attackerName[16];
};
#pragma pack(pop)

static_assert(sizeof(BattleReportSide) == 6);
static_assert(sizeof(BattleReport) == 50);
static_assert(offsetof(BattleReport, figure) == 6);
static_assert(offsetof(BattleReport, x) == 22);
static_assert(offsetof(BattleReport, armiesLost) == 26);
static_assert(offsetof(BattleReport, special1) == 30);
static_assert(offsetof(BattleReport, attackerName) == 34);
