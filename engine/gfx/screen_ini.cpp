/*
 * Reads and writes a display mode as width, height and depth in decimal text. When reading, a
 * number that is missing or out of range leaves that field at its ScreenIni default.
 */
#include "engine/gfx/screen_ini.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/core/file.h"

namespace tavr {

ScreenIni readScreenIni(const char* file) {
    ScreenIni mode;
    xcFile f;
    if (!file || !*file || !f.xOpen(file, xFILE_READ, 0)) return mode;
    // One byte more than is read, so the text stays zero-terminated for strtol.
    char buf[81] = {};
    f.xRead(buf, 80);
    f.xClose();
    // strtol, not scanf: a number too long for an int is only out of range.
    long value[3] = {};
    int n = 0;
    for (const char* at = buf; n < 3; ++n) {
        char* end = nullptr;
        value[n] = std::strtol(at, &end, 10);
        // No digits were found, so n stays at the numbers read so far: "640 x 480" gives 1, and
        // only the width is taken.
        if (end == at) break;
        at = end;
    }
    if (n >= 1 && value[0] > 0 && value[0] <= 4096) mode.width = int16_t(value[0]);
    if (n >= 2 && value[1] > 0 && value[1] <= 4096) mode.height = int16_t(value[1]);
    if (n >= 3 && value[2] > 0 && value[2] <= 32) mode.depth = int16_t(value[2]);
    return mode;
}

bool writeScreenIni(const ScreenIni& mode, const char* file) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%d %d %d ", mode.width, mode.height, mode.depth);
    xcFile f;
    if (!file || !*file || !f.xOpen(file, xFILE_WRITE, 0)) return false;
    const bool ok = f.xWrite(text, uint32_t(length)) == uint32_t(length);
    f.xClose();
    return ok;
}

}  // namespace tavr
