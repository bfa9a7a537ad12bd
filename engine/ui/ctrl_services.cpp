#include "engine/ui/ctrl_services.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/gfx/font_list.h"
#include "engine/gfx/text_fit.h"

#include "engine/ui/control.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/core/le.h"
#include "engine/ui/list_control.h"
#include "engine/ui/markup_box.h"
#include "engine/ui/screen_image.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_entry.h"

namespace {

// The element with the id when it is of class T. The element's class is
// checked: a wrong id must not make a label be handled as a button.
template <class T>
T* find(int32_t id) {
    return dynamic_cast<T*>(xScreenStack.xFindCtrl(id));
}

// A box's words too long for its own caption stand in a label laid where
// the caption would be (its x the box's x + side + 8, level with the box):
// they take the colour the box's caption would have in its state, so that a
// locked box's words read as locked.
void followBoxWords(const xcCheckBox& box) {
    if (box.caption[0]) return;
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return;
    const int32_t wordsX = box.xLeft() + box.height + 8;
    for (int i = 0; i < s->xElementCount(); ++i) {
        auto* words = dynamic_cast<xcLabel*>(s->xElementAt(i));
        if (!words || words->alignment != 0 || words->anchorX != wordsX) continue;
        if (words->xTop() < box.xTop() - 4 || words->xTop() > box.xTop() + 4) continue;
        const bool locked = box.state == xSTATE_DISABLED && !box.threeD;
        words->xSetStyle(locked ? box.lightColour : box.textColour, -1, -1);
        return;
    }
}

// A slider's words are the labels in the row just above it (their top at
// most kSliderWordsAbove pixels over the slider's) that start over its
// span: while it is locked they are drawn dimmed, as a locked box's words.
constexpr int32_t kSliderWordsAbove = 24;
void followSliderWords(const xcSlider& slider) {
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return;
    for (int i = 0; i < s->xElementCount(); ++i) {
        auto* words = dynamic_cast<xcLabel*>(s->xElementAt(i));
        if (!words || words->anchorY >= slider.xTop() || words->anchorY < slider.xTop() - kSliderWordsAbove) continue;
        const int32_t left = words->alignment == 0 ? words->anchorX : words->xLeft();
        if (left < slider.xLeft() || left > slider.xLeft() + slider.width - 1) continue;
        words->xSetLocked(!slider.enabled);
        if (words->redraw) words->draw();
    }
}

// A text over labels, lines of one block wrapped in the first label's room
// and font; a line is at most as long as a label holds, in characters as in
// pixels. The labels left over are emptied; the number of lines used.
int32_t setTextOver(const std::vector<int32_t>& ids, const char* text) {
    auto* first = ids.empty() ? nullptr : find<xcLabel>(ids.front());
    if (!first) return 0;
    constexpr size_t kHolds = sizeof(xcLabel::text) - 1;
    const int32_t font = first->fontId;
    const std::vector<std::string> lines =
        xtextfit::wrapLines(text ? text : "", first->xRoom(), int(ids.size()), [font](const char* t) {
            return std::strlen(t) > kHolds ? INT32_MAX / 2 : xGetTextWidth(t, font);
        });
    for (size_t i = 0; i < ids.size(); ++i) xSetCtrlText(ids[i], i < lines.size() ? lines[i].c_str() : "");
    return int32_t(lines.size());
}

}  // namespace

void xInvalidateCtrl(int32_t id) {
    if (xcScreenElement* e = xScreenStack.xFindCtrl(id)) e->redraw = 1;
}

void xMarkCtrlDirty(int32_t id) { xInvalidateCtrl(id); }

void xSetCtrlState(int32_t id, int16_t state) {
    auto* c = find<xcControl>(id);
    if (!c) return;
    c->xSetState(state);
    if (auto* box = dynamic_cast<xcCheckBox*>(c)) followBoxWords(*box);
}

int32_t xGetCtrlAt(int32_t x, int32_t y, int mode) {
    xcControl* c = xInput.xCtrlAt(x, y, mode);
    return c ? c->id : 0;
}

void xHideCtrl(int32_t id) {
    if (auto* c = find<xcControl>(id)) c->xHide();
}

void xShowCtrl(int32_t id) {
    if (auto* c = find<xcControl>(id)) c->xShow();
}

void xSetCtrlCheck(int32_t id, int32_t value) {
    if (auto* c = find<xcCheckBox>(id)) {
        c->checked = value;
        c->redraw = 1;
    }
}

int32_t xGetCtrlCheck(int32_t id) {
    auto* c = find<xcCheckBox>(id);
    return c ? c->checked : 0;
}

void xSetRadioOn(int32_t id) { xInput.xSetRadioOn(id); }

void xClearRadioGroup(int16_t group) { xInput.xClearRadioGroup(group); }

void xSetCtrlImage(int32_t id, int32_t frameId) {
    if (auto* i = find<xcImage>(id)) i->xSetFrame(frameId);
}

void xSetCtrlText(int32_t id, const char* text) {
    if (auto* l = find<xcLabel>(id)) l->xSetText(text);
}

int32_t xSetCtrlTextOver(std::initializer_list<int32_t> ids, const char* text) {
    return setTextOver(std::vector<int32_t>(ids), text);
}

int32_t xSetCtrlTextLines(int32_t firstId, int32_t count, const char* text) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) ids.push_back(firstId + i);
    return setTextOver(ids, text);
}

