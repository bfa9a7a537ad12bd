/*
 * Opens the fonts listed in the resource file into a table of slots, then measures and draws text
 * with them. The flat functions forward to the one xFontList; its drawing calls use the font,
 * colours and style that xSetFont left there and end in xTextOut, which aligns the text, locks the
 * target, clips, reports to the observer and paints. A font must be in the table before xSetFont
 * can select it: an unknown id leaves no current font, and later draws do nothing.
 */
#include "engine/gfx/font_list.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/gfx/bmap.h"
#include "engine/core/font_record.h"
#include "engine/core/le.h"
#include "engine/core/long_step.h"
#include "engine/core/res_file.h"
#include "engine/gfx/screen_coords.h"
#include "engine/gfx/text_fit.h"

xcFontList xFontList;

namespace {
xTextObserverFn g_textObserver = nullptr;
}  // namespace

void xSetTextObserver(xTextObserverFn fn) { g_textObserver = fn; }

// Records are read from index 1, so a count of 4 opens records 1, 2 and 3, and at most nine fonts
// are opened here. A bad record ends the load but leaves the fonts added before it in their slots.
uint16_t xcFontList::xInit() {
    xResChunkHeader header{};
    if (!xResFile.xFindChunk(xRES_FONTS, 0, &header)) return xk_ERROR_NOFONTTABLE;
    std::vector<uint8_t> body = xResFile.xReadChunk(xRES_FONTS, 0, &header);
    int32_t last = header.count < kSlots ? header.count : kSlots;
    for (int32_t i = 1; i < last; ++i) {
        xFontRecord r{};
        size_t at = size_t(i) * size_t(header.recordSize);
        // The stride comes from the file, so a record may be longer than xFontRecord but not
        // shorter. The offset is tested before body.size() - at is computed, because that
        // subtraction would wrap.
        if (size_t(header.recordSize) < sizeof r || at > body.size() ||
            !tavr::loadRecord(r, body.data() + at, body.size() - at) ||
            !tavr::fieldTerminated(r.face, sizeof r.face) || r.height <= 0 || r.height > 255)
            return xk_ERROR_FONTRECORD;
        if (xAddFont(r.id, r.face, r.height) != 0) return xk_ERROR_FONTCREATE;
        xLongStep();  // a face's match reads every installed font's description
    }
    return 0;
}

uint16_t xcFontList::xAddFont(int32_t id, const char* faceName, int32_t height) {
    if (xIndexOf(id) >= 0) return 0;
    int slot = -1;
    for (int i = 0; i < kSlots && slot < 0; ++i)
        if (!used[i]) slot = i;
    if (slot < 0) return xk_ERROR_FONTSLOTS;
    // The slot is marked used only after the font has opened, so a failed open leaves the table
    // unchanged.
    plat::Font* f = plat::fonts().open(faceName ? faceName : "", height, false, false);
    if (!f) return xk_ERROR_FONTCREATE;
    xFontSlot& s = fonts[slot];
    s.id = id;
    tavr::copyField(s.faceName, sizeof s.faceName, faceName);
    s.height = int16_t(height);
    s.font = f;
    s.created = 1;
    used[slot] = 1;
    return 0;
}

int16_t xcFontList::xIndexOf(int32_t id) const {
    for (int i = 0; i < kSlots; ++i)
        if (used[i] && fonts[i].id == id) return int16_t(i);
    return -1;
}

// An unknown id sets current to -1, yet the colours and style are stored all the same.
void xcFontList::xSetFont(int32_t id, int16_t c, int16_t c2, int16_t c3, int16_t s) {
    xSelect(id);
    colour = c;
    colour2 = c2;
    colour3 = c3;
    style = s;
}

int32_t xcFontList::xGetTextWidth(const char* text, int32_t id) const {
    // current can itself be -1, so the sign is tested before the slot indexes used.
    int16_t slot = id == -1 ? current : xIndexOf(id);
    if (slot < 0 || !used[slot] || !text) return 0;
    return fonts[slot].font->measure(text, int(std::strlen(text)));
}

int32_t xcFontList::xGetTextHeight(const char* text, int32_t id) const {
    int16_t slot = id == -1 ? current : xIndexOf(id);
    if (slot < 0 || !used[slot] || !text) return 0;
    return fonts[slot].font->metrics().height;
}

