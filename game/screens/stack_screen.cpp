/*
 * Lets the player regroup the selected stack and choose which of its armies move, on a private
 * list that leaves the dialog only through OK. Opening builds the list, registers a square hook
 * once and shows the popup. A pick, group or all button then runs a list function on the copy, and
 * ssAfterChange rewrites the controls from it. ssDraw paints figures and kind icons from the same
 * copy, so the copy must be current before a redraw. Battles arrive through the hook and wait as a
 * pending notice until the dialog is on top.
 */
#include "game/screens/stack_screen.h"

#include <cstring>
#include <string>

#include "engine/core/text_table.h"
#include "engine/gfx/image_frame.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/battle.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kSsRows = 8;
// Each constant is the control id of row 0, and row b adds b. The bonus column takes two ids a
// row, so row 3 has its bonus source in 55 and its ability in 56.
constexpr int32_t kSsFigure = 1, kSsName = 9, kSsStrength = 17, kSsHits = 25, kSsMoves = 33, kSsKind = 41,
                  kSsBonus = 49;
constexpr int kSsNoAbilityText = 14, kSsClosedText = 23;
constexpr int kSsClosedTenths0 = 40, kSsClosedTenths1 = 50;
// The dialog's face colour behind a kind icon.
constexpr int kSsBackground = 10;
constexpr int kSsGroupFrame = 34, kSsPickedFrame = 43, kSsEmptyFrame = 42, kSsKindFrame = 55;

StackPanelList gSsCopy{};
// Stays true while another screen covers the dialog. Only the closed notification and a reset
// clear it, so the OK and Cancel branches need not.
bool gSsOpen = false;
// A battle's square waiting for the dialog to come back on top.
bool gSsNoticePending = false;
int gSsNoticeX = -1, gSsNoticeY = -1;
bool gSsHookAdded = false;

int ssSide() {
    const int side = TurnOrder::getCurrentSide();
    return side >= 0 && side < kSides ? side : -1;
}
bool ssArmy(int id) { return id >= 1 && id < g.nArmy && id < kArmySlots && armyInUse(id); }
// Clamps the count to 0..8, so loops bounded by it stay inside the list's row arrays whatever the
// count field holds.
int ssCount(const StackPanelList& l) { return l.count < 0 ? 0 : l.count > kSsRows ? kSsRows : l.count; }

// Gives -1 for an unusable army, a missing order table or a type past the heroes' type, which
// ranks such a row below those with an order value of 0 or more.
int ssOrderValue(int side, int army) {
    const int16_t* order = getSideArmyTypeOrder(side);
    const int t = ssArmy(army) ? g.Army[army].type() : -1;
    return order && t >= 0 && t <= kHeroArmyType ? order[t] : -1;
}

// Compares row r with the row above it, so r must be at least 1. An unpicked row of group 5 rises
// over group 3, while a picked row of group 3 also rises over group 5.
bool ssPrecedes(const StackPanelList& l, int side, int r) {
    const int a = l.group[r], b = l.group[r - 1];
    if (a > b) return true;
    if (a < b) return l.selected[r] != 0;
    return ssOrderValue(side, l.army[r]) > ssOrderValue(side, l.army[r - 1]);
}

// Moves the three columns that describe an army together. The group marks and firstSelected are
// not moved, so markStackGroups has to run after a sort.
void ssSwapRows(StackPanelList& l, int a, int b) {
    std::swap(l.army[a], l.army[b]);
    std::swap(l.group[a], l.group[b]);
    std::swap(l.selected[a], l.selected[b]);
}

int ssPickedCount(const StackPanelList& l) {
    int n = 0;
    for (int i = 0; i < ssCount(l); ++i) n += l.selected[i] ? 1 : 0;
    return n;
}

