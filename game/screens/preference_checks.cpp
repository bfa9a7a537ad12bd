/*
 * Serves several small check box popups with one set of callbacks, driven by a table that pairs
 * each box with a preference byte. The callbacks get no table of their own, so they look it up by
 * the number of the screen on top. Opening therefore records the table first, then opens the popup
 * and sets the boxes from the bytes.
 */
#include "game/screens/preference_checks.h"

#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"

namespace {

constexpr int32_t kPrefChecksClose = 2;

// One entry per layout that may be open; found again by the screen on top.
struct OpenChecks {
    // An entry is unused while checks is null. Closing a popup does not clear its entry; the next
    // opening of the same layout writes over it.
    int layout = 0;
    const PreferenceCheck* checks = nullptr;
    int count = 0;
};
OpenChecks gPrefChecks[2];

// Gives null when the screen on top is not one of the recorded layouts, so callers test the result
// before using it.
const OpenChecks* checksOnTop() {
    const int id = xScreenStack.xGetScreenId();
    for (const OpenChecks& c : gPrefChecks)
        if (c.layout == id && c.checks) return &c;
    return nullptr;
}

void fillPrefChecks(const OpenChecks& c) {
    for (int i = 0; i < c.count; ++i) xSetCtrlCheck(c.checks[i].id, gPreferences.*c.checks[i].byte ? 1 : 0);
}

void prefChecksRefresh(xcScreen*) {
    const OpenChecks* c = checksOnTop();
    xSetCtrlState(kPrefChecksClose, 0);
    if (c)
        for (int i = 0; i < c->count; ++i) xSetCtrlState(c->checks[i].id, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t prefChecksEvent(xcEvent* ev) {
    const OpenChecks* c = checksOnTop();
    if (ev->type == xEV_ACTIVATED && ev->id == kPrefChecksClose) {
        xScreenStack.xClosePopup();
        savePreferences();
        return 0;
    }
    if (ev->type == xEV_CHECK_TOGGLED && c) {
        // The box has already changed when this event arrives, so its new state is read back and
        // stored as 0 or 1.
        for (int i = 0; i < c->count; ++i)
            if (c->checks[i].id == ev->id) gPreferences.*c->checks[i].byte = uint8_t(xGetCtrlCheck(ev->id) ? 1 : 0);
        prefChecksRefresh(nullptr);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

}  // namespace

int openPreferenceChecksPopup(int layout, const PreferenceCheck* checks, int count, int x, int y) {
    // Kept before the popup opens: its refresh looks the boxes up.
    OpenChecks* slot = &gPrefChecks[0];
    // Takes the entry that already has this layout, or else the first unused one, so reopening a
    // popup does not use up a second entry.
    for (OpenChecks& c : gPrefChecks)
        if (c.layout == layout || !c.checks) {
            slot = &c;
            break;
        }
    *slot = {layout, checks, count};
    const uint16_t r = openScreenPopup(layout, prefChecksEvent, prefChecksRefresh, standardScreenCursor,
                                       standardScreenNotify, emptyScreenDraw, x, y);
    if (r != 0) return r;
    fillPrefChecks(*slot);
    prefChecksRefresh(nullptr);
    return 0;
}
