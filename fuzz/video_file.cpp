// The intro and campaign videos' input on arbitrary bytes: the header
// reader answers within its bounds, and a file it accepts is decoded, as the
// game decodes it, frame by frame (at most 64, fewer when large) without reading or writing
// out of bounds; every picture is the decoder's width x height.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/video_decoder.h"
#include "game/screens/video_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VideoInfo info;
    const int r = readVideoHeaderBytes(data, size, size, info);
    if (r != 0 && r != 1) __builtin_trap();
    if (r == 0) return 0;
    if (info.width > kVideoMaxSide || info.height > 2 * kVideoMaxSide || info.frames > kVideoMaxFrames)
        __builtin_trap();
    // The decoder reads files: one of this process's own.
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/thn3_fuzz_video_" + std::to_string(getpid()) + ".smk";
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    plat::VideoDecoder d;
    if (d.open(path, nullptr, "smk")) {
        d.setSoundSink([](const int16_t*, size_t) {}, 22050);
        std::vector<uint8_t> px;
        uint8_t rgb[256][3];
        uint32_t ms = 0;
        // Up to 64 pictures of the game's size; fewer of a larger one, so one
        // input stays well inside the run's time-out.
        const size_t picture = size_t(d.width()) * size_t(d.height());
        const size_t most = std::max<size_t>(1, 64 * 640 * 480 / std::max<size_t>(1, picture));
        for (size_t i = 0; i < std::min<size_t>(64, most) && d.nextIndexed(px, rgb, &ms); ++i)
            if (px.size() != size_t(d.width()) * size_t(d.height())) __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
