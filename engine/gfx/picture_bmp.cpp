// BMP pictures: the reader takes 1-, 4- and 8-bit files, plain or RLE, and
// keeps pixel values as palette indices; the colour table is read apart,
// from headers checked the same way; the writers make the 8-bit files that
// screenshots, saved bitmaps and the kit's pictures are, plain or by runs.
#include <cstring>
#include <new>

#include "engine/core/le.h"
#include "engine/gfx/picture.h"

namespace {

constexpr size_t kFileHeader = 14;

// Writes one decoded pixel when it lies on the picture (RLE runs and deltas
// may point outside it; those pixels are dropped).
struct RleTarget {
    xPicture& pic;
    int32_t x = 0, y = 0;  // y counts rows from the bottom
    void put(uint8_t v) {
        if (x >= 0 && x < pic.width && y >= 0 && y < pic.height)
            pic.pixels[size_t(pic.height - 1 - y) * size_t(pic.width) + size_t(x)] = v;
        ++x;
    }
};

void decodeRle(const uint8_t* p, size_t n, int bits, xPicture& pic) {
    RleTarget t{pic};
    size_t i = 0;
    while (i + 1 < n && t.y < pic.height) {
        uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                t.put(bits == 8 ? value : uint8_t(k % 2 == 0 ? value >> 4 : value & 15));
            continue;
        }
        if (value == 0) {  // end of line
            t.x = 0;
            ++t.y;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // delta
            if (i + 1 >= n) return;
            t.x += p[i];
            t.y += p[i + 1];
            i += 2;
        } else {  // a run of literal pixels, padded to a 16-bit boundary
            size_t bytes = bits == 8 ? value : (size_t(value) + 1) / 2;
            if (bytes > n - i) return;
            for (int k = 0; k < value; ++k)
                t.put(bits == 8 ? p[i + size_t(k)] : uint8_t(k % 2 == 0 ? p[i + size_t(k / 2)] >> 4 : p[i + size_t(k / 2)] & 15));
            i += (bytes + 1) & ~size_t(1);
        }
    }
}

// What the headers say of a BMP file, every field checked against the file.
struct BmpLayout {
    int32_t width = 0, height = 0;  // height: rows, whichever way they run
    uint16_t bits = 0;
    bool rle = false, topDown = false;
    uint32_t colours = 0;  // entries of the colour table
    size_t tableStart = 0, pixelStart = 0;
};

uint16_t readLayout(const uint8_t* data, size_t size, BmpLayout& out) {
    if (!data || size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return xk_ERROR_PICTINVALID;
    const uint8_t* info = data + kFileHeader;
    uint32_t infoSize = tavr::getU32(info);
    // The plain info header and its later, longer forms; the fields we read
    // are at the same places in all of them.
    if (infoSize < 40 || infoSize > 124 || infoSize > size - kFileHeader) return xk_ERROR_PICTINVALID;
    int32_t width = tavr::getI32(info + 4);
    int32_t height = tavr::getI32(info + 8);
    uint16_t bits = tavr::getU16(info + 14);
    uint32_t compression = tavr::getU32(info + 16);
    uint32_t used = tavr::getU32(info + 32);
    if (bits != 1 && bits != 4 && bits != 8) return xk_ERROR_PICTINVALID;
    bool rle = compression == 1 || compression == 2;
    if (compression > 2 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4))
        return xk_ERROR_PICTINVALID;
    bool topDown = height < 0;
    if (topDown && rle) return xk_ERROR_PICTINVALID;
    int64_t h = topDown ? -int64_t(height) : height;
    if (width <= 0 || width > kMaxPictureSide || h <= 0 || h > kMaxPictureSide) return xk_ERROR_PICTINVALID;
    uint32_t colours = used ? used : (1u << bits);
    if (colours > (1u << bits)) return xk_ERROR_PICTINVALID;
    // The colour table follows the info header; the pixels start where the
    // file header says, which may leave a gap after the table. They cannot
    // start inside the headers or past the end of the file.
    size_t tableEnd = kFileHeader + infoSize + size_t(colours) * 4;
    size_t offset = tavr::getU32(data + 10);
    if (tableEnd > size || offset < kFileHeader + infoSize || offset > size) return xk_ERROR_PICTINVALID;
    size_t available = size - offset;
    // A picture larger than the file can describe is refused before
    // anything is allocated: plain rows must all be in the file; an RLE
    // stream gives at most 255 pixels for each of its bytes (a run of 255 in
    // two bytes, an end of line the rest of a row: one row's slack).
    size_t rowBytes = ((size_t(width) * bits + 31) / 32) * 4;
    if (rle ? uint64_t(width) * uint64_t(h) > 255 * uint64_t(available) + uint64_t(width)
            : uint64_t(rowBytes) * uint64_t(h) > available)
        return xk_ERROR_PICTINVALID;
    out = BmpLayout{width, int32_t(h), bits, rle, topDown, colours, kFileHeader + infoSize, offset};
    return 0;
}

