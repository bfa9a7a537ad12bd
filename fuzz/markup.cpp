// The mark-up parser and layout on arbitrary text: every word read and
// parsed, then the text laid out in boxes of several shapes (ordinary, one
// too small for a line, one too narrow for a word), measured and drawn page
// by page. Each layout must end and keep its words within the limits.
//
// Input: the text (cut at the box's limit of 15999 characters).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/gfx/bmap.h"
#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/ui/markup_layout.h"
#include "engine/ui/markup_parser.h"
#include "engine/gfx/palette.h"
#include "engine/platform/fonts.h"

namespace {

bool setUp() {
    xDisplay.xOpen(160, 120);
    xPalette.xAttach(&xDisplay);
    xBmapList.display = &xDisplay;
    plat::setFontFileOverride("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (int32_t id = 1; id <= 3; ++id) xFontList.xAddFont(id, "Sans", 6 + 5 * id);
    std::atexit(xCloseGraphics);
    return true;
}

struct Box {
    int32_t x, y, w, h;
};
const Box kBoxes[] = {{4, 4, 150, 110}, {0, 0, 3, 3}, {-20, 10, 12, 200}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setUp();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 15999));
    text.resize(std::strlen(text.c_str()));  // as a NUL-terminated text is seen

    size_t pos = 0, words = 0;
    xMarkupWord w;
    while (xReadMarkupWord(text.c_str(), pos, w)) {
        if (w.code == xMarkupCode::Text && std::strlen(w.text) > xMarkupWord::kMaxText) __builtin_trap();
        if (pos > text.size() || ++words > text.size()) __builtin_trap();
    }

    for (const Box& b : kBoxes) {
        xcMarkupLayout layout;
        layout.xInit(b.x, b.y, b.w, b.h, text.c_str(), 0, 1, 27, 28, 29, int16_t(size % 3));
        layout.xMeasure();
        if (layout.pageCount < 1 && !text.empty()) __builtin_trap();
        for (int16_t page : {int16_t(0), int16_t(layout.pageCount / 2), int16_t(layout.pageCount - 1),
                             layout.pageCount}) {
            layout.startPage = page;
            layout.xDrawPage();
        }
    }
    xDrawMarkupText(10, 10, 100, 60, text.c_str(), 2, 30, 31, 32, 32);
    return 0;
}
