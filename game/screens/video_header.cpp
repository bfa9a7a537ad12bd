/*
 * Judges a video by its first 24 bytes and the file's length, filling the record just when an
 * "SMK2" header passes every check.
 */
#include "game/screens/video_header.h"

#include <cstring>

#include "engine/core/file.h"
#include "engine/core/le.h"

int readVideoHeaderBytes(const uint8_t* data, size_t size, uint64_t fileSize, VideoInfo& info) {
    info = VideoInfo{};
    if (!data || size < 24) return 0;
    if (std::memcmp(data, "SMKa", 4) == 0 || std::memcmp(data, "SMKb", 4) == 0) return 1;
    if (std::memcmp(data, "SMK2", 4) != 0) return 0;
    tavr::ByteReader r(data + 4, 20);
    VideoInfo v;
    v.width = r.u32();
    v.height = r.u32();
    v.frames = r.u32();
    v.frameRate = r.i32();
    v.flags = r.u32();
    if (v.width == 0 || v.width > kVideoMaxSide || v.height == 0 || v.height > kVideoMaxSide) return 0;
    if (v.frames == 0 || v.frames > kVideoMaxFrames) return 0;
    // 100 frames with a ring frame need 101 * 5 = 505 bytes, so the file must hold at least 609.
    const uint64_t tables = (uint64_t(v.frames) + (v.flags & 1)) * 5;
    // The first test keeps the unsigned subtraction from wrapping.
    if (fileSize < sizeof(VideoFileHeader) || fileSize - sizeof(VideoFileHeader) < tables) return 0;
    // Doubled after the limit check, so the reported height can exceed kVideoMaxSide.
    if (v.flags & 6) v.height *= 2;
    info = v;
    return 1;
}

int readVideoHeader(const char* name, int32_t kind, VideoInfo& info) {
    info = VideoInfo{};
    xcFile f;
    if (!name || !f.xOpen(name, xFILE_READ, kind)) return 0;
    uint8_t head[24];
    // A short read gives a small n, which the size test refuses.
    const uint32_t n = f.xRead(head, sizeof head);
    const uint64_t fileSize = f.xGetSize();
    f.xClose();
    return readVideoHeaderBytes(head, n, fileSize, info);
}
