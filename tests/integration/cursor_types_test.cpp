// The game's cursor types on the real engine, opened on the kit as thn3kit
// builds it: every type is created from the drawn cursor sheet, and every
// frame the engine cuts is the cell the art drew for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

#include "engine/gfx/anim_cursor.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/picture.h"
#include "engine/platform/fonts.h"
#include "engine/core/res_file.h"
#include "engine/system_cursor.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/anim_cursor_table.h"
#include "game/frontend/anim_cursor_types.h"
#include "game/state/command_line.h"
#include "game/frontend/main_menu.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/build.h"

namespace fs = std::filesystem;

namespace {

// The 41 types as the game defines them, in the order they are created:
// type, hot spot x and y, frames, frame time in tenths, first cell x and y.
// Written out here so that a slip in the game's own table shows.
struct WantedType {
    int16_t type, hotX, hotY, frames, tenths, x, y;
};
const WantedType kWantedTypes[] = {
    {1, 0, 0, 1, 1, 0, 0}, {2, 16, 12, 8, 2, 0, 150}, {3, 3, 0, 1, 1, 0, 25}, {4, 6, 11, 1, 1, 64, 25},
    {5, 13, 11, 4, 1, 0, 50}, {16, 13, 11, 4, 1, 128, 75}, {6, 12, 11, 1, 1, 32, 25}, {7, 12, 11, 1, 1, 96, 25},
    {8, 9, 9, 1, 1, 128, 25}, {9, 9, 12, 4, 1, 160, 0}, {10, 7, 12, 1, 1, 128, 50}, {11, 13, 13, 4, 1, 0, 75},
    {12, 13, 10, 1, 1, 160, 25}, {13, 10, 11, 1, 1, 192, 25}, {14, 10, 11, 1, 1, 224, 25}, {15, 10, 11, 1, 1, 256, 25},
    {17, 0, 0, 1, 1, 256, 125}, {18, 0, 0, 1, 1, 224, 125}, {19, 0, 0, 1, 1, 192, 125}, {20, 0, 0, 1, 1, 160, 125},
    {21, 0, 0, 1, 1, 128, 125}, {22, 0, 0, 1, 1, 96, 125}, {23, 0, 0, 1, 1, 64, 125}, {24, 0, 0, 1, 1, 32, 125},
    {25, 0, 0, 1, 1, 0, 125}, {26, 0, 0, 1, 1, 256, 100}, {27, 0, 0, 1, 1, 224, 100}, {28, 0, 0, 1, 1, 192, 100},
    {29, 0, 0, 1, 1, 160, 100}, {30, 0, 0, 1, 1, 128, 100}, {31, 0, 0, 1, 1, 96, 100}, {32, 0, 0, 1, 1, 64, 100},
    {33, 0, 0, 1, 1, 32, 100}, {34, 0, 0, 1, 1, 0, 100}, {35, 0, 0, 1, 1, 256, 75}, {36, 0, 0, 1, 1, 256, 50},
    {37, 0, 0, 1, 1, 0, 175}, {38, 0, 0, 1, 1, 32, 175}, {39, 0, 0, 1, 1, 64, 175}, {40, 0, 0, 1, 1, 96, 175},
    {41, 0, 0, 1, 1, 128, 175},
};
static_assert(std::size(kWantedTypes) == 41);

class CursorTypes : public kittest::KitFixture {
protected:
    void SetUp() override {
        kittest::KitFixture::SetUp();
        xCloseGraphics();
        xResFile.xClose();
        gWindowsCursors = 0;
        plat::setFontFileOverride("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_TRUE(kittest::copyBuiltKit("game"));
        fs::current_path("game");
    }
    void TearDown() override {
        xCloseGraphics();
        xResFile.xClose();
        gWindowsCursors = 0;
        kittest::KitFixture::TearDown();
    }
    // The engine open of the game: its window, resource file and palette.
    void openEngine() {
        ASSERT_TRUE(host().openWindow(640, 480, "thn3"));
        xResFile.xSetName("DATA\\THN3.RES");
        ASSERT_EQ(xTavr.xOpen(nullptr, nullptr, "thn3", 5, nullptr, nullptr, "THN3.PAL", nullptr), 0);
        ASSERT_NE(xAnimCursor, nullptr);
    }
    // The records in use, in the order they were filled.
    static std::vector<xCursorType> created() {
        std::vector<xCursorType> out;
        for (int32_t i = 0; i < xAnimCursor->maxCursors; ++i)
            if (xAnimCursor->types && xAnimCursor->types[i].type != 0) out.push_back(xAnimCursor->types[i]);
        return out;
    }
};

TEST_F(CursorTypes, EveryTypeIsCutFromTheDrawnSheet) {
    openEngine();
    ASSERT_EQ(createAnimCursorTypes(), 0);
    EXPECT_EQ(xAnimCursor->xGetType(), kCursorPointer);

    std::vector<xCursorType> types = created();
    ASSERT_EQ(types.size(), std::size(kWantedTypes));
    for (size_t i = 0; i < types.size(); ++i) {
        const auto& want = kWantedTypes[i];
        const auto& have = types[i];
        SCOPED_TRACE("type " + std::to_string(want.type));
        EXPECT_EQ(have.type, want.type) << "created in the table's order";
        EXPECT_EQ(have.bitmapId, 133);
        EXPECT_EQ(have.frameWidth, 32);
        EXPECT_EQ(have.frameHeight, 25);
        EXPECT_EQ(have.hotX, want.hotX);
        EXPECT_EQ(have.hotY, want.hotY);
        EXPECT_EQ(have.originX, want.x);
        EXPECT_EQ(have.originY, want.y);
        EXPECT_EQ(have.frameCount, want.frames);
        EXPECT_EQ(have.period, want.tenths * 100);
    }
    EXPECT_EQ(types[5].type, 16) << "16 comes right after 5";

    // Each frame the engine shows is the sheet's cell for it, with the hot
    // spot on the picture.
    std::string bytes = testenv::readFile("PICTS/CURSORS.BMP");
    xPicture sheet;
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sheet), 0);
    for (const auto& t : kWantedTypes) {
        SCOPED_TRACE("type " + std::to_string(t.type));
        xAnimCursor->xSetType(t.type == kCursorPointer ? kCursorBusy : kCursorPointer);
        xAnimCursor->xSetType(t.type);
        for (int f = 0; f < t.frames; ++f) {
            plat::CursorImage image = xAnimCursor->xOverlay();
            ASSERT_TRUE(image.visible);
            ASSERT_EQ(xAnimCursor->frame, f);
            bool same = true;
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 32; ++x)
                    same = same && image.pixels[size_t(y) * size_t(image.pitch) + size_t(x)] ==
                                       sheet.pixels[size_t(t.y + y) * size_t(sheet.width) + size_t(t.x + 32 * f + x)];
            EXPECT_TRUE(same) << "frame " << f;
            EXPECT_NE(image.pixels[size_t(t.hotY) * size_t(image.pitch) + size_t(t.hotX)], image.key) << "frame " << f;
            clock().advance(uint64_t(t.tenths) * 100 + 1);
            xAnimCursor->xStep();
        }
        EXPECT_EQ(xAnimCursor->frame, 0) << "the animation comes round again";
    }
}

