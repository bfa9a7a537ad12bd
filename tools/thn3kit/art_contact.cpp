// The contact sheet: every picture the kit draws, scaled down to fit a
// cell, with its file name under it, in rows on a dark page.
#include <algorithm>
#include <cctype>

#include "engine/platform/files.h"
#include "tools/thn3kit/art_engine.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_palette.h"

namespace kitart {

namespace {

// 3 x 5 capitals and signs, one row a nibble (bit 2 leftmost).
const uint8_t* glyph(char ch) {
    // Reading a row: the 2 on top of 'A' is binary 010, so just its middle pixel is inked, and the
    // 7 of its third row inks all three.
    static const uint8_t letters[26][5] = {
        {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
        {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
        {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
        {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
        {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7},
    };
    static const uint8_t figures[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    };
    static const uint8_t slash[5] = {1, 1, 2, 4, 4}, dot[5] = {0, 0, 0, 0, 2}, low[5] = {0, 0, 0, 0, 7},
                         blank[5] = {0, 0, 0, 0, 0};
    // The cast to unsigned char comes first because toupper is undefined for negative values,
    // which a plain char above 127 may be. Small letters come out as capitals.
    char u = char(std::toupper(static_cast<unsigned char>(ch)));
    if (u >= 'A' && u <= 'Z') return letters[u - 'A'];
    if (u >= '0' && u <= '9') return figures[u - '0'];
    if (u == '/') return slash;
    if (u == '.') return dot;
    if (u == '_') return low;
    // Any other sign, a space or a hyphen for instance, draws nothing but still takes its place in
    // the label.
    return blank;
}

// Each sign moves x on by 4, three columns of glyph and one of gap. Nothing wraps or cuts the
// text, so 24 signs fill the 96 columns of a cell.
void label(Canvas& c, int x, int y, const std::string& text, uint8_t ink) {
    for (char ch : text) {
        const uint8_t* g = glyph(ch);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g[row] & (4 >> col)) c.set(x + col, y + row, ink);
        x += 4;
    }
}

struct Entry {
    std::string name;
    Canvas picture;
};

}  // namespace

Canvas contactSheet() {
    std::vector<Entry> entries;
    // A one-pixel canvas holds each place until the real picture is moved in below.
    for (const auto& f : engineArtFiles()) entries.push_back({"PICTS/" + f.name, Canvas(1, 1, kKey)});
    {
        // The engine's own pictures come from their makers in art_engine.
        size_t i = 0;
        // Pictures are matched to names by position alone. This holds because engineArtFiles() and
        // engineArtCanvases() both walk the same table in the same order.
        for (auto& canvas : engineArtCanvases()) entries[i++].picture = std::move(canvas);
    }
    // Cuts the last four characters, the length of an extension such as ".BMP".
    for (const auto& p : mapPictures()) entries.push_back({p.path.substr(0, p.path.size() - 4), p.draw()});

    const int cell = 96, labelH = 8, columns = 16, pad = 4;
    // Rounds up, so that a part-filled last row still gets its space: 40 entries give (40 + 15) /
    // 16 = 3 rows.
    int rows = int((entries.size() + columns - 1) / columns);
    Canvas sheet(columns * (cell + pad) + pad, rows * (cell + labelH + pad) + pad, kPanelDark);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Canvas& pic = entries[i].picture;
        int cx = pad + int(i % columns) * (cell + pad), cy = pad + int(i / columns) * (cell + labelH + pad);
        // Scale down by a whole factor so the picture fits its cell.
        int f = std::max({1, (pic.width() + cell - 1) / cell, (pic.height() + cell - 1) / cell});
        // For a 640 x 480 picture the factors are 735 / 96 = 7 and 575 / 96 = 5. The larger, 7,
        // wins and leaves 91 x 68, centred at offset (2, 14).
        int w = pic.width() / f, h = pic.height() / f;
        sheet.fill(cx, cy, cell, cell, kPanel);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Takes the top left pixel of each f x f block. Pixels are ink numbers, not
                // colours, so averaging them would give unrelated inks.
                uint8_t p = pic.at(x * f, y * f);
                sheet.set(cx + (cell - w) / 2 + x, cy + (cell - h) / 2 + y, p == kKey ? uint8_t(kPanelLight) : p);
            }
        label(sheet, cx, cy + cell + 2, entries[i].name, kWhite);
    }
    return sheet;
}

}  // namespace kitart

// The sheet is drawn in ink numbers, and the palette comes in just here, when they are resolved
// for the BMP. The error pointer may be null and is written to on failure alone.
bool kitWriteContactSheet(const std::string& path, const xPaletteFile& palette, std::string* error) {
    // Compressed by runs (the engine's reader takes them).
    std::vector<uint8_t> bytes = kitart::contactSheet().rleBmp(kitart::resolveInks(palette));
    if (!plat::writeFileAtomic(path, bytes.data(), bytes.size())) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}
