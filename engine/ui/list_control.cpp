/*
 * Keeps scrolling lists of rows: a shared base tracks the line count, the first line in view and
 * the selection, while the derived classes supply the content of a row. Adding a line raises the
 * count in xCountLine() and then brings the slider into step in xUpdateSlider(). Changes are
 * recorded in flags, from which draw() chooses between repainting the affected bars and the whole
 * list. Presses and wheel turns arrive as screen points, are made local and matched to a list.
 * xLinkListSliders() needs the level's elements in place, since it looks sliders up by id.
 */
#include "engine/ui/list_control.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/control_records.h"
#include "engine/core/event.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/text_fit.h"
#include "engine/core/le.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/slider.h"

namespace {

// The type code is what justifies the static_casts to xcListCtrl below, so a new kind of list must
// be added here to be found by the mouse code and linked to a slider.
bool isList(const xcScreenElement* e) {
    return e && (e->typeCode == xCTRL_LIST_BOX || e->typeCode == xCTRL_ROW_LIST);
}

}  // namespace

// The list control base.

xcListCtrl::~xcListCtrl() {
    // The slider points back at its list; the link is cut only if it still names this one, as
    // another list may have taken the slider over.
    if (slider && slider->linkedList == this) slider->linkedList = nullptr;
}

bool xcListCtrl::xLoadCommon(int32_t code, int32_t elemId, int32_t x, int32_t y, int32_t w, int32_t h,
                             int32_t isActive, int32_t sliderElem, int32_t rows, int32_t height_) {
    id = elemId;
    xPlaceFromRecord(x, y, w, h);
    active = isActive ? 1 : 0;
    sliderId = sliderElem;
    // Row numbers are 16-bit; a list shows no more rows than it can hold
    // lines, and a row is at least a pixel high so a press can find its row.
    visibleRows = int16_t(std::clamp<int32_t>(int16_t(rows), 0, kMaxLines));
    rowHeight = int16_t(std::max<int32_t>(int16_t(height_), 1));
    typeCode = code;
    return xApplyPlacement();
}

bool xcListCtrl::xInView(int32_t line) const {
    return line >= topLine && line - topLine < shownRows && line < count;
}

void xcListCtrl::xReset() {
    selected = prevSelected = -1;
    lastLine = 0;
    shownRows = 0;
    count = 0;
    fullRedraw = selChanged = redraw = 1;
}

// The upper limit is applied before the lower, so a list shorter than its view ends at 0. With 20
// lines and 8 rows, a request for 15 gives topLine 12, lastLine 19 and shownRows 8; with 5 lines
// it gives 0, 4 and 5.
void xcListCtrl::xSetTopLine(int32_t n) {
    n = std::max(std::min(n, int32_t(count) - visibleRows), 0);
    if (n == topLine) return;
    topLine = int16_t(n);
    lastLine = int16_t(std::min(n + visibleRows - 1, int32_t(count) - 1));
    shownRows = int16_t(lastLine - n + 1);
    fullRedraw = selChanged = redraw = 1;
    if (slider) slider->xSetPos(n);
}

void xcListCtrl::xScrollToLine(int32_t n) {
    if (n < topLine || n - topLine >= shownRows) xSetTopLine(n - visibleRows / 2);
}

void xcListCtrl::xSetSel(int32_t n) {
    // -1 stands for no selection. prevSelected is left alone, so draw() can still find the row
    // that last carried the bar.
    selected = int16_t(std::clamp<int32_t>(n, -1, 32767));
    if (xInView(selected)) selChanged = redraw = 1;
}

void xcListCtrl::xCountLine() {
    // The view grows with the lines until it is full; after that only count rises.
    if (shownRows < visibleRows) {
        ++shownRows;
        lastLine = int16_t(topLine + shownRows - 1);
    }
    ++count;
    fullRedraw = selChanged = redraw = 1;
}

void xcListCtrl::xUpdateSlider() {
    if (!slider) return;
    // The last position is the one that fills the view, and a page step keeps one line in sight:
    // 20 lines in 8 rows give 0 to 12 with a step of 7.
    slider->xSetRange(0, int32_t(count) - visibleRows, visibleRows - 1);
    if (count > visibleRows)
        slider->xEnable();
    else
        slider->xDisable();
    slider->xSetPos(topLine);
    slider->draw();
}

void xcListCtrl::drawBar(int32_t line, bool isSelected) {
    const int32_t top = y1 + 1 + (line - topLine) * rowHeight;
    xFillRect(x1 + 1, top, width - 2, rowHeight, isSelected ? selColour : backColour);
    xDrawRow(line, top, isSelected);
}

