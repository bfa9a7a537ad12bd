// Checks a picture of the game's window taken from the X server (xwd) against
// the engine's own screenshot of its framebuffer (an 8-bit BMP): the window
// must show the frame scaled with its aspect kept, black bars around it, and,
// near the pointer, the cursor that the screenshot leaves out.
//
//   frame_match SHOT.BMP WINDOW.XWD [--pointer X Y] [--expect-cursor] [--min-colours N]
//
// X Y is the pointer in logical pixels. Colours agree within 3 per channel:
// the screenshot's colour table holds the palette's 6-bit values times 4, so
// a channel the screen shows at 255 is written as 252.
//
//   frame_match --moved A.XWD B.XWD WIDTH HEIGHT X1 Y1 X2 Y2
//
// For a program without a screenshot key: B must be A with the cursor moved
// from the pointer at X1 Y1 to X2 Y2 (logical pixels of a WIDTH x HEIGHT
// screen): the same picture away from both, different at both. With the
// two pointers equal it only says that the picture stood still.
//
// Exit 0 when the pictures agree, 1 when they do not, 2 when a file cannot
// be read.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top to bottom
    uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> index;
    uint32_t colours[256] = {};
    uint32_t at(int x, int y) const { return colours[index[size_t(y) * size_t(width) + size_t(x)]]; }
};

bool sameColour(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 3 || d < -3) return false;
    }
    return true;
}

bool readAll(const char* path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t o) {
    return o + 4 <= b.size() ? uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24
                             : 0;
}
uint32_t be32(const std::vector<uint8_t>& b, size_t o) {
    return o + 4 <= b.size() ? uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | uint32_t(b[o + 3])
                             : 0;
}

