#include "engine/ui/text_entry.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/event.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/input.h"
#include "engine/core/le.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/screen_stack.h"

namespace {

// Live entries by handle. Never destroyed, so entries that outlive it at
// program exit (screens closed by static destruction) can still leave it.
std::unordered_map<int32_t, xcTextEntry*>& registry() {
    static auto* entries = new std::unordered_map<int32_t, xcTextEntry*>;
    return *entries;
}

int32_t nextHandle() {
    static int32_t last = 0;
    do {
        last = last == INT32_MAX ? 1 : last + 1;
    } while (registry().count(last));
    return last;
}

bool printable(int32_t key) { return (key >= 32 && key <= 126) || (key >= 128 && key <= 255); }

}  // namespace

const char* xEntryTextFromHandle(int32_t handle) {
    auto it = registry().find(handle);
    return it == registry().end() ? nullptr : it->second->text;
}

xcTextEntry::xcTextEntry() {
    typeCode = xCTRL_TEXT_ENTRY;
    handle = nextHandle();
    registry()[handle] = this;
}

xcTextEntry::~xcTextEntry() {
    registry().erase(handle);
    if (xInput.focus == this) xInput.focus = nullptr;
    if (masked) {
        volatile char* p = text;
        for (size_t i = 0; i < sizeof text; ++i) p[i] = 0;
    }
}

bool xcTextEntry::load(const uint8_t* record, size_t size) {
    xTextEntryRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    if (!xLoadBase(xCTRL_TEXT_ENTRY, r.id, r.x, r.y, r.width, r.height, r.visible, r.helpTitle, r.helpText, 0, 0))
        return false;
    tabOrder = int16_t(std::clamp<int32_t>(r.tabOrder, -32768, 32767));
    threeD = r.threeD ? 1 : 0;
    bottomRightColour = int16_t(r.bottomRightColour);
    topLeftColour = int16_t(r.topLeftColour);
    faceColour = int16_t(r.faceColour);
    frameColour = int16_t(r.frameColour);
    textColour = int16_t(r.textColour);
    caretColour = int16_t(r.caretColour);
    caretBlinkColour = int16_t(r.caretBlinkColour);
    fontId = r.fontId;
    // The text holds at most 254 characters whatever the record asks.
    maxLength = int16_t(std::clamp<int32_t>(r.maxLength, 0, kMaxText));
    numeric = r.numeric ? 1 : 0;
    minimum = r.minimum;
    maximum = r.maximum;
    text[0] = 0;
    editing = 0;
    lineCount = 1;
    // No more than eight lines are ever formed, so no more are counted.
    const int32_t h = lineHeight();
    if ((h + 3) * 2 < height) lineCount = int16_t(std::min(height / (h + 3), kMaxLines));
    return true;
}

int32_t xcTextEntry::lineHeight() const { return xGetTextHeight("Ay", fontId); }

void xcTextEntry::draw() {
    if (!xBeginDraw()) return;
    const int32_t x = x1, y = y1, w = width, h = height;
    if (threeD)
        xDrawBevel(x, y, w, h, topLeftColour, bottomRightColour);
    else
        xDrawRect(x, y, w, h, frameColour);
    xDrawRect(x + 1, y + 1, w - 2, h - 2, frameColour);
    xFillRect(x + 2, y + 2, w - 4, h - 4, faceColour);
    // A selected text is drawn inverted: the face's colour on a box of the
    // text's, kept inside the frame.
    const int32_t textHeight = lineHeight();
    auto drawLine = [&](int32_t top, const char* line) {
        if (selectedAll && line[0]) {
            const int32_t w = std::min(xGetTextWidth(line, fontId) + 2, width - 5);
            xFillRect(x + 2, top - 1, w, std::min(textHeight + 2, y + h - 2 - (top - 1)), textColour);
            xSetFont(fontId, faceColour, 0, 0, xTEXT_PLAIN);
        } else {
            xSetFont(fontId, textColour, 0, 0, xTEXT_PLAIN);
        }
        xDrawText(x + 3, top, line);
    };
    if (lineCount <= 1) {
        char mask[256];
        drawLine(y + 3, shown(text, mask));
    } else {
        const int32_t step = textHeight + 3;
        char line[256];
        // A text set from outside may make more lines than fit: those past
        // the entry's own are not drawn.
        for (int32_t k = 0; k < lineCount; ++k) {
            int more = xGetLine(k, line);
            drawLine(y + 3 + k * step, line);
            if (!more) break;
        }
    }
    xDrawCaret(0);
}

