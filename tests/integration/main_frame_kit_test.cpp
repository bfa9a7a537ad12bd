// The main game screen's frame as a player sees it: the game started from
// its command line (-a -s"TWINFEN") in the real shell on the kit, at each of
// the three screen sizes, on the virtual clock at 14:05. Half a second after
// screen 10 comes on top the shown frame is taken from the headless
// presenter and compared with the kit's frame pieces: the pieces show around
// the map, and the black texts drawn on them (the clock, the turn number)
// and the sides' names stand out from the art under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/timer.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/picture.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/shell.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/program_hooks.h"
#include "game/map/sheet_geometry.h"
#include "game/screens/main_screen.h"
#include "game/state/game_record.h"
#include "game/screens/text_viewers.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/integration/game_program_run.h"

namespace {

constexpr int kProbeSlot = 3;
constexpr uint32_t kSettleMs = 500;
constexpr int kBlack = 10;     // the colour of the clock and the turn number
constexpr int kContrast = 64;  // least difference of luminance (0..255) to read a text by

struct Shot {
    bool seen = false, taken = false;
    uint32_t since = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    plat::PaletteEntry palette[256] = {};
    int side = -1;        // the current side, whose name the info line shows
    int nameColour[8] = {};  // each side's name colour on the info line
    int nameWidth = 0;       // the current side's whole name in font 1
};
Shot g_shot;

void probeTick() {
    Shot& s = g_shot;
    loadtest::answerTurnBanner();
    // The first turn's introduction (the text viewer, screen 48) over the
    // main screen is closed by its Close button, and the frame is taken
    // once the main screen has settled again.
    if (!s.taken && xScreenStack.xGetScreenId() == kTextViewerScreen) {
        xcEvent close;
        close.xSet(xEV_ACTIVATED, 4, 0, 0, 0, 0, 0);
        close.xPost();
        s.seen = false;
        return;
    }
    if (s.taken || xScreenStack.xGetScreenId() != kMainScreenNumber) return;
    if (!s.seen) {
        s.seen = true;
        s.since = xGetMs();
    }
    if (xGetMs() - s.since < kSettleMs) return;
    const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
    s.width = shown.width();
    s.height = shown.height();
    s.pixels = shown.frame();
    for (int i = 0; i < 256; ++i) s.palette[i] = shown.palette()[i];
    s.side = g.currentSide;
    const char* name = g.Side[s.side].name;
    s.nameWidth = xGetTextWidth(std::string(name, strnlen(name, sizeof g.Side[s.side].name)).c_str(), 1);
    for (int side = 0; side < 8; ++side) {
        const int c = g.Side[side].const238;
        s.nameColour[side] = c == 0 || c == kBlack ? 103 : c;
    }
    s.taken = true;
}

int openWithProbe() {
    const int r = openProgram();
    xTimer.xSetCallback(kProbeSlot, probeTick, 1);
    return r;
}

int luminance(const plat::PaletteEntry& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

class MainFrameOnScreen : public loadtest::SampleLoad, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        ASSERT_FALSE(kitDir().empty());
        linkWholeKit();
        g_shot = Shot{};
        host().setCloseWhenScriptEnds(true);
        advanceToTimeOfDay(14, 5);
    }

    // A new game by the set-up page's Ready, as a player presses it; with
    // `load`, the saved game of the end-to-end tests loaded instead by the
    // main menu's Load and the load screen's Load.
    void play(int width, int height, bool load = false) {
        std::ofstream("SCREEN.INI") << width << ' ' << height << " 8\n";
        std::string script = "screen 7 5000\nwait 200\ncontrol 69\nsettle 10 20000\nwait 3000\nmove 600 20\n";
        if (load) {
            const char* src = std::getenv("THN3_SOURCE_DIR");
            ASSERT_NE(src, nullptr);
            std::filesystem::create_directories("SAVES");
            std::filesystem::copy_file(std::string(src) + "/tests/e2e/data/QUADMERE-TURN7.SAV", "SAVES/QUADMERE-TURN7.SAV");
            setProgramCommandLine("");
            script = "screen 1 20000\nwait 300\ncontrol 4\nscreen 245 5000\nwait 300\ncontrol 8\nsettle 10 20000\nwait 3000\nmove 600 20\n";
        } else {
            setProgramCommandLine("-a -s\"TWINFEN\"");
        }
        std::string error;
        ASSERT_TRUE(host().loadScript(script, &error)) << error;
        testenv::runGameProgram(openWithProbe);
        ASSERT_TRUE(g_shot.taken) << "screen 10 never came on top";
        ASSERT_EQ(g_shot.width, width);
        ASSERT_EQ(g_shot.height, height);
    }

