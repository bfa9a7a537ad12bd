/*
 * Holds a text and shows one page of it over the restored screen background. A new text, set
 * directly or read from a file, passes through adopt(), which hands it to the layout, counts its
 * pages and draws the first. The layout only borrows the text pointer, so the two must change
 * together. Clearing the box or turning a page sets needsRedraw and calls draw().
 */
#include "engine/ui/markup_box.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/control_records.h"
#include "engine/core/file.h"
#include "engine/ui/label.h"
#include "engine/core/le.h"
#include "engine/ui/screen_stack.h"

xcMarkupText::xcMarkupText() { typeCode = xCTRL_MARKUP_TEXT; }

bool xcMarkupText::load(const uint8_t* record, size_t size) {
    xMarkupTextRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    id = r.id;
    xPlaceFromRecord(r.x, r.y, r.width, r.height);
    active = r.active ? 1 : 0;
    colour = int16_t(r.colour);
    secondColour = int16_t(r.secondColour);
    thirdColour = int16_t(r.thirdColour);
    fontId = r.fontId;
    style = xTextStyleFromCode(r.styleCode, style);
    // The loader draws every element once the list is read, and this one
    // shows its background until it has a text.
    needsRedraw = 1;
    return xApplyPlacement();
}

void xcMarkupText::draw() {
    // Read before both flags are cleared on the next line.
    const bool wanted = active && (needsRedraw || redraw);
    needsRedraw = redraw = 0;
    if (!wanted) return;
    xScreenStack.xRestoreArea(xLeft(), xTop(), width, height);
    if (text && text[0]) {
        layout.startPage = page;
        layout.xDrawPage();
    }
}

void xcMarkupText::adopt(std::unique_ptr<char[]> newText, int32_t kind) {
    // The text is stored first because the layout keeps the raw pointer; xMeasure() must follow
    // xInit(), which zeroes the page count.
    text = std::move(newText);
    page = 0;
    folderKind = kind;
    layout.xInit(xLeft(), xTop(), width, height, text.get(), kind, fontId, colour, secondColour, thirdColour, style);
    layout.xMeasure();
    pageCount = layout.pageCount;
    needsRedraw = 1;
    draw();
}

void xcMarkupText::xSetText(const char* newText) {
    const size_t len = newText ? strnlen(newText, kMaxTextBytes) : 0;
    // The longest text accepted has 15998 characters. The bounded count also turns away a text
    // with no terminator in reach.
    if (len == 0 || len + 1 >= kMaxTextBytes) {
        xClear();
        return;
    }
    std::unique_ptr<char[]> copy(new (std::nothrow) char[len + 1]);
    if (!copy) {
        xClear();
        return;
    }
    // Copied before adopt() frees the old text, so newText may point into it.
    std::memcpy(copy.get(), newText, len + 1);
    adopt(std::move(copy), 0);
}

void xcMarkupText::xLoadFile(const char* name, int32_t kind) {
    if (!name || !name[0]) {
        xClear();
        return;
    }
    xcFile f;
    std::unique_ptr<char[]> bytes;
    if (f.xOpen(name, xFILE_READ, kind)) {
        const uint32_t size = f.xGetSize();
        if (size_t(size) + 1 < kMaxTextBytes) {
            bytes.reset(new (std::nothrow) char[size_t(size) + 1]);
            // The terminator goes after the bytes actually read, which may be fewer than the
            // file's size.
            if (bytes) bytes[f.xRead(bytes.get(), size)] = 0;
        }
        f.xClose();
    }
    if (!bytes || !bytes[0]) {
        xClear();
        return;
    }
    adopt(std::move(bytes), kind);
}

void xcMarkupText::xClear() {
    page = 0;
    pageCount = 0;
    text.reset();
    // The layout must not keep a pointer to the freed text.
    layout.text = nullptr;
    needsRedraw = 1;
    draw();
}

void xcMarkupText::xSetTopLine(int32_t n) {
    // Without pages there is nothing to move to.
    if (pageCount <= 0) return;
    n = std::clamp<int32_t>(n, 0, pageCount - 1);
    if (n == page) return;
    page = int16_t(n);
    needsRedraw = 1;
    draw();
}
