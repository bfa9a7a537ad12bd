// The line-file reader on arbitrary bytes, with every limit a caller may pass.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = "/tmp/thn3-fuzz-line-" + std::to_string(getpid()) + ".txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    // The first byte picks the line length and the limit.
    int lineLength = size ? 1 + data[0] % 80 : 32;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    xcLineFile lf(path.c_str(), xFILE_READ, 0, lineLength);
    const bool opened = lf.xOpen(path.c_str(), xFILE_READ, 0);
    // The open file needs no name: the temporary folder keeps nothing.
    unlink(path.c_str());
    if (!opened) return 0;
    char buffer[128];
    std::memset(buffer, 0x55, sizeof buffer);
    int16_t limits[3] = {-1, int16_t(lineLength - 1), int16_t(size % 100)};
    for (int round = 0; round < 400; ++round) {
        int16_t limit = limits[round % 3];
        int16_t n = lf.xReadLine(buffer, limit);
        if (n < 0) break;
        int32_t max = limit < 0 ? lineLength - 1 : limit;
        if (n > max || buffer[n] != 0) __builtin_trap();
    }
    lf.xClose();
    return 0;
}
