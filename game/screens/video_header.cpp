#include "game/screens/video_header.h"

#include <cstdio>
#include <cstring>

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
    const uint64_t tables = (uint64_t(v.frames) + (v.flags & 1)) * 5;
    if (fileSize < sizeof(VideoFileHeader) || fileSize - sizeof(VideoFileHeader) < tables) return 0;
    if (v.flags & 6) v.height *= 2;
    info = v;
    return 1;
}

int readVideoHeader(const std::string& nativePath, VideoInfo& info) {
    info = VideoInfo{};
    std::FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f) return 0;
    uint8_t head[24];
    size_t n = std::fread(head, 1, sizeof head, f);
    long fileSize = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
    std::fclose(f);
    if (fileSize < 0) return 0;
    return readVideoHeaderBytes(head, n, uint64_t(fileSize), info);
}
