/*
 * Runs two dialogs: the current side's relations with the others, one row per side, and a grid of
 * the relations between all sides in play. Filling the first records which side each row stands
 * for in `gRowSide` and `gRowCount`, and its event handler uses them to turn a control id back
 * into a side, so the rows must be filled before a click can be understood. Proposals go out as
 * messages and the rows are then read again from the game's records. The grid keeps nothing
 * between refreshes.
 */
#include "game/screens/diplomacy_dialogs.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/diplomacy.h"
#include "game/rules/message_senders.h"
#include "game/screens/gold_transfer.h"
#include "game/screens/players_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"

namespace {

constexpr int kRows = 7;
// Dialog 85's controls, by row r (1..7).
constexpr int kPeace = 0;      // r
constexpr int kGold = 7;       // 7 + r
constexpr int kClose = 15;
// Rows count from 1, so a base id is free for another control: 15 is the close button while the
// withdraw buttons are 16 to 22, and 37 opens the matrix while the war buttons are 38 to 44.
constexpr int kWithdraw = 15;  // 15 + r
constexpr int kSummary = 22;   // 22 + r
constexpr int kNeutral = 29;   // 29 + r
constexpr int kMatrix = 37;
constexpr int kWar = 37;       // 37 + r
constexpr int kAgree = 44;     // 44 + r
constexpr int kNameLabel = 60, kStateLabel = 70, kTheirLabel = 80, kOwnLabel = 90;
// Dialog 83's controls.
constexpr int kMatrixClose = 1;
constexpr int kMatrixRow = 10, kMatrixColumn = 20, kMatrixCell = 30;
constexpr int kEscape = 27;

// The sides of the rows, in the order of `listSideRelations`.
int gRowSide[kRows];
// Rows in use, 0 to 7. Handlers must check it before indexing `gRowSide`, whose unused entries
// hold -1.
int gRowCount = 0;

int side() { return g.currentSide; }

std::string sideName(int s) { return rec::nameOf(g.Side[s].name); }
// A state outside the known range gives an empty label instead of a text lookup.
std::string stateName(int state) {
    return state >= 0 && state <= kDiplomacyWar ? xTextTable.xGetText(kDiplomacyStateText, state) : "";
}

void fillRows() {
    const int me = side();
    int states[8] = {};
    int sides[8] = {};
    // With no valid current side the count is 0, and the loop below then empties and hides all
    // seven rows.
    gRowCount = me >= 0 && me < kSides ? listSideRelations(me, sides, states) : 0;
    if (gRowCount > kRows) gRowCount = kRows;
    for (int r = 1; r <= kRows; ++r) {
        const bool used = r <= gRowCount;
        const int other = used ? sides[r - 1] : -1;
        gRowSide[r - 1] = other;
        std::string name, state, theirs, own;
        if (used) {
            const int now = diplomacyState(me, other);
            // The proposal labels are filled only where a proposal differs from the state in
            // force. With neutral in force, their proposing peace fills their label, while our own
            // stays empty if we still propose neutral.
            const int they = diplomacyProposal(other, me), mine = diplomacyProposal(me, other);
            name = sideName(other);
            state = stateName(now);
            if (they != now) theirs = stateName(they);
            if (mine != now) own = stateName(mine);
        }
        xSetCtrlText(kNameLabel + r, name.c_str());
        xSetCtrlText(kStateLabel + r, state.c_str());
        xSetCtrlText(kTheirLabel + r, theirs.c_str());
        xSetCtrlText(kOwnLabel + r, own.c_str());
        // A row without a side shows nothing.
        for (int base : {kPeace, kNeutral, kWar, kWithdraw, kAgree, kGold, kSummary}) {
            if (used) xShowCtrl(base + r);
            else xHideCtrl(base + r);
        }
        if (!used) continue;
        for (int base : {kPeace, kNeutral, kWar, kWithdraw, kAgree}) xSetCtrlState(base + r, 0);
        xSetCtrlState(kGold + r, 0);
        xSetCtrlState(kSummary + r, 0);
    }
    xSetCtrlState(kClose, 0);
    xSetCtrlState(kMatrix, 0);
}

void diplomacyRefresh(xcScreen*) {
    fillRows();
    xScreenStack.xRedrawDirty();
}

// The row of a button of one of the five kinds, with the proposal it makes.
bool rowProposal(int id, int& other, int& value) {
    const int me = side();
    for (int r = 1; r <= gRowCount; ++r) {
        const int o = gRowSide[r - 1];
        // -1 means the id is not a button of this row. Withdrawing proposes the state already in
        // force, and agreeing repeats the other side's proposal, both looked up at the moment of
        // the click. Id 46, for example, is 44 + 2: agree with the side in row 2.
        int v = -1;
        if (id == kPeace + r) v = kDiplomacyPeace;
        else if (id == kNeutral + r) v = kDiplomacyNeutral;
        else if (id == kWar + r) v = kDiplomacyWar;
        else if (id == kWithdraw + r) v = diplomacyState(me, o);
        else if (id == kAgree + r) v = diplomacyProposal(o, me);
        if (v < 0) continue;
        other = o;
        value = v;
        return true;
    }
    return false;
}

// Every way out of the dialog comes through here, so changes that arrived while it was open also
// count as seen.
void closeDiplomacy() {
    const int me = side();
    if (me >= 0 && me < kSides) g.Diplomacy[me].changed = 0;
    xScreenStack.xClosePopup();
}

uint16_t diplomacyEvent(xcEvent* ev) {
    // Pressing a row's name, or moving onto it with a button held, shows
    // that side's summary at the pointer.
    if ((ev->type == xEV_HOT_PRESSED || ev->type == xEV_HOT_MOVED) && ev->id > kSummary &&
        ev->id <= kSummary + gRowCount) {
        // Row ids start one above the base: id 24 is 24 - 22 - 1, entry 1 of `gRowSide`.
        openSideSummaryScreen(gRowSide[ev->id - kSummary - 1], ev->x, ev->y);
        return 0;
    }
    if (ev->type == xEV_ACTIVATED) {
        int other = -1, value = -1;
        if (ev->id == kClose) {
            closeDiplomacy();
        } else if (ev->id == kMatrix) {
            closeDiplomacy();
            openDiplomacyMatrixScreen();
        } else if (ev->id > kGold && ev->id <= kGold + gRowCount) {
            // The side is taken from the row table before the close, so the gold screen does not
            // depend on the rows afterwards.
            const int target = gRowSide[ev->id - kGold - 1];
            closeDiplomacy();
            openSendGoldScreen(target);
        } else if (rowProposal(ev->id, other, value)) {
            // The refresh reads the records instead of writing the clicked value into the labels,
            // so the rows show what the game holds.
            sendDiplomacyState(side(), other, value);
            diplomacyRefresh(nullptr);
        }
        return 0;
    }
    if (ev->type == xEV_KEY && ev->id == kEscape) {
        closeDiplomacy();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void fillMatrix() {
    // The sides in play, in order, take rows and columns 0.. of the grid.
    int sides[kSides];
    // Packs the sides in play without gaps: sides 0, 2 and 5 take rows 0, 1 and 2 and are numbered
    // 1 to 3. The number shown is a place in the grid, not a side's index.
    int n = 0;
    for (int s = 0; s < kSides; ++s)
        if (sideInPlay(s)) sides[n++] = s;
    // Goes through all the places, not just the first n, so that texts left by a side no longer in
    // play are blanked.
    for (int i = 0; i < kSides; ++i) {
        const std::string number = i < n ? std::to_string(i + 1) : "";
        const std::string row = i < n ? number + "  " + sideName(sides[i]) : "";
        xSetCtrlText(kMatrixRow + i, row.c_str());
        xSetCtrlText(kMatrixColumn + i, number.c_str());
        for (int j = 0; j < kSides; ++j) {
            std::string cell;
            if (i < n && j < n && i != j) cell = stateName(diplomacyState(sides[i], sides[j]));
            // Cell ids run eight to a row from 30: row 2, column 3, counted from 0, is 30 + 16 + 3
            // = 49. The diagonal stays empty.
            xSetCtrlText(kMatrixCell + 8 * i + j, cell.c_str());
        }
    }
    xSetCtrlState(kMatrixClose, 0);
}

void matrixRefresh(xcScreen*) {
    fillMatrix();
    xScreenStack.xRedrawDirty();
}

uint16_t matrixEvent(xcEvent* ev) {
    if ((ev->type == xEV_ACTIVATED && ev->id == kMatrixClose) || (ev->type == xEV_KEY && ev->id == kEscape)) {
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

}  // namespace

int openDiplomacyScreen() {
    const uint16_t r = openScreenPopup(kDiplomacyDialog, diplomacyEvent, diplomacyRefresh, screenCursor,
                                       standardScreenNotify, emptyScreenDraw);
    if (r != 0) return r;
    const int me = side();
    // Reached only when the popup opened; after a failed opening the change mark stays set.
    if (me >= 0 && me < kSides) g.Diplomacy[me].changed = 0;
    diplomacyRefresh(nullptr);
    return 0;
}

int openDiplomacyMatrixScreen() {
    const uint16_t r = openScreenPopup(kDiplomacyMatrixDialog, matrixEvent, matrixRefresh, screenCursor,
                                       standardScreenNotify, emptyScreenDraw);
    if (r != 0) return r;
    matrixRefresh(nullptr);
    return 0;
}

// Both dialogs address their controls by id alone and share some ids, so each is refilled only
// while it is the one on top.
void refreshDiplomacyDialogs() {
    const int top = xScreenStack.xGetScreenId();
    if (top == kDiplomacyDialog) diplomacyRefresh(nullptr);
    else if (top == kDiplomacyMatrixDialog) matrixRefresh(nullptr);
}
