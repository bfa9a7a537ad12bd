/*
 * Hands out the canvas for frame drawing: an installed one, or else a single shared engine canvas.
 * Each frameCanvas call points the shared canvas at its target again, so a reference kept from an
 * earlier call draws into the target asked for last.
 */
#include "game/screens/frame_canvas.h"

#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"

namespace {

class EngineCanvas final : public FrameCanvas {
public:
    void text(int x, int y, const char* s, int font, int colour, int colour2, int colour3, int style,
              bool centred) override {
        // Text output wants the font's slot in the list, not its number; a font that is not listed
        // draws nothing.
        const int16_t slot = xFontList.xIndexOf(font);
        if (slot < 0) return;
        xFontList.xTextOut(slot, x, y, s, static_cast<int16_t>(colour), static_cast<int16_t>(colour2),
                           static_cast<int16_t>(colour3), static_cast<int16_t>(style),
                           centred ? xALIGN_CENTRE : xALIGN_LEFT, target);
    }
    void copy(int bitmap, int sx, int sy, int w, int h, int x, int y) override {
        xLoadBmap(bitmap);
        xcBmap* src = xBmapList.xFind(bitmap);
        if (!src) return;
        if (target)
            xTransBlit(src, sx, sy, w, h, target, x, y);
        else
            xTransScr(src, sx, sy, w, h, x, y);
    }
    int textWidth(const char* s, int font) override { return xGetTextWidth(s, font); }
    xcBmap* target = nullptr;
};

EngineCanvas gEngineCanvas;
FrameCanvas* gInstalled = nullptr;

}  // namespace

FrameCanvas& frameCanvas(int target) {
    if (gInstalled) return *gInstalled;
    gEngineCanvas.target = target > 0 ? xBmapList.xFind(target) : nullptr;
    return gEngineCanvas;
}

// Only the pointer is kept, so the caller owns the canvas and must keep it alive until it is
// replaced.
void setFrameCanvas(FrameCanvas* canvas) { gInstalled = canvas; }
