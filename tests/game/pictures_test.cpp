// The engine's pictures behind the readers: a kind's picture file loaded by
// name and folder kind into the scratch bitmap and its cells copied into the
// kinds' bitmap, which is emptied first.
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "tests/engine/gfx/gfx_support.h"

namespace {

class EnginePicturesTest : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        clearGameRecord();
        registerGamePaths();
        setPictureService(nullptr);
    }
    void TearDown() override {
        clearGameRecord();
        GfxTest::TearDown();
    }
};

TEST_F(EnginePicturesTest, RuinCellsAreCopiedIntoTheEmptiedKindsBitmap) {
    // 262 x 90: each pixel tells its column (mod 200) and its row's parity.
    auto source = [](int x, int y) { return uint8_t(20 + x % 200 + (y % 2) * 3); };
    testenv::writeFile("RUINS/Crypt.BMP", gfxtest::bmpFile(gfxtest::pixelsOf(262, 90, source), 262, 90));
    addBlank(kBitmapScratch, 4, 4);
    xcBmap* kinds = addBlank(kBitmapRuinKinds, 700, 270);
    int32_t pitch = 0;
    uint8_t* p = kinds->xLock(&pitch, nullptr);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 700 * 270; ++i) p[i] = 7;  // an earlier scenario's pictures
    kinds->xUnlock();

    rec::setName(g.ruinType[1].name, "Crypt");
    rec::setName(g.ruinType[2].name, "Nowhere");  // no picture: its cells stay empty
    loadRuinPictures();

    kinds = xBmapList.xFind(kBitmapRuinKinds);
    p = kinds->xLock(&pitch, nullptr);
    ASSERT_NE(p, nullptr);
    auto at = [&](int x, int y) { return p[size_t(y) * size_t(pitch) + size_t(x)]; };
    for (int cell = 0; cell < 3; ++cell)
        for (int y : {0, 45, 87})
            for (int x : {0, 50, 85})
                EXPECT_EQ(at(88 + x, 1 + 89 * cell + y), source(1 + 87 * cell + x, 1 + y)) << cell << " " << x << "," << y;
    EXPECT_EQ(at(5, 5), 0) << "kind 0 has no picture";
    EXPECT_EQ(at(87 * 2 + 10, 10), 0);
    kinds->xUnlock();
}

}  // namespace