// Paints the text in passes: shadow or outline copies first, in c2 and c3, then the text itself in
// c.
void xcFontList::xTextOut(int16_t slot, int32_t x, int32_t y, const char* text, int16_t c, int16_t c2, int16_t c3,
                          int16_t st, int align, xcBmap* bitmap) {
    if (slot < 0 || slot >= kSlots || !used[slot] || !text) return;
    if (!bitmap && !xDisplay.xIsOpen()) return;
    const plat::Font* font = fonts[slot].font;
    int len = int(std::strlen(text));
    if (!bitmap) xLocalToAbs(x, y);
    int32_t width = font->measure(text, len);
    int32_t height = font->metrics().height;
    // Alignment needs the measured width. A width of 25 centred on x = 100 starts at 88, as half
    // of it is cut to 12.
    if (align == xALIGN_CENTRE)
        x -= width / 2;
    else if (align == xALIGN_RIGHT)
        x -= width;

    std::optional<xcScreenWrite> write;
    uint8_t* px = nullptr;
    int32_t pitch = 0, sw = 0, sh = 0;
    if (bitmap) {
        px = bitmap->xLock(&pitch, nullptr);
        sw = bitmap->width;
        sh = bitmap->height;
    } else {
        // The announced area is one pixel larger on each side, the reach of a shadow or outline:
        // text at x = 10, 40 wide, gives 9 to 50. The object lives until the function returns, so
        // it ends after the display is unlocked.
        write.emplace(x - 1, y - 1, width + 2, height + 2);
        px = xDisplay.xLock(&pitch, nullptr);
        sw = xDisplay.width;
        sh = xDisplay.height;
    }
    if (!px) return;
    // The part of the target the text may touch.
    int32_t cx1 = 0, cy1 = 0, cx2 = sw - 1, cy2 = sh - 1;
    // The clip can only narrow the target's bounds. If the two do not meet, cx2 or cy2 falls below
    // its partner and put draws nothing.
    if (!bitmap && clipOn) {
        cx1 = std::max(cx1, clipX1);
        cy1 = std::max(cy1, clipY1);
        cx2 = std::min(cx2, clipX2);
        cy2 = std::min(cy2, clipY2);
    }
    // The observer runs before the painting, while the display is locked, and is told even of text
    // that lies wholly outside the clip. Empty text is not reported.
    if (!bitmap && g_textObserver && len > 0) {
        xTextDrawn d;
        d.shown = text;
        d.whole = wholeText ? wholeText : text;
        const int32_t lead = st == xTEXT_PLAIN ? 0 : 1;
        // Each side grows only where the style paints: x = 10 and width 40 give 10 to 49 plain, 10
        // to 50 with the lower shadow and 9 to 50 outlined.
        d.x1 = x - (st == xTEXT_SHADOW_UP || st == xTEXT_OUTLINE ? lead : 0);
        d.x2 = x + width - 1 + (st == xTEXT_SHADOW || st == xTEXT_OUTLINE ? lead : 0);
        d.y1 = y - (st == xTEXT_SHADOW_UP || st == xTEXT_OUTLINE ? lead : 0);
        d.y2 = y + height - 1 + (st == xTEXT_SHADOW || st == xTEXT_OUTLINE ? lead : 0);
        d.clipX1 = cx1;
        d.clipY1 = cy1;
        d.clipX2 = cx2;
        d.clipY2 = cy2;
        d.font = fonts[slot].id;
        g_textObserver(d);
    }
    // The font is handed a window whose corner is (cx1, cy1), so the position is made relative to
    // it: with cx1 = 100, text at x = 90 is passed as -10. An empty window is refused first, since
    // its size would be zero or negative.
    auto put = [&](int32_t dx, int32_t dy, int16_t col) {
        if (cx2 < cx1 || cy2 < cy1) return;
        font->draw(px + size_t(cy1) * size_t(pitch) + size_t(cx1), cx2 - cx1 + 1, cy2 - cy1 + 1, pitch,
                   x + dx - cx1, y + dy - cy1, text, len, uint8_t(col));
    };
    switch (st) {
        case xTEXT_SHADOW:
            put(1, 1, c2);
            break;
        case xTEXT_SHADOW_UP:
            put(-1, -1, c2);
            break;
        // Later copies cover earlier ones, so the third colour wins where the two overlap.
        case xTEXT_OUTLINE:
            put(-1, -1, c2);
            put(0, -1, c2);
            put(0, 1, c3);
            put(1, 1, c3);
            break;
        default:
            break;
    }
    // Comes last so that the text lies over its shadow or outline. An unknown style arrives here
    // without an extra pass and draws plain.
    put(0, 0, c);
    if (bitmap)
        bitmap->xUnlock();
    else
        xDisplay.xUnlock();
}

