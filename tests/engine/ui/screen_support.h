// Helpers for the screen tests: hand-made layouts and control lists in a
// resource file of the test's own, a small display with the graphics
// tests' palette, a font pinned to one file, and a recorder of the screen
// callbacks.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "engine/core/control_records.h"
#include "engine/core/event.h"
#include "engine/ui/input.h"
#include "engine/ui/input_hooks.h"
#include "engine/core/layout_records.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"
#include "engine/tavr.h"
#include "tests/engine/gfx/gfx_support.h"

namespace screens {

// One control list: type codes and records back to back.
struct CtrlList {
    std::vector<uint8_t> body;
    // Counted apart from the bytes, so a test can set a count that does not agree with the records
    // in body.
    int32_t count = 0;
    template <class R>
    CtrlList& add(int32_t code, const R& r) {
        tavr::ByteWriter w(body);
        w.i32(code);
        w.record(r);
        ++count;
        return *this;
    }
};

// Layouts and lists of a resource file; fonts, bitmaps and frames are given
// to the engine directly.
struct Resources {
    std::map<int32_t, xPageLayoutRecord> pages;
    std::map<int32_t, xPopupLayoutRecord> popups;
    std::map<int32_t, CtrlList> lists;

    void page(int32_t id, int32_t list, int32_t w, int32_t h, int32_t bitmap = 0) {
        pages[id] = xPageLayoutRecord{id, bitmap, list, w, h};
    }
    // A popup layout at 0, 0 is centred unless the opener gives a place, so a test that wants a
    // fixed spot passes other numbers.
    void popup(int32_t id, int32_t list, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0, int32_t bitmap = 0,
               int32_t keyed = 0) {
        popups[id] = xPopupLayoutRecord{id, bitmap, list, w, h, x, y, keyed};
    }