void xFormatCtrlText(int32_t id, const char* format, ...) {
    char buffer[64] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    xSetCtrlText(id, buffer);
}

void xSetLabelStyle(int32_t id, int32_t colour, int32_t second, int32_t third) {
    if (auto* l = find<xcLabel>(id)) l->xSetStyle(colour, second, third);
}

void xSetCtrlCaption(int32_t id, const char* text) {
    if (auto* b = find<xcBitmapTextButton>(id)) b->xSetCaption(text);
}

void xCloseTopPopup() { xScreenStack.xClosePopup(); }

// Text entries.

int16_t xGetEntryText(int32_t id, char* buffer, size_t size) {
    auto* e = find<xcTextEntry>(id);
    if (!e) {
        if (buffer && size) buffer[0] = 0;
        return 0;
    }
    if (buffer && size) tavr::copyField(buffer, size, e->text);
    return int16_t(std::strlen(e->text) + 1);
}

void xSetEntryText(int32_t id, const char* text) {
    if (auto* e = find<xcTextEntry>(id)) e->xSetText(text);
}

void xActivateEntry(int32_t id) {
    if (auto* e = find<xcTextEntry>(id)) e->xActivate();
}

void xSelectEntryText(int32_t id) {
    if (auto* e = find<xcTextEntry>(id)) e->xSelectAll();
}

void xSetEntryMasked(int32_t id, bool masked) {
    if (auto* e = find<xcTextEntry>(id)) {
        e->masked = masked ? 1 : 0;
        e->draw();
    }
}

void xSetEntryPassesEscape(int32_t id, bool passes) {
    if (auto* e = find<xcTextEntry>(id)) e->passesEscape = passes ? 1 : 0;
}

void xLetEscapeCancelTyping() {
    xcScreen* top = xScreenStack.xCurrentScreen();
    if (!top) return;
    for (int i = 0; i < top->xElementCount(); ++i)
        if (auto* entry = dynamic_cast<xcTextEntry*>(top->xElementAt(i))) entry->passesEscape = 1;
}

void xSetEntryMaxLen(int32_t id, int32_t length) {
    if (auto* e = find<xcTextEntry>(id)) e->xSetMaxLen(length);
}

// Mark-up text boxes.

void xSetTextBoxText(int32_t id, const char* text) {
    if (auto* b = find<xcMarkupText>(id)) b->xSetText(text);
}

void xLoadTextBoxFile(int32_t id, const char* fileName, int32_t folderKind) {
    if (auto* b = find<xcMarkupText>(id)) b->xLoadFile(fileName, folderKind);
}

void xScrollTextBoxDown(int32_t id) {
    if (auto* b = find<xcMarkupText>(id)) b->xSetTopLine(b->page + 1);
}

void xScrollTextBoxUp(int32_t id) {
    if (auto* b = find<xcMarkupText>(id)) b->xSetTopLine(b->page - 1);
}

// Lists.

void xAddListLine(int32_t id, const char* text) {
    if (auto* l = find<xcListBox>(id))
        l->xAddLine(text);
    else if (auto* r = find<xcRowList>(id))
        r->xAddRow(text ? 0 : 1);
}

void xClearList(int32_t id) {
    if (auto* l = find<xcListCtrl>(id)) l->xReset();
}

void xLetListLinesRunToTheRow(int32_t id) {
    if (auto* l = find<xcListBox>(id)) l->xSetLineLength(xcListBox::kMaxLineLength);
}

int16_t xGetListSel(int32_t id) {
    auto* l = find<xcListCtrl>(id);
    return l ? l->selected : int16_t(-1);
}

void xSetListSel(int32_t id, int32_t line) {
    auto* l = find<xcListCtrl>(id);
    if (!l) return;
    l->xSetSel(line);
    if (l->redraw) l->draw();
}

const char* xGetListText(int32_t id, int32_t line) {
    static char shared[xcListBox::kMaxLineLength + 1];
    shared[0] = 0;
    auto* l = find<xcListBox>(id);
    if (!l) return shared;
    if (line & 0x8000) line = l->selected;
    if (!l->xGetLine(line, shared)) shared[0] = 0;
    return shared;
}

// Sliders.

void xSetSliderRange(int32_t id, int32_t minimum, int32_t maximum) {
    if (auto* s = find<xcSlider>(id)) {
        s->xSetRange(minimum, maximum, s->step);
        s->xFitStep();
    }
}

void xSetSliderStep(int32_t id, int32_t step) {
    if (auto* s = find<xcSlider>(id)) {
        s->ownStep = true;
        s->xSetStep(step);
    }
}

void xSetSliderPos(int32_t id, int32_t position) {
    if (auto* s = find<xcSlider>(id)) s->xSetPos(position);
}

int16_t xGetSliderPos(int32_t id) {
    auto* s = find<xcSlider>(id);
    return s ? s->value : int16_t(0);
}

void xEnableSlider(int32_t id) {
    if (auto* s = find<xcSlider>(id)) {
        s->xEnable();
        if (s->redraw) s->draw();
        followSliderWords(*s);
    }
}

void xDisableSlider(int32_t id) {
    if (auto* s = find<xcSlider>(id)) {
        s->xDisable();
        if (s->redraw) s->draw();
        followSliderWords(*s);
    }
}
