// Keeps a picture of the headless display in the build tree's test output
// (THN3_TEST_OUTPUT, set by the test runner), for a person to look at; a run
// without that folder keeps nothing.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/bmap.h"
#include "engine/gfx/display.h"

namespace testenv {

// A picture drawn off the display (a map view's bitmap), kept as it is.
inline void keepPicture(xcBmap& picture, const std::string& name) {
    const char* dir = std::getenv("THN3_TEST_OUTPUT");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(picture.xSaveBmp((std::string(dir) + "/" + name + ".bmp").c_str(), nullptr));
}

inline void keepScreenshot(const std::string& name) {
    if (!std::getenv("THN3_TEST_OUTPUT")) return;
    xcBmap shot;
    shot.xCreateBlank(xDisplay.width, xDisplay.height);
    shot.xGrabScreen(0, 0, xDisplay.width, xDisplay.height, 0, 0);
    keepPicture(shot, name);
    shot.xUnload();
}

}  // namespace testenv