// The group id a newly formed group takes: the first picked row's, or a free
// one when that is below 2.
int ssGroupForNewMember(const StackPanelList& l, int side) {
    // Relies on firstSelected, so the list must have been marked since its last change. With
    // nothing picked the id counts as 0 and a free one is looked up.
    const int first = l.firstSelected;
    const int id = first >= 0 && first < ssCount(l) ? l.group[first] : 0;
    return id >= 2 ? id : findFreeGroupId(side, l.group, ssCount(l));
}

// --- the dialog ---------------------------------------------------------

bool ssOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kStackScreenNumber; }

void ssRedraw() {
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

// A picked army with base 4 and effective 6 reads "4 (6)". Unpicked, or with equal values, it
// reads "4".
std::string ssStrengthText(int base, int effective, bool picked) {
    char text[24];
    if (picked && effective != base) std::snprintf(text, sizeof text, "%d (%d)", base, effective);
    else std::snprintf(text, sizeof text, "%d", base);
    return text;
}

// The name, kind, bonus source and ability an army shows.
struct SsArmyTexts {
    std::string name, bonus, ability;
    // 0 means no icon; 1 to 4 choose the frames 55 to 58 in ssDraw.
    int kind = 0;
};
SsArmyTexts ssTextsOf(int army) {
    SsArmyTexts t;
    const ArmyRecord& a = g.Army[army];
    char line[96] = {};
    const EffectRecord* ability = nullptr;
    const char* bonusName = "";
    int bonusValue = 0;
    if (a.isHero()) {
        const int h = a.heroIndex(), side = a.owner();
        if (h >= 0 && h < kHeroes) t.name = rec::nameOf(g.Hero[h].name);
        if (h >= 0 && h < kHeroes && side >= 0 && side < kSides) {
            const HeroSetRecord& set = g.HeroSet[side * kHeroSetsPerSide + g.Hero[h].heroSet()];
            // An odd `second` value forces kind 4, whatever move kind the hero's set holds.
            t.kind = (g.Hero[h].second & 1) ? 4 : set.moveKind;
        }
    } else if (const ArmyTypeRecord* type = armyTypeOf(a)) {
        t.name = rec::nameOf(type->name);
        t.kind = type->moveKind;
        bonusName = type->bonusName;
        bonusValue = type->bonusValue;
        if (type->ability.opcode != 0) ability = &type->ability;
    }
    char word[10] = {};
    // Copies at most 9 characters into a zeroed buffer of 10, so the word stays terminated even
    // when the bonus name is longer.
    std::memcpy(word, bonusName, std::min<size_t>(std::strlen(bonusName), 9));
    getBonusSourceText(bonusValue, true, word, line, sizeof line);
    // The bonus text must be stored here, because the ability text below is written into the same
    // buffer.
    t.bonus = line;
    if (ability && getEffectText(*ability, true, line, sizeof line) > 0) t.ability = line;
    else t.ability = xTextTable.xGetText(kSsNoAbilityText, 0);
    return t;
}

// Figure and kind cells hold no text and are only marked dirty for ssDraw. A row without a usable
// army has its texts blanked, or those of the army shown there before would remain.
void ssFillRow(int b) {
    xMarkCtrlDirty(kSsFigure + b);
    const int army = b < ssCount(gSsCopy) ? gSsCopy.army[b] : 0;
    if (!ssArmy(army)) {
        for (int32_t id : {kSsName, kSsStrength, kSsHits, kSsMoves}) xSetCtrlText(id + b, "");
        xSetCtrlText(kSsBonus + 2 * b, "");
        xSetCtrlText(kSsBonus + 2 * b + 1, "");
        xMarkCtrlDirty(kSsKind + b);
        return;
    }
    const ArmyRecord& a = g.Army[army];
    const SsArmyTexts t = ssTextsOf(army);
    ArmyStrengthInfo info{};
    fillArmyStrengthInfo(army, true, info);
    const bool picked = gSsCopy.selected[b] != 0;
    xSetCtrlText(kSsName + b, t.name.c_str());
    xSetCtrlText(kSsStrength + b, ssStrengthText(a.strength(), info.strength, picked).c_str());
    xSetCtrlText(kSsHits + b, ssStrengthText(a.hits(), info.hits, picked).c_str());
    xFormatCtrlText(kSsMoves + b, "%d", a.movesLeft());
    xMarkCtrlDirty(kSsKind + b);
    xSetCtrlText(kSsBonus + 2 * b, t.bonus.c_str());
    xSetCtrlText(kSsBonus + 2 * b + 1, t.ability.c_str());
}

// toggleArmyInGroup and groupAllOrNone have already sorted the list, so their buttons pass false.
// A second sort is not harmless: it can put a larger unpicked group back above a smaller picked
// one.
void ssAfterChange(bool sort) {
    const int side = ssSide();
    if (sort) sortStackRows(gSsCopy, side);
    markStackGroups(gSsCopy);
    fillStackScreen(true);
    ssRedraw();
}

void ssDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id >= kSsKind && id < kSsKind + kSsRows) {
        const int b = id - kSsKind;
        const int army = b < ssCount(gSsCopy) ? gSsCopy.army[b] : 0;
        // Clears the cell first, so an old icon does not remain when the row now has kind 0.
        xFillRect(x, y, 16, 16, kSsBackground);
        const int kind = ssArmy(army) ? ssTextsOf(army).kind : 0;
        if (kind >= 1 && kind <= 4) xDrawImageFrame(kSsKindFrame + kind - 1, x, y);
        return;
    }
    if (id < kSsFigure || id >= kSsFigure + kSsRows) return;
    const int b = id - kSsFigure;
    const int side = ssSide();
    const int army = b < ssCount(gSsCopy) ? gSsCopy.army[b] : 0;
    if (!ssArmy(army) || side < 0) {
        drawArmyFigure(int16_t(x), int16_t(y), kNoFigure, int16_t(side < 0 ? 0 : side), kSsEmptyFrame);
        return;
    }
    // The frame shows the pick: for side 2, a picked army gets 45 and an unpicked army of its own
    // gets 36.
    const int frame = gSsCopy.selected[b] ? kSsPickedFrame + side : kSsGroupFrame + g.Army[army].owner();
    drawArmyFigure(int16_t(x), int16_t(y), int16_t(army), -1, int16_t(frame));
}

