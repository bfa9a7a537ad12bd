// Reading a RULES file of six megabytes (long comments and unknown keys
// around the two it sets) against a memcpy of the same bytes: the figure
// shows what the line reader and the key lookup cost per byte. A reader that
// asked the system for every line would multiply it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/baseline.h"
#include "engine/platform/backend.h"
#include "game/state/game_rules.h"

namespace {

std::string makeRulesText() {
    std::string text = "[HEROES]\n";
    const std::string comment = "; " + std::string(60, '=') + "\n";
    const std::string other = "Something" + std::string(40, 'x') + "=1\n";
    while (text.size() < 4'000'000) text += comment + other + "\n";
    text += "MaxHeroesPerSide=3\n[BUILDING]\n";
    while (text.size() < 6'000'000) text += other;
    text += "BuildSite=250\n";
    return text;
}

void BM_ReadLargeRulesFile(benchmark::State& state) {
    static bool ready = false;
    std::string error;
    if (!ready && !(ready = plat::initBackend("headless", &error))) {
        state.SkipWithError(error.c_str());
        return;
    }
    char dir[] = "/tmp/thn3-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::string text = makeRulesText();
    std::ofstream(std::string(dir) + "/RULES.INI", std::ios::binary) << text;
    bench::MemcpyBaseline baseline(text.size());
    bench::measureAgainst(state, baseline, "vs_memcpy", [] { readRulesFile("RULES.INI"); });
    std::filesystem::current_path(back);
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_ReadLargeRulesFile)->UseManualTime()->Unit(benchmark::kMillisecond);
