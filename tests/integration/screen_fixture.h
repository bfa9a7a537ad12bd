// The real engine opened on the kit built from data/ (into the test's
// scratch folder), with fonts pinned to one file, a recorder for the five
// screen callbacks, and golden pictures compared as palette indices.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/bmap.h"
#include "engine/core/debug_log.h"
#include "engine/gfx/display.h"
#include "engine/gfx/graphics.h"
#include "engine/ui/input.h"
#include "engine/ui/input_hooks.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/picture.h"
#include "engine/platform/fonts.h"
#include "engine/gfx/primitives.h"
#include "engine/core/res_file.h"
#include "engine/gfx/screen_coords.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"
#include "engine/shell.h"
#include "engine/tavr.h"
#include "engine/core/timer.h"
#include "tests/support/test_env.h"
#include "tools/thn3kit/build.h"

namespace screentest {

inline const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What the callbacks of the screens under test saw, in order.
struct Recorder {
    struct Call {
        int32_t screen;  // xGetScreenId when it came
        char what;       // 'n' notify, 'r' refresh, 'e' event, 'c' cursor, 'd' draw
        int32_t code;    // notify code, event type
        xcEvent event;
        uint32_t at;  // xGetMs when it came
    };
    std::vector<Call> calls;
    // Returned by the event callback for an event of this type (0: none).
    int32_t quitOnEvent = 0;

    std::vector<int32_t> notifies() const {
        std::vector<int32_t> out;
        for (const auto& c : calls)
            if (c.what == 'n') out.push_back(c.code);
        return out;
    }
    std::vector<xcEvent> events() const {
        std::vector<xcEvent> out;
        for (const auto& c : calls)
            if (c.what == 'e') out.push_back(c.event);
        return out;
    }
    // "n1 r n2 ..." for compact expectations.
    std::string trace() const {
        std::string s;
        for (const auto& c : calls) {
            if (c.what == 'e' || c.what == 'c' || c.what == 'd') continue;
            if (!s.empty()) s += ' ';
            s += c.what;
            if (c.what == 'n') s += std::to_string(c.code);
            s += '@' + std::to_string(c.screen);
        }
        return s;
    }
};

inline Recorder& rec() {
    static Recorder r;
    return r;
}

inline uint16_t recEvent(xcEvent* ev) {
    rec().calls.push_back({xScreenStack.xGetScreenId(), 'e', ev->type, *ev, xGetMs()});
    return rec().quitOnEvent && ev->type == rec().quitOnEvent ? 1 : 0;
}
inline void recRefresh(xcScreen*) { rec().calls.push_back({xScreenStack.xGetScreenId(), 'r', 0, {}, xGetMs()}); }
inline void recCursor(int32_t, int32_t, int32_t) {}
inline void recNotify(int32_t code) { rec().calls.push_back({xScreenStack.xGetScreenId(), 'n', code, {}, xGetMs()}); }
inline void recDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    rec().calls.push_back({xScreenStack.xGetScreenId(), 'd', id, {}, xGetMs()});
    // A callback frame: a box with a cross, so the golden picture shows it.
    xFillRect(x, y, 40, 40, 100);
    xDrawLine(x, y, x + 39, y + 39, 27);
}

// The kit's built files, compiled from data/ once per run.
inline const std::map<std::string, std::vector<uint8_t>>& kitFiles() {
    static std::map<std::string, std::vector<uint8_t>> files = [] {
        const char* src = std::getenv("THN3_SOURCE_DIR");
        kit::Kit k;
        kit::Diag diag;
        if (!kit::compileKit(std::string(src ? src : ".") + "/data", k, diag)) {
            ADD_FAILURE() << diag.text();
            return std::map<std::string, std::vector<uint8_t>>{};
        }
        return kit::kitFiles(k);
    }();
    return files;
}

class KitScreens : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        for (const auto& [name, bytes] : kitFiles())
            testenv::writeFile(name, bytes);
        plat::setFontFileOverride(kPinnedFont);
        rec() = Recorder{};
    }
    // Runs the real shell with the given hooks on a scripted input.
    int runShell(const std::string& script, int (*init)(), int (*open)(), void (*exit)()) {
        std::string error;
        EXPECT_TRUE(host().loadScript(script, &error)) << error;
        xProgramHooks hooks;
        hooks.initProgram = init;
        hooks.openProgram = open;
        hooks.exitProgram = exit;
        return xShellApp.xRun("test", hooks);
    }

    // The engine opened on the game's resource file and palette, with a
    // display of the given size.
    void openEngine(int w = 640, int h = 480) {
        xScreenIniWidth = int16_t(w);
        xScreenIniHeight = int16_t(h);
        ASSERT_TRUE(host().openWindow(w, h, "test"));
        xResFile.xSetName("DATA\\THN3.RES");
        ASSERT_EQ(xTavr.xOpenDefault(), 0);
        ASSERT_EQ(xPalette.xLoad("THN3.PAL", 0), 0);
    }

    // Replaces the picture of a bitmap of the kit by one the test draws, so
    // that the golden pictures do not follow the kit's art.
    void pictureFor(int32_t bitmapId, const std::string& name, int w, int h, int (*pixel)(int x, int y)) {
        std::vector<uint8_t> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(pixel(x, y));
        uint8_t rgb[256][3] = {};
        auto bytes = xEncodeBmp8(px.data(), w, h, w, rgb);
        testenv::writeFile(name + ".BMP", bytes);
        xSetBmapFile(bitmapId, name.c_str(), 0);
    }

    std::vector<uint8_t> screenCopy() const {
        const uint8_t* p = xDisplay.xPixels();
        return std::vector<uint8_t>(p, p + size_t(xDisplay.pitch) * size_t(xDisplay.height));
    }

    // The screen as palette indices against tests/integration/golden/NAME.bmp;
    // THN3_UPDATE_GOLDEN=1 writes it anew.
    void compareGolden(const std::string& name) {
        const char* src = std::getenv("THN3_SOURCE_DIR");
        ASSERT_NE(src, nullptr);
        std::string golden = std::string(src) + "/tests/integration/golden/" + name + ".bmp";
        xcBmap shot;
        shot.xCreateBlank(xDisplay.width, xDisplay.height);
        shot.xGrabScreen(0, 0, xDisplay.width, xDisplay.height, 0, 0);
        if (const char* update = std::getenv("THN3_UPDATE_GOLDEN"); update && *update == '1') {
            std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
            ASSERT_TRUE(shot.xSaveBmp(golden.c_str(), nullptr));
            shot.xUnload();
            GTEST_SKIP() << "wrote " << golden;
        }
        std::string bytes = testenv::readFile(golden);
        xPicture want;
        ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), want), 0)
            << "no golden picture at " << golden << " (THN3_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(want.width, xDisplay.width);
        ASSERT_EQ(want.height, xDisplay.height);
        std::vector<uint8_t> got = screenCopy();
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want.pixels[i] && differ++ == 0) first = i;
        if (differ) {
            std::filesystem::create_directories("/tmp/thn3-golden");
            std::string actual = "/tmp/thn3-golden/" + name + ".actual.bmp";
            shot.xSaveBmp(actual.c_str(), nullptr);
            ADD_FAILURE() << differ << " pixels differ from " << golden << ", the first at ("
                          << first % size_t(want.width) << ", " << first / size_t(want.width)
                          << "); drawn: " << actual;
        }
        shot.xUnload();
    }
};

}  // namespace screentest