// The two headers and the 256-entry colour table of an 8-bit BMP whose
// pixel data, `imageSize` bytes, follow the table. `sizesGiven`: the info
// header states the data's size and 256 colours used (the run writer);
// else both fields are 0, which readers take as "the plain size" and "every
// colour".
void putHeaders8(tavr::ByteWriter& w, int32_t width, int32_t height, uint32_t compression, uint32_t imageSize,
                 bool sizesGiven, const uint8_t rgb8[256][3]) {
    const uint32_t dataOffset = 14 + 40 + 256 * 4;
    w.u8('B');
    w.u8('M');
    w.u32(dataOffset + imageSize);
    w.u32(0);
    w.u32(dataOffset);
    w.u32(40);
    w.i32(width);
    w.i32(height);  // positive: rows bottom to top
    w.u16(1);
    w.u16(8);
    w.u32(compression);
    w.u32(sizesGiven ? imageSize : 0);
    w.zeros(8);
    w.u32(sizesGiven ? 256 : 0);  // colours used
    w.u32(0);
    for (int i = 0; i < 256; ++i) {
        w.u8(rgb8[i][2]);
        w.u8(rgb8[i][1]);
        w.u8(rgb8[i][0]);
        w.u8(0);
    }
}

}  // namespace

uint16_t xReadBmpColourTable(const uint8_t* data, size_t size, xBmpColourTable& out) {
    out = xBmpColourTable{};
    BmpLayout l;
    if (uint16_t r = readLayout(data, size, l)) return r;
    out.bits = l.bits;
    out.count = uint16_t(l.colours);
    for (uint32_t i = 0; i < l.colours; ++i) {
        const uint8_t* e = data + l.tableStart + 4 * size_t(i);
        out.rgb[i][0] = e[2];
        out.rgb[i][1] = e[1];
        out.rgb[i][2] = e[0];
    }
    return 0;
}

uint16_t xDecodeBmp(const uint8_t* data, size_t size, xPicture& out) {
    out = xPicture{};
    BmpLayout l;
    if (uint16_t r = readLayout(data, size, l)) return r;
    const int32_t width = l.width, bits = l.bits;
    const bool rle = l.rle, topDown = l.topDown;
    const int64_t h = l.height;
    const uint8_t* bitsStart = data + l.pixelStart;
    const size_t available = size - l.pixelStart;
    const size_t rowBytes = ((size_t(width) * size_t(bits) + 31) / 32) * 4;

    try {
        out.width = width;
        out.height = int32_t(h);
        out.pixels.assign(size_t(width) * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        out = xPicture{};
        return xk_ERROR_NOMEMORY;
    }
    if (rle) {
        decodeRle(bitsStart, available, bits, out);
        return 0;
    }
    for (int32_t row = 0; row < out.height; ++row) {
        const uint8_t* src = bitsStart + size_t(row) * rowBytes;
        int32_t y = topDown ? row : out.height - 1 - row;
        uint8_t* dst = out.pixels.data() + size_t(y) * size_t(width);
        if (bits == 8) {
            std::memcpy(dst, src, size_t(width));
        } else if (bits == 4) {
            for (int32_t x = 0; x < width; ++x) {
                uint8_t b = src[x / 2];
                dst[x] = uint8_t(x % 2 == 0 ? b >> 4 : b & 15);
            }
        } else {
            for (int32_t x = 0; x < width; ++x) dst[x] = uint8_t((src[x / 8] >> (7 - x % 8)) & 1);
        }
    }
    return 0;
}

std::vector<uint8_t> xEncodeBmp8(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                 const uint8_t rgb8[256][3]) {
    std::vector<uint8_t> out;
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return out;
    uint32_t rowSize = (uint32_t(width) + 3) & ~3u;
    out.reserve(14 + 40 + 256 * 4 + size_t(rowSize) * size_t(height));
    tavr::ByteWriter w(out);
    putHeaders8(w, width, height, 0, rowSize * uint32_t(height), false, rgb8);
    for (int32_t y = height - 1; y >= 0; --y) {
        w.bytes(pixels + size_t(y) * size_t(pitch), size_t(width));
        w.zeros(rowSize - uint32_t(width));
    }
    return out;
}

std::vector<uint8_t> xEncodeBmp8Rle(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                    const uint8_t rgb8[256][3]) {
    std::vector<uint8_t> out;
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return out;
    std::vector<uint8_t> runs;
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        for (int32_t x = 0; x < width;) {
            int32_t run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            runs.push_back(uint8_t(run));
            runs.push_back(row[x]);
            x += run;
        }
        runs.insert(runs.end(), {0, 0});  // end of line
    }
    runs.insert(runs.end(), {0, 1});  // end of picture
    out.reserve(14 + 40 + 256 * 4 + runs.size());
    tavr::ByteWriter w(out);
    putHeaders8(w, width, height, 1, uint32_t(runs.size()), true, rgb8);
    w.bytes(runs.data(), runs.size());
    return out;
}
