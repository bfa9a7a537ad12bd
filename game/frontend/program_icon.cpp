/*
 * Builds the window icon in memory as a 32 by 32 picture: each pixel is tested against a shield
 * outline and coloured by its distance from the edge.
 */
#include "game/frontend/program_icon.h"

#include <cmath>

namespace {

xIconResource buildShield() {
    constexpr int kSize = 32;
    constexpr uint32_t kClear = 0x00000000, kRim = 0xFFD4A017, kDark = 0xFF3A2A08;
    constexpr uint32_t kBlue = 0xFF1F4FA8, kRed = 0xFFB02020, kWhite = 0xFFF4F0E0;
    xIconResource icon;
    icon.id = kGameIconId;
    icon.width = icon.height = kSize;
    icon.pixels.assign(kSize * kSize, kClear);
    // The shield's half width at row y: straight sides, then a curve to a point.
    auto halfWidth = [](double y) {
        // Rows are sampled at their centres, so y = 1 (1.5) stays clear and y = 2 (2.5) is the
        // first one drawn.
        if (y < 2 || y > 30) return -1.0;
        if (y < 16) return 13.0;
        double t = (y - 16) / 14.0;
        return 13.0 * std::sqrt(1 - t * t);
    };
    for (int y = 0; y < kSize; ++y) {
        double hw = halfWidth(y + 0.5);
        for (int x = 0; x < kSize; ++x) {
            double dx = std::fabs(x + 0.5 - 16);
            if (hw < 0 || dx > hw) continue;
            uint32_t c;
            // The first match wins, so the dark edge and the rim cut off the white cross and the
            // quarters.
            if (dx > hw - 1 || y < 3 || halfWidth(y + 1.5) < 0) c = kDark;
            else if (dx > hw - 3 || y < 5 || halfWidth(y + 3.5) < dx) c = kRim;
            else if (std::fabs(x + 0.5 - 16) < 1.5 || std::fabs(y + 0.5 - 15) < 1.5) c = kWhite;
            else c = ((x < 16) == (y < 15)) ? kBlue : kRed;
            icon.pixels[size_t(y) * kSize + size_t(x)] = c;
        }
    }
    return icon;
}

}  // namespace

const xIconResource* gameIcons() {
    // Built on the first call; the pointer stays good until the program ends.
    static const xIconResource table[] = {buildShield(), xIconResource{}};
    return table;
}
