// The drawn art: every picture is written in the kit's palette, reads back
// through the engine's own reader at its stated size, and has the layout
// the screens and the game's cursor types rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/le.h"
#include "engine/gfx/picture.h"
#include "game/state/anim_cursor_table.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/art_cursors.h"
#include "tools/thn3kit/art_engine.h"
#include "tools/thn3kit/art_palette.h"
#include "tools/thn3kit/art_widgets.h"
#include "tools/thn3kit/build.h"

namespace {

// Compiles the kit's source data afresh for each test and keeps just the palette, which the tests
// hand to the art writer and the ink resolver.
class EngineArt : public testenv::Headless {
protected:
    // The base set-up goes first: it moves into the scratch folder where the relative "game" paths
    // are written and read.
    void SetUp() override {
        testenv::Headless::SetUp();
        kit::Kit k;
        kit::Diag diag;
        ASSERT_TRUE(kit::compileKit(kittest::sourceData(), k, diag)) << diag.text();
        palette = k.palette;
    }
    // Works only after kitWriteEngineArt has written to "game". A failed decode is reported
    // without stopping the test, and the picture is returned as the decoder left it.
    xPicture read(const std::string& name) {
        std::string bytes = testenv::readFile("game/PICTS/" + name + ".BMP");
        xPicture pic;
        EXPECT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic), 0) << name;
        return pic;
    }
    // Copies a rectangle row by row into a vector, so that frames can be compared or put in a set.
    // There is no bounds check; the rectangle must lie inside the picture.
    static std::vector<uint8_t> rect(const xPicture& p, int x, int y, int w, int h) {
        std::vector<uint8_t> out;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) out.push_back(p.pixels[size_t(j) * size_t(p.width) + size_t(i)]);
        return out;
    }
    // Squared difference weighted 3, 4 and 2 for red, green and blue. Being 4 off on each channel
    // gives 16 * 9 = 144.
    static int distance(const uint8_t* a, const uint8_t* b) {
        int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
        return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    }

    xPaletteFile palette{};
};

TEST_F(EngineArt, EveryPictureIsInThePaletteAndReadsBackAtItsSize) {
    std::string error;
    ASSERT_TRUE(kitWriteEngineArt("game", palette, &error)) << error;
    kitart::ArtPalette inks = kitart::resolveInks(palette);
    // The palette entries the inks resolve to; a pixel with any other index was not drawn with an
    // ink.
    std::set<uint8_t> entries(inks.entry, inks.entry + kitart::kInkCount);
    for (const auto& f : kitart::engineArtFiles()) {
        SCOPED_TRACE(f.name);
        xPicture pic = read(f.name);
        EXPECT_EQ(pic.width, f.width);
        EXPECT_EQ(pic.height, f.height);
        for (uint8_t p : pic.pixels) ASSERT_TRUE(entries.count(p)) << "index " << int(p) << " is no ink's entry";
        // The colour table is the palette as the engine shows it.
        std::string bmp = testenv::readFile("game/PICTS/" + f.name + ".BMP");
        // A BMP's file header is 14 bytes, and the info header after it begins with its own size,
        // so adding that size lands on the colour table. Its entries run blue, green, red,
        // reserved, hence the reversed indices below. Palette channels are 6-bit and are scaled by
        // 4, so 63 becomes 252.
        const uint8_t* table = reinterpret_cast<const uint8_t*>(bmp.data()) + 14 +
                               tavr::getU32(reinterpret_cast<const uint8_t*>(bmp.data()) + 14);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(table[4 * i + 2] == palette.rgb[i][0] * 4 && table[4 * i + 1] == palette.rgb[i][1] * 4 &&
                        table[4 * i] == palette.rgb[i][2] * 4)
                << "entry " << i;
    }
    // The same pictures every time.
    std::string first = testenv::readFile("game/PICTS/CURSORS.BMP");
    // Written a second time over the first files; the cursor sheet stands for the rest in the
    // comparison.
    ASSERT_TRUE(kitWriteEngineArt("game", palette, &error));
    EXPECT_EQ(testenv::readFile("game/PICTS/CURSORS.BMP"), first);
}

