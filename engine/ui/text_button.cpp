// Text buttons (type 2): a face, bevels that swap when pressed, a caption.
#include "engine/core/le.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/control.h"

// Fills a text button from its stored record, then paints it according to its current state.
// Loading returns before any field changes when the record cannot be read, and leaves position,
// visibility, help, default flag and hot key to the shared base loader. Drawing works in layers:
// the face, two one-pixel rings around it, then the caption, with colours picked afresh from the
// state on each call.
bool xcTextButton::load(const uint8_t* record, size_t size) {
    xTextButtonRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    outlined = r.outlined ? 1 : 0;
    lightColour = int16_t(r.lightColour);
    darkColour = int16_t(r.darkColour);
    faceColour = int16_t(r.faceColour);
    textColour = int16_t(r.textColour);
    pressedTextColour = int16_t(r.pressedTextColour);
    fontId = r.fontId;
    tavr::copyField(caption, sizeof caption, tavr::fieldText(r.caption, sizeof r.caption).c_str());
    return xLoadBase(xCTRL_TEXT_BUTTON, r.id, r.x, r.y, r.width, r.height, r.visible, r.helpTitle, r.helpText,
                     r.isDefault, r.hotKey);
}

void xcTextButton::draw() {
    if (!xBeginDraw()) return;
    const int32_t x = x1, y = y1, w = width, h = height;
    xFillRect(x + 2, y + 2, w - 4, h - 4, faceColour);
    if (isDefault && state != xSTATE_DISABLED) xDrawRect(x, y, w, h, kFirstProgramColour);
    if (state == xSTATE_DISABLED) {
        xDrawRect(x + 1, y + 1, w - 2, h - 2, darkColour);
        xDrawRect(x, y, w, h, darkColour);
    } else {
        bool in = state == xSTATE_PRESSED;
        int32_t a = in ? darkColour : lightColour, b = in ? lightColour : darkColour;
        xDrawBevel(x + 1, y + 1, w - 2, h - 2, a, b);
        // The default button's outer ring was already drawn above, so a bevel here would paint
        // over it; only the inner bevel shows the press.
        if (!isDefault) xDrawBevel(x, y, w, h, a, b);
    }
    if (fontId == 0 || caption[0] == 0) return;
    // Each half is rounded down separately: with h 20 and a text height of 9, the caption starts
    // at y + 10 - 4 = y + 6, or y + 7 when pressed.
    int32_t cy = y + h / 2 - xGetTextHeight(caption, fontId) / 2;
    int16_t colour = textColour, c2 = 0, c3 = 0, style = 0;
    if (state == xSTATE_PRESSED) {
        colour = pressedTextColour;
        ++cy;
    } else if (state == xSTATE_HIGHLIGHTED) {
        colour = pressedTextColour;
    } else if (state == xSTATE_DISABLED) {
        colour = darkColour;
    }
    // A disabled caption is already in darkColour, the same colour the outline would pass as c2,
    // so it keeps the zero style.
    if (outlined && state != xSTATE_DISABLED) {
        style = xTEXT_OUTLINE;
        c2 = darkColour;
        c3 = lightColour;
    }
    xSetFont(fontId, colour, c2, c3, style);
    xDrawTextCentred(x + w / 2, cy, caption);
}