TEST_F(CursorTypes, CreationStopsAtTheFirstFailure) {
    // Without its picture the sheet cannot load: the first type fails.
    fs::remove("PICTS/CURSORS.BMP");
    openEngine();
    EXPECT_EQ(createAnimCursorTypes(), 20);
    EXPECT_TRUE(created().empty());
    EXPECT_EQ(xAnimCursor->xGetType(), 0) << "nothing selected";
    xCloseGraphics();
    xResFile.xClose();

    // With four records left the fifth creation fails for want of one.
    fs::current_path("..");
    fs::remove_all("game");
    ASSERT_TRUE(kittest::copyBuiltKit("game"));
    fs::current_path("game");
    openEngine();
    for (int32_t i = 0; i < xAnimCursor->maxCursors - 4; ++i)
        ASSERT_EQ(xAnimCursor->xCreateType(100 + i, 133, 32, 25, 0, 0, 1, 1, 0, 0), 0);
    EXPECT_EQ(createAnimCursorTypes(), xk_ERROR_NOMEMORY);
    std::vector<xCursorType> types = created();
    ASSERT_EQ(types.size(), size_t(xAnimCursor->maxCursors));
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(types[size_t(xAnimCursor->maxCursors) - 4 + k].type, kWantedTypes[k].type);
}

TEST_F(CursorTypes, WindowsCursorsFreeTheAnimatedCursor) {
    openEngine();
    gWindowsCursors = 1;
    EXPECT_EQ(createAnimCursorTypes(), 0);
    EXPECT_EQ(xAnimCursor, nullptr);
    // Screen writes carry on without it.
    xDisplay.xChanged();
    { xcScreenWrite write(0, 0, 10, 10); }

    // And before the engine made one there is nothing to create types on.
    gWindowsCursors = 0;
    EXPECT_EQ(createAnimCursorTypes(), xk_ERROR_NOMEMORY);
}

// The game's screens share one cursor callback: the hand over a control
// that takes clicks, the pointer elsewhere; with wincurs the desktop's
// cursors 151 and 114 in their place. The shell calls it on every tick
// through the screen stack.
TEST_F(CursorTypes, TheScreensCursorFollowsTheControlsUnderIt) {
    openEngine();
    struct Case {
        int32_t x, y;
        int16_t quitState;
        int32_t type, systemCursor;
        plat::SystemCursor shape;
    } cases[] = {
        {74, 374, 0, kCursorOverControl, 151, plat::SystemCursor::Hand},   // on Quit
        {10, 10, 0, kCursorPointer, 114, plat::SystemCursor::Arrow},        // on nothing
        {74, 374, 3, kCursorOverControl, 151, plat::SystemCursor::Hand},   // Quit highlighted
        {74, 374, 1, kCursorOverControl, 151, plat::SystemCursor::Hand},   // Quit held down
        {74, 374, 2, kCursorPointer, 114, plat::SystemCursor::Arrow},      // Quit disabled
    };
    for (int windows = 0; windows < 2; ++windows) {
        SCOPED_TRACE(windows ? "wincurs" : "animated cursor");
        gWindowsCursors = uint8_t(windows);
        ASSERT_EQ(createAnimCursorTypes(), 0);
        ASSERT_EQ(openMainMenuScreen(), 0);
        if (windows) {
            EXPECT_EQ(xGetSystemCursor(), 114) << "the arrow from the start";
            EXPECT_TRUE(host().systemCursorShown());
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " state " << c.quitState);
            xSetCtrlState(7, c.quitState);
            xScreenStack.xCursor(c.x, c.y, 0);
            if (windows) {
                EXPECT_EQ(xGetSystemCursor(), c.systemCursor);
                EXPECT_EQ(host().systemCursorShape(), c.shape);
            } else {
                ASSERT_NE(xAnimCursor, nullptr);
                EXPECT_EQ(xAnimCursor->xGetType(), c.type);
            }
        }
        xScreenStack.xCloseScreen();
    }
    EXPECT_FALSE(xSetSystemCursor(115)) << "no such cursor resource";
    EXPECT_EQ(xGetSystemCursor(), 114);
}

}  // namespace
