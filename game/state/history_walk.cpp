/*
 * Splits an event block into one entry per turn, reading its 16-bit numbers low byte first and
 * copying the records out, so the result does not depend on the block's lifetime.
 */
#include "game/state/history_walk.h"

#include <cstring>

std::vector<HistoryTurnEvents> walkHistoryEvents(const std::vector<uint8_t>& block, int maxTurns) {
    std::vector<HistoryTurnEvents> out;
    constexpr size_t kHead = 6, kRecord = sizeof(BestEventRecord);
    size_t at = 0;
    while (at + kHead <= block.size() && (maxTurns < 0 || int(out.size()) < maxTurns)) {
        const size_t size = size_t(block[at]) | size_t(block[at + 1]) << 8;
        const size_t count = size_t(block[at + 2]) | size_t(block[at + 3]) << 8;
        // The loop condition keeps at within the block, so the subtraction cannot wrap. A count of
        // 2 demands a size of exactly 62.
        if (size != kHead + kRecord * count || size > block.size() - at) break;
        HistoryTurnEvents turn;
        turn.turn = int(out.size()) + 1;
        turn.count = int(count);
        turn.row = int(size_t(block[at + 4]) | size_t(block[at + 5]) << 8);
        turn.events.resize(count);
        if (count) std::memcpy(turn.events.data(), block.data() + at + kHead, kRecord * count);
        out.push_back(std::move(turn));
        at += size;
    }
    return out;
}
