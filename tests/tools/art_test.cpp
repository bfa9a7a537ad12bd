// The engine's drawn art: every picture is written, reads back through the
// engine's own reader at its stated size, and has the layout screens rely on.
#include <gtest/gtest.h>

#include <set>

#include "engine/picture.h"
#include "tests/support/test_env.h"
#include "tools/thn3kit/art_engine.h"
#include "tools/thn3kit/art_palette.h"
#include "tools/thn3kit/art_widgets.h"

namespace {

class EngineArt : public testenv::Headless {
protected:
    xPicture read(const std::string& name) {
        std::string bytes = testenv::readFile("game/PICTS/" + name + ".BMP");
        xPicture pic;
        EXPECT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic), 0) << name;
        return pic;
    }
    static std::vector<uint8_t> rect(const xPicture& p, int x, int y, int w, int h) {
        std::vector<uint8_t> out;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) out.push_back(p.pixels[size_t(j) * size_t(p.width) + size_t(i)]);
        return out;
    }
};

TEST_F(EngineArt, EveryPictureReadsBackAtItsSizeInKnownInks) {
    std::string error;
    ASSERT_TRUE(kitWriteEngineArt("game", &error)) << error;
    std::set<uint8_t> inks;
    for (const auto& ink : kitart::kInks) inks.insert(ink.index);
    for (const auto& f : kitart::engineArtFiles()) {
        xPicture pic = read(f.name);
        EXPECT_EQ(pic.width, f.width) << f.name;
        EXPECT_EQ(pic.height, f.height) << f.name;
        for (uint8_t p : pic.pixels) ASSERT_TRUE(inks.count(p)) << f.name << " uses index " << int(p);
    }
    // The same pictures every time.
    std::string first = testenv::readFile("game/PICTS/CURSORS.BMP");
    ASSERT_TRUE(kitWriteEngineArt("game", &error));
    EXPECT_EQ(testenv::readFile("game/PICTS/CURSORS.BMP"), first);
}

TEST_F(EngineArt, StripsHaveOneDistinctFramePerState) {
    std::string error;
    ASSERT_TRUE(kitWriteEngineArt("game", &error)) << error;
    xPicture btn = read("BTN96");
    std::set<std::vector<uint8_t>> rows;
    for (int r = 0; r < 5; ++r) rows.insert(rect(btn, 0, r * 24, 96, 24));
    EXPECT_EQ(rows.size(), 5u) << "normal, pressed, disabled, highlighted and default differ";
    for (const char* name : {"CHECK16", "RADIO16"}) {
        xPicture strip = read(name);
        std::set<std::vector<uint8_t>> frames;
        for (int i = 0; i < 8; ++i) frames.insert(rect(strip, 0, i * 16, 16, 16));
        EXPECT_EQ(frames.size(), 8u) << name;
    }
    xPicture frame = read("FRAME");
    EXPECT_EQ(frame.pixels[size_t(120) * 320 + 160], kitart::kKey) << "the inside of a frame is keyed";
}

TEST_F(EngineArt, CursorCellsAreKeyedAroundTheirPictures) {
    kitart::Canvas sheet = kitart::cursorSheet();
    for (int i = 0; i < kitart::kCursorCellCount; ++i) {
        const auto& c = kitart::kCursorCells[i];
        int count = c.type == 17 ? 20 : c.type == 37 ? 5 : c.frames;
        for (int k = 0; k < count; ++k) {
            int cell = c.cell + k;
            int x0 = (cell % kitart::kCursorColumns) * kitart::kCursorCellW;
            int y0 = (cell / kitart::kCursorColumns) * kitart::kCursorCellH;
            int keyed = 0, ink = 0;
            for (int y = 0; y < kitart::kCursorCellH; ++y)
                for (int x = 0; x < kitart::kCursorCellW; ++x)
                    (sheet.at(x0 + x, y0 + y) == kitart::kKey ? keyed : ink)++;
            EXPECT_GT(ink, 20) << "type " << c.type << " cell " << cell;
            EXPECT_GT(keyed, ink / 4) << "type " << c.type << " cell " << cell;
            EXPECT_EQ(sheet.at(x0, y0 + kitart::kCursorCellH - 1), kitart::kKey) << "corners are see-through";
        }
    }
    // A multi-frame cursor starts a row, so the engine's frame stepping
    // (row-major over the sheet's width) walks its cells in order.
    for (int i = 0; i < kitart::kCursorCellCount; ++i) {
        if (kitart::kCursorCells[i].frames > 1) {
            EXPECT_EQ(kitart::kCursorCells[i].cell % kitart::kCursorColumns, 0);
        }
    }
}

}  // namespace
