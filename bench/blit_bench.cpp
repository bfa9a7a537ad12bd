// Drawing a whole 1024 x 768 screen with blits against a memcpy of the same
// bytes. The figure to read is `vs_memcpy`: the median over the iterations of
// the blit time over the memcpy time measured right after it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/baseline.h"

#include "engine/gfx/bmap.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/palette.h"

namespace {

constexpr int kW = 1024, kH = 768, kTile = 64;

struct Screen {
    xcBmap tile;
    Screen() {
        xCloseGraphics();
        xDisplay.xOpen(kW, kH);
        xPalette.xAttach(&xDisplay);
        tile.xCreateBlank(kTile, kTile);
        tile.xLoad(0);
        for (int i = 0; i < kTile * kTile; ++i) tile.surface[i] = uint8_t(i % 23 == 0 ? 11 : 20 + i % 200);
    }
    ~Screen() {
        tile.xUnload();
        xCloseGraphics();
    }
    void draw(bool keyed) {
        for (int y = 0; y < kH; y += kTile)
            for (int x = 0; x < kW; x += kTile)
                keyed ? xTransScrAbs(&tile, 0, 0, kTile, kTile, x, y) : xBlitScrAbs(&tile, 0, 0, kTile, kTile, x, y);
    }
};

void fullScreen(benchmark::State& state, bool keyed) {
    Screen s;
    bench::MemcpyBaseline baseline(size_t(kW) * kH);
    bench::measureAgainst(state, baseline, "vs_memcpy", [&] {
        s.draw(keyed);
        benchmark::DoNotOptimize(xDisplay.xPixels());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_FullScreenOpaqueBlits(benchmark::State& state) { fullScreen(state, false); }
void BM_FullScreenKeyedBlits(benchmark::State& state) { fullScreen(state, true); }

void BM_MemcpyScreen(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(kW) * kH, 7), dst(size_t(kW) * kH);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

}  // namespace

BENCHMARK(BM_MemcpyScreen);
BENCHMARK(BM_FullScreenOpaqueBlits)->UseManualTime();
BENCHMARK(BM_FullScreenKeyedBlits)->UseManualTime();
