/*
 * Turns the open screen into click points for a scripted host, either for a control given by its
 * id or for whatever would dismiss the top popup. Both paths pass a control through usable before
 * taking its centre, and keep no state between calls. The points leave here after the screen
 * stack's local-to-screen conversion.
 */
#include "engine/script_probes.h"

#include <cctype>
#include <cstring>

#include "engine/platform/host.h"
#include "engine/ui/control.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"

namespace {

// Only text is lowered, so word must be given in lower case. Both strings must end together: "No"
// matches "no", "Not" does not. A null text matches nothing.
bool sameWord(const char* text, const char* word) {
    if (!text) return false;
    size_t i = 0;
    for (; text[i] && word[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return text[i] == 0 && word[i] == 0;
}

bool closesPopup(const xcControl& c) {
    if (c.hotKey == 27) return true;
    const char* caption = nullptr;
    if (auto* t = dynamic_cast<const xcTextButton*>(&c)) caption = t->caption;
    if (auto* t = dynamic_cast<const xcBitmapTextButton*>(&c)) caption = t->caption;
    for (const char* word : {"cancel", "close", "no", "done"})
        if (sameWord(caption, word) || sameWord(c.helpTitle, word)) return true;
    return false;
}

bool isButton(const xcControl& c) {
    return dynamic_cast<const xcTextButton*>(&c) || dynamic_cast<const xcBitmapButton*>(&c);
}

// A control a click can use: shown and not disabled.
const xcControl* usable(xcScreenElement* e) {
    auto* c = dynamic_cast<const xcControl*>(e);
    if (!c || !c->xShown() || c->state == xSTATE_DISABLED) return nullptr;
    return c;
}

void centreOf(const xcScreenElement& e, int32_t* x, int32_t* y) {
    int32_t cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
    xScreenStack.xLocalToScreen(&cx, &cy);
    *x = cx;
    *y = cy;
}

}  // namespace

bool xScriptControlCentre(int id, int32_t* x, int32_t* y) {
    xcScreenElement* e = xScreenStack.xFindCtrl(id);
    if (!e || !usable(e)) return false;
    centreOf(*e, x, y);
    return true;
}

// x and y are written only when the result is kScriptCloseClick. A closing control wins wherever
// it stands in the list: with text buttons Yes and No in that order, the loop remembers Yes as
// first but returns the centre of No.
int xScriptCloseStep(int32_t* x, int32_t* y) {
    if (xScreenStack.depth <= 0) return plat::kScriptCloseNone;
    xcScreen* s = xScreenStack.xCurrentScreen();
    if (!s) return plat::kScriptCloseNone;
    const xcScreenElement* first = nullptr;
    for (int i = 0; i < s->xElementCount(); ++i) {
        xcScreenElement* e = s->xElementAt(i);
        const xcControl* c = usable(e);
        if (!c) continue;
        if (closesPopup(*c)) {
            centreOf(*e, x, y);
            return plat::kScriptCloseClick;
        }
        if (!first && isButton(*c)) first = e;
    }
    if (first) {
        centreOf(*first, x, y);
        return plat::kScriptCloseClick;
    }
    return plat::kScriptCloseEscape;
}
