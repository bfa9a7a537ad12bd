/*
 * Finds the format and the sample data of a WAV file without loading the samples. xParseWav walks
 * the RIFF chunks through a read function and stops at the first data chunk; a second form wraps a
 * memory block in such a function. Parsing accepts any format tag, so callers ask xWavPlayable
 * whether the result can be played.
 */
#include "engine/media/wav.h"

#include <cstring>

#include "engine/core/le.h"

namespace {
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
}  // namespace

bool xParseWav(const xWavReadFn& read, uint32_t fileSize, xWavInfo* info) {
    if (!info) return false;
    *info = xWavInfo{};
    uint8_t head[12];
    if (fileSize < 12 || !read(0, head, 12)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    // The form ends where RIFF says or where the file does, whichever is first.
    uint64_t end = uint64_t(tavr::getU32(head + 4)) + 8;
    if (end > fileSize) end = fileSize;
    bool haveFormat = false;
    // Positions are 64-bit, so a chunk size near 4 GB cannot wrap the walk back to an earlier
    // place.
    uint64_t at = 12;
    while (at + 8 <= end) {
        uint8_t chunk[8];
        if (!read(uint32_t(at), chunk, 8)) return false;
        uint32_t size = tavr::getU32(chunk + 4);
        // A chunk at 12 with size 16 has its body at 20, and the next chunk starts at 36.
        uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            if (size < 16 || body + 16 > end) return false;
            // At most 40 bytes are read, however long the chunk claims to be; the rest of fmt
            // stays zero.
            uint32_t n = size < sizeof fmt ? size : uint32_t(sizeof fmt);
            if (body + n > end) n = uint32_t(end - body);
            if (!read(uint32_t(body), fmt, n)) return false;
            info->formatTag = tavr::getU16(fmt);
            info->channels = tavr::getU16(fmt + 2);
            info->rate = tavr::getU32(fmt + 4);
            info->blockAlign = tavr::getU16(fmt + 12);
            info->bits = tavr::getU16(fmt + 14);
            // The extensible form names its real format in a sub-format.
            if (info->formatTag == kFormatExtensible && n >= 26 && tavr::getU16(fmt + 16) >= 10)
                info->formatTag = tavr::getU16(fmt + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The data chunk counts only after the format that describes it.
            if (!haveFormat) return false;
            uint64_t available = end - body;
            uint64_t bytes = size < available ? size : available;
            // Drops a partial last block: 1003 bytes with a blockAlign of 4 become 1000.
            if (info->blockAlign) bytes -= bytes % info->blockAlign;
            info->dataOffset = uint32_t(body);
            info->dataSize = uint32_t(bytes);
            return true;
        }
        // Chunks are padded to an even length.
        at = body + uint64_t(size) + (size & 1);
    }
    return false;
}

bool xParseWav(const uint8_t* data, size_t size, xWavInfo* info) {
    if (!data) return false;
    // Offsets are 32-bit, so a larger block is treated as ending at 0xFFFFFFFF.
    uint32_t n = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
    auto read = [&](uint32_t offset, void* out, uint32_t count) {
        if (offset > n || count > n - offset) return false;
        std::memcpy(out, data + offset, count);
        return true;
    };
    return xParseWav(read, n, info);
}

// blockAlign must match the other fields: 16-bit stereo needs 2 * (16 / 8) = 4.
bool xWavPlayable(const xWavInfo& info) {
    return info.formatTag == kFormatPcm && (info.channels == 1 || info.channels == 2) &&
           (info.bits == 8 || info.bits == 16) && info.rate >= 1000 && info.rate <= 192000 &&
           info.blockAlign == info.channels * (info.bits / 8);
}