void xcListCtrl::draw() {
    redraw = 0;
    // With neither flag set the whole list is painted, so a plain call to draw() is a full
    // repaint.
    if (selChanged && !fullRedraw) {
        // Only the rows whose selection changed.
        if (prevSelected >= 0 && xInView(prevSelected)) drawBar(prevSelected, false);
        // Painted after the old row, so that a line which is both old and new selection ends up
        // highlighted.
        if (selected >= 0 && xInView(selected)) drawBar(selected, true);
    } else {
        xDrawRect(x1, y1, width, height, frameColour);
        xFillRect(x1 + 1, y1 + 1, width - 2, height - 2, backColour);
        // Rows in view past the last line (a list refilled with fewer lines
        // below its first line in view) stay empty.
        for (int32_t r = 0; r < shownRows && topLine >= 0 && count > 0; ++r) {
            const int32_t line = topLine + r;
            if (line >= count) break;
            if (line == selected)
                drawBar(line, true);
            else
                xDrawRow(line, y1 + 1 + r * rowHeight, false);
        }
    }
    // Recorded only after painting, because the partial branch needs the old value to clear its
    // bar.
    prevSelected = selected;
    fullRedraw = selChanged = 0;
}

// List boxes: lines kept in blocks.

xcListBox::xcListBox() {
    kind = 0;
    // Each slot has one byte more than the line for its terminator: 16000 / 33 gives 484 lines at
    // the default length. This must be set before addBlock(), which derives firstLine from it.
    linesPerBlock = int16_t(kBlockBytes / (lineLength + 1));
    addBlock();
}

bool xcListBox::addBlock() {
    Block b;
    b.firstLine = int32_t(blocks_.size()) * linesPerBlock;
    // A failed allocation leaves the chain as it was, and xAddLine() then drops the line without
    // counting it.
    b.slots.reset(new (std::nothrow) char[kBlockBytes]);
    if (!b.slots) return false;
    blocks_.push_back(std::move(b));
    return true;
}

bool xcListBox::load(const uint8_t* record, size_t size) {
    xListBoxRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    fontId = r.fontId;
    backColour = int16_t(r.backColour);
    selColour = int16_t(r.selColour);
    textColour = int16_t(r.textColour);
    selTextColour = int16_t(r.selTextColour);
    frameColour = int16_t(r.frameColour);
    return xLoadCommon(xCTRL_LIST_BOX, r.id, r.x, r.y, r.width, r.height, r.active, r.sliderId, r.visibleRows,
                       r.rowHeight);
}

void xcListBox::xReset() {
    // The first block is kept for reuse; its firstLine is 0 whatever linesPerBlock becomes.
    if (blocks_.size() > 1) blocks_.resize(1);
    linesPerBlock = int16_t(kBlockBytes / (lineLength + 1));
    if (!blocks_.empty()) blocks_[0].used = 0;
    xcListCtrl::xReset();
}

void xcListBox::xAddLine(const char* text) {
    if (text) {
        if (count >= kMaxLines) return;
        const size_t block = size_t(count / linesPerBlock);
        while (blocks_.size() <= block)
            if (!addBlock()) return;
        Block& b = blocks_[block];
        const int32_t slot = count - b.firstLine;
        // A line longer than a slot loses whole words, not letters.
        tavr::copyField(b.slots.get() + size_t(slot) * size_t(lineLength + 1), size_t(lineLength + 1),
                        xtextfit::fitLength(text, size_t(lineLength)).c_str());
        b.used = slot + 1;
        // Counted only once its slot is filled, so every counted line has text behind it.
        xCountLine();
    }
    xUpdateSlider();
}

int32_t xcListBox::xGetLine(int32_t n, char* out) const {
    if (n < 0 || n >= count || linesPerBlock <= 0) return 0;
    const size_t block = size_t(n / linesPerBlock);
    if (block >= blocks_.size()) return 0;
    const Block& b = blocks_[block];
    const int32_t slot = n - b.firstLine;
    if (slot < 0 || slot >= b.used) return 0;
    const char* text = b.slots.get() + size_t(slot) * size_t(lineLength + 1);
    const size_t len = strnlen(text, size_t(lineLength));
    std::memcpy(out, text, len);
    out[len] = 0;
    // Counting the terminator lets an empty line return 1, distinct from the 0 of a line that does
    // not exist.
    return int32_t(len) + 1;
}

void xcListBox::xSetLineLength(int32_t n) {
    n = std::clamp<int32_t>(n, 1, kMaxLineLength);
    if (n == lineLength) return;
    // Set before xReset(), which works out linesPerBlock from it. The stored lines cannot stay, as
    // their slots were spaced for the old length.
    lineLength = int16_t(n);
    xReset();
}

void xcListBox::xDrawRow(int32_t line, int32_t top, bool isSelected) {
    // Sized for the longest line length allowed, which is the room xGetLine() asks for.
    char text[kMaxLineLength + 1];
    if (!xGetLine(line, text)) return;
    xSetFont(fontId, isSelected ? selTextColour : textColour, 0, 0, xTEXT_PLAIN);
    // The text stays inside the row's bar: from its indent to a pixel short
    // of the frame.
    xDrawTextInRoom(x1 + kTextIndent, top + 1, width - kTextIndent - 2, text);
}

// Row lists: rows the screen paints.

