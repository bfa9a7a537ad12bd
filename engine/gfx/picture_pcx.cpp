// PCX pictures: 8 bits, one plane, run-length coded. The palette at the end
// of the file is not used; pixel values are engine palette indices.
#include <new>

#include "engine/core/le.h"
#include "engine/gfx/picture.h"

uint16_t xDecodePcx(const uint8_t* data, size_t size, xPicture& out) {
    out = xPicture{};
    if (!data || size < 128 || data[0] != 10 || data[3] != 8 || data[65] != 1) return xk_ERROR_PICTINVALID;
    int32_t xmin = tavr::getU16(data + 4), ymin = tavr::getU16(data + 6);
    int32_t xmax = tavr::getU16(data + 8), ymax = tavr::getU16(data + 10);
    int32_t width = xmax - xmin + 1, height = ymax - ymin + 1;
    int32_t lineLength = tavr::getU16(data + 66);  // bytes per line x one plane
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return xk_ERROR_PICTINVALID;
    // A line shorter than the picture cannot hold a row.
    if (lineLength < width) return xk_ERROR_PICTINVALID;
    // The coded bytes after the header give at most 63 pixels for each two
    // (a run): a picture larger than that, and one run more, is more than
    // the file can describe, refused before anything is allocated. (A file
    // cut short within that still decodes, the rest left 0.)
    const uint64_t coded = size - 128;
    if (uint64_t(height) * uint64_t(lineLength) > 63 * (coded / 2 + 1)) return xk_ERROR_PICTINVALID;
    try {
        out.width = width;
        out.height = height;
        out.pixels.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        out = xPicture{};
        return xk_ERROR_NOMEMORY;
    }
    // The decoded stream is height lines of lineLength bytes; the padding
    // beyond the width is dropped. A run may carry on into the next line.
    const uint64_t total = uint64_t(height) * uint64_t(lineLength);
    uint64_t pos = 0;
    size_t i = 128;
    auto put = [&](uint8_t v, uint32_t count) {
        while (count-- && pos < total) {
            uint64_t row = pos / uint64_t(lineLength), col = pos % uint64_t(lineLength);
            if (col < uint64_t(width)) out.pixels[size_t(row) * size_t(width) + size_t(col)] = v;
            ++pos;
        }
    };
    while (pos < total && i < size) {
        uint8_t b = data[i++];
        if (b < 192) {
            put(b, 1);
        } else {
            if (i >= size) break;
            put(data[i++], b & 63u);
        }
    }
    return 0;
}
