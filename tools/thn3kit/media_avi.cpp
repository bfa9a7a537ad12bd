// The kit's video, written by FFmpeg's libraries through the platform layer.
#include <cmath>

#include "tools/thn3kit/media_kit.h"

namespace kitmedia {

std::vector<uint8_t> bannerPicture(const VideoPlan& plan, int frame) {
    // Corners of the colour cube, which the engine's video colours hold exactly.
    static const uint8_t bars[][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0},
                                      {0, 255, 255}, {0, 0, 255}, {255, 255, 255}};
    constexpr int kBars = 6, kBarWidth = 16;
    std::vector<uint8_t> rgb(size_t(plan.width) * size_t(plan.height) * 3);
    for (int y = 0; y < plan.height; ++y)
        for (int x = 0; x < plan.width; ++x) {
            int bar = ((x + 4 * frame) / kBarWidth) % kBars;
            const uint8_t* c = bars[bar];
            // The lowest eighth stays black: a fixed strip to find the picture by.
            bool strip = y >= plan.height - plan.height / 8;
            uint8_t* p = &rgb[(size_t(y) * size_t(plan.width) + size_t(x)) * 3];
            for (int k = 0; k < 3; ++k) p[k] = strip ? 0 : c[k];
        }
    return rgb;
}

}  // namespace kitmedia
