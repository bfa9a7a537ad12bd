// An 8-bit canvas the kit draws its pictures on, in inks (art_palette.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/thn3kit/art_palette.h"

namespace kitart {

class Canvas {
public:
    Canvas(int width, int height, uint8_t fill);
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint8_t>& pixels() const { return px_; }
    uint8_t at(int x, int y) const;

    // Every operation clips to the canvas.
    void set(int x, int y, uint8_t c);
    void fill(int x, int y, int w, int h, uint8_t c);
    void outline(int x, int y, int w, int h, uint8_t c);
    // Top and left edges in `light`, right and bottom in `dark`, `depth` pixels deep.
    void bevel(int x, int y, int w, int h, uint8_t light, uint8_t dark, int depth = 1);
    void line(int x1, int y1, int x2, int y2, uint8_t c);
    void disc(int cx, int cy, int r, uint8_t c);
    void ring(int cx, int cy, int r, uint8_t c);
    // Polygon filled by the even-odd rule.
    void polygon(const std::vector<std::pair<int, int>>& points, uint8_t c);
    // Copies another canvas at (x, y), leaving out `key` when keyed: by
    // default the key ink, the one a canvas is transparent in (entry 11 is
    // what the key ink becomes in a file, not an ink).
    void paste(const Canvas& src, int x, int y, bool keyed = false, uint8_t key = kKey);
    // A digit string in the kit's 3 x 5 figures, each pixel `scale` wide.
    void digits(int x, int y, const std::string& text, uint8_t c, int scale = 1);
    static int digitsWidth(const std::string& text, int scale = 1);

    // An 8-bit BMP of the picture with every ink turned into its palette
    // entry, carrying the palette as its colour table.
    std::vector<uint8_t> bmp(const ArtPalette& palette) const;
    // The same compressed by runs (RLE8): a page of flat areas is a tenth
    // of its plain size.
    std::vector<uint8_t> rleBmp(const ArtPalette& palette) const;

private:
    std::vector<uint8_t> entries(const ArtPalette& palette) const;

    int w_, h_;
    std::vector<uint8_t> px_;
};

}  // namespace kitart