void xcTextEntry::xDrawCaret(int toggle) {
    if (!editing || !xShown()) return;
    int32_t top = y1 + 3, caretHeight = std::max(height - 6, 1), w = 0;
    if (lineCount <= 1) {
        char mask[256];
        w = xGetTextWidth(shown(text, mask), fontId);
    } else {
        const int32_t h = lineHeight();
        // A text set from outside may make more lines than fit: the caret
        // stays on the last line inside the entry.
        const int32_t k = std::min<int32_t>(xLastLine(), lineCount - 1);
        char line[256];
        xGetLine(k, line);
        top = y1 + 3 + k * (h + 3);
        caretHeight = std::max(h, 1);
        w = xGetTextWidth(line, fontId);
    }
    const int32_t left = std::min(x1 + width - 10, x1 + 6 + w);
    xFillRect(left, top, 6, caretHeight, caretPhase == 1 ? caretBlinkColour : caretColour);
    if (toggle) caretPhase = int16_t(caretPhase ? 0 : 1);
}

int xcTextEntry::xGetLine(int32_t index, char* out, const char* candidate) const {
    out[0] = 0;
    if (index < 0 || index >= kMaxLines) return 0;
    const char* t = candidate ? candidate : text;
    const int32_t limit = width - 14;
    size_t pos = 0;
    std::string line;
    int result = 0;
    for (int32_t k = 0; k <= index; ++k) {
        line.clear();
        result = 0;
        while (t[pos] == ' ') ++pos;
        if (!t[pos]) continue;  // the text has ended: an empty line
        for (;;) {
            while (t[pos] == ' ') line += t[pos++];
            const size_t keepLength = line.size(), keepPos = pos;
            while (t[pos] && t[pos] != ' ') line += t[pos++];
            if (xGetTextWidth(line.c_str(), fontId) >= limit) {
                // The word starts the next line (a word wider than the line
                // fits on none: every line before it comes out empty).
                line.resize(keepLength);
                pos = keepPos;
                result = 1;
                break;
            }
            if (!t[pos]) break;
        }
    }
    tavr::copyField(out, 256, line.c_str());
    return result;
}

int32_t xcTextEntry::xLastLine(const char* candidate) const {
    char line[256];
    int32_t k = 0;
    while (k < kMaxLines && xGetLine(k, line, candidate)) ++k;
    return k;
}

int32_t xcTextEntry::xEventValue() const {
    if (!numeric) return handle;
    // The text read as a decimal number, saturated rather than overflowed;
    // a text without digits reads as 0.
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min<int64_t>(v * 10 + (*p - '0'), int64_t(1) << 32);
    if (negative) v = -v;
    v = std::max<int64_t>(v, minimum);
    v = std::min<int64_t>(v, maximum);
    return int32_t(v);
}

void xcTextEntry::post() const {
    xcEvent ev;
    ev.xSet(xEV_TEXT_CHANGED, id, xEventValue(), -1, -1, -1, -1);
    ev.xPost();
}

const char* xcTextEntry::shown(const char* t, char (&buffer)[256]) const {
    if (!masked) return t;
    const size_t n = std::min(std::strlen(t), sizeof buffer - 1);
    std::memset(buffer, '*', n);
    buffer[n] = 0;
    return buffer;
}

