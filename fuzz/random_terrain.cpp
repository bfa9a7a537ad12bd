// The random terrain from arbitrary bytes: a settings record as it would
// arrive from a peer, held to what the generator uses, and then any further
// bytes as counts beyond what the settings can roll (side points past the
// coast lists' room, more relief seeds than their table holds, many rivers,
// every square wooded). Every run must end with codes 0, 1, 3, 4 or 5 only
// and no forest on water.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/dice.h"
#include "game/randscen/random_terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RandomWorldSettings s{};
    std::memcpy(&s, data, std::min(size, sizeof s));
    sanitizeRandomWorldSettings(s);
    s.preview = 0;
    const RandomMapSize& m = randomMapSize(s.size);
    static auto work = std::make_unique<RandomTerrainWork>();
    xSetDiceState({uint32_t(uint16_t(s.seed)) * 0x10001u, false});
    RandomTerrain t(*work, m.width, m.height);
    t.rollParameters(s);
    const uint8_t* more = size > sizeof s ? data + sizeof s : nullptr;
    const size_t left = more ? size - sizeof s : 0;
    auto next = [&, i = size_t(0)](int room) mutable { return i < left ? int(more[i++]) % room : -1; };
    for (int16_t& n : work->nSidePoints)
        if (int v = next(40); v >= 0) n = int16_t(v);
    if (int v = next(90); v >= 0) work->nMountainSeeds = int16_t(v);
    if (int v = next(90); v >= 0) work->nHillSeeds = int16_t(v);
    if (int v = next(12); v >= 0) work->nNarrowRivers = int16_t(v);
    if (int v = next(12); v >= 0) work->nWideRivers = int16_t(v);
    if (int v = next(101); v >= 0) work->nForestPercent = int16_t(v);
    if (int v = next(12); v >= 0) work->nLowerings = int16_t(v);
    if (int v = next(12); v >= 0) work->nPasses = int16_t(v);
    t.run();
    for (int x = 0; x < m.width; ++x)
        for (int y = 0; y < m.height; ++y) {
            const int c = t.code(x, y);
            if (c != 0 && c != 1 && c != 3 && c != 4 && c != 5) __builtin_trap();
            if (c == 1 && t.forest(x, y)) __builtin_trap();
        }
    return 0;
}
