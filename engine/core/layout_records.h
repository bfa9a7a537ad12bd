// Screen layouts of the resource file: page layouts (chunk 5) and popup
// layouts (chunk 6), sub-id 0, where the record index is the layout id.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct xPageLayoutRecord {
    int32_t id;
    int32_t bitmapId;       // background, 0 = fill with palette entry 10
    int32_t controlListId;  // chunk 7 sub-id the page loads by default
    int32_t width;
    int32_t height;
};

struct xPopupLayoutRecord {
    int32_t id;
    int32_t bitmapId;
    int32_t controlListId;
    int32_t width;
    int32_t height;
    int32_t x;      // 0 or less: centred
    int32_t y;
    int32_t keyed;  // background drawn colour-keyed
};
#pragma pack(pop)
static_assert(sizeof(xPageLayoutRecord) == 20, "page layout is 20 bytes");
static_assert(sizeof(xPopupLayoutRecord) == 32, "popup layout is 32 bytes");
