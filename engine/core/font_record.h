// The font table of the resource file (chunk 1, sub-id 0): record 0 is not
// used, so at most nine fonts of the ten slots come from it.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct xFontRecord {
    int32_t id;
    char face[32];   // platform face name, zero-terminated
    int32_t height;  // character height in pixels
};
#pragma pack(pop)
static_assert(sizeof(xFontRecord) == 40, "font record is 40 bytes");

// The font list holds ten slots; records from this index on are never read.
inline constexpr int32_t kFontTableMaxRecords = 10;
