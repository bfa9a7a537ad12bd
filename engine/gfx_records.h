// The resource-file records of the font table (chunk 1), the bitmap list
// (chunk 2) and the image-frame table (chunk 4), as stored: packed,
// little-endian 32-bit fields, record 0 of each table unused.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct xFontRecord {
    int32_t id;
    char faceName[32];  // zero-terminated
    int32_t height;     // pixels
};

struct xBmapRecord {
    int32_t id;
    char fileName[32];  // picture name without extension; "None" = blank
    int32_t folderKind;
    int32_t keyed;
    int32_t preload;    // load at start-up
    int32_t width;      // of a blank bitmap
    int32_t height;
    int32_t group;
};

struct xFrameRecord {
    int32_t id;
    int32_t bitmapId;
    int32_t keyed;
    int32_t callback;   // painted by the current screen's draw callback
    int32_t x, y, width, height;
};
#pragma pack(pop)

static_assert(sizeof(xFontRecord) == 40, "font record is 40 bytes");
static_assert(sizeof(xBmapRecord) == 60, "bitmap record is 60 bytes");
static_assert(sizeof(xFrameRecord) == 32, "frame record is 32 bytes");
