// The text table on arbitrary bytes: every lookup, in range or not, gives a
// terminated text of at most 79 characters and reads only the loaded data.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/tavr.h"
#include "engine/core/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = "/tmp/thn3-fuzz-tex-" + std::to_string(getpid()) + ".tex";
    static bool seeded = [] {
        // Variant -1 rolls the dice; a fixed seed keeps them off the clock.
        setenv("THN3_SEED", "7", 1);
        return xSeedFromEnvironment();
    }();
    (void)seeded;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    xcTextTable table(path.c_str());
    const bool loaded = table.xLoad();
    // The table is in memory now: the temporary folder keeps nothing.
    unlink(path.c_str());
    if (!loaded) return 0;
    int32_t count = table.xTextCount();
    for (int32_t n : {-1, 0, 1, 2, count / 2, count - 1, count, count + 1, 1 << 20}) {
        int32_t variants = table.xVariantCount(n);
        for (int32_t v : {-2, -1, 0, 1, variants - 1, variants, 70000}) {
            const char* text = table.xGetText(n, v);
            if (std::strlen(text) > 79) __builtin_trap();
        }
    }
    table.xFree();
    return 0;
}
