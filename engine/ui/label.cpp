/*
 * Loads, measures and draws text labels placed by an anchor point and an alignment. The setters
 * change only the stored values and raise redraw, and draw clears it. A plain label works out its
 * area once, on loading; an auto label does so at each draw with text, after restoring the
 * background of its previous area.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/control_records.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/text_fit.h"
#include "engine/core/le.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"

namespace {

void emptyArea(xcScreenElement& e) {
    e.x1 = e.y1 = 0;
    // Edges are inclusive, so -1 against 0 gives a size of 0.
    e.x2 = e.y2 = -1;
    e.width = e.height = 0;
}

}  // namespace

int16_t xTextStyleFromCode(int32_t code, int16_t current) {
    switch (code) {
        case 0: return xTEXT_PLAIN;
        case 1: return xTEXT_SHADOW_UP;
        case 2: return xTEXT_SHADOW;
        case 3: return xTEXT_OUTLINE;
        // An unknown code keeps the style the label already has.
        default: return current;
    }
}

xcLabel::xcLabel() { emptyArea(*this); }

bool xcLabel::xLoadLabel(const uint8_t* record, size_t size) {
    xAutoLabelRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    id = r.id;
    anchorX = xRecordCoord(r.x);
    anchorY = xRecordCoord(r.y);
    active = r.active ? 1 : 0;
    colour = int16_t(r.colour);
    secondColour = int16_t(r.secondColour);
    thirdColour = int16_t(r.thirdColour);
    fontId = r.fontId;
    alignment = int16_t(r.alignment);
    style = xTextStyleFromCode(r.styleCode, style);
    return xPlaceFirstCorner(id, &anchorX, &anchorY);
}

bool xcLabel::load(const uint8_t* record, size_t size) {
    xLabelRecord r;
    // The same bytes are read twice, here for the text and in xLoadLabel for the fields both label
    // kinds share, so the two records must begin alike.
    if (!tavr::loadRecord(r, record, size) || !xLoadLabel(record, size)) return false;
    tavr::copyField(text, sizeof text, tavr::fieldText(r.text, sizeof r.text).c_str());
    xAreaFromText();
    typeCode = xCTRL_LABEL;
    return true;
}

bool xcAutoLabel::load(const uint8_t* record, size_t size) {
    if (!xLoadLabel(record, size)) return false;
    typeCode = xCTRL_AUTO_LABEL;
    return true;
}

int32_t xcLabel::xRoom() const {
    const xcScreen* level = xScreenStack.xCurrentScreen();
    // Without a level the room is practically unlimited; half the maximum leaves space for sums.
    if (!level || level->width <= 0) return INT32_MAX / 2;
    const int32_t right = level->width - kEdgeMargin - anchorX, left = anchorX - kEdgeMargin;
    // A centred text grows both ways, so its nearer edge counts twice. For a level 640 wide, a
    // margin of 4 and an anchor at 100, the room is 536 left-aligned, 96 right-aligned and 192
    // centred.
    const int32_t room = alignment == 2 ? left : alignment == 1 ? 2 * std::min(left, right) : right;
    return std::max<int32_t>(room, 0);
}

std::string xcLabel::xShownText() const { return xFitTextToWidth(text, fontId, xRoom()); }

void xcLabel::xAreaFromText() {
    // Measures the fitted text, not the stored one, so the area matches what is drawn.
    const std::string shown = xShownText();
    int32_t w = xGetTextWidth(shown.c_str(), fontId), h = xGetTextHeight(shown.c_str(), fontId);
    y1 = anchorY - 1;
    y2 = anchorY + h;
    // For a text 50 wide at anchor 100 the columns are 50 to 99 right-aligned, 74 to 126 centred
    // and 99 to 150 left-aligned.
    if (alignment == 2) {
        x1 = anchorX - w;
        x2 = anchorX - 1;
    } else if (alignment == 1) {
        x1 = anchorX - w / 2 - 1;
        x2 = anchorX + w / 2 + 1;
    } else {
        x1 = anchorX - 1;
        x2 = anchorX + w;
    }
    width = (x2 > x1 ? x2 - x1 : x1 - x2) + 1;
    height = h + 2;
}

// The cast keeps the table index within 0 to 255, even for a negative colour.
int16_t xcLabel::xShownColour() const { return locked ? int16_t(xPalette.dimTable[uint8_t(colour)]) : colour; }

void xcLabel::xDrawText() {
    xSetFont(fontId, xShownColour(), secondColour, thirdColour, style);
    xDrawTextInRoom(anchorX, anchorY, xRoom(), text,
                    alignment == 2 ? xALIGN_RIGHT : alignment == 1 ? xALIGN_CENTRE : xALIGN_LEFT);
}

void xcLabel::draw() {
    if (active) xDrawText();
    redraw = 0;
}

void xcAutoLabel::draw() {
    if (active) {
        // The last text's area first, so a shorter text leaves no trace.
        if (width > 0 && height > 0) xScreenStack.xRestoreArea(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
        if (text[0]) {
            xAreaFromText();
            xDrawText();
        } else {
            // With no text the area is emptied, so the next draw has nothing to restore.
            emptyArea(*this);
        }
    }
    redraw = 0;
}

void xcLabel::xSetText(const char* newText) {
    char next[sizeof text];
    // A text longer than the label holds loses whole words, not letters.
    tavr::copyField(next, sizeof next, xtextfit::fitLength(newText ? newText : "", sizeof text - 1).c_str());
    // Compared after the cut, so a long text that shortens to the present one causes no redraw.
    if (std::strcmp(next, text) == 0) return;
    // The area is left alone, because an auto label still needs the old one to erase the old text.
    std::memcpy(text, next, sizeof text);
    redraw = 1;
}

void xcLabel::xSetLocked(bool on) {
    if (locked == on) return;
    locked = on;
    redraw = 1;
}

void xcLabel::xSetStyle(int32_t c, int32_t second, int32_t third) {
    // A negative value keeps its colour and so counts as unchanged.
    bool same = (c < 0 || c == colour) && (second < 0 || second == secondColour) &&
                (third < 0 || third == thirdColour);
    if (same) return;
    if (c >= 0) colour = int16_t(c);
    if (second >= 0) secondColour = int16_t(second);
    if (third >= 0) thirdColour = int16_t(third);
    redraw = 1;
}