void ssRefresh(xcScreen*) {
    for (int b = 0; b < kSsRows; ++b) {
        const bool has = b < ssCount(gSsCopy) && ssArmy(gSsCopy.army[b]);
        xSetCtrlState(kStackPickButton + b, has ? 0 : 2);
        xSetCtrlState(kStackGroupButton + b, has ? 0 : 2);
    }
    // Grouping everything needs at least two armies, so a stack of one gets state 2 here.
    xSetCtrlState(kStackAllButton, ssCount(gSsCopy) > 1 ? 0 : 2);
    xSetCtrlState(kStackOkButton, 0);
    xSetCtrlState(kStackCancelButton, 0);
}

// The pending battle notice, once the dialog is on top: closes it when its
// first army stood on the square.
bool ssActOnNotice() {
    if (!gSsNoticePending || !ssOnTop()) return false;
    // The notice is used up before the square is compared, so a battle elsewhere is dropped and
    // not tested again at the next uncovering.
    gSsNoticePending = false;
    const int first = ssCount(gSsCopy) > 0 ? gSsCopy.army[0] : 0;
    const bool there = first > 0 && first < kArmySlots && g.Army[first].x == gSsNoticeX && g.Army[first].y == gSsNoticeY;
    // An army that is no longer in use counts as having stood on the square, so a stack whose
    // first army died also closes the dialog.
    const bool gone = first > 0 && first < kArmySlots && !armyInUse(first);
    if (!there && !gone) return false;
    xScreenStack.xClosePopup();
    addStatusMessage(xTextTable.xGetText(kSsClosedText, 0), kSsClosedTenths0);
    addStatusMessage(xTextTable.xGetText(kSsClosedText, 1), kSsClosedTenths1);
    return true;
}

void ssNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        gSsOpen = false;
        return;
    }
    if (code == xNOTIFY_UNCOVERED) {
        // The battle notice goes first because it also explains the closing on the status line.
        // Either check may close the dialog, hence the ssOnTop test before the standard handling.
        if (ssActOnNotice()) return;
        if (const int side = ssSide(); side >= 0) closeStackDialogIfChanged(side);
        if (!ssOnTop()) return;
    }
    standardScreenNotify(code);
}

uint16_t ssEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        const int32_t id = ev->id;
        const int side = ssSide();
        if (id >= kStackPickButton && id < kStackPickButton + kSsRows) {
            toggleArmyInGroup(gSsCopy, side, id - kStackPickButton);
            ssAfterChange(false);
        } else if (id >= kStackGroupButton && id < kStackGroupButton + kSsRows) {
            selectGroupOfRow(gSsCopy, id - kStackGroupButton);
            ssAfterChange(false);
        } else if (id == kStackAllButton) {
            groupAllOrNone(gSsCopy, side);
            ssAfterChange(false);
        } else if (id == kStackOkButton) {
            // Takes its own copy before the popup closes, so what is sent does not depend on
            // gSsCopy surviving the close.
            const StackPanelList out = gSsCopy;
            xScreenStack.xClosePopup();
            sendReorderStack(out);
        } else if (id == kStackCancelButton) {
            xScreenStack.xClosePopup();
        }
        return 0;
    }
    commonScreenEvent(*ev, kAllCommonSteps);
    return 0;
}

void ssSquareHook(int x, int y, int) { closeStackScreenAt(x, y); }

}  // namespace

// An insertion sort that carries each row up while it precedes its neighbour. It ends even though
// ssPrecedes is no strict ordering: an unpicked group 5 and a picked group 3 each precede the
// other. std::sort could therefore not take its place, and the result depends on the incoming
// order.
void sortStackRows(StackPanelList& l, int side) {
    const int n = ssCount(l);
    for (int i = 1; i < n; ++i)
        for (int r = i; r > 0 && ssPrecedes(l, side, r); --r) ssSwapRows(l, r, r - 1);
}

// Marks a row -1 when it continues the group above, 1 when it is the first picked row, and 0
// otherwise. Only neighbours are compared, so a group's rows must already be adjacent.
void markStackGroups(StackPanelList& l) {
    const int n = ssCount(l);
    l.firstSelected = -1;
    for (int i = 0; i < kSsRows; ++i) {
        l.firstOfGroup[i] = 0;
        if (i < n && l.selected[i] && l.firstSelected < 0) l.firstSelected = int16_t(i);
    }
    for (int i = 1; i < n; ++i)
        if (l.group[i] != 0 && l.group[i] == l.group[i - 1]) l.firstOfGroup[i] = -1;
    // Comes last so that it overrides a -1: with groups 5, 5, 0 and only row 1 picked, the marks
    // become 0, 1, 0.
    if (l.firstSelected >= 0) l.firstOfGroup[l.firstSelected] = 1;
}

void toggleArmyInGroup(StackPanelList& l, int side, int row) {
    if (row < 0 || row >= ssCount(l) || !l.army[row]) return;
    if (l.selected[row]) {
        // The last picked army cannot be taken out, so this function never leaves the list without
        // a pick.
        if (ssPickedCount(l) < 2) return;
        l.selected[row] = 0;
        l.group[row] = 0;
    } else {
        const int16_t id = int16_t(ssGroupForNewMember(l, side));
        // The rows already picked take the id too. When a lone picked army of group 0 is joined by
        // a second one, both get the same free id.
        for (int i = 0; i < ssCount(l); ++i)
            if (l.selected[i]) l.group[i] = id;
        l.selected[row] = 1;
        l.group[row] = id;
    }
    sortStackRows(l, side);
    markStackGroups(l);
}

