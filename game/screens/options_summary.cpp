/*
 * Shows the game options read-only by decoding the packed bytes of g.Options, plus two values from
 * gExtraOptions. Opening the dialog and uncovering it both run fillSummary, which writes the
 * pictures, texts and radio choice, and then summaryRefresh, which sets the control states and
 * redraws. The wording of garrisons, start cities and start armies is built apart from the
 * controls in optionsSummaryTexts, which depends only on the record passed in, the side table and
 * the text table.
 */
#include "game/screens/options_summary.h"

#include <cstdio>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/preferences_dialog.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/extra_options.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"

namespace {

enum : int32_t {
    kSummaryClose = 2,
    kSummaryCombatValue = 4,
    kSummaryGarrisons = 6,
    kSummaryPreferences = 37,
    kSummaryMoveDeduction = 39,
    kSummaryStartCities = 42,
    kSummaryFirstArmies = 43,  // 43, 44, 45
    kSummaryFirstRazing = 48,  // 48, 49, 50: byte 7 bits 1-2 = 0, 1, 2
};
constexpr int32_t kFrameOn = 28, kFrameOff = 29;
constexpr int kTextGarrisons = 348, kTextStartCities = 349, kTextStartArmies = 350;
constexpr int kSideOff = 3;

// One mark: its picture, the option byte and bit, and whether a set bit
// shows "off".
struct Mark {
    int32_t id;
    int byte;
    int bit;
    bool inverted;
};
// Read {23, 2, 0, true} as control 23 showing bit 0 of byte 2, where a set bit gives the "off"
// frame. A new on/off rule needs only a row here.
constexpr Mark kMarks[] = {
    {23, 2, 0, true},  {25, 2, 1, false}, {26, 2, 2, false}, {27, 2, 4, false}, {28, 2, 5, false},
    {24, 7, 5, false}, {29, 4, 0, true},  {30, 7, 3, false}, {31, 7, 4, false}, {32, 7, 6, false},
    {33, 7, 7, true},  {34, 8, 0, true},  {35, 8, 1, false}, {36, 3, 1, false},
};
constexpr int32_t kMarkVectoring = 47;  // extra options offset 8

bool sideShown(int s) { return g.Side[s].present && g.Side[s].control != kSideOff; }

// Lists sides first to last, both included, from startBudget or from option bytes 9 and up. A side
// not shown keeps its place: budgets 100 and 250 around a missing side 1 give "100, - ,250" when
// absent is " - ".
std::string joined(const GameOptions& o, int first, int last, bool budgets, const char* absent) {
    std::string out;
    for (int s = first; s <= last; ++s) {
        if (s > first) out += ",";
        char number[16];
        std::snprintf(number, sizeof number, "%d", budgets ? int(o.startBudget[s]) : int(o.byte[9 + s]));
        out += sideShown(s) ? number : absent;
    }
    return out;
}

void fillSummary() {
    const GameOptions& o = g.Options;
    for (const Mark& m : kMarks) {
        bool set = (o.byte[m.byte] >> m.bit) & 1;
        // The comparison flips the bit for inverted marks: set and inverted gives off, clear and
        // inverted gives on.
        xSetCtrlImage(m.id, set != m.inverted ? kFrameOn : kFrameOff);
    }
    xSetCtrlImage(kMarkVectoring, vectoringOn(gExtraOptions) ? kFrameOn : kFrameOff);
    // The value sits above the low three bits of byte 4, whose bit 0 is mark 29. A byte of 41
    // shows 5 here and has bit 0 set.
    xFormatCtrlText(kSummaryCombatValue, "%d", o.byte[4] >> 3);
    const OptionsSummaryTexts t = optionsSummaryTexts(o);
    xSetCtrlText(kSummaryGarrisons, t.garrisons.c_str());
    xSetCtrlText(kSummaryStartCities, t.startCities.c_str());
    for (int i = 0; i < 3; ++i) xSetCtrlText(kSummaryFirstArmies + i, t.startArmies[i].c_str());
    int razing = (o.byte[7] >> 1) & 3;
    // Two bits can hold 3, but there are only three radio buttons, so 3 selects the last one.
    if (razing > 2) razing = 2;
    xSetRadioOn(kSummaryFirstRazing + razing);
    xFormatCtrlText(kSummaryMoveDeduction, "%d", moveDeductionOf(gExtraOptions));
}

void summaryRefresh(xcScreen*) {
    // State 2 keeps the razing buttons from being used; they only display the choice.
    for (int i = 0; i < 3; ++i) xSetCtrlState(kSummaryFirstRazing + i, 2);
    xSetCtrlState(kSummaryClose, 0);
    xSetCtrlState(kSummaryPreferences, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t summaryEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kSummaryClose) xScreenStack.xClosePopup();
            else if (ev->id == kSummaryPreferences) openPreferencesScreen();
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void summaryNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
    // A screen opened on top, such as the preferences, may have been used in the meantime, so all
    // values are read again.
    if (code == xNOTIFY_UNCOVERED) refreshOptionsSummaryOnTop();
}

}  // namespace

OptionsSummaryTexts optionsSummaryTexts(const GameOptions& o) {
    OptionsSummaryTexts t;
    // Bit 0 of byte 6 puts variant 0 in front; bits 1-2 then add variant 1 when both are clear,
    // otherwise variant 2.
    if (o.byte[6] & 1) t.garrisons = xTextTable.xGetText(kTextGarrisons, 0);
    t.garrisons += xTextTable.xGetText(kTextGarrisons, ((o.byte[6] >> 1) & 3) ? 2 : 1);
    // Byte 5 packs two modes of three bits each: 27 gives city mode 3 and army mode 3. Mode 3
    // lists values per side, and the other modes pick a text variant by number.
    const int cityMode = (o.byte[5] >> 3) & 7, armyMode = o.byte[5] & 7;
    t.startCities = cityMode == 3 ? joined(o, 0, 7, false, "-") : xTextTable.xGetText(kTextStartCities, cityMode);
    if (armyMode == 3) {
        t.startArmies[0] = joined(o, 0, 2, true, " - ");
        t.startArmies[1] = joined(o, 3, 5, true, " - ");
        t.startArmies[2] = joined(o, 6, 7, true, " - ");
    } else {
        // Only the first line is used here. The other two stay empty, which clears any side list
        // left in their labels.
        t.startArmies[0] = xTextTable.xGetText(kTextStartArmies, armyMode);
    }
    return t;
}

int openOptionsSummaryScreen() {
    uint16_t r = xScreenStack.xOpenPopup(kOptionsSummaryDialog, summaryEvent, summaryRefresh, screenCursor,
                                         summaryNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    // Filling waits until the popup is open, because the controls written to belong to it.
    fillSummary();
    summaryRefresh(nullptr);
    return 0;
}

void refreshOptionsSummaryOnTop() {
    if (xScreenStack.xGetScreenId() != kOptionsSummaryDialog) return;
    fillSummary();
    summaryRefresh(nullptr);
}
