// Check boxes (type 5) and radio buttons (type 4): a square box, drawn from
// a picture strip or with lines, a mark, and a caption to its right.
#include "engine/gfx/bmap.h"
#include "engine/ui/control.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/input.h"
#include "engine/core/le.h"
#include "engine/gfx/primitives.h"

namespace {

// A template because the check box and radio records are separate types with the same field names.
// Flags are reduced to 0 or 1 here; the radio button's group is read by its own load.
template <class R>
void readBox(xcCheckBox& c, const R& r) {
    c.threeD = r.threeD ? 1 : 0;
    c.shadeColour = int16_t(r.shadeColour);
    c.lightColour = int16_t(r.lightColour);
    c.faceColour = int16_t(r.faceColour);
    c.textColour = int16_t(r.textColour);
    c.pressedTextColour = int16_t(r.pressedTextColour);
    c.fontId = r.fontId;
    tavr::copyField(c.caption, sizeof c.caption, tavr::fieldText(r.caption, sizeof r.caption).c_str());
    c.bitmapId = r.bitmapId;
    c.srcX = xRecordCoord(r.srcX);
    c.srcY = xRecordCoord(r.srcY);
    c.keyed = r.keyed ? 1 : 0;
}

}  // namespace

bool xcCheckBox::load(const uint8_t* record, size_t size) {
    xCheckBoxRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    readBox(*this, r);
    // The 0 before the hot key is the default flag: a loaded box is never the screen's default
    // control, and the same holds for radio buttons.
    return xLoadBase(xCTRL_CHECK_BOX, r.id, r.x, r.y, r.width, r.height, r.visible, r.helpTitle, r.helpText, 0,
                     r.hotKey);
}

bool xcRadioButton::load(const uint8_t* record, size_t size) {
    xRadioButtonRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    readBox(*this, r);
    group = int16_t(r.group);
    return xLoadBase(xCTRL_RADIO_BUTTON, r.id, r.x, r.y, r.width, r.height, r.visible, r.helpTitle, r.helpText, 0,
                     r.hotKey);
}

void xcCheckBox::xSetChecked(int32_t value) {
    checked = value;
    redraw = 1;
}

void xcRadioButton::xSetChecked(int32_t value) {
    // The group is cleared before the value is stored, so clearing cannot undo this button's own
    // switch-on. Value 0 skips the clearing, which means a group can end up with no button on.
    if (value) xInput.xClearRadioGroup(group);
    checked = value;
    redraw = 1;
}

// Draws both classes, telling them apart by the typeCode that xLoadBase stored. The box is a
// square whose side is the control's height, so the width does not affect its size.
void xcCheckBox::draw() {
    if (!xBeginDraw()) return;
    const int32_t s = height, x = x1, y = y1;
    const bool radio = typeCode == xCTRL_RADIO_BUTTON;
    // A pressed box previews the toggle.
    const bool on = state == xSTATE_PRESSED ? !checked : checked != 0;
    if (bitmapId) {
        if (xcBmap* b = xBmapList.xFind(bitmapId)) {
            // Rows 0 to 3 are the unchecked states and 4 to 7 the checked ones. A checked, pressed
            // box is row 5, at srcY + 80 for height 16. Pressed has its own rows, so the toggle
            // preview is not used here.
            int32_t index = state + (checked ? 4 : 0);
            if (keyed)
                xTransScr(b, srcX, srcY + s * index, s, s, x, y);
            else
                xBlitScr(b, srcX, srcY + s * index, s, s, x, y);
        }
    } else {
        // The fill shows the state: face colour at rest, light when disabled, shade when pressed
        // or highlighted.
        int16_t inner = state == xSTATE_NORMAL ? faceColour : state == xSTATE_DISABLED ? lightColour : shadeColour;
        if (threeD) {
            xDrawBevel(x, y, s, s, lightColour, shadeColour);
            xDrawRect(x + 1, y + 1, s - 2, s - 2, kFirstProgramColour);
            xFillRect(x + 2, y + 2, s - 4, s - 4, inner);
        } else {
            xDrawRect(x, y, s, s, kFirstProgramColour);
            xFillRect(x + 1, y + 1, s - 2, s - 2, inner);
        }
        if (on) {
            if (!radio && threeD) {
                xDrawLine(x + 1, y + 1, x + s - 2, y + s - 2, kFirstProgramColour);
                xDrawLine(x + 1, y + s - 2, x + s - 2, y + 1, kFirstProgramColour);
            } else if (!radio) {
                xDrawLine(x, y, x + s - 1, y + s - 1, kFirstProgramColour);
                xDrawLine(x, y + s - 1, x + s - 1, y, kFirstProgramColour);
            } else if (threeD && state != xSTATE_DISABLED) {
                // Nested squares, each one pixel further in on every side: for a side of 16 the
                // frame is 8 wide, the bevel 6 and the fill 4.
                xDrawRect(x + 4, y + 4, s - 8, s - 8, kFirstProgramColour);
                xDrawBevel(x + 5, y + 5, s - 10, s - 10, shadeColour, lightColour);
                xFillRect(x + 6, y + 6, s - 12, s - 12, faceColour);
            } else {
                // Flat radio buttons, and disabled ones in the 3D look, get a plain solid square
                // as their mark.
                xFillRect(x + 4, y + 4, s - 8, s - 8, kFirstProgramColour);
            }
        }
    }
    // Reached even when the strip's bitmap was not found, so the caption is still drawn without
    // its box.
    if (fontId == 0 || caption[0] == 0) return;
    int16_t colour = textColour, c2 = 0, c3 = 0, style = 0;
    if (state == xSTATE_DISABLED) {
        if (threeD) {
            style = xTEXT_OUTLINE;
            c2 = c3 = lightColour;
        } else {
            colour = lightColour;
        }
    } else {
        if (state == xSTATE_PRESSED || state == xSTATE_HIGHLIGHTED) colour = pressedTextColour;
        if (threeD) {
            style = xTEXT_OUTLINE;
            c2 = lightColour;
            c3 = shadeColour;
        }
    }
    xSetFont(fontId, colour, c2, c3, style);
    // The caption starts 8 pixels right of the box and is centred on its height: side 16 and text
    // height 12 put it at x + 24, y + 2.
    xDrawText(x + s + 8, y + s / 2 - xGetTextHeight(caption, fontId) / 2, caption);
}
