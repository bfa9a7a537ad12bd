/*
 * Gives the editor's screens their common callbacks: an event handler passes on what it did not
 * use itself, while the notify and cursor functions can be handed to the screen stack directly.
 * Nothing is stored here; screens and controls are reached through the global screen stack.
 */
#include "editor/screen_common.h"

#include "editor/boxes.h"
#include "engine/gfx/bmap.h"
#include "engine/tavr.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/text_entry.h"
#include "game/screens/screen_cursor.h"

namespace editor {

bool editorScreenStep(const xcEvent& ev, bool page) {
    if (ev.type == xEV_KEY && ev.id == 19) {
        xSaveScreenShot();
        return true;
    }
    if (page && ev.type == xEV_KEY && ev.id == 24) {
        xTavr.xMinimize();
        return true;
    }
    if (ev.type == xEV_HELP) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(ev.id));
        // Help asked for something that is no control still counts as handled, so the caller does
        // not treat it further.
        if (!c) return true;
        char title[32] = {}, text[64] = {};
        c->xGetHelpText(title, text);
        if (title[0] || text[0]) openEditorHelpScreen(title, text, ev.x, ev.y);
        return true;
    }
    return false;
}

void editorScreenNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) {
        xScreenStack.xDrawPopupFrame();
    } else if (code == xNOTIFY_UNCOVERED) {
        refreshAndRedrawTop();
    }
}

void editorScreenCursor(int32_t x, int32_t y, int32_t modifiers) { screenCursor(x, y, modifiers); }

std::string entryTextOn(int32_t screen, int32_t id) {
    for (int level = xScreenStack.depth; level >= 0; --level) {
        xcScreen* s = xScreenStack.xLevel(level);
        // The search runs from the top down, and the first screen with this number decides:
        // without the entry there, the result is empty.
        if (!s || s->screenNumber != screen) continue;
        const auto* entry = dynamic_cast<const xcTextEntry*>(s->xFindElement(id));
        return entry ? std::string(entry->text) : std::string();
    }
    return std::string();
}

LabelRoom labelRoomBefore(int32_t label, int32_t next) {
    constexpr int kGap = 6;
    const auto* l = dynamic_cast<const xcLabel*>(xScreenStack.xFindCtrl(label));
    const xcScreenElement* n = xScreenStack.xFindCtrl(next);
    if (!l) return {1 << 20, 0};
    // With the label's anchor at 50 and the next control starting at 200, the room is 200 - 50 - 6
    // = 144.
    return {n ? n->xLeft() - l->anchorX - kGap : 1 << 20, l->fontId};
}

void refreshAndRedrawTop() {
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

}  // namespace editor
