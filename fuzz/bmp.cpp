// The BMP reader on arbitrary bytes: it must refuse or decode, never read
// out of bounds, and a decoded picture must be whole. A picture that decodes
// is written again and must read back the same.
#include <cstdint>
#include <cstring>

#include "engine/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xPicture pic;
    uint16_t r = xDecodeBmp(data, size, pic);
    if (r != 0) {
        if (!pic.pixels.empty()) __builtin_trap();
        return 0;
    }
    if (pic.width <= 0 || pic.height <= 0 || pic.width > kMaxPictureSide || pic.height > kMaxPictureSide ||
        pic.pixels.size() != size_t(pic.width) * size_t(pic.height))
        __builtin_trap();
    uint8_t rgb[256][3] = {};
    auto again = xEncodeBmp8(pic.pixels.data(), pic.width, pic.height, pic.width, rgb);
    xPicture back;
    if (xDecodeBmp(again.data(), again.size(), back) != 0 || back.pixels != pic.pixels) __builtin_trap();
    return 0;
}