// Checks the mapping from inks to palette entries on three palettes: the kit's own, one with an
// entry changed to gold, and one that is magenta throughout.
TEST_F(EngineArt, InksBecomeTheNearestEntriesOfThePalette) {
    kitart::ArtPalette inks = kitart::resolveInks(palette);
    EXPECT_EQ(inks.entry[kitart::kKey], 11);
    EXPECT_EQ(inks.entry[kitart::kBlack], 10) << "the background black";
    for (const auto& ink : kitart::kInks) {
        SCOPED_TRACE(ink.name);
        // Drawn inks must stay within entries 10 to 245 and off 11, the key's entry, or parts of a
        // picture would turn transparent.
        uint8_t e = inks.entry[ink.ink];
        if (ink.ink != kitart::kKey) {
            EXPECT_TRUE(e >= 10 && e <= 245 && e != 11) << int(e);
        }
        // Near enough that the pictures look as drawn: within about four
        // steps of the 6-bit scale on each channel.
        uint8_t want[3] = {uint8_t((ink.r * 63 + 127) / 255), uint8_t((ink.g * 63 + 127) / 255),
                           uint8_t((ink.b * 63 + 127) / 255)};
        // The ink's 8-bit channels were rounded to the 6-bit scale above (128 becomes 32, 255
        // becomes 63). The limit of 150 just admits 4 steps on all three channels (144), while 5
        // steps on each (225) fail.
        EXPECT_LE(distance(want, palette.rgb[e]), 150) << "entry " << int(e);
    }
    // A palette that changes moves the art with it: give one entry the gold
    // exactly and gold goes there, in every picture.
    xPaletteFile moved = palette;
    // kInks is indexed by ink number here, so its order has to follow the ink constants.
    const auto& gold = kitart::kInks[kitart::kGold];
    // Uses the same rounding as above, so entry 200 is at distance 0 from gold and no other entry
    // can be nearer.
    for (int c = 0; c < 3; ++c) moved.rgb[200][c] = uint8_t(((&gold.r)[c] * 63 + 127) / 255);
    EXPECT_EQ(kitart::resolveInks(moved).entry[kitart::kGold], 200);
    // Nothing becomes transparent, even in a palette of magentas.
    xPaletteFile magenta{};
    // With all entries alike, distance cannot decide between them; only leaving out the key's
    // entry keeps the inks off 11.
    for (auto& rgb : magenta.rgb) rgb[0] = 63, rgb[1] = 0, rgb[2] = 63;
    kitart::ArtPalette m = kitart::resolveInks(magenta);
    for (const auto& ink : kitart::kInks) {
        if (ink.ink != kitart::kKey) {
            EXPECT_NE(m.entry[ink.ink], 11) << ink.name;
        }
    }
}

// Frames are stacked downwards in a strip. Each is put in a set, where equal frames collapse, so a
// full count proves that no two are the same.
TEST_F(EngineArt, StripsHaveOneDistinctFramePerState) {
    std::string error;
    ASSERT_TRUE(kitWriteEngineArt("game", palette, &error)) << error;
    xPicture btn = read("BTN96");
    std::set<std::vector<uint8_t>> rows;
    // Five rows of 96 by 24 pixels, one for each button state.
    for (int r = 0; r < 5; ++r) rows.insert(rect(btn, 0, r * 24, 96, 24));
    EXPECT_EQ(rows.size(), 5u) << "normal, pressed, disabled, highlighted and default differ";
    for (const char* name : {"CHECK16", "RADIO16", "CHECKG16"}) {
        xPicture strip = read(name);
        std::set<std::vector<uint8_t>> frames;
        for (int i = 0; i < 8; ++i) frames.insert(rect(strip, 0, i * 16, 16, 16));
        EXPECT_EQ(frames.size(), 8u) << name;
    }
    xPicture frame = read("FRAME");
    // The pixel at x 160, y 120, taking the picture as 320 wide.
    EXPECT_EQ(frame.pixels[size_t(120) * 320 + 160], 11) << "the inside of a frame is keyed";
    xPicture emblem = read("EMBLEM");
    EXPECT_EQ(emblem.pixels[0], 11) << "keyed around the shield";
    // The pixel at x 20, y 20 of a 40-wide picture has to be drawn, where the corner is keyed.
    EXPECT_NE(emblem.pixels[size_t(20) * 40 + 20], 11);
}

