// Pictures decoded from BMP and PCX files. Pixel values are taken as indices
// of the engine palette (the files' own colour tables are not used to show
// them), so every picture is shown in the engine's colours. A BMP's colour
// table is read apart, for the callers that keep it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum : uint16_t {
    xk_ERROR_PICTMISSING = 20,   // neither picture file exists
    xk_ERROR_PICTINVALID = 21,   // unreadable, or not a picture we can take
    xk_ERROR_SURFACE = 23,       // the surface could not be made
    xk_ERROR_NOMEMORY = 24,
};

// Larger pictures are refused as invalid: no screen or strip is near this,
// and a forged header must not make us allocate gigabytes.
inline constexpr int32_t kMaxPictureSide = 8192;
// Picture files are read whole; a larger file is refused before it is read.
inline constexpr uint32_t kMaxPictureFileBytes = 80u << 20;

struct xPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, `width` bytes each
};

// 0, 21 (not a BMP of 1, 4 or 8 bits, plain, RLE8 or RLE4, cut short, or
// larger than its file can describe) or 24. An RLE stream that ends early
// leaves the rest of the picture 0.
uint16_t xDecodeBmp(const uint8_t* data, size_t size, xPicture& out);

// A BMP file's own colour table, 8-bit RGB.
struct xBmpColourTable {
    uint16_t bits = 0;   // bits per pixel: 1, 4 or 8
    uint16_t count = 0;  // entries the file holds: at most 1 << bits
    uint8_t rgb[256][3] = {};  // entries past `count` stay 0
};
// 0, or 21 for every file xDecodeBmp refuses as invalid (out then empty):
// the count is bounded by the bits per pixel and the table lies within the
// file.
uint16_t xReadBmpColourTable(const uint8_t* data, size_t size, xBmpColourTable& out);
// 0, 21 (not an 8-bit one-plane PCX, or larger than its file can describe)
// or 24. A file that ends early leaves the rest of the picture 0.
uint16_t xDecodePcx(const uint8_t* data, size_t size, xPicture& out);
// An 8-bit bottom-up BMP of the pixels with a 256-colour table (8-bit RGB).
std::vector<uint8_t> xEncodeBmp8(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                 const uint8_t rgb8[256][3]);
// The same compressed by runs (RLE8): each row as runs of one value, at most
// 255 long, then an end of line; an end of picture after the top row. The
// header gives the stream's size and 256 colours used.
std::vector<uint8_t> xEncodeBmp8Rle(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                    const uint8_t rgb8[256][3]);