void xcFontList::xDrawText(int32_t x, int32_t y, const char* text, xcBmap* bitmap) {
    if (current >= 0) xTextOut(current, x, y, text, colour, colour2, colour3, style, xALIGN_LEFT, bitmap);
}

void xcFontList::xDrawTextCentred(int32_t x, int32_t y, const char* text, xcBmap* bitmap) {
    if (current >= 0) xTextOut(current, x, y, text, colour, colour2, colour3, style, xALIGN_CENTRE, bitmap);
}

void xcFontList::xDrawTextRight(int32_t x, int32_t y, const char* text, xcBmap* bitmap) {
    if (current >= 0) xTextOut(current, x, y, text, colour, colour2, colour3, style, xALIGN_RIGHT, bitmap);
}

// The corner is made absolute now, not at each draw. With an absolute x of 100 and w = 50 the last
// column is 149; a zero width gives an empty clip that hides all screen text. A second call
// replaces the first clip instead of nesting in it.
void xcFontList::xSetScreenClip(int32_t x, int32_t y, int32_t w, int32_t h) {
    xLocalToAbs(x, y);
    clipOn = true;
    clipX1 = x;
    clipY1 = y;
    clipX2 = x + w - 1;
    clipY2 = y + h - 1;
}

void xcFontList::xReset() {
    *this = xcFontList{};
    // The observer lives outside the class, so replacing the object does not clear it.
    g_textObserver = nullptr;
}

void xSetFont(int32_t id, int16_t c, int16_t c2, int16_t c3, int16_t st) { xFontList.xSetFont(id, c, c2, c3, st); }
int32_t xGetTextWidth(const char* text, int32_t id) { return xFontList.xGetTextWidth(text, id); }
int32_t xGetTextHeight(const char* text, int32_t id) { return xFontList.xGetTextHeight(text, id); }

std::string xFitTextToWidth(const std::string& text, int32_t id, int32_t room) {
    return xtextfit::fitLine(text, room, [id](const char* t) { return xGetTextWidth(t, id); });
}

std::vector<std::string> xWrapTextToWidth(const std::string& text, int32_t id, int32_t room, int32_t maxLines) {
    return xtextfit::wrapLines(text, room, maxLines, [id](const char* t) { return xGetTextWidth(t, id); });
}

// wholeText is set just for this one draw. Left in place, it would make later draws report the
// wrong text and could outlive the caller's string.
void xDrawTextInRoom(int32_t x, int32_t y, int32_t room, const char* text, int align) {
    if (!text || xFontList.current < 0) return;
    const std::string shown = xFitTextToWidth(text, -1, room);
    xFontList.wholeText = text;
    xFontList.xTextOut(xFontList.current, x, y, shown.c_str(), xFontList.colour, xFontList.colour2,
                       xFontList.colour3, xFontList.style, align, nullptr);
    xFontList.wholeText = nullptr;
}
void xDrawText(int32_t x, int32_t y, const char* text) { xFontList.xDrawText(x, y, text, nullptr); }
void xDrawTextCentred(int32_t x, int32_t y, const char* text) { xFontList.xDrawTextCentred(x, y, text, nullptr); }
void xDrawTextRight(int32_t x, int32_t y, const char* text) { xFontList.xDrawTextRight(x, y, text, nullptr); }

// The bitmap must load with result 0 before it is drawn on; otherwise the text is silently left
// out.
void xDrawTextInBmap(int32_t bmapId, int32_t x, int32_t y, const char* text) {
    if (xcBmap* b = xBmapList.xFind(bmapId); b && b->xLoad(0) == 0) xFontList.xDrawText(x, y, text, b);
}
void xDrawTextCentredInBmap(int32_t bmapId, int32_t x, int32_t y, const char* text) {
    if (xcBmap* b = xBmapList.xFind(bmapId); b && b->xLoad(0) == 0) xFontList.xDrawTextCentred(x, y, text, b);
}
void xDrawTextRightInBmap(int32_t bmapId, int32_t x, int32_t y, const char* text) {
    if (xcBmap* b = xBmapList.xFind(bmapId); b && b->xLoad(0) == 0) xFontList.xDrawTextRight(x, y, text, b);
}