// An uncompressed 8-bit BMP, as the engine writes its screenshots.
bool readShot(const char* path, Shot& s) {
    std::vector<uint8_t> b;
    if (!readAll(path, b) || b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    uint32_t dataAt = le32(b, 10), infoSize = le32(b, 14);
    int32_t w = int32_t(le32(b, 18)), h = int32_t(le32(b, 22));
    uint16_t bits = uint16_t(b[28] | b[29] << 8);
    if (bits != 8 || le32(b, 30) != 0 || w <= 0 || w > 4096 || h == 0 || h > 4096 || h < -4096) return false;
    uint32_t used = le32(b, 46);
    if (used == 0 || used > 256) used = 256;
    size_t table = 14 + size_t(infoSize);
    if (table + used * 4 > b.size()) return false;
    for (uint32_t i = 0; i < used; ++i)
        s.colours[i] = uint32_t(b[table + 4 * i + 2]) << 16 | uint32_t(b[table + 4 * i + 1]) << 8 | b[table + 4 * i];
    bool bottomUp = h > 0;
    s.width = w;
    s.height = bottomUp ? h : -h;
    size_t stride = (size_t(w) + 3) & ~size_t(3);
    if (dataAt + stride * size_t(s.height) > b.size()) return false;
    s.index.resize(size_t(w) * size_t(s.height));
    for (int y = 0; y < s.height; ++y) {
        size_t row = dataAt + stride * size_t(bottomUp ? s.height - 1 - y : y);
        std::memcpy(&s.index[size_t(y) * size_t(w)], &b[row], size_t(w));
    }
    return true;
}

int shiftOf(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// A true-colour ZPixmap XWD file (xwd of a window on a 24-bit screen).
bool readXwd(const char* path, Image& img) {
    std::vector<uint8_t> b;
    if (!readAll(path, b) || b.size() < 100) return false;
    uint32_t headerSize = be32(b, 0), version = be32(b, 4), format = be32(b, 8);
    uint32_t w = be32(b, 16), h = be32(b, 20), byteOrder = be32(b, 28);
    uint32_t bpp = be32(b, 44), bytesPerLine = be32(b, 48), visualClass = be32(b, 52);
    uint32_t rmask = be32(b, 56), gmask = be32(b, 60), bmask = be32(b, 64), ncolours = be32(b, 76);
    if (version != 7 || format != 2 || (visualClass != 4 && visualClass != 5) || (bpp != 24 && bpp != 32) ||
        w == 0 || h == 0 || w > 16384 || h > 16384 || bytesPerLine < w * (bpp / 8))
        return false;
    size_t data = size_t(headerSize) + size_t(ncolours) * 12;
    if (data + size_t(bytesPerLine) * h > b.size()) return false;
    img.width = int(w);
    img.height = int(h);
    img.rgb.resize(size_t(w) * h);
    int rs = shiftOf(rmask), gs = shiftOf(gmask), bs = shiftOf(bmask);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = &b[data + size_t(y) * bytesPerLine + size_t(x) * (bpp / 8)];
            uint32_t v = 0;
            for (uint32_t k = 0; k < bpp / 8; ++k)
                v |= byteOrder == 0 ? uint32_t(p[k]) << (8 * k) : uint32_t(p[k]) << (8 * (bpp / 8 - 1 - k));
            uint32_t r = (v & rmask) >> rs, g = (v & gmask) >> gs, bl = (v & bmask) >> bs;
            img.rgb[size_t(y) * w + x] = r << 16 | g << 8 | bl;
        }
    return true;
}

struct Box {
    int x0, y0, x1, y1;  // window pixels, right and bottom excluded
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Where the cursor can lie with the pointer at logical (px, py): the picture
// is at most 100 x 100 and holds the pointer.
Box cursorBox(int px, int py, int lw, int lh, const Image& win) {
    double scale = std::min(double(win.width) / lw, double(win.height) / lh);
    int dw = int(lw * scale + 0.5), dh = int(lh * scale + 0.5);
    int dx = (win.width - dw) / 2, dy = (win.height - dh) / 2;
    return {dx + int((px - 100) * scale) - 1, dy + int((py - 100) * scale) - 1, dx + int((px + 100) * scale) + 2,
            dy + int((py + 100) * scale) + 2};
}

int cursorMoved(int argc, char** argv) {
    if (argc != 10) {
        std::fprintf(stderr, "usage: frame_match --moved A.XWD B.XWD WIDTH HEIGHT X1 Y1 X2 Y2\n");
        return 2;
    }
    Image a, b;
    if (!readXwd(argv[2], a) || !readXwd(argv[3], b) || a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "frame_match: %s and %s are no two pictures of one window\n", argv[2], argv[3]);
        return 2;
    }
    int lw = std::atoi(argv[4]), lh = std::atoi(argv[5]);
    int x1 = std::atoi(argv[6]), y1 = std::atoi(argv[7]), x2 = std::atoi(argv[8]), y2 = std::atoi(argv[9]);
    if (lw <= 0 || lh <= 0) return 2;
    Box from = cursorBox(x1, y1, lw, lh, a), to = cursorBox(x2, y2, lw, lh, a);
    std::set<uint32_t> colours(a.rgb.begin(), a.rgb.end());
    long elsewhere = 0, atFrom = 0, atTo = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            if (from.holds(x, y)) ++atFrom;
            if (to.holds(x, y)) ++atTo;
            if (!from.holds(x, y) && !to.holds(x, y)) ++elsewhere;
        }
    bool still = x1 == x2 && y1 == y2;
    std::printf("%zu colours; %ld pixels changed away from the pointers, %ld at the first, %ld at the second\n",
                colours.size(), elsewhere, atFrom, atTo);
    bool ok = colours.size() >= 3 && elsewhere == 0 && (still || (atFrom > 0 && atTo > 0));
    std::printf(ok ? (still ? "the picture stands still\n" : "the cursor moved with the pointer\n")
                   : "the pictures do not agree\n");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--moved") return cursorMoved(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: frame_match SHOT.BMP WINDOW.XWD [--pointer X Y] [--expect-cursor] [--min-colours N]\n");
        return 2;
    }
    int px = -1000, py = -1000, minColours = 2;
    bool expectCursor = false;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--pointer" && i + 2 < argc) {
            px = std::atoi(argv[++i]);
            py = std::atoi(argv[++i]);
        } else if (a == "--expect-cursor") {
            expectCursor = true;
        } else if (a == "--min-colours" && i + 1 < argc) {
            minColours = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "frame_match: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    Shot shot;
    Image win;
    if (!readShot(argv[1], shot)) {
        std::fprintf(stderr, "frame_match: %s is no 8-bit screenshot\n", argv[1]);
        return 2;
    }
    if (!readXwd(argv[2], win)) {
        std::fprintf(stderr, "frame_match: %s is no true-colour window picture\n", argv[2]);
        return 2;
    }
    std::set<uint8_t> used(shot.index.begin(), shot.index.end());
    std::printf("screenshot %dx%d with %zu colours; window %dx%d\n", shot.width, shot.height, used.size(), win.width,
                win.height);
    if (int(used.size()) < minColours) {
        std::printf("the screenshot is nearly plain: nothing to compare\n");
        return 1;
    }

    // Where the frame must lie: as large as fits, aspect kept, centred.
    double scale = std::min(double(win.width) / shot.width, double(win.height) / shot.height);
    int dw = int(shot.width * scale + 0.5), dh = int(shot.height * scale + 0.5);
    int dx = (win.width - dw) / 2, dy = (win.height - dh) / 2;
    std::printf("frame expected at %d,%d size %dx%d (scale %.3f)\n", dx, dy, dw, dh, scale);

    // The cursor is at most 100 x 100 and holds the pointer.
    auto nearPointer = [&](int x, int y) { return x > px - 100 && x < px + 100 && y > py - 100 && y < py + 100; };
    long compared = 0, wrong = 0, cursorDiffers = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            // The window pixel holding the middle of this frame pixel.
            int wx = dx + int((x + 0.5) * dw / shot.width), wy = dy + int((y + 0.5) * dh / shot.height);
            bool same = sameColour(win.at(wx, wy), shot.at(x, y));
            if (nearPointer(x, y)) {
                if (!same) ++cursorDiffers;
                continue;
            }
            ++compared;
            if (!same && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    long barWrong = 0;
    for (int y = 0; y < win.height; ++y)
        for (int x = 0; x < win.width; ++x)
            if ((x < dx || x >= dx + dw || y < dy || y >= dy + dh) && win.at(x, y) != 0) ++barWrong;
    std::printf("%ld frame pixels compared, %ld differ; %ld bar pixels not black; %ld pixels near the pointer differ\n",
                compared, wrong, barWrong, cursorDiffers);
    bool ok = true;
    if (wrong) {
        std::printf("first difference at %d,%d: window %06X, screenshot %06X\n", firstX, firstY,
                    win.at(dx + int((firstX + 0.5) * dw / shot.width), dy + int((firstY + 0.5) * dh / shot.height)),
                    shot.at(firstX, firstY));
        ok = false;
    }
    if (barWrong) ok = false;
    if (expectCursor && cursorDiffers == 0) {
        std::printf("no cursor near the pointer at %d,%d\n", px, py);
        ok = false;
    }
    std::printf(ok ? "the window shows the frame\n" : "the window does not show the frame\n");
    return ok ? 0 : 1;
}
