// The image-frame table of the resource file (chunk 4, sub-id 0): a frame
// names a rectangle of a bitmap by number, or a picture the screen's draw
// callback paints. Record 0 is not used.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct xFrameRecord {
    int32_t id;
    int32_t bitmapId;
    int32_t keyed;
    int32_t callback;  // drawn by the screen's draw callback, not from the bitmap
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
#pragma pack(pop)
static_assert(sizeof(xFrameRecord) == 32, "frame record is 32 bytes");
