// The PCX reader on arbitrary bytes: refuse or decode a whole picture,
// never read out of bounds.
#include <cstdint>

#include "engine/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xPicture pic;
    uint16_t r = xDecodePcx(data, size, pic);
    if (r != 0) {
        if (!pic.pixels.empty()) __builtin_trap();
        return 0;
    }
    if (pic.width <= 0 || pic.height <= 0 || pic.pixels.size() != size_t(pic.width) * size_t(pic.height))
        __builtin_trap();
    return 0;
}
