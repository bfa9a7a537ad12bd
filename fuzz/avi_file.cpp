// The AVI videos' input on arbitrary bytes, as the game reads them: a file
// the decoder opens as the AVI form (its pictures Motion-JPEG or MPEG-4,
// its sound 16-bit PCM, nothing else decoded) is decoded picture by picture
// (at most 64, fewer when large) with its sound, without reading or writing
// out of bounds; every picture is the decoder's width x height x 3 bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/video_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The decoder reads files: one of this process's own.
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/thn3_fuzz_avi_" + std::to_string(getpid()) + ".AVI";
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    plat::VideoDecoder d;
    if (d.open(path, nullptr, "avi")) {
        if (d.width() <= 0 || d.height() <= 0 || d.width() > plat::VideoDecoder::kMaxSide ||
            d.height() > plat::VideoDecoder::kMaxSide)
            __builtin_trap();
        d.setSoundSink([](const int16_t*, size_t) {}, 22050);
        std::vector<uint8_t> rgb;
        uint32_t ms = 0;
        // Up to 64 pictures of the game's size; fewer of a larger one, so one
        // input stays well inside the run's time-out.
        const size_t picture = size_t(d.width()) * size_t(d.height());
        const size_t most = std::max<size_t>(1, 64 * 640 * 480 / std::max<size_t>(1, picture));
        for (size_t i = 0; i < std::min<size_t>(64, most) && d.next(rgb, &ms); ++i)
            if (rgb.size() != picture * 3) __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
