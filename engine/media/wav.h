// RIFF WAVE files: the "fmt " chunk (a PCM format, or a longer format with
// its extra bytes) and the "data" chunk, found by walking the chunk list.
// Every size is checked against the bytes the file really holds: a data
// chunk that claims more than is there gives what is there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

struct xWavInfo {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    uint32_t dataOffset = 0;  // file offset of the first sample byte
    uint32_t dataSize = 0;    // whole frames only
};

// Reads n bytes at a file offset; false when they are not all there.
using xWavReadFn = std::function<bool(uint32_t offset, void* out, uint32_t n)>;

// True when the file holds a WAVE form with a format and data chunk; `info`
// then describes them.
bool xParseWav(const xWavReadFn& read, uint32_t fileSize, xWavInfo* info);
bool xParseWav(const uint8_t* data, size_t size, xWavInfo* info);

// True when the format is one the mixer plays: PCM, 1 or 2 channels, 8 or
// 16 bits, a sensible rate and a block of one frame.
bool xWavPlayable(const xWavInfo& info);
