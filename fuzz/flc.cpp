// The FLC reader on arbitrary bytes: open and play every frame (twice round,
// through the rewind) without reading or writing out of bounds; a frame
// buffer is always the header's width x height.
#include <cstddef>
#include <cstdint>

#include "engine/media/flc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xcFlcMemorySource src(data, size);
    xcFlcDecoder d;
    auto nearest = [](uint8_t r, uint8_t g, uint8_t b) { return uint8_t((r + g + b) & 0xFF); };
    if (!d.xOpen(&src, nearest)) return 0;
    if (d.width() <= 0 || d.height() <= 0 || d.width() > xcFlcDecoder::kMaxSide || !d.pixels()) __builtin_trap();
    // Frames are bounded by the file, so this ends; cap it for speed.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 64 && !d.xFinished(); ++i)
            if (!d.xNextFrame()) break;
        if (!d.xRewind()) break;
    }
    volatile uint8_t sink = d.pixels()[size_t(d.width()) * size_t(d.height()) - 1];
    (void)sink;
    return 0;
}
