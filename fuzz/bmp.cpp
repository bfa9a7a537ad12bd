// The BMP reader on arbitrary bytes: it must refuse or decode, never read
// out of bounds, and a decoded picture must be whole. The colour table is
// refused with the picture and holds no more entries than the bits allow. A
// picture that decodes is written again, plain and by runs, and must read
// back the same.
#include <cstdint>
#include <cstring>

#include "engine/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xPicture pic;
    uint16_t r = xDecodeBmp(data, size, pic);
    xBmpColourTable table;
    uint16_t t = xReadBmpColourTable(data, size, table);
    if ((r == xk_ERROR_PICTINVALID) != (t == xk_ERROR_PICTINVALID)) __builtin_trap();
    if (t == 0 && (table.count == 0 || table.count > (1u << table.bits))) __builtin_trap();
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
    auto runs = xEncodeBmp8Rle(pic.pixels.data(), pic.width, pic.height, pic.width, rgb);
    if (xDecodeBmp(runs.data(), runs.size(), back) != 0 || back.pixels != pic.pixels) __builtin_trap();
    return 0;
}
