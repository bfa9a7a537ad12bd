/*
 * Keeps one sage visit in the static record gSg, from request to answer. openSageScreen stores the
 * army and the ruin, then either opens the popup through openNow or leaves the waiting flag for
 * openSageAfterSearch. openNow works out the gem and the list of ruins before the popup opens, and
 * fills the list only once it is open. After that the events change just the kind and the chosen
 * line, refilling the list and setting the buttons again, until sgTake closes the popup and hands
 * the four numbers to applySageChoice.
 */
#include "game/screens/sage_screen.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/sage.h"
#include "game/screens/boxes.h"
#include "game/screens/item_screens.h"
#include "game/screens/ruin_search_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

// The three radio ids must stay consecutive and in the order of the sage kinds, because sgEvent
// gets the kind by subtracting kSgGold.
enum : int32_t { kSgTake = 1, kSgGold = 9, kSgKnowledge = 10, kSgSection = 11, kSgList = 12 };

// A line of -1 means nothing is chosen; otherwise it lies in 0..lines-1, which sgEvent checks
// before storing a clicked line.
struct SageScreen {
    bool open = false;
    bool waiting = false;  // for the search dialog's close
    int army = 0, ruin = -1, gem = 0, kind = kSageGold, line = -1, lines = 0;
    SageOffer offer;
};
SageScreen gSg;

// Both callers handle kRuinItem before they come here, since an item's line shows the item's own
// name and not a text of its kind.
int lineTextId(int kind) {
    switch (kind) {
        case kRuinGold: return kSageTreasureText;
        case kRuinMana: return kSageManaText;
        case kRuinAllies: return kSageAlliesText;
        case kRuinReward: return kSageUnusualText;
        default: return -1;
    }
}

void sgFill() {
    xClearList(kSgList);
    gSg.line = -1;
    gSg.lines = 0;
    if (gSg.kind == kSageGold) {
        xAddListLine(kSgList, formatTextNumber(xTextTable.xGetText(kSageGoldText, 0), gSg.gem).c_str());
        gSg.lines = 1;
        gSg.line = 0;
    } else if (gSg.kind == kSageKnowledge) {
        for (int i = 0; i < gSg.offer.count; ++i) {
            const int kind = gSg.offer.kind[i];
            std::string text;
            if (kind == kRuinItem) {
                const int item = gSg.offer.value[i];
                // An item number outside the table still adds a line, with an empty name, so that
                // list line i keeps matching offer entry i.
                text = item >= 0 && item < g.nItem && item < kItems ? rec::nameOf(g.Item[item].name) : std::string();
            } else {
                text = xTextTable.xGetText(lineTextId(kind), 0);
            }
            xAddListLine(kSgList, text.c_str());
        }
        gSg.lines = gSg.offer.count;
    } else {
        for (int v = 0; v < kSageSections; ++v) xAddListLine(kSgList, xTextTable.xGetText(kSageSectionText, v));
        gSg.lines = kSageSections;
        gSg.line = 0;
    }
    if (gSg.line >= 0) xSetListSel(kSgList, gSg.line);
}

// State 0 leaves a control usable and 2 turns it off: knowledge without a ruin to tell of,
// sections without the hidden map, and taking without a chosen line.
void sgRefresh(xcScreen*) {
    xSetCtrlState(kSgGold, 0);
    xSetCtrlState(kSgKnowledge, gSg.offer.count > 0 ? 0 : 2);
    xSetCtrlState(kSgSection, hiddenMapOn() ? 0 : 2);
    xSetCtrlState(kSgTake, gSg.line >= 0 ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

// The choice is copied out of gSg first, so what is sent does not depend on anything the closing
// popup changes there. xClosePopup names no screen, hence the test that the sage is the current
// one.
void sgTake() {
    if (gSg.line < 0) return;
    const int army = gSg.army, ruin = gSg.ruin, kind = gSg.kind, line = gSg.line;
    if (xScreenStack.xGetScreenId() == kSageScreen) xScreenStack.xClosePopup();
    applySageChoice(army, ruin, kind, line);
}

// The line is checked against the list's length because sgEvent passes the right-clicked value on
// unchecked, and it then indexes the offer's arrays.
void sgDescribe(int line, int x, int y) {
    if (line < 0 || line >= gSg.lines) return;
    if (gSg.kind == kSageGold) {
        openTextPopupScreen(xTextTable.xGetText(kSageGoldText, 1),
                            formatTextNumber(xTextTable.xGetText(kSageGoldText, 2), gSg.gem).c_str(), x, y);
    } else if (gSg.kind == kSageKnowledge) {
        const int kind = gSg.offer.kind[line];
        if (kind == kRuinItem) {
            openItemInfoScreen(gSg.offer.value[line], x, y);
        } else {
            const int id = lineTextId(kind);
            openTextPopupScreen(xTextTable.xGetText(id, 1), xTextTable.xGetText(id, 2), x, y);
        }
    } else {
        openTextPopupScreen(xTextTable.xGetText(kSageSectionHelpText, 0), xTextTable.xGetText(kSageSectionHelpText, 1), x,
                            y);
    }
}

uint16_t sgEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_RADIO_CHOSEN:
        case xEV_ACTIVATED:
            if (ev->id == kSgGold || ev->id == kSgKnowledge || ev->id == kSgSection) {
                // Button 10 gives 10 - 9 = 1, which has to be the value of kSageKnowledge.
                gSg.kind = ev->id - kSgGold;
                sgFill();
                sgRefresh(nullptr);
            } else if (ev->id == kSgTake) {
                sgTake();
            }
            return 0;
        case xEV_LINE_SELECTED:
            if (ev->id == kSgList && ev->value >= 0 && ev->value < gSg.lines) gSg.line = int(ev->value);
            sgRefresh(nullptr);
            return 0;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kSgList && ev->value >= 0 && ev->value < gSg.lines) {
                gSg.line = int(ev->value);
                sgTake();
            }
            return 0;
        case xEV_LINE_RIGHT_CLICKED:
            if (ev->id == kSgList) sgDescribe(int(ev->value), ev->x, ev->y);
            return 0;
        default: commonScreenEvent(*ev); return 0;
    }
}

// Clearing the flag on code 4 lets the next visit in; while it is set, openSageScreen refuses.
void sgNotify(int32_t code) {
    if (code == 4) gSg.open = false;
    standardScreenNotify(code);
}

// The waiting flag is cleared first, so an opening that fails is not tried again. The army is
// tested here and not at the request, because it may be gone by the time the search dialog closes.
bool openNow() {
    gSg.waiting = false;
    if (!armyInUse(gSg.army)) return false;
    gSg.kind = kSageGold;
    gSg.gem = sageVisitGem(g.Army[gSg.army].owner());
    listSageRuins(gSg.ruin, gSg.offer);
    if (openScreenPopup(kSageLayout, sgEvent, sgRefresh, standardScreenCursor, sgNotify, emptyScreenDraw) != 0)
        return false;
    gSg.open = true;
    sgFill();
    xSetRadioOn(kSgGold);
    sgRefresh(nullptr);
    xScreenStack.xRefresh();
    return true;
}

}  // namespace

bool openSageScreen(int army, int sageRuin) {
    if (gSg.open) return false;
    gSg.army = army;
    gSg.ruin = sageRuin;
    // True here means only that the request is kept; the popup may still fail to open later.
    if (ruinSearchDialogOpen()) {
        gSg.waiting = true;
        return true;
    }
    return openNow();
}

void openSageAfterSearch() {
    if (gSg.waiting) openNow();
}

int sageScreenLines() { return gSg.lines; }
