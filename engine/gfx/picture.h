// Pictures decoded from BMP and PCX files. Pixel values are taken as indices
// of the engine palette (the files' own colour tables are not used), so every
// picture is shown in the engine's colours.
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

struct xPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, `width` bytes each
};

// 0, 21 (not a BMP of 1, 4 or 8 bits, plain, RLE8 or RLE4, cut short, or
// larger than its file can describe) or 24. An RLE stream that ends early
// leaves the rest of the picture 0.
uint16_t xDecodeBmp(const uint8_t* data, size_t size, xPicture& out);
// 0, 21 (not an 8-bit one-plane PCX, or larger than its file can describe)
// or 24. A file that ends early leaves the rest of the picture 0.
uint16_t xDecodePcx(const uint8_t* data, size_t size, xPicture& out);
// An 8-bit bottom-up BMP of the pixels with a 256-colour table (8-bit RGB).
std::vector<uint8_t> xEncodeBmp8(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                                 const uint8_t rgb8[256][3]);
