// The engine's fonts: at most ten, filled from the resource file at open,
// and the current text state (font, three colours, style) that the flat text
// services draw with. Styles: 0 plain, 1 shadow at (+1, +1), 2 shadow at
// (-1, -1), 32 outlined (second colour above-left, third below-right).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/fonts.h"

class xcBmap;

enum : uint16_t {
    xk_ERROR_FONTSLOTS = 6,
    xk_ERROR_FONTCREATE = 7,
    xk_ERROR_NOFONTTABLE = 26,
    xk_ERROR_FONTRECORD = 27,
};

enum : int16_t { xTEXT_PLAIN = 0, xTEXT_SHADOW = 1, xTEXT_SHADOW_UP = 2, xTEXT_OUTLINE = 32 };
enum : int { xALIGN_LEFT = 0, xALIGN_CENTRE = 1, xALIGN_RIGHT = 2 };

struct xFontSlot {
    int32_t id = 0;
    char faceName[32] = {};
    int16_t height = 0;
    plat::Font* font = nullptr;
    int32_t created = 0;
};

class xcFontList {
public:
    static constexpr int kSlots = 10;

    // 0, 26 no font table, 27 a record cannot be read, 7 a font cannot be made.
    uint16_t xInit();
    // 0 (also when the id is there already), 6 all slots used, 7 no font.
    uint16_t xAddFont(int32_t id, const char* faceName, int32_t height);
    int16_t xIndexOf(int32_t id) const;
    void xSelect(int32_t id) { current = xIndexOf(id); }
    void xSetFont(int32_t id, int16_t colour, int16_t colour2, int16_t colour3, int16_t style);
    // Extent of the text in the font (id -1: the current one); 0 without it.
    int32_t xGetTextWidth(const char* text, int32_t id) const;
    int32_t xGetTextHeight(const char* text, int32_t id) const;
    // Draws in a slot's font; align 0 left, 1 centred on x, 2 ending at x.
    // Into `bitmap` at bitmap coordinates, or on the screen (null) at local ones.
    void xTextOut(int16_t slot, int32_t x, int32_t y, const char* text, int16_t colour, int16_t colour2,
                  int16_t colour3, int16_t style, int align, xcBmap* bitmap);
    // With the current font, colours and style; nothing when none is current.
    void xDrawText(int32_t x, int32_t y, const char* text, xcBmap* bitmap);
    void xDrawTextCentred(int32_t x, int32_t y, const char* text, xcBmap* bitmap);
    void xDrawTextRight(int32_t x, int32_t y, const char* text, xcBmap* bitmap);
    // Screen text draws only inside this rectangle (local coordinates of
    // the current screen) until it is cleared; bitmap text is not clipped.
    void xSetScreenClip(int32_t x, int32_t y, int32_t w, int32_t h);
    void xClearScreenClip() { clipOn = false; }
    // Frees every slot (exit, tests).
    void xReset();
    // The whole text a fitted draw shortened, seen by the observer with the
    // text drawn; null while a text is drawn as given.
    const char* wholeText = nullptr;

    xFontSlot fonts[kSlots];
    int32_t used[kSlots] = {};
    int16_t current = -1;
    int16_t style = 0;
    int16_t colour = 0, colour2 = 0, colour3 = 0;
    // The screen clip, absolute and inclusive.
    bool clipOn = false;
    int32_t clipX1 = 0, clipY1 = 0, clipX2 = -1, clipY2 = -1;
};

extern xcFontList xFontList;

// Screen text clipped to a rectangle of the current screen for the life of
// the object (a picture that paints its own words keeps them inside it).
class xcTextClip {
public:
    xcTextClip(int32_t x, int32_t y, int32_t w, int32_t h) { xFontList.xSetScreenClip(x, y, w, h); }
    ~xcTextClip() { xFontList.xClearScreenClip(); }
    xcTextClip(const xcTextClip&) = delete;
    xcTextClip& operator=(const xcTextClip&) = delete;
};

// The flat text services on the current text state.
void xSetFont(int32_t id, int16_t colour, int16_t colour2, int16_t colour3, int16_t style);
int32_t xGetTextWidth(const char* text, int32_t id);
int32_t xGetTextHeight(const char* text, int32_t id);
// The text as it fits `room` pixels in font `id` (engine/gfx/text_fit.h):
// whole when it does, else shortened after a whole word and closed by "...".
std::string xFitTextToWidth(const std::string& text, int32_t id, int32_t room);
// The text wrapped between words over at most `maxLines` lines of `room`
// pixels in font `id`, the last line shortened as xFitTextToWidth does.
std::vector<std::string> xWrapTextToWidth(const std::string& text, int32_t id, int32_t room, int32_t maxLines);
// Draws with the current text state, shortened to `room` pixels from x
// (centred: around x; right: ending at x) as xFitTextToWidth does.
void xDrawTextInRoom(int32_t x, int32_t y, int32_t room, const char* text, int align = xALIGN_LEFT);

// What a draw on the screen put there, for the checks of tests: the text
// drawn, the whole text when a fitted draw shortened it (else the same),
// the cell it covers (absolute, inclusive, its shadow or outline too) and
// the clip it was drawn under (the whole display without one).
struct xTextDrawn {
    std::string shown, whole;
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    int32_t clipX1 = 0, clipY1 = 0, clipX2 = -1, clipY2 = -1;
    int32_t font = 0;
};
using xTextObserverFn = void (*)(const xTextDrawn& drawn);
// One observer at most; null ends it.
void xSetTextObserver(xTextObserverFn fn);
void xDrawText(int32_t x, int32_t y, const char* text);
void xDrawTextCentred(int32_t x, int32_t y, const char* text);
void xDrawTextRight(int32_t x, int32_t y, const char* text);
// Into a bitmap by id (loaded first); nothing when the id is not found.
void xDrawTextInBmap(int32_t bmapId, int32_t x, int32_t y, const char* text);
void xDrawTextCentredInBmap(int32_t bmapId, int32_t x, int32_t y, const char* text);
void xDrawTextRightInBmap(int32_t bmapId, int32_t x, int32_t y, const char* text);
