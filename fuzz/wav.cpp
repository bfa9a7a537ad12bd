// The RIFF WAVE reader on arbitrary bytes: it refuses or describes a data
// chunk that lies wholly within the input, in whole frames of its format.
#include <cstddef>
#include <cstdint>

#include "engine/media/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xWavInfo info;
    if (!xParseWav(data, size, &info)) return 0;
    if (uint64_t(info.dataOffset) + info.dataSize > size) __builtin_trap();
    if (info.blockAlign && info.dataSize % info.blockAlign) __builtin_trap();
    if (xWavPlayable(info)) {
        // What the sound buffer would be given: every byte readable.
        uint32_t sum = 0;
        for (uint32_t i = 0; i < info.dataSize; ++i) sum += data[info.dataOffset + i];
        volatile uint32_t sink = sum;
        (void)sink;
    }
    return 0;
}