// Every cursor type has its own picture in each of its cells, its hot spot
// on an inked pixel, and nothing else is drawn on the sheet.
TEST_F(EngineArt, CursorSheetHoldsEveryTypeInItsCells) {
    // Tests the canvas before it becomes a file: its pixels are ink numbers, so they are compared
    // with kKey and not with palette entry 11.
    kitart::Canvas sheet = kitart::cursorSheet();
    ASSERT_EQ(sheet.width(), kCursorSheetWidth);
    ASSERT_EQ(sheet.height(), kCursorSheetHeight);
    const int columns = kCursorSheetWidth / kCursorCellWidth, rows = kCursorSheetHeight / kCursorCellHeight;
    // One slot per cell, row by row, holding the type that claimed it; 0 means unclaimed.
    std::vector<int> owner(size_t(columns * rows), 0);
    auto cell = [&](int x0, int y0) {
        std::vector<uint8_t> px;
        for (int y = 0; y < kCursorCellHeight; ++y)
            for (int x = 0; x < kCursorCellWidth; ++x) px.push_back(sheet.at(x0 + x, y0 + y));
        return px;
    };
    std::set<std::vector<uint8_t>> firstFrames;
    for (const auto& t : kAnimCursorTypes) {
        SCOPED_TRACE("type " + std::to_string(t.type));
        // Types must start on cell borders, or the divisions that find the owner slot below would
        // round to a neighbouring cell.
        ASSERT_EQ(t.x % kCursorCellWidth, 0);
        ASSERT_EQ(t.y % kCursorCellHeight, 0);
        std::set<std::vector<uint8_t>> frames;
        for (int f = 0; f < t.frames; ++f) {
            // An animation's frames run to the right along one row of cells.
            int x0 = t.x + f * kCursorCellWidth, y0 = t.y;
            // These two stop the test before a cell beyond the sheet could index past the end of
            // owner.
            ASSERT_LE(x0 + kCursorCellWidth, kCursorSheetWidth);
            ASSERT_LE(y0 + kCursorCellHeight, kCursorSheetHeight);
            int& o = owner[size_t((y0 / kCursorCellHeight) * columns + x0 / kCursorCellWidth)];
            EXPECT_EQ(o, 0) << "the cell of frame " << f << " is also type " << o << "'s";
            o = t.type;
            std::vector<uint8_t> px = cell(x0, y0);
            size_t keyed = size_t(std::count(px.begin(), px.end(), kitart::kKey));
            EXPECT_GT(px.size() - keyed, 20u) << "frame " << f << " shows something";
            EXPECT_GT(keyed, px.size() / 4) << "frame " << f << " is see-through around its picture";
            // The hot spot is relative to the frame's own cell, and is checked in each frame
            // because the picture moves under it.
            EXPECT_NE(sheet.at(x0 + t.hotX, y0 + t.hotY), kitart::kKey) << "frame " << f << ": the hot spot";
            frames.insert(px);
            // Types are told apart by their first frame; later frames are compared only within
            // their own type.
            if (f == 0) firstFrames.insert(px);
        }
        EXPECT_EQ(frames.size(), size_t(t.frames)) << "every frame of an animation differs";
    }
    EXPECT_EQ(firstFrames.size(), kAnimCursorTypes.size()) << "no two types look alike";
    // Runs once all types have claimed their cells, so whatever is still 0 must be key throughout.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!owner[size_t(r * columns + c)]) {
                std::vector<uint8_t> px = cell(c * kCursorCellWidth, r * kCursorCellHeight);
                EXPECT_EQ(size_t(std::count(px.begin(), px.end(), kitart::kKey)), px.size())
                    << "unused cell " << c << ", " << r << " is blank";
            }
}

}  // namespace