    // Writes the magic bytes, then the page table, the popup table and one chunk per control list.
    // The result may contain zero bytes; building the string from iterators keeps them.
    std::string file() const {
        std::vector<uint8_t> out(kResMagic, kResMagic + 8);
        tavr::ByteWriter w(out);
        // A chunk is five 32-bit numbers (type, sub id, record count, record size, body length)
        // followed by the body.
        auto chunk = [&](int32_t type, int32_t sub, int32_t count, int32_t size, const std::vector<uint8_t>& body) {
            w.i32(type);
            w.i32(sub);
            w.i32(count);
            w.i32(size);
            w.i32(int32_t(body.size()));
            w.bytes(body.data(), body.size());
        };
        // A layout's position in its table is its id, so a record is copied to id * size and the
        // gaps stay zero. Popups 10 and 15 alone give 16 records; an empty map still gives one
        // zero record. Ids must not be negative.
        auto layouts = [&](int32_t type, const auto& table, size_t size) {
            int32_t count = 1;
            for (const auto& [id, r] : table) count = std::max(count, id + 1);
            std::vector<uint8_t> body(size_t(count) * size, 0);
            for (const auto& [id, r] : table) std::memcpy(body.data() + size_t(id) * size, &r, size);
            chunk(type, 0, count, int32_t(size), body);
        };
        layouts(xRES_PAGES, pages, sizeof(xPageLayoutRecord));
        layouts(xRES_POPUPS, popups, sizeof(xPopupLayoutRecord));
        // The sub id is the list's id, and the record size is 0 because a list mixes records of
        // different lengths. An empty list still gets its chunk, which sets it apart from a
        // missing one.
        for (const auto& [id, l] : lists) chunk(xRES_CONTROLS, id, l.count, 0, l.body);
        return std::string(out.begin(), out.end());
    }
};

// Records with the fields the tests care about.
inline xTextButtonRecord textButton(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t hotKey = 0,
                                    int32_t isDefault = 0) {
    xTextButtonRecord r{};
    r.id = id;
    r.x = x;
    r.y = y;
    r.visible = 1;
    r.width = w;
    r.height = h;
    r.isDefault = isDefault;
    r.hotKey = hotKey;
    // The colours all differ, so a pixel read back from the screen tells which part of the button
    // was drawn there: 22 is the face.
    r.lightColour = 20;
    r.darkColour = 21;
    r.faceColour = 22;
    r.textColour = 23;
    r.pressedTextColour = 24;
    tavr::copyField(r.helpTitle, sizeof r.helpTitle, "Title");
    tavr::copyField(r.helpText, sizeof r.helpText, "Help text");
    return r;
}
inline xHotAreaRecord hotArea(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t frame = 0) {
    xHotAreaRecord r{};
    r.id = id;
    r.x = x;
    r.y = y;
    r.visible = 1;
    r.width = w;
    r.height = h;
    r.frameId = frame;
    return r;
}
inline xCheckBoxRecord checkBox(int32_t id, int32_t x, int32_t y, int32_t hotKey = 0) {
    xCheckBoxRecord r{};
    r.id = id;
    r.x = x;
    r.y = y;
    r.visible = 1;
    r.width = r.height = 10;
    r.hotKey = hotKey;
    r.shadeColour = 30;
    r.lightColour = 31;
    r.faceColour = 32;
    return r;
}
inline xRadioButtonRecord radio(int32_t id, int32_t x, int32_t y, int32_t group) {
    xRadioButtonRecord r{};
    r.id = id;
    r.x = x;
    r.y = y;
    r.visible = 1;
    r.width = r.height = 10;
    r.group = group;
    r.shadeColour = 30;
    r.lightColour = 31;
    r.faceColour = 32;
    return r;
}
inline xShapeRecord shape(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    return xShapeRecord{id, x1, y1, x2, y2, 1, colour};
}
inline xLabelRecord label(int32_t id, int32_t x, int32_t y, int32_t align, const char* text, int32_t font = 1) {
    xLabelRecord r{};
    // 40, 41 and 42 are the three text colours. An align of 0 puts the text to the right of x, 1
    // centres it on x and 2 ends it there.
    r.label = xAutoLabelRecord{id, x, y, 1, 40, 41, 42, font, align, 0};
    tavr::copyField(r.text, sizeof r.text, text);
    return r;
}
inline xImageRecord image(int32_t id, int32_t x, int32_t y, int32_t frame) { return xImageRecord{id, x, y, 1, frame}; }

// What the callbacks saw: "n1@0 r@5 n2@5 ..." (notify codes, refreshes, each
// with the screen number current then), and the events.
struct Calls {
    std::string trace;
    std::vector<xcEvent> events;
    void add(const std::string& what) {
        if (!trace.empty()) trace += ' ';
        trace += what + "@" + std::to_string(xScreenStack.xGetScreenId());
    }
};
inline Calls& calls() {
    // The callbacks are plain functions without a test object to write to, so they share this one
    // recorder. It outlives a test, which is why SetUp resets it.
    static Calls c;
    return c;
}
inline uint16_t onEvent(xcEvent* ev) {
    calls().events.push_back(*ev);
    return 0;
}
inline void onRefresh(xcScreen*) { calls().add("r"); }
inline void onNotify(int32_t code) { calls().add("n" + std::to_string(code)); }

// Screens on a small display (160 x 120 unless a test says otherwise).
class ScreenTest : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        gfxtest::GfxTest::SetUp();
        testenv::writeFile("T.PAL", gfxtest::paletteFile());
        ASSERT_EQ(xPalette.xLoad("T.PAL", 0), 0);
        ASSERT_EQ(xFontList.xAddFont(1, "Sans", 12), 0);
        calls() = Calls{};
    }
    int screenWidth() const override { return 160; }
    int screenHeight() const override { return 120; }

    // May be called again within a test: the old file is closed and the new one opened, so layouts
    // added since the last call can be found.
    void useResources(const Resources& r) {
        testenv::writeFile("SCREENS.RES", r.file());
        xResFile.xClose();
        xResFile.xSetName("SCREENS.RES");
        ASSERT_EQ(xResFile.xOpen(), 0);
    }
    uint16_t openPage(int32_t id, int32_t list = -1) {
        return xScreenStack.xOpenScreen(id, onEvent, onRefresh, nullptr, onNotify, nullptr, list);
    }
    // A place of -1 leaves the choice to the layout, and a list of -1 uses the layout's own. The
    // order differs from xOpenPopup: here full comes before list, there list comes before full.
    uint16_t openPopup(int32_t id, int32_t x = -1, int32_t y = -1, int32_t full = 0, int32_t list = -1) {
        return xScreenStack.xOpenPopup(id, onEvent, onRefresh, nullptr, onNotify, nullptr, x, y, list, full);
    }
    template <class T = xcScreenElement>
    T* element(int32_t id) {
        // Gives null both for an id that the current screen lacks and for an element of another
        // class, so tests can use it to check that one was left out.
        return dynamic_cast<T*>(xScreenStack.xFindCtrl(id));
    }
    // Takes events until the queue is empty, copying each one before asking for the next.
    std::vector<xcEvent> drain() {
        std::vector<xcEvent> out;
        while (xcEvent* e = xGetEvent()) out.push_back(*e);
        return out;
    }
    // Event types, in order.
    static std::vector<int32_t> types(const std::vector<xcEvent>& events) {
        std::vector<int32_t> out;
        for (const auto& e : events) out.push_back(e.type);
        return out;
    }
    // Rows are pitch bytes apart, which need not equal the width, so the offset is y * pitch + x.
    // The parameter is a plain function pointer, so a lambda passed here cannot capture.
    void paintScreen(int (*pixel)(int x, int y)) {
        int32_t pitch = 0;
        uint8_t* p = xDisplay.xLock(&pitch, nullptr);
        for (int y = 0; y < xDisplay.height; ++y)
            for (int x = 0; x < xDisplay.width; ++x) p[y * pitch + x] = uint8_t(pixel(x, y));
        xDisplay.xUnlock();
    }
};

}  // namespace screens