bool xcTextEntry::accept(const char* candidate) const {
    char mask[256];
    if (numeric || lineCount <= 1) return xGetTextWidth(shown(candidate, mask), fontId) <= width - 15;
    return xLastLine(candidate) < lineCount;
}

bool xcTextEntry::dropSelection() {
    if (!selectedAll) return false;
    selectedAll = 0;
    draw();
    return true;
}

int xcTextEntry::xOnKey(int32_t key) {
    // A selected text goes with Backspace, and with the first character
    // typed over it.
    const bool replacing = selectedAll != 0;
    const size_t len = replacing ? 0 : std::strlen(text);
    switch (key) {
        case 8:
            if (replacing) {
                selectedAll = 0;
                text[0] = 0;
                draw();
                post();
                return 1;
            }
            if (len == 0) return 0;
            text[len - 1] = 0;
            draw();
            post();
            return 1;
        case 9:
            dropSelection();
            xFocusNext();
            return 1;
        case 27: xEndEdit(); return passesEscape ? 0 : 1;
        default: break;
    }
    const bool wanted = numeric ? key >= '0' && key <= '9' : printable(key);
    if (!wanted || len >= size_t(std::min<int32_t>(maxLength, kMaxText))) return 0;
    char candidate[sizeof text];
    std::memcpy(candidate, text, len);
    candidate[len] = char(key);
    candidate[len + 1] = 0;
    if (!accept(candidate)) return 0;
    std::memcpy(text, candidate, len + 2);
    selectedAll = 0;
    draw();
    post();
    return 1;
}

void xcTextEntry::xOnLineKey(int32_t key) {
    if (!selectedAll) return;
    if (key == 135) {
        selectedAll = 0;
        text[0] = 0;
        draw();
        post();
        return;
    }
    dropSelection();
}

void xcTextEntry::xSelectAll() {
    selectedAll = text[0] ? 1 : 0;
    draw();
}

void xcTextEntry::xActivate() {
    // A press on the entry being typed in puts the caret back after the
    // whole text.
    if (editing) {
        dropSelection();
        return;
    }
    xInput.xEndEdit();
    editing = 1;
    caretPhase = 0;
    xInput.xSetFocus(this);
    xDrawCaret(0);
}

int xcTextEntry::xEndEdit() {
    if (!editing) return 0;
    editing = 0;
    selectedAll = 0;
    caretPhase = 0;
    if (xInput.focus == this) xInput.xClearFocus();
    draw();
    return 1;
}

void xcTextEntry::xSetText(const char* newText) {
    char next[sizeof text];
    tavr::copyField(next, size_t(std::min<int32_t>(maxLength, kMaxText)) + 1, newText);
    std::memcpy(text, next, sizeof text);
    selectedAll = 0;
    draw();
}

void xcTextEntry::xSetMaxLen(int32_t n) {
    maxLength = int16_t(std::clamp<int32_t>(n, 0, kMaxText));
    if (std::strlen(text) > size_t(maxLength)) {
        text[maxLength] = 0;
        draw();
    }
}

void xcTextEntry::xFocusNext() {
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return;
    int entries = 0;
    xcTextEntry *next = nullptr, *first = nullptr;
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcScreenElement* e = s->xElementAt(i);
        if (!e || e->typeCode != xCTRL_TEXT_ENTRY) continue;
        ++entries;
        auto* t = static_cast<xcTextEntry*>(e);
        // Entries at 10000 and above are left out of the order; so are those
        // a press could not activate (hidden, inert or disabled).
        if (t->tabOrder >= 10000 || !t->xShown() || t->state == xSTATE_DISABLED || t->state == xSTATE_PRESSED)
            continue;
        if (t->tabOrder > tabOrder && (!next || t->tabOrder < next->tabOrder)) next = t;
        if (!first || t->tabOrder < first->tabOrder) first = t;
    }
    if (entries < 2) return;
    if (!next) next = first;
    if (next) next->xActivate();
}
