// Drives a fuzz target without libFuzzer: every file of its seed corpus, then
// a fixed number of inputs mutated from those seeds by a seeded generator, so
// every build runs the same inputs.
//
//   fuzz_smoke NAME CORPUS-FOLDER [ROUNDS]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "fuzz/replay_targets.h"

// Looks the target up by name, reads the corpus folder into memory, runs each seed unchanged, then
// runs edited copies. Results of the target calls are ignored: a target reports a failure by
// trapping, which ends the process, so the closing line prints only when every call returned. An
// unknown or absent name prints the known ones and exits with 2.
int main(int argc, char** argv) {
    const FuzzTarget* target = nullptr;
    for (size_t i = 0; argc > 1 && i < kFuzzTargetCount; ++i)
        if (std::strcmp(argv[1], kFuzzTargets[i].name) == 0) target = &kFuzzTargets[i];
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_smoke NAME CORPUS-FOLDER [ROUNDS]; NAME is one of:");
        for (size_t i = 0; i < kFuzzTargetCount; ++i) std::fprintf(stderr, " %s", kFuzzTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Drops the program name, so from here argv[1] is the folder and argv[2] the rounds.
    --argc;
    ++argv;
    std::vector<std::vector<uint8_t>> seeds;
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        std::vector<std::filesystem::path> files;
        for (auto& e : std::filesystem::directory_iterator(argv[1]))
            if (e.is_regular_file()) files.push_back(e.path());
        // Directory iteration has no specified order, and the generator picks seeds by index.
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // With no folder or no files, one empty input stands in, which also keeps the modulo by
    // seeds.size() from dividing by zero.
    if (seeds.empty()) seeds.push_back({});
    long rounds = argc > 2 ? std::atol(argv[2]) : 1000;

    for (auto& s : seeds) target->run(s.data(), s.size());

    std::mt19937 rng(12345);
    for (long i = 0; i < rounds; ++i) {
        // A copy, so edits do not build up in the seeds from round to round.
        std::vector<uint8_t> in = seeds[rng() % seeds.size()];
        int edits = 1 + int(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 5) {
                case 0:  // flip a byte
                    if (!in.empty()) in[rng() % in.size()] ^= uint8_t(1u << (rng() % 8));
                    break;
                case 1:  // random byte
                    if (!in.empty()) in[rng() % in.size()] = uint8_t(rng());
                    break;
                case 2:  // cut
                    if (!in.empty()) in.resize(rng() % in.size());
                    // The new length is below the old one, so a one-byte input becomes empty.
                    break;
                case 3:  // insert
                    in.insert(in.begin() + long(in.empty() ? 0 : rng() % in.size()), uint8_t(rng()));
                    break;
                case 4:  // extreme values
                    if (in.size() >= 2) {
                        // At most size - 2, so at + 1 stays inside. The pair reads as 32767 or -1
                        // as a little-endian int16.
                        size_t at = rng() % (in.size() - 1);
                        in[at] = 0xFF;
                        in[at + 1] = uint8_t(rng() % 2 ? 0x7F : 0xFF);
                    }
                    break;
            }
        }
        target->run(in.data(), in.size());
    }
    std::printf("%zu seeds and %ld mutated inputs ran clean\n", seeds.size(), rounds);
    return 0;
}
