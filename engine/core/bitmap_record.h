// The bitmap list of the resource file (chunk 2, sub-id 0): record 0 is not
// used. A bitmap names a picture file without extension ("%s.BMP", else
// "%s.PCX"); an empty name or "None" is a blank surface of the given size.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct xBitmapRecord {
    int32_t id;
    char fileName[32];   // zero-terminated
    int32_t folderKind;
    int32_t keyed;       // colour key 11 after every load
    int32_t preload;     // load at start-up
    int32_t width;       // blank bitmaps only
    int32_t height;
    int32_t group;       // 0, or a group of which one member stays loaded
};
#pragma pack(pop)
static_assert(sizeof(xBitmapRecord) == 60, "bitmap record is 60 bytes");
