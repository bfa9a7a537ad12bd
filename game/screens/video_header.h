// The intro and campaign videos' file header. The game reads only its first
// fields (signature, size, frame count, rate, flags); the kit's writer fills
// the whole record from the same definition.
//
// Contract: `readVideoHeader` answers 1 for a full-colour-table video
// ("SMK2") whose size and frame count are sane, with the height doubled
// when the file's rows are interlaced or doubled (flag bits 1, 2); the
// older signatures "SMKa" and "SMKb" answer 1 with an empty record; any
// other file, a short one or an insane size answers 0, and so does a file
// too short for its own header and frame tables (`fileSize` is the whole
// file's length: 104 bytes, then 5 a frame, one frame more with a ring
// frame), whose frame count is a lie the decoder would spend long on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct VideoFileHeader {
    char signature[4];
    uint32_t width;
    uint32_t height;
    uint32_t frames;
    int32_t frameRate;          // above 0 ms a frame; below 0 tens of microseconds
    uint32_t flags;             // bit 0 ring frame, 1 interlaced rows, 2 doubled rows
    uint32_t soundSize[7];      // the largest sound chunk of each track
    uint32_t treesSize;         // the packed code trees that follow the frame tables
    uint32_t treeRoom[4];       // room the unpacked trees take (4 bytes a node)
    uint32_t soundRate[7];      // low 24 bits the rate; bits 24-31 the track's form
    uint32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(VideoFileHeader) == 104, "a video header is 104 bytes");
static_assert(offsetof(VideoFileHeader, flags) == 20, "the fields the game reads lie in the first 24 bytes");

// Bits of a sound track's form (top byte of soundRate).
inline constexpr uint32_t kVideoSoundPresent = 0x40000000;
inline constexpr uint32_t kVideoSound16Bit = 0x20000000;
inline constexpr uint32_t kVideoSoundStereo = 0x10000000;

// What the header says; all zero for an empty record.
struct VideoInfo {
    uint32_t width = 0, height = 0, frames = 0;
    int32_t frameRate = 0;
    uint32_t flags = 0;
};

// Larger pictures or longer videos are refused.
inline constexpr uint32_t kVideoMaxSide = 4096;
inline constexpr uint32_t kVideoMaxFrames = 0xFFFFFF;

// From the header's bytes (a file's first `size` bytes of `fileSize`):
// 1 understood, else 0.
int readVideoHeaderBytes(const uint8_t* data, size_t size, uint64_t fileSize, VideoInfo& info);
// From a file (name and folder kind) through the engine's file object, so
// that nothing but a plain file is read.
int readVideoHeader(const char* name, int32_t kind, VideoInfo& info);
