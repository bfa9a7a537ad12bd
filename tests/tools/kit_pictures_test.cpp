// The kit's pictures: build draws every picture the bitmap lists name into
// the game folder, and check refuses a kit whose pictures the programs could
// not use.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/gfx/picture.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/art_engine.h"
#include "tools/thn3kit/build.h"
#include "tools/thn3kit/check.h"

namespace fs = std::filesystem;

namespace {

using kittest::hasError;
using kittest::KitFixture;

// Builds the kit from a copy of its sources and checks the pictures in the result, first as built
// and then with one fault at a time. A fault goes either into the sources before a build, through
// replaceIn or a rewritten list, or into the built game folder afterwards; checkKitIn must then
// fail with an error at the expected record. replaceIn changes the first match only and fails when
// there is none, so a reworded source cannot turn a case into one without a fault.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = testenv::readFile(path);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    testenv::writeFile(path, text.replace(at, from.size(), to));
}

// Makes a readable 8-bit picture of one flat colour index, so that only its size and its all-zero
// colour table are out of order. At 256 x 150 it is just wide enough for the cursor cell that must
// reach (256, 175) but 25 rows short.
std::string bmpOfSize(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h), 11);
    uint8_t rgb[256][3] = {};
    std::vector<uint8_t> file = xEncodeBmp8(px.data(), w, h, w, rgb);
    return std::string(file.begin(), file.end());
}

TEST_F(KitFixture, BuildDrawsTheArtThatTheBitmapListNames) {
    kit::Diag diag;
    ASSERT_TRUE(kit::buildKit("data", "game", diag)) << diag.text();
    for (const auto& f : kitart::engineArtFiles()) EXPECT_TRUE(fs::exists("game/PICTS/" + f.name + ".BMP")) << f.name;
    std::string sheet = testenv::readFile("game/PICTS/CURSORS.BMP");
    xPicture pic;
    // The decoder returns 0 on success.
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(sheet.data()), sheet.size(), pic), 0);
    EXPECT_EQ(pic.width, 288);
    EXPECT_EQ(pic.height, 200);
    kit::Diag check;
    EXPECT_TRUE(kit::checkKitIn("game", check)) << check.text();
    EXPECT_TRUE(check.warnings().empty()) << check.text();
}

TEST_F(KitFixture, CheckRefusesPicturesTheProgramsCannotUse) {
    const std::string res = "DATA\\THN3.RES";
    // A record appended to the bitmap list comes after every record it holds.
    int bitmapRecords = 0;
    {
        std::istringstream list(testenv::readFile("data/thn3/bitmaps.kit"));
        // Counts the lines that begin with "bitmap ", as the check numbers records from 1 in list
        // order; with n of them, the appended one is record n + 1.
        for (std::string line; std::getline(list, line);) bitmapRecords += line.rfind("bitmap ", 0) == 0;
    }
    const std::string appended = ": bitmap record " + std::to_string(bitmapRecords + 1);
    // An empty sources function means the clean build will do. built is called in every case, so a
    // case without a later change passes a lambda that does nothing, as calling an empty function
    // throws. In the frame case, x=30 plus a width of 20 reaches 50 on a picture 40 wide.
    struct Fault {
        const char* name;
        std::function<void()> sources;  // before the build (none: a copy of the clean build)
        std::function<void()> built;    // after it
        std::string where, phrase;
    } cases[] = {
        {"a named picture nobody draws",
         [] { testenv::writeFile("data/thn3/bitmaps.kit", testenv::readFile("data/thn3/bitmaps.kit") +
                                                              "bitmap 999 file=\"PICTS\\\\NOSUCH\"\n"); },
         [] {}, res + appended, "bitmap 999: picture PICTS\\NOSUCH.BMP (or .PCX) is missing"},
        {"a drawn picture deleted", nullptr, [] { fs::remove("game/PICTS/CURSORS.BMP"); },
         res + ": bitmap record 4", "bitmap 133: picture PICTS\\CURSORS.BMP (or .PCX) is missing"},
        {"a picture that is no picture", nullptr,
         [] { testenv::writeFile("game/PICTS/EMBLEM.BMP", "BM not really a picture"); }, res + ": bitmap record 2",
         "bitmap 2: picture PICTS\\EMBLEM does not read"},
        {"a picture in another palette", nullptr,
         [] {
             std::string bmp = testenv::readFile("game/PICTS/CHECK16.BMP");
             // The colour table follows the 14-byte file header and the 40-byte info header, four
             // bytes an entry in the order blue, green, red, unused. Entry 100's green is
             // therefore at 14 + 40 + 400 + 1 = 455, and flipping one bit is sure to change it.
             bmp[14 + 40 + 4 * 100 + 1] ^= 0x40;  // green of entry 100
             testenv::writeFile("game/PICTS/CHECK16.BMP", bmp);
         },
         res + ": bitmap record 3", "the colour table of PICTS\\CHECK16.BMP is not the palette THN3.PAL (entry 100"},
        {"a frame off its picture",
         [] { replaceIn("data/thn3/frames.kit", "frame 2 bitmap=2", "frame 2 bitmap=2 x=30"); }, [] {}, res + ": frame record 2", "frame 2: 20 x 20 at (30, 0) does not lie on bitmap 2 (40 x 40)"},
        {"the cursor sheet left out of the list",
         [] { replaceIn("data/thn3/bitmaps.kit", "bitmap 133 file=\"PICTS\\\\CURSORS\" keyed=1\n", ""); }, [] {}, res,
         "bitmap 133, the cursor sheet, is not in the bitmap list"},
        {"a cursor sheet too small for its cells", nullptr,
         [] { testenv::writeFile("game/PICTS/CURSORS.BMP", bmpOfSize(256, 150)); }, res,
         "is 256 x 150: cursor type 2 needs it to reach (256, 175)"},
    };
    ASSERT_TRUE(kittest::copyBuiltKit("clean"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("game");
        if (c.sources) {
            // Fresh sources for each such case, so that one case's edit does not reach the next.
            // The build must still succeed, since the fault is left for the check to find.
            fs::remove_all("data");
            fs::copy(kittest::sourceData(), "data", fs::copy_options::recursive);
            c.sources();
            kit::Diag built;
            ASSERT_TRUE(kit::buildKit("data", "game", built)) << built.text();
        } else {
            fs::copy("clean", "game", fs::copy_options::recursive);
        }
        c.built();
        kit::Diag diag;
        EXPECT_FALSE(kit::checkKitIn("game", diag));
        EXPECT_TRUE(hasError(diag, c.where, c.phrase)) << diag.text();
    }
}

}  // namespace
