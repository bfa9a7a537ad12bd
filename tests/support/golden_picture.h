// Holds a bitmap's palette indices to a golden 8-bit BMP kept in the source
// tree (tests/integration/golden/<name>.bmp). THN3_UPDATE_GOLDEN=1 writes the
// golden from what was drawn and skips the test; a mismatch fails it, saying
// how many pixels differ and where the first lies, and keeps what was drawn
// as <outDir>/<name>.actual.bmp.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/bmap.h"
#include "engine/gfx/picture.h"
#include "tests/support/test_env.h"

namespace testenv {

inline void expectGoldenPicture(xcBmap& bitmap, int width, int height, const std::string& name,
                                const std::filesystem::path& outDir) {
    const char* src = std::getenv("THN3_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::string golden = std::string(src) + "/tests/integration/golden/" + name + ".bmp";
    xRect r{0, 0, width, height};
    if (const char* update = std::getenv("THN3_UPDATE_GOLDEN"); update && *update == '1') {
        ASSERT_TRUE(bitmap.xSaveBmp(golden.c_str(), &r));
        GTEST_SKIP() << "wrote " << golden;
    }
    const std::string bytes = readFile(golden);
    xPicture want;
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), want), 0)
        << "no golden picture at " << golden << " (THN3_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(want.width, width);
    ASSERT_EQ(want.height, height);
    int32_t pitch = 0;
    const uint8_t* px = bitmap.xLock(&pitch, nullptr);
    ASSERT_NE(px, nullptr);
    size_t differ = 0;
    int firstX = 0, firstY = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (px[y * pitch + x] != want.pixels[size_t(y) * size_t(width) + size_t(x)] && differ++ == 0)
                firstX = x, firstY = y;
    bitmap.xUnlock();
    if (differ) {
        std::filesystem::create_directories(outDir);
        const std::string actual = (outDir / (name + ".actual.bmp")).string();
        bitmap.xSaveBmp(actual.c_str(), &r);
        ADD_FAILURE() << differ << " pixels differ from " << golden << ", the first at (" << firstX << ", " << firstY
                      << "); drawn: " << actual;
    }
}

}  // namespace testenv
