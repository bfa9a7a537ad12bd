// The media list of the resource file (chunk 3, sub-id 0): record 0 is not
// used.
#pragma once
#include <cstdint>

enum : int32_t { xMEDIA_MIDI = 0, xMEDIA_DIGI = 1, xMEDIA_CD = 2, xMEDIA_AVI = 3, xMEDIA_FLC = 4 };

#pragma pack(push, 1)
struct xMediaRecord {
    int32_t id;
    char fileName[32];  // base name, or a CD track number as text
    int32_t folderKind;
    int32_t preload;
    int32_t loop;
    int32_t kind;       // xMEDIA_*
};
#pragma pack(pop)
static_assert(sizeof(xMediaRecord) == 52, "media record is 52 bytes");