bool xcRowList::load(const uint8_t* record, size_t size) {
    xRowListRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    backColour = int16_t(r.backColour);
    selColour = int16_t(r.selColour);
    frameColour = int16_t(r.frameColour);
    return xLoadCommon(xCTRL_ROW_LIST, r.id, r.x, r.y, r.width, r.height, r.active, r.sliderId, r.visibleRows,
                       r.rowHeight);
}

void xcRowList::xAddRow(int32_t onlyUpdate) {
    if (!onlyUpdate && count < kMaxLines) xCountLine();
    xUpdateSlider();
}

void xcRowList::xAddRows(int32_t n) {
    if (n <= 0) return;
    // All but the last row are only counted; the last goes through xAddRow(), so the slider is
    // updated and drawn once for the whole batch.
    for (int32_t i = 0; i < n - 1 && count < kMaxLines; ++i) xCountLine();
    xAddRow(0);
}

// The callback gets the list's id and the line, not whether the line is selected; the bar behind
// it is already filled.
void xcRowList::xDrawRow(int32_t line, int32_t top, bool) { xScreenStack.xDraw(id, x1 + kTextIndent, top, line); }

// Module operations.

xcListCtrl* xFindListAt(int32_t x, int32_t y) {
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return nullptr;
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcScreenElement* e = s->xElementAt(i);
        if (isList(e) && e->xContains(x, y)) return static_cast<xcListCtrl*>(e);
    }
    return nullptr;
}

int xListMouseDown(int32_t x, int32_t y, int doubleClick, int button) {
    int32_t lx = x, ly = y;
    xScreenStack.xScreenToLocal(&lx, &ly);
    xcListCtrl* list = xFindListAt(lx, ly);
    if (!list) return 0;
    // rowHeight is at least 1 from xLoadCommon(), so the division is defined. With y1 100 and
    // 16-pixel rows, a press at 133 gives row 2.
    const int32_t r = (ly - std::min(list->y1, list->y2) - 1) / list->rowHeight;
    // A press on no line (the frame above the rows, below the last row, or a
    // row in view past the last line) is taken with nothing done.
    if (r < 0 || r >= list->shownRows) return 1;
    const int32_t line = list->topLine + r;
    if (line >= list->count) return 1;
    auto post = [&](int32_t type) {
        xcEvent ev;
        // The event carries both the screen point and the local one.
        ev.xSet(type, list->id, line, x, y, lx, ly);
        ev.xPost();
    };
    // A right press reports its line but leaves the selection as it is.
    if (button != 0) {
        post(xEV_LINE_RIGHT_CLICKED);
    } else if (line == list->selected) {
        if (doubleClick) post(xEV_LINE_ACTIVATED);
    } else {
        list->xSetSel(line);
        // The new bar is painted before the event is posted.
        list->draw();
        post(xEV_LINE_SELECTED);
    }
    return 1;
}

int xListWheel(int32_t x, int32_t y, int32_t notches) {
    int32_t lx = x, ly = y;
    xScreenStack.xScreenToLocal(&lx, &ly);
    xcListCtrl* list = xFindListAt(lx, ly);
    if (!list) {
        xcScreen* s = xScreenStack.xCurrentScreen();
        for (int i = 0; s && !list && i < s->xElementCount(); ++i) {
            xcScreenElement* e = s->xElementAt(i);
            if (!isList(e)) continue;
            auto* l = static_cast<xcListCtrl*>(e);
            if (l->slider && l->slider->xContains(lx, ly)) list = l;
        }
    }
    if (!list) return 0;
    if (notches == 0) return 1;
    // Clamped before multiplying to avoid overflow; 1000 notches already pass the longest list.
    // From topLine 10, two notches away from the user lead to 4.
    const int32_t lines = std::clamp<int32_t>(notches, -1000, 1000) * kWheelLines;
    list->xSetTopLine(list->topLine - lines);
    list->draw();
    if (list->slider) list->slider->draw();
    return 1;
}

int xListMouseUp(int32_t, int32_t) { return 0; }
int xListMouseMove(int32_t, int32_t) { return 0; }
int xListKey(int32_t) { return 0; }

void xLinkListSliders(xcScreen* level) {
    if (!level) return;
    for (int i = 0; i < level->xElementCount(); ++i) {
        xcScreenElement* e = level->xElementAt(i);
        if (!isList(e)) continue;
        auto* list = static_cast<xcListCtrl*>(e);
        if (list->sliderId == 0) continue;
        xcScreenElement* found = level->xFindElement(list->sliderId);
        if (!found || (found->typeCode != xCTRL_HSLIDER && found->typeCode != xCTRL_VSLIDER)) continue;
        // The type code was checked above, so an id that names some other element leaves the list
        // without a new link.
        auto* s = static_cast<xcSlider*>(found);
        // One list to a slider: a second list naming it takes it over.
        if (s->linkedList && s->linkedList != list) s->linkedList->slider = nullptr;
        // Both ends of the link change together; a pointer left on the old slider would still
        // reach this list.
        if (list->slider && list->slider != s) list->slider->linkedList = nullptr;
        list->slider = s;
        s->linkedList = list;
        // xUpdateSlider() enables it once there are more lines than rows.
        s->xDisable();
    }
}
