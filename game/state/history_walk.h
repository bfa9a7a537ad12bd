// Walking the event block of `readHistoryEvents`: per turn a 6-byte head
// (the part's size, its record count, the turn's row) and its 28-byte
// records. A part is taken only when its size is exactly 6 + 28 x count
// and it lies wholly inside the block; the walk stops at the first part
// that does not, so a damaged block yields its sound turns and nothing
// from outside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/history.h"

struct HistoryTurnEvents {
    int turn = 0;  // from 1: the part's place in the block
    int row = 0;   // the turn the part names (0-based; the running turn's is last)
    int count = 0;
    std::vector<BestEventRecord> events;
};

// The block's sound parts, at most `maxTurns` of them (below 0: all).
std::vector<HistoryTurnEvents> walkHistoryEvents(const std::vector<uint8_t>& block, int maxTurns = -1);
