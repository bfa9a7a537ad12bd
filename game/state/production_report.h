// g.ProductionReport: what the start of a side's turn produced and moved.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kProductionEntries = 100;

enum ProductionKind : uint8_t { kProducedHere = 0, kArrivedByVector = 1, kSentByVector = 2 };

#pragma pack(push, 1)
struct ProductionEntry {
    int8_t city;
    uint8_t kind;       // ProductionKind
    uint8_t armyType;   // among the side's army types
    int8_t otherCity;   // origin (kind 1), destination (kind 2), 0 (kind 0)
};

struct ProductionReportRecord {
    int16_t side;
    int16_t count;      // at most 100
    ProductionEntry entry[kProductionEntries];
};
#pragma pack(pop)

static_assert(sizeof(ProductionEntry) == 4);
static_assert(sizeof(ProductionReportRecord) == 404);
static_assert(offsetof(ProductionReportRecord, entry) == 4);
