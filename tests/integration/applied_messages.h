// The ids of the messages each machine of a test's harness applied, in
// order: install `logApplied` as gMachine.observer in each machine's world,
// clear the log where a test begins (clearApplied) and count in it
// (appliedCount).
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/integration/game_machines.h"

namespace testnet {

constexpr int kMostMachines = 8;
inline std::vector<int> appliedIds[kMostMachines];

inline void logApplied(int id, int, const uint8_t*, int) {
    const int k = GameMachines::current ? GameMachines::current->running() : -1;
    if (k >= 0 && k < kMostMachines) appliedIds[k].push_back(id);
}

inline void clearApplied() {
    for (std::vector<int>& a : appliedIds) a.clear();
}

// How many times machine `k` applied message `id`.
inline int appliedCount(int k, int id) { return int(std::count(appliedIds[k].begin(), appliedIds[k].end(), id)); }

}  // namespace testnet
