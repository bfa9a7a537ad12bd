// The desktop presenter at 1024 x 768 on SDL's display-less video driver:
// a frame that changed whole, and a frame that did not change at all (the
// cursor standing still), against a memcpy of the 32-bit frame the window
// shows. The figure to read is `vs_memcpy32` (median of per-iteration ratios).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "engine/platform/backend.h"

namespace {

constexpr int kW = 1024, kH = 768;

// The desktop backend with a window of the screen's size, for one benchmark.
struct Desktop {
    bool ok = false;
    std::vector<uint8_t> frames[2];
    plat::PaletteEntry palette[256] = {};
    std::vector<uint8_t> arrow = std::vector<uint8_t>(32 * 32, 11);
    plat::CursorImage cursor;

    explicit Desktop(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("THN3_WINDOWED", "1", 1);
        plat::shutdownBackend();
        std::string error;
        if (!plat::initBackend("sdl", &error) || !plat::host().openWindow(kW, kH, "bench")) {
            state.SkipWithError(("no desktop backend: " + error).c_str());
            return;
        }
        for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
        for (int f = 0; f < 2; ++f) {
            frames[f].resize(size_t(kW) * kH);
            for (size_t i = 0; i < frames[f].size(); ++i) frames[f][i] = uint8_t((i * 13 + size_t(f) * 101) % 251);
        }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x <= y; ++x) arrow[size_t(y) * 32 + size_t(x)] = 3;
        cursor = {arrow.data(), 32, 32, 32, 500, 300, 11, true};
        ok = true;
    }
    ~Desktop() { plat::shutdownBackend(); }
    void present(int frame, const plat::FrameChanges& changes) {
        plat::presenter().present(frames[frame].data(), kW, kH, kW, palette, cursor, changes);
    }
};

void BM_PresentChangedFrame(benchmark::State& state) {
    Desktop d(state);
    if (!d.ok) return;
    bench::MemcpyBaseline baseline(size_t(kW) * kH * sizeof(uint32_t));
    int frame = 0;
    d.present(frame, plat::FrameChanges{});
    const plat::FrameRect all{0, 0, kW, kH};
    bench::measureAgainst(state, baseline, "vs_memcpy32", [&] {
        frame ^= 1;
        d.present(frame, plat::FrameChanges{&all, 1, false});
    });
}

void BM_PresentUnchangedFrame(benchmark::State& state) {
    Desktop d(state);
    if (!d.ok) return;
    bench::MemcpyBaseline baseline(size_t(kW) * kH * sizeof(uint32_t));
    d.present(0, plat::FrameChanges{});
    bench::measureAgainst(state, baseline, "vs_memcpy32",
                          [&] { d.present(0, plat::FrameChanges{nullptr, 0, false}); });
}

}  // namespace

BENCHMARK(BM_PresentChangedFrame)->UseManualTime();
// Fixed iterations: the work is so short that a time limit on it alone would
// run the baseline beside it for minutes.
BENCHMARK(BM_PresentUnchangedFrame)->UseManualTime()->Iterations(2000);