void selectGroupOfRow(StackPanelList& l, int row) {
    if (row < 0 || row >= ssCount(l) || !l.army[row]) return;
    const int id = l.group[row];
    const int first = l.firstSelected;
    // Leaves the picks alone when the first picked row is already in this group, so a partly
    // picked group is not filled up.
    if (id != 0 && first >= 0 && first < ssCount(l) && l.group[first] == id) return;
    // Group 0 means ungrouped, so such a row is picked alone and not with the other rows of id 0.
    for (int i = 0; i < ssCount(l); ++i) l.selected[i] = id == 0 ? i == row : l.group[i] == id;
    markStackGroups(l);
}

void groupAllOrNone(StackPanelList& l, int side) {
    const int n = ssCount(l);
    if (n == 0) return;
    // With every row picked, the button splits the stack: all ids become 0 and only the army in
    // row 0 stays picked. Otherwise all rows join one group.
    if (ssPickedCount(l) == n) {
        for (int i = 0; i < n; ++i) {
            l.group[i] = 0;
            l.selected[i] = i == 0;
        }
    } else {
        const int16_t id = int16_t(ssGroupForNewMember(l, side));
        for (int i = 0; i < n; ++i) {
            l.group[i] = id;
            l.selected[i] = 1;
        }
    }
    sortStackRows(l, side);
    markStackGroups(l);
}

StackPanelList stackScreenListOf(int side) {
    StackPanelList l{};
    const int saved = g.currentSide;
    // listSelectedStack takes no side, so the requested one stands in as the current side during
    // the call and is put back straight after.
    g.currentSide = int16_t(side);
    listSelectedStack(l);
    g.currentSide = int16_t(saved);
    for (int i = 0; i < kSsRows; ++i) l.group[i] = i < ssCount(l) && ssArmy(l.army[i]) ? g.Army[l.army[i]].group : 0;
    sortStackRows(l, side);
    markStackGroups(l);
    return l;
}

bool openStackScreen() {
    const int side = ssSide();
    if (side < 0) return false;
    const StackPanelList l = stackScreenListOf(side);
    if (ssCount(l) == 0) return false;
    if (!gSsHookAdded) {
        addSquareChangeHook(ssSquareHook);
        gSsHookAdded = true;
    }
    if (openScreenPopup(kStackScreenLayout, ssEvent, ssRefresh, standardScreenCursor, ssNotify, ssDraw, -1, -1, 1) !=
        0)
        return false;
    // Set only once the popup has opened, so a failed open leaves the previous copy and flags as
    // they were. The rows are filled after this, since they read the copy.
    gSsCopy = l;
    gSsOpen = true;
    gSsNoticePending = false;
    fillStackScreen(true);
    ssRedraw();
    return true;
}

const StackPanelList& stackScreenList() { return gSsCopy; }

void fillStackScreen(bool) {
    for (int b = 0; b < kSsRows; ++b) ssFillRow(b);
}

void closeStackDialogIfChanged(int side) {
    if (!gSsOpen || !ssOnTop() || side != ssSide()) return;
    const StackPanelList now = stackScreenListOf(side);
    if (now.count != gSsCopy.count) xScreenStack.xClosePopup();
}

// Stores the square before trying to act on it. A covered dialog keeps it until uncovered, and a
// later battle replaces a square still waiting.
void closeStackScreenAt(int x, int y) {
    if (!gSsOpen) return;
    gSsNoticePending = true;
    gSsNoticeX = x;
    gSsNoticeY = y;
    ssActOnNotice();
}

void resetStackScreen() {
    gSsCopy = StackPanelList{};
    gSsOpen = gSsNoticePending = false;
    gSsNoticeX = gSsNoticeY = -1;
    // Makes the next successful listing in openStackScreen register the square hook again.
    gSsHookAdded = false;
}
