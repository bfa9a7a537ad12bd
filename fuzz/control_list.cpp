// The screen loader on arbitrary control lists: unknown type codes, records
// cut short, counts beyond the records, and placement overrides. Each list
// is loaded straight into a level, drawn in every control state and closed;
// a list the resource file would accept is also opened as a page through
// the screen stack and clicked, dragged, moved over and keyed at.
//
// Input: one byte choosing the override (0 none, 1 offset, 2 table), the
// 32-bit record count, then the list's body.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gfx/bmap.h"
#include "engine/ui/control.h"
#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/input.h"
#include "engine/core/layout_records.h"
#include "engine/core/le.h"
#include "engine/ui/list_control.h"
#include "engine/gfx/palette.h"
#include "engine/platform/fonts.h"
#include "engine/core/res_file.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/slider.h"

namespace {

bool setUp() {
    xDisplay.xOpen(160, 120);
    xPalette.xAttach(&xDisplay);
    xBmapList.display = &xDisplay;
    plat::setFontFileOverride("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (int32_t id = 1; id <= 3; ++id) xFontList.xAddFont(id, "Sans", 8 + 4 * id);
    xcBmap blank;
    blank.xSet(1, "None", 0, 1, 32, 32, 0);
    xBmapList.xAddBmap(blank);
    xcImageFrame frames[] = {{1, 0, 0, 32, 32, 1, 0, 1}, {2, 0, 0, 8, 8, 0, 0, 1}, {3, 0, 0, 16, 16, 0, 1, 0}};
    for (auto& f : frames) xFrameTable.xAdd(&f);
    std::atexit(xCloseGraphics);
    return true;
}

const xCtrlPlacement kTable[] = {{1, 0, 0, 0, 0, 0}, {2, 1, -5, 200, 3000, 1}, {0, 1, 10, 10, 0, -4}};

void override(uint8_t mode) {
    if (mode % 3 == 1) xSetScreenOffset(-7, 300);
    if (mode % 3 == 2) xSetCtrlPlacement(3, kTable);
    if (mode & 4) xSetScreenBackdrop(1, 50, 5000);
}

std::vector<uint8_t> resourceWith(const xCtrlList& list) {
    std::vector<uint8_t> out(kResMagic, kResMagic + 8);
    tavr::ByteWriter w(out);
    xPageLayoutRecord pages[2] = {{}, {1, 0, list.screenId, 160, 120}};
    w.i32(xRES_PAGES);
    w.i32(0);
    w.i32(2);
    w.i32(int32_t(sizeof(xPageLayoutRecord)));
    w.i32(int32_t(sizeof pages));
    w.bytes(pages, sizeof pages);
    w.i32(xRES_CONTROLS);
    w.i32(list.screenId);
    w.i32(list.count);
    w.i32(0);
    w.i32(int32_t(list.body.size()));
    w.bytes(list.body.data(), list.body.size());
    return out;
}

void everyState(xcScreen& s) {
    for (int i = 0; i < s.xElementCount(); ++i) {
        xcScreenElement* e = s.xElementAt(i);
        e->draw();
        if (auto* c = dynamic_cast<xcControl*>(e))
            for (int16_t state : {-1, 0, 1, 2, 3, 7}) {
                c->xSetState(state);
                c->draw();
            }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setUp();
    (void)ready;
    tavr::ByteReader r(data, size);
    uint8_t mode = r.u8();
    xCtrlList list;
    list.screenId = 5;
    list.count = r.i32();
    if (!r.ok()) return 0;
    list.body.assign(r.here(), r.here() + r.remaining());

    override(mode);
    {
        xcScreen level;
        level.xLoadList(list, nullptr, nullptr, nullptr, nullptr, nullptr);
        everyState(level);
        level.xClose();
    }
    xEndPlacement();

    if (xCtrlListWellFormed(list.body.data(), list.body.size(), list.count) && list.count < 200) {
        {
            if (xResFile.xOpenBytes(resourceWith(list)) == 0) {
                override(mode);
                if (xScreenStack.xOpenScreen(1, nullptr, nullptr, nullptr, nullptr, nullptr, -1) == 0) {
                    everyState(xScreenStack.base);
                    for (int32_t i = 0; i < 6; ++i) {
                        int32_t x = (i * 37) % 160, y = (i * 53) % 120;
                        // Sliders and lists first, as the shell offers them.
                        if (xSliderPress(x, y)) {
                            xSliderRepeat();
                            xSliderDrag(y, x);
                            xSliderRepeat();
                            xSliderRelease(y, x);
                        }
                        xListMouseDown(x, y, i & 1, (i >> 1) & 1);
                        xInput.xMouseMove(x, y, 0);
                        xInput.xLeftDown(x, y, 4);
                        xInput.xMouseMove(y, x, 0);
                        xInput.xLeftUp(x, y, 8);
                        xInput.xRightDown(x, y, 0);
                        xInput.xRightUp(x, y, 0);
                        xInput.xTick(0);
                    }
                    // Typed characters reach a text entry that took the focus.
                    for (int32_t key : {97, 87, 55, 8, 9, 233, 13, 27, 99, 108, 120}) xInput.xKey(key, 1);
                    for (int32_t key : {128, 129, 130, 131, 132, 133, 136, 137}) xSliderKey(key);
                    xScreenStack.xInvalidate(nullptr);
                }
                xScreenStack.xCloseScreen();
                xEndPlacement();
            }
            xResFile.xClose();
        }
    }
    xEventQueue.xClear();
    return 0;
}
