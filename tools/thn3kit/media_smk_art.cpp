// The kit's intro and campaign videos: a sky that brightens over hills while
// a sun rises, and, in the campaign's, a banner waving on a pole (gold after
// a victory).
#include <cmath>

#include "tools/thn3kit/media_kit.h"

namespace kitmedia {

namespace {

constexpr int kSky = 16, kSkyShades = 32;   // palette entries of the sky, dark to light
constexpr int kHill = 64, kHillShades = 16;
constexpr int kSun = 96;
constexpr int kBanner = 120;
constexpr int kPole = 121;
constexpr int kFadeFrames = 8;              // the colours come up over these frames

void setColour(std::array<uint8_t, 768>& p, int i, double r, double g, double b, double level) {
    auto six = [level](double c) { return uint8_t(std::lround(std::fmin(63.0, std::fmax(0.0, c * level * 63.0)))); };
    p[size_t(i) * 3] = six(r);
    p[size_t(i) * 3 + 1] = six(g);
    p[size_t(i) * 3 + 2] = six(b);
}

}  // namespace

SmkMovie kitVideo(const std::string& title, int width, int height, int frames) {
    SmkMovie m;
    m.width = width;
    m.height = height;
    m.msPerFrame = 100;
    const bool campaign = title != "GRINTRO";
    const bool won = title.size() > 3 && title.compare(title.size() - 3, 3, "WON") == 0;
    const double warm = campaign ? 0.6 : 1.0;   // the campaign's skies are cooler
    for (int f = 0; f < frames; ++f) {
        std::array<uint8_t, 768> pal{};
        double level = f < kFadeFrames ? double(f + 1) / kFadeFrames : 1.0;
        for (int i = 0; i < kSkyShades; ++i) {
            double t = double(i) / (kSkyShades - 1);
            setColour(pal, kSky + i, 0.2 + 0.7 * t * warm, 0.15 + 0.55 * t, 0.35 + 0.5 * t, level);
        }
        for (int i = 0; i < kHillShades; ++i) {
            double t = double(i) / (kHillShades - 1);
            setColour(pal, kHill + i, 0.1 + 0.2 * t, 0.35 - 0.2 * t, 0.1, level);
        }
        setColour(pal, kSun, 1.0, 0.85 * warm + 0.1, 0.3, level);
        // A victory's banner is gold.
        if (won) setColour(pal, kBanner, 0.95, 0.8, 0.2, level);
        else setColour(pal, kBanner, campaign ? 0.75 : 0.2, 0.1, campaign ? 0.15 : 0.7, level);
        setColour(pal, kPole, 0.35, 0.25, 0.15, level);
        m.palettes.push_back(pal);

        std::vector<uint8_t> px(size_t(width) * size_t(height));
        const double rise = double(f) / std::max(1, frames - 1);
        const double sunX = width * 0.68, sunY = height * (0.8 - 0.45 * rise), sunR = height / 9.0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int colour = kSky + std::min(kSkyShades - 1, y * kSkyShades / height);
                if (std::hypot(x - sunX, y - sunY) < sunR) colour = kSun;
                double hill = height * (0.7 + 0.06 * std::sin(x * 6.2832 / width * 1.5 + 0.7));
                if (y >= hill) colour = kHill + std::min(kHillShades - 1, int((y - hill) * kHillShades * 3 / height));
                if (campaign) {
                    // A pole on the hill and its banner, waving as the frames go.
                    double poleX = width * 0.25, top = height * 0.3;
                    if (x >= poleX && x < poleX + std::max(2, width / 80) && y >= top && y < hill + 2) colour = kPole;
                    double across = x - poleX - 2;
                    double wave = height * 0.02 * std::sin(across * 0.12 * 320 / width - f * 0.6);
                    if (across >= 0 && across < width * 0.18 && y >= top + wave && y < top + height * 0.12 + wave)
                        colour = kBanner;
                }
                px[size_t(y) * size_t(width) + size_t(x)] = uint8_t(colour);
            }
        m.frames.push_back(std::move(px));
    }
    // A soft two-note chord that swells and fades, 8-bit at 11,025 Hz.
    m.soundRate = 11025;
    size_t samples = size_t(m.soundRate) * size_t(frames) * m.msPerFrame / 1000;
    for (size_t i = 0; i < samples; ++i) {
        double t = double(i) / m.soundRate;
        double env = std::sin(3.14159265358979 * double(i) / double(samples));
        double s = 0.25 * env * (std::sin(2 * 3.14159265358979 * 220 * t) + std::sin(2 * 3.14159265358979 * 330 * t));
        m.sound.push_back(uint8_t(std::lround(128 + 127 * std::fmax(-1.0, std::fmin(1.0, s)))));
    }
    return m;
}

}  // namespace kitmedia
