// Bitmap buttons (type 1) and bitmap buttons with a caption (type 21): one
// row of a picture strip per state.
#include <cstring>

#include "engine/gfx/bmap.h"
#include "engine/ui/control.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/input.h"
#include "engine/core/le.h"

// Fills the picture fields for both button classes: xcBitmapTextButton passes the button record
// nested inside its own.
void xcBitmapButton::xReadButton(const xBitmapButtonRecord& r) {
    bitmapId = r.bitmapId;
    srcX = xRecordCoord(r.srcX);
    srcY = xRecordCoord(r.srcY);
    keyed = r.keyed ? 1 : 0;
}

// A record that loadRecord rejects returns false before any field is touched. xLoadBase runs last,
// and its answer, placement included, becomes the result.
bool xcBitmapButton::load(const uint8_t* record, size_t size) {
    xBitmapButtonRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    xReadButton(r);
    return xLoadBase(xCTRL_BITMAP_BUTTON, r.id, r.x, r.y, r.width, r.height, r.visible, r.helpTitle, r.helpText,
                     r.isDefault, r.hotKey);
}

// Works out the strip row from state and height. With srcY 10 and height 20, a pressed button
// (state 1) reads from 30, while a default button at rest reads from 80. Id 0, or an id the bitmap
// list does not find, draws no picture.
void xcBitmapButton::xDrawPicture() {
    if (bitmapId == 0) return;
    xcBmap* b = xBmapList.xFind(bitmapId);
    if (!b) return;
    // Row n of the strip is state n; a default button at rest shows row 4,
    // which lies at 4 x height whatever the strip's own top.
    int32_t sy = state == xSTATE_NORMAL && isDefault ? 4 * height : srcY + state * height;
    if (keyed)
        xTransScr(b, srcX, sy, width, height, x1, y1);
    else
        xBlitScr(b, srcX, sy, width, height, x1, y1);
}

void xcBitmapButton::draw() {
    if (!xBeginDraw()) return;
    xDrawPicture();
}

bool xcBitmapTextButton::load(const uint8_t* record, size_t size) {
    xBitmapTextButtonRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    xReadButton(r.button);
    captionEffects = r.captionEffects ? 1 : 0;
    thirdColour = int16_t(r.thirdColour);
    secondColour = int16_t(r.secondColour);
    unusedColour = int16_t(r.unusedColour);
    textColour = int16_t(r.textColour);
    pressedTextColour = int16_t(r.pressedTextColour);
    fontId = r.fontId;
    tavr::copyField(caption, sizeof caption, tavr::fieldText(r.caption, sizeof r.caption).c_str());
    const xBitmapButtonRecord& b = r.button;
    return xLoadBase(xCTRL_BITMAP_TEXT_BUTTON, b.id, b.x, b.y, b.width, b.height, b.visible, b.helpTitle,
                     b.helpText, b.isDefault, b.hotKey);
}

void xcBitmapTextButton::draw() {
    if (!xBeginDraw()) return;
    xDrawPicture();
    if (fontId == 0 || caption[0] == 0) return;
    // Centres the caption vertically: with y1 100, height 30, offset 0 and text height 12 it
    // starts at 109, and the pressed state moves it down to 110.
    int32_t y = y1 + height / 2 + xInput.captionOffsetY - xGetTextHeight(caption, fontId) / 2;
    int16_t c2 = 0, c3 = 0, style = 0;
    if (captionEffects) {
        c2 = secondColour;
        c3 = thirdColour;
        style = xInput.captionStyle;
    }
    int16_t colour = textColour;
    switch (state) {
        case xSTATE_PRESSED:
            colour = pressedTextColour;
            ++y;
            break;
        case xSTATE_DISABLED:
            // A disabled caption takes secondColour as its main colour even without
            // captionEffects, and drops the style and extra colours that captionEffects gave it.
            colour = secondColour;
            c2 = c3 = style = 0;
            break;
        case xSTATE_HIGHLIGHTED: colour = pressedTextColour; break;
        default: break;
    }
    xSetFont(fontId, colour, c2, c3, style);
    xDrawTextCentred(x1 + width / 2, y, caption);
}

void xcBitmapTextButton::xSetCaption(const char* text) {
    char next[sizeof caption];
    tavr::copyField(next, sizeof next, text);
    // Compares with the text as copyField cut it to the field; a match returns early and leaves
    // the redraw flag alone.
    if (std::memcmp(next, caption, sizeof caption) == 0) return;
    std::memcpy(caption, next, sizeof caption);
    redraw = 1;
}