    static xPicture piece(int id) {
        const char* const names[] = {"FRM640T", "FRM640L", "FRM640R", "FRM640B", "FRM800T", "FRM800L",
                                     "FRM800R", "FRM800B", "FRM1024T", "FRM1024L", "FRM1024R", "FRM1024B"};
        const int ids[] = {90, 91, 92, 93, 148, 150, 151, 149, 152, 154, 155, 153};
        xPicture pic;
        for (int i = 0; i < 12; ++i) {
            if (ids[i] != id) continue;
            std::ifstream in(kitDir() + "/PICTS/" + names[i] + ".BMP", std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(xDecodeBmp(bytes.data(), bytes.size(), pic), 0) << names[i];
        }
        return pic;
    }

    static uint8_t shown(int x, int y) { return g_shot.pixels[size_t(y) * size_t(g_shot.width) + size_t(x)]; }
    static int lum(int colour) { return luminance(g_shot.palette[colour]); }

    // The screen's pixels of `colour` in the rectangle.
    static int countShown(const sheet::Rect& r, int colour) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += shown(x, y) == colour;
        return n;
    }

    // The least difference of luminance between `colour` and the art of a
    // piece in the rectangle (of the piece); -1 where the art is the key.
    static int leastContrast(const xPicture& art, const sheet::Rect& r, int colour) {
        int least = 255;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t p = art.pixels[size_t(y) * size_t(art.width) + size_t(x)];
                if (p == kColourKey) return -1;
                least = std::min(least, std::abs(lum(p) - lum(colour)));
            }
        return least;
    }

    // Every painted pixel of the four pieces shows at its place, but
    // for the few the screen draws over them.
    static void expectPieces(const sheet::MainLayout& L) {
        struct Place {
            int id, x, y;
        } const places[] = {{L.top, 0, 0}, {L.left, 0, L.topPiece.h}, {L.right, L.rightX, L.topPiece.h},
                            {L.bottom, 0, L.bottomY}};
        for (const Place& p : places) {
            const xPicture art = piece(p.id);
            ASSERT_GT(art.width, 0) << p.id;
            int painted = 0, same = 0;
            for (int y = 0; y < art.height; ++y)
                for (int x = 0; x < art.width; ++x) {
                    const uint8_t a = art.pixels[size_t(y) * size_t(art.width) + size_t(x)];
                    if (a == kColourKey) continue;
                    ++painted;
                    same += shown(p.x + x, p.y + y) == a;
                }
            ASSERT_GT(painted, 0) << p.id;
            EXPECT_GE(same * 10, painted * 9) << "bitmap " << p.id << ": " << same << " of " << painted;
        }
    }
};

TEST_P(MainFrameOnScreen, ThePiecesFrameTheMapAndTheTextsOnThemCanBeRead) {
    const int l = GetParam();
    const sheet::MainLayout& L = sheet::kMainLayouts[l];
    play(L.width, L.height);
    if (HasFatalFailure()) return;
    expectPieces(L);

    // The black texts: the clock (14:05 whole at 640, with its seconds
    // wider) and the turn number, each on art it stands out from.
    const xPicture top = piece(L.top);
    const sheet::Rect clockAt = {L.infoX + sheet::kInfoClockX, L.infoY + 2, l == 0 ? 40 : 60, 13};
    const sheet::Rect turnAt = {L.stripX + sheet::kStripNumberRight - 20, L.stripY + 1, 21, 13};
    for (const sheet::Rect& r : {clockAt, turnAt}) {
        EXPECT_GE(countShown(r, kBlack), 8) << "no text at " << r.x << ", " << r.y;
        EXPECT_GE(leastContrast(top, r, kBlack), kContrast) << "under the text at " << r.x << ", " << r.y;
    }
    // The name, in the current side's colour, and every side's colour
    // on the name's part of the info line.
    const sheet::Rect nameAt = {L.infoX + 1, L.infoY + 1, sheet::kInfoClockX - 3, 14};
    ASSERT_GE(g_shot.side, 0);
    EXPECT_GE(countShown(nameAt, g_shot.nameColour[g_shot.side]), 20) << "no name";
    for (int side = 0; side < 8; ++side)
        EXPECT_GE(leastContrast(top, nameAt, g_shot.nameColour[side]), kContrast) << "side " << side;
    // The name is shown whole ("The Ivory Court", not cut to "The Ivory
    // C..."): its pixels span its whole width, all of them left of the clock
    // and on the name's plate.
    const sheet::Rect plateAt = {L.infoX - sheet::kInfoNameLead, L.infoY + 1,
                                 sheet::kInfoNameLead + sheet::kInfoClockX - 2, 14};
    int first = -1, last = -1;
    for (int x = plateAt.x; x < plateAt.x + plateAt.w; ++x)
        if (countShown({x, plateAt.y, 1, plateAt.h}, g_shot.nameColour[g_shot.side]) > 0) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0) << "no name";
    EXPECT_GE(last - first + 1, g_shot.nameWidth - 2) << "the name is cut";
    EXPECT_LT(last, L.infoX + sheet::kInfoClockX - 1);
    EXPECT_GE(leastContrast(top, plateAt, g_shot.nameColour[g_shot.side]), kContrast);
}

// A game loaded from the main menu, where no game had laid out the views
// before, shows the same frame (it once showed the map alone).
TEST_P(MainFrameOnScreen, ALoadedGameIsFramedAsANewOne) {
    const sheet::MainLayout& L = sheet::kMainLayouts[GetParam()];
    play(L.width, L.height, true);
    if (HasFatalFailure()) return;
    expectPieces(L);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MainFrameOnScreen, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::to_string(sheet::kMainLayouts[info.param].width); });

}  // namespace
